// A first-pass element's stereotype, documentation and tagged values copied onto its Rose item,
// and the settings that only one kind of Rose item has. Each procedure reports its own failures
// (kSecondPassFailed) and goes on with the next tagged value.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>

#include <string_view>

namespace palmund {

// Stereotype, documentation, Rose tool properties and the modeller's own tags ("TaggedValues").
void SetModelElementAttribs(lissow::IUMLModelElement* element, platform::com::IDispatch* item);
// Persistence of a Rose class.
void SetClassifierTaggedAttribs(lissow::IUMLModelElement* element, platform::com::IDispatch* cls);
// Pre- and postconditions of a Rose operation.
void SetOperationTaggedAttribs(lissow::IUMLModelElement* element, platform::com::IDispatch* operation);
// Characteristics of a Rose device or processor.
void SetNodeTaggedAttribs(lissow::IUMLModelElement* element, platform::com::IDispatch* node);
// Assigned language of a Rose module.
void SetComponentTaggedAttribs(lissow::IUMLModelElement* element, platform::com::IDispatch* module);
// The Rose tools the model uses.
void SetModelTaggedAttribs(lissow::IUMLModelElement* element, platform::com::IDispatch* model);
// A global Rose category.
void SetPackageTaggedAttribs(lissow::IUMLModelElement* package, platform::com::IDispatch* category);

// Sets the item's value of a tool property, adding the property's definition (type "String",
// empty default) to the model's default properties when its class has none.
void SetToolProperty(platform::com::IDispatch* item, std::u16string_view tool, std::u16string_view property,
                     std::u16string_view value);

}  // namespace palmund
