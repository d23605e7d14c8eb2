// Stereotype references of the UML elements and the one UMLStereotype per used entry of the
// stereotype table. Both skip failures silently.
#pragma once

#include "rose_export/support/uml_objects.hpp"

#include <string_view>

namespace dovrett {

// References the entry (name, base class) when it exists; nothing otherwise.
void AddStereotypeRef(Uml* element, std::u16string_view name, std::u16string_view baseClass);
// One UMLStereotype in `owner` per entry with elements, in entry order.
void CreateUMLStereotypes(Uml* owner);

}  // namespace dovrett
