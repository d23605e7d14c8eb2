// The element readers the first-pass driver hands the content and extension blocks to.
#pragma once

#include <lissow/interfaces.hpp>
#include <vendle/xmldom.hpp>

#include <string>
#include <string_view>

namespace palmund {

// Reads a top model into the current model, under parent.
void ModelPass1(vendle::IXMLDOMElement& element, lissow::IUMLNamespace& parent, std::u16string_view defaultCategory);
// Reads every child element of element as an owned element of owner; true when each was handled.
bool OwnedElementComposition(vendle::IXMLDOMElement& element, lissow::IUMLModel& owner);
// Reads the extension block into the extension namespace.
void XMI_Extensions(vendle::IXMLDOMElement& element);
// The pseudostate kind the object model refused for the vertex, as the document gave it; "" when none.
std::u16string RefusedPseudostateKind(lissow::IUMLModelElement& vertex);

}  // namespace palmund
