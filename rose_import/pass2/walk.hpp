// Walking the element children of an XMI element in the second pass: by position from 0, a failing
// child reported under the procedure's name and the walk going on.
#pragma once

#include "rose_import/support/guard.hpp"

#include <vendle/xmldom.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace palmund {

// Calls visit(child, tag) for each element child; other nodes are passed over.
void ForEachElementChild(const Procedure& procedure, vendle::IXMLDOMElement* element,
                         const std::function<void(vendle::IXMLDOMElement& child, const std::u16string& tag)>& visit);

// The element's "xmi.id"; "" when it has none.
std::u16string IdOf(vendle::IXMLDOMElement* element);

}  // namespace palmund
