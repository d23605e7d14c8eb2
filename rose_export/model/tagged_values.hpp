// Tagged values of the UML elements: plain tags, documentation and persistence, the Rose
// properties a user overrode, and the exchange's own "UML" properties (method bodies of
// operations, dependencies between attributes).
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

#include <string_view>

namespace dovrett {

void AddTaggedValue(Uml* element, std::u16string_view tag, std::u16string_view value);
void AddDocumentation(Uml* element, std::u16string_view text);  // nothing for an empty text
void AddPersistence(Uml* element, std::u16string_view text);

// Every overridden property of the item as a tagged value; a failure goes to the caller.
void AddRoseProperties(com::IDispatch* item, Uml* element);
// The tool once among the model's "RationalRose:Tool#" tags.
void AddToolName(std::u16string_view tool);
// An operation's method, an attribute's dependency; `owner` is the element's classifier.
void AddUMLProperties(com::IDispatch* item, Uml* element, Uml* owner);

}  // namespace dovrett
