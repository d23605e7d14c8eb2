// The first pass's reader of the extension block, and the pseudostate kinds it kept as refused.
#pragma once

#include <lissow/interfaces.hpp>
#include <vendle/xmldom.hpp>

#include <string>
#include <string_view>

namespace palmund::pass1 {

// Reads the extension block into the extension namespace.
void XMI_Extensions(vendle::IXMLDOMElement& element);
// The pseudostate kind the object model refused for the vertex, as the document gave it; "" when none.
std::u16string RefusedPseudostateKind(lissow::IUMLModelElement& vertex);

}  // namespace palmund::pass1
