// Features of the UML classifiers: attributes (also as qualifiers of association ends),
// operations with their parameters, return parameter and raised exceptions; parameters of
// templates and bindings; the model's shared constraints and basic data types.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

#include <string>
#include <string_view>

namespace dovrett {

// `owner`: a classifier (features) or an association end (qualifiers).
void CreateAttribute(com::IDispatch* attribute, Uml* owner);
void CreateOperation(com::IDispatch* operation, Uml* classifier);
// `owner`: an operation, a namespace holding a template parameter of `templated`, or a binding.
// False when the parameter has no type text.
bool CreateParameter(com::IDispatch* parameter, Uml* owner, Uml* templated);
void CreateExceptions(com::IDispatch* operation, Uml* umlOperation);

// The id a type text refers to: a class, a basic type, or a basic type entered and built now.
std::u16string TypeReference(std::u16string_view type);

void CreateConstraint(std::u16string_view text, Uml* element);
void CreateDataType(std::u16string_view name, std::u16string_view id);

}  // namespace dovrett
