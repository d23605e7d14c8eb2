/*
 * Writes tag and value pairs onto UML elements and turns certain properties of the "UML" tool into
 * methods and dependencies. The tags all end in AddTaggedValue, which passes a failure to its
 * caller, while AddUMLProperties guards its steps one by one and goes on. AddRoseProperties leaves
 * out the "UML" tool, whose properties are read by name on the other path, and notes the other
 * tools on the model through AddToolName.
 */
#include "rose_export/model/tagged_values.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

#include <platform/com/variant.hpp>

namespace dovrett {

using namespace ra::dispid;
namespace {

constexpr std::u16string_view kToolTag = u"RationalRose:Tool#";
constexpr std::u16string_view kDependencyTag = u"DependencyTag:";

std::u16string UmlProperty(com::IDispatch* item, std::u16string_view name) {
  return ra::Call(item, Item::PropertyValue, std::u16string(u"UML"), std::u16string(name)).AsText();
}

com::ComPtr<lissow::IUMLSimpleCollection> TaggedValues(Uml* element) {
  com::ComPtr<lissow::IUMLSimpleCollection> values;
  Check(Face<lissow::IUMLModelElement>(element)->get_taggedValues(values.Out()));
  return values;
}

// The method is a feature of the owner beside the operation, with the same name but a new id of
// its own. Only the specification reference ties the two together, so the operation must already
// have its xid.
void AddMethod(com::IDispatch* operation, Uml* element, Uml* owner, const Procedure& procedure) {
  std::u16string body;
  Guarded(procedure, [&] { body = UmlProperty(operation, u"MethodBody"); });
  // A failed read also leaves the body empty, so it ends here like an operation without a body.
  if (body.empty()) return;
  com::ComPtr<lissow::IUMLMethod> method;
  Guarded(procedure, [&] { method = NewUml<lissow::IUMLMethod>(lissow::CLSID_UMLMethod); });
  Guarded(procedure, [&] { SetName(method.Get(), NameOf(element)); });
  Guarded(procedure, [&] { SetXid(method.Get(), Data().symbols.NewId()); });
  Guarded(procedure, [&] { AddTo(owner, &lissow::IUMLClassifier::get_features, method.Get()); });
  com::ComPtr<lissow::IUMLExpression> expression;
  Guarded(procedure, [&] {
    expression = NewUml<lissow::IUMLExpression>(lissow::CLSID_UMLExpression);
    PutText(expression.Get(), &lissow::IUMLExpression::put_body, body);
    // The empty language is the default. The real one is read under a separate guard, so if that
    // fails the expression still has its body.
    PutText(expression.Get(), &lissow::IUMLExpression::put_language, u"");
  });
  Guarded(procedure, [&] {
    const std::u16string language = UmlProperty(operation, u"MethodLanguage");
    if (!language.empty()) PutText(expression.Get(), &lissow::IUMLExpression::put_language, language);
  });
  Guarded(procedure, [&] { Hold(method.Get(), &lissow::IUMLMethod::SetBody, expression.Get()); });
  Guarded(procedure, [&] { PutText(method.Get(), &lissow::IUMLMethod::SetSpecificationRef, XidOf(element)); });
}

// The attribute is the client and the attribute named by its "DependencySupplier" property is the
// supplier. Without that property, or when the symbol table has no such attribute, nothing is
// made.
void AddAttributeDependency(com::IDispatch* attribute, Uml* element, Uml* owner, const Procedure& procedure) {
  auto& tables = Data().symbols;
  std::u16string supplier;
  Guarded(procedure, [&] { supplier = UmlProperty(attribute, u"DependencySupplier"); });
  if (supplier.empty()) return;
  const std::int32_t index = tables.FindScopedSymbol(supplier, u"Attribute", u"");
  if (index == kNotFound) return;
  // Taken by value, so the symbol does not depend on its table entry staying in place while NewId
  // and EnterStereotype work on the same tables.
  const ScopedSymbol symbol = tables.Scoped(index);
  com::ComPtr<lissow::IUMLDependency> dependency;
  std::u16string id;
  std::u16string clientId;
  Guarded(procedure, [&] { dependency = NewUml<lissow::IUMLDependency>(lissow::CLSID_UMLDependency); });
  Guarded(procedure, [&] {
    clientId = XidOf(element);
    // Attribute "a" with id "X.5" and supplier "b" give the name "{a?b}{X.5}".
    SetName(dependency.Get(), u"{" + NameOf(element) + u"?" + symbol.Name + u"}{" + clientId + u"}");
  });
  Guarded(procedure, [&] {
    id = tables.NewId();
    SetXid(dependency.Get(), id);
  });
  Guarded(procedure, [&] { AddOwned(owner, dependency.Get()); });
  Guarded(procedure, [&] { AddRefTo(dependency.Get(), &lissow::IUMLDependency::get_clients, clientId); });
  Guarded(procedure, [&] { AddRefTo(dependency.Get(), &lissow::IUMLDependency::get_suppliers, symbol.Id); });
  Guarded(procedure, [&] {
    // Each end also refers back to the dependency: the supplier under its provisions, the client
    // under its requirements. The supplier is known only by id here, so its UML object has to be
    // looked up first.
    const auto supplierElement = FindById(symbol.Id);
    AddRefTo(supplierElement.Get(), &lissow::IUMLModelElement::get_provisions, id);
  });
  Guarded(procedure, [&] { AddRefTo(element, &lissow::IUMLModelElement::get_requirements, id); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = UmlProperty(attribute, u"DependencyStereotype");
    if (stereotype.empty()) return;
    const std::int32_t entry = tables.EnterStereotype(stereotype, u"Dependency", id);
    AddRefTo(dependency.Get(), &lissow::IUMLModelElement::get_stereotypes, tables.Stereotype(entry).Id);
  });
  ForEach(procedure, attribute, Item::Properties, com::IID_Property, [&](com::IDispatch* property) {
    Guarded(procedure, [&] {
      const std::u16string name = ra::Text(property, Property::Name);
      // "DependencyTag:origin" on the attribute becomes the tag "origin" on the dependency; other
      // properties are passed over.
      if (name.starts_with(kDependencyTag))
        AddTaggedValue(dependency.Get(), name.substr(kDependencyTag.size()), ra::Text(property, Property::Value));
    });
  });
}

}  // namespace

void AddTaggedValue(Uml* element, std::u16string_view tag, std::u16string_view value) {
  // Both texts are set before the value is added, so a failure in either leaves no half-filled tag
  // on the element.
  const auto tagged = NewUml<lissow::IUMLTaggedValue>(lissow::CLSID_UMLTaggedValue);
  PutText(tagged.Get(), &lissow::IUMLTaggedValue::put_tag, tag);
  PutText(tagged.Get(), &lissow::IUMLTaggedValue::put_value, value);
  Check(TaggedValues(element)->Add(tagged.Get()));
}

void AddDocumentation(Uml* element, std::u16string_view text) {
  if (!text.empty()) AddTaggedValue(element, u"documentation", text);
}

// Unlike AddDocumentation, this writes the tag for an empty text too.
void AddPersistence(Uml* element, std::u16string_view text) { AddTaggedValue(element, u"persistence", text); }

void AddRoseProperties(com::IDispatch* item, Uml* element) {
  const auto properties = ra::Object(item, Item::Properties, com::IID_Collection);
  ra::ForEach(properties.Get(), com::IID_Property, [&](com::IDispatch* property) {
    const std::u16string tool = ra::Text(property, Property::Tool);
    const std::u16string name = ra::Text(property, Property::Name);
    if (!ra::Call(item, Item::IsOverridden, tool, name).AsBool()) return;
    if (tool == u"UML") return;
    std::u16string tag = name;
    // Tool "ToolA" with property "Final" gives "RationalRose$ToolA:Final" and puts ToolA on the
    // model's list. Under "TaggedValues" the property keeps its plain name "Final" and no tool is
    // noted.
    if (tool != u"TaggedValues") {
      AddToolName(tool);
      tag = u"RationalRose$" + tool + u":" + name;
    }
    AddTaggedValue(element, tag, ra::Text(property, Property::Value));
  });
}

void AddToolName(std::u16string_view tool) {
  Uml* model = Data().umlModel.Get();
  const auto values = TaggedValues(model);
  com::LONG count = 0;
  Check(values->Count(&count));
  // The collection counts from 1, so the last item is at count itself.
  for (com::LONG i = 1; i <= count; ++i) {
    com::ComPtr<lissow::IUMLElement> item;
    Check(values->Item(com::Variant(static_cast<std::int32_t>(i)), item.Out()));
    const auto tagged = Face<lissow::IUMLTaggedValue>(item.Get());
    if (GetText(tagged.Get(), &lissow::IUMLTaggedValue::get_tag).starts_with(kToolTag) &&
        GetText(tagged.Get(), &lissow::IUMLTaggedValue::get_value) == tool)
      return;
  }
  // The number is the count of all the model's tagged values, not just the tool tags: with three
  // values present the new tag is "RationalRose:Tool#3". Numbers can therefore skip.
  AddTaggedValue(model, std::u16string(kToolTag) + DecimalText(count), tool);
}

// The UML type of the element decides the path, not the kind of the Rose item. A type check that
// fails counts as no match, and an element that is neither operation nor attribute is only traced.
void AddUMLProperties(com::IDispatch* item, Uml* element, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"AddUMLProperties"};
  bool operation = false;
  bool attribute = false;
  Guarded(procedure, [&] { operation = IsUMLType(element, u"UMLOperation"); });
  if (!operation) Guarded(procedure, [&] { attribute = IsUMLType(element, u"UMLAttribute"); });
  if (operation) {
    AddMethod(item, element, owner, procedure);
  } else if (attribute) {
    AddAttributeDependency(item, element, owner, procedure);
  } else {
    Guarded(procedure, [&] { TraceLine(u"**** Unexpected type for AddUMLProperties: " + TypeUMLOf(element)); });
  }
}

}  // namespace dovrett
