/*
 * Copies stereotypes, documentation and tagged values from UML elements onto Rose items through
 * automation calls. The procedures share ForEachTaggedValue, which reads an element's tags one by
 * one and hands each tag and value to a lambda that picks the tags it knows.
 * SetModelElementAttribs also turns tags into tool properties through SetToolProperty, which uses
 * the default properties of the model in the shared import state, so that model has to be set
 * beforehand. Each tag has its own guard, so one failure does not stop the rest.
 */
#include "rose_import/pass2/tagged_values.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/com/variant.hpp>
#include <platform/win/text.hpp>

#include <functional>

namespace palmund {

using namespace ra::dispid;

namespace {

// Calls visit(tag, value, taggedValue) for each tagged value by position, the count read once; a
// failing one is reported under the procedure's name and the next one follows.
void ForEachTaggedValue(
    const Procedure& procedure, lissow::IUMLModelElement* element,
    const std::function<void(const std::u16string&, const std::u16string&, lissow::IUMLTaggedValue&)>& visit) {
  com::ComPtr<lissow::IUMLSimpleCollection> values;
  std::int32_t count = 0;
  // A null element or a failed read leaves the count at 0, so the loop below does not run.
  Guarded(procedure, [&] {
    uml::Require(element);
    values = uml::Get(*element, &lissow::IUMLModelElement::get_taggedValues);
    count = uml::Count(values.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    // The visitor runs inside the guard too, so an exception from a Rose call in it ends only this
    // tag.
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLTaggedValue> tagged =
          uml::As<lissow::IUMLTaggedValue>(uml::Member(values.Get(), position).Get());
      visit(uml::Text(*tagged, &lissow::IUMLTaggedValue::get_tag), uml::Text(*tagged, &lissow::IUMLTaggedValue::get_value),
            *tagged);
    });
  }
}

// Asks the model for the object on each call; nothing is cached here.
com::ComPtr<com::IDispatch> DefaultProperties() {
  return ra::Object(State().roseModel.Get(), Model::DefaultProperties, com::IID_DefaultProperties);
}

constexpr std::u16string_view kToolMarker = u"RationalRose$";

}  // namespace

// Has no guard of its own: a failing call skips the ones after it and the exception goes to the
// caller, which for tags is the guard in ForEachTaggedValue.
void SetToolProperty(com::IDispatch* item, std::u16string_view tool, std::u16string_view property,
                     std::u16string_view value) {
  const com::ComPtr<com::IDispatch> defaults = DefaultProperties();
  const std::u16string propertyClass = ra::Text(item, Item::PropertyClassName);
  const com::Variant definition =
      ra::Call(defaults.Get(), DefaultProperties::FindDefinition, propertyClass, tool, u"default", property);
  // The lookup is by property class, not by item, so the first item of a class to use a property
  // adds the definition and later ones find it. This comes before the override below, which then
  // has a definition to refer to.
  if (!definition.AsObject()) {
    ra::Call(defaults.Get(), DefaultProperties::AddDefinition, propertyClass, tool, u"default", property, u"String",
             u"");
    ra::Call(defaults.Get(), DefaultProperties::RegisterTool, tool, true);
  }
  // Selects the set named default, the same one the definition was looked up in, before this item
  // gets its own value.
  ra::Call(item, Item::UsePropertySet, tool, u"default");
  ra::Call(item, Item::OverrideProperty, tool, property, value);
}

void SetModelElementAttribs(lissow::IUMLModelElement* element, com::IDispatch* item) {
  constexpr Procedure procedure = Pass2Procedure(u"SetModelElementAttribs");
  // Guarded apart from the tag walk, so a stereotype that fails still leaves documentation and
  // tags to be copied.
  Guarded(procedure, [&] {
    uml::Require(element);
    if (uml::CountOf(*element, &lissow::IUMLModelElement::get_stereotypes) > 0) {
      // For a node that has stereotypes, the item's Stereotype is left untouched.
      if (!uml::IsType(element, u"UMLNode")) ra::PutByName(item, u"Stereotype", GetStereotype(*element));
    } else {
      // Without stereotypes, only components and nodes get an empty Stereotype; items of other
      // types keep what they have.
      const std::u16string type = uml::TypeName(element);
      if (type == u"UMLComponent" || type == u"UMLNode") ra::PutByName(item, u"Stereotype", u"");
    }
  });
  ForEachTaggedValue(procedure, element, [&](const std::u16string& tag, const std::u16string& value,
                                             lissow::IUMLTaggedValue& tagged) {
    if (tag == u"documentation") {
      ra::PutByName(item, u"Documentation", value);
      return;
    }
    const std::size_t marker = tag.find(kToolMarker);
    // The marker may stand anywhere in the tag. A marked tag does not reach TaggedValues, even
    // when no colon follows the dollar and nothing is set for it.
    if (marker != std::u16string::npos) {
      // For RationalRose$Java:Final the dollar is at 12 and the colon at 17, giving tool Java (4
      // characters from 13) and property Final. Only the first colon after the dollar splits, so
      // later ones stay in the property name.
      const std::size_t dollar = tag.find(u'$');
      const std::size_t colon = tag.find(u':', dollar);
      if (colon != std::u16string::npos && colon > dollar) {
        SetToolProperty(item, std::u16string_view(tag).substr(dollar + 1, colon - dollar - 1),
                        std::u16string_view(tag).substr(colon + 1), value);
      }
      return;
    }
    if (!IsReservedTag(tagged)) SetToolProperty(item, u"TaggedValues", tag, value);
  });
}

void SetClassifierTaggedAttribs(lissow::IUMLModelElement* element, com::IDispatch* cls) {
  ForEachTaggedValue(Pass2Procedure(u"SetClassifierTaggedAttribs"), element,
                     [&](const std::u16string& tag, const std::u16string& value, lissow::IUMLTaggedValue&) {
                       // Any value other than persistent sets the property to false; without the
                       // tag it is not written.
                       if (tag == u"persistence") ra::Put(cls, Class::Persistent, value == u"persistent");
                     });
}

void SetOperationTaggedAttribs(lissow::IUMLModelElement* element, com::IDispatch* operation) {
  ForEachTaggedValue(Pass2Procedure(u"SetOperationTaggedAttribs"), element,
                     [&](const std::u16string& tag, const std::u16string& value, lissow::IUMLTaggedValue&) {
                       // These tags are compared with their case, unlike the node and package tags
                       // below.
                       if (tag == u"RationalRose:Preconditions") ra::Put(operation, Operation::Precondition, value);
                       if (tag == u"RationalRose:Postconditions") ra::Put(operation, Operation::Postcondition, value);
                     });
}

void SetNodeTaggedAttribs(lissow::IUMLModelElement* element, com::IDispatch* node) {
  ForEachTaggedValue(Pass2Procedure(u"SetNodeTaggedAttribs"), element,
                     [&](const std::u16string& tag, const std::u16string& value, lissow::IUMLTaggedValue&) {
                       // The tag matches in any casing because it is lower-cased first, so the
                       // literal has to stay in lower case.
                       if (platform::win::LCase(tag) != u"rationalrose:characteristics") return;
                       // The kind comes from the Rose item, not the UML element, because devices
                       // and processors have separate members for the characteristics. An item of
                       // another kind is left unchanged.
                       const std::u16string kind = ra::Text(node, Item::KindText);
                       if (kind == u"Device") ra::Put(node, Device::Characteristics, value);
                       if (kind == u"Processor") ra::Put(node, Processor::Characteristics, value);
                     });
}

void SetComponentTaggedAttribs(lissow::IUMLModelElement* element, com::IDispatch* module) {
  ForEachTaggedValue(Pass2Procedure(u"SetComponentTaggedAttribs"), element,
                     [&](const std::u16string& tag, const std::u16string& value, lissow::IUMLTaggedValue&) {
                       if (tag == u"RationalRose:AssignedLanguage") ra::Put(module, Module::Language, value);
                     });
}

void SetModelTaggedAttribs(lissow::IUMLModelElement* element, com::IDispatch* model) {
  constexpr Procedure procedure = Pass2Procedure(u"SetModelTaggedAttribs");
  com::ComPtr<com::IDispatch> defaults;
  // Fetched once before the walk, and from the model passed in rather than from the shared state.
  Guarded(procedure,
          [&] { defaults = ra::Object(model, Model::DefaultProperties, com::IID_DefaultProperties); });
  ForEachTaggedValue(procedure, element,
                     [&](const std::u16string& tag, const std::u16string& value, lissow::IUMLTaggedValue&) {
                       // The prefix is 18 characters long, so the count must change with it. What
                       // follows is ignored and the tool's name is the value: RationalRose:Tool#2
                       // with value Java registers Java. A shorter tag is compared whole and does
                       // not match.
                       if (tag.substr(0, 18) != u"RationalRose:Tool#") return;
                       ra::Call(model, Item::UsePropertySet, value, u"default");
                       ra::Call(defaults.Get(), DefaultProperties::RegisterTool, value, true);
                     });
}

void SetPackageTaggedAttribs(lissow::IUMLModelElement* package, com::IDispatch* category) {
  ForEachTaggedValue(Pass2Procedure(u"SetPackageTaggedAttribs"), package,
                     [&](const std::u16string& tag, const std::u16string& value, lissow::IUMLTaggedValue&) {
                       // Only true is ever written, so a value of false leaves Global as it was.
                       if (platform::win::LCase(tag) == u"rationalrose:global" && platform::win::LCase(value) == u"true") {
                         ra::Put(category, Category::Global, true);
                       }
                     });
}

}  // namespace palmund
