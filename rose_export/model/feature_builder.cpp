/*
 * Builds what hangs below a class, namely attributes and operations with their parameters, and the
 * exceptions, constraints and data types that are owned by the model and shared. Types are passed
 * around as ids: TypeReference turns a type's text into an id and has the data type made on first
 * use. Shared elements are looked up by their text in the global symbols, created when absent, and
 * then linked by reference. Gaps in the Rose data, such as a missing type, are reported and filled
 * with a substitute so that the element is still written.
 */
#include "rose_export/model/feature_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/state_machines.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

#include <platform/win/message_box.hpp>

#include <algorithm>
#include <vector>

namespace dovrett {

using namespace ra::dispid;
namespace {

// A new expression with an empty language and the body.
com::ComPtr<lissow::IUMLExpression> Expression(std::u16string_view body) {
  auto expression = NewUml<lissow::IUMLExpression>(lissow::CLSID_UMLExpression);
  PutText(expression.Get(), &lissow::IUMLExpression::put_language, u"");
  PutText(expression.Get(), &lissow::IUMLExpression::put_body, body);
  return expression;
}

// Names separated by ",", without the blanks around them; empty names dropped. A blank inside a
// name is the name's own, as in Rose's qualified names ("Logical View::java::io::IOException").
std::vector<std::u16string> ExceptionNames(std::u16string_view text) {
  std::vector<std::u16string> names;
  // For " A, ,B C " the pieces are " A", " " and "B C ", and the result is "A" and "B C".
  while (!text.empty()) {
    // With no comma left, find gives npos and the minimum turns it into the rest of the text; the
    // next line then empties the text and ends the loop.
    const std::size_t comma = std::min(text.find(u','), text.size());
    std::u16string_view name = text.substr(0, comma);
    text.remove_prefix(std::min(comma + 1, text.size()));
    name.remove_prefix(std::min(name.find_first_not_of(u' '), name.size()));
    // For a name that was all blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // nothing more is cut from the already empty view.
    name.remove_suffix(name.size() - (name.find_last_not_of(u' ') + 1));
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

}  // namespace

// Classes take precedence over basic types of the same name. An unknown type such as "Integer" is
// entered and its data type built on the first call; the second call finds the symbol and returns
// the same id without building anything.
std::u16string TypeReference(std::u16string_view type) {
  auto& tables = Tables();
  if (const std::int32_t cls = tables.FindClassSymbol(type); cls != kNotFound) return tables.Scoped(cls).Id;
  if (const std::int32_t basic = tables.FindBasicType(type); basic != kNotFound) return tables.Global(basic).Id;
  const std::u16string id = tables.Global(tables.EnterBasicType(type)).Id;
  CreateDataType(type, id);
  return id;
}

void CreateAttribute(Disp* attribute, Uml* owner) {
  const Procedure& procedure = kSkipFailures;
  std::u16string id;
  std::u16string name;
  Guarded(procedure, [&] { id = ScopedIdOf(attribute); });
  Guarded(procedure, [&] { name = ra::Text(attribute, Item::Name); });
  // The leading slash is made to agree with Rose's derived flag: "total" marked as derived becomes
  // "/total", and "/total" not so marked becomes "total". This must come before the name is set on
  // the element, and later reports use the corrected name.
  Guarded(procedure, [&] {
    const bool derived = ra::Bool(attribute, Attribute::Derived);
    if (derived && !name.starts_with(u'/')) {
      ReportError(kAttributeDerived, kExportTitle, name, QualifiedNameOf(owner));
      name.insert(0, 1, u'/');
    } else if (!derived && name.starts_with(u'/')) {
      ReportError(kAttributeNotDerived, kExportTitle, name, QualifiedNameOf(owner));
      name.erase(0, 1);
    }
  });
  com::ComPtr<lissow::IUMLAttribute> created;
  Guarded(procedure, [&] { created = NewUml<lissow::IUMLAttribute>(lissow::CLSID_UMLAttribute); });
  Uml* const a = created.Get();
  Guarded(procedure, [&] { SetName(a, name); });
  Guarded(procedure, [&] { SetXid(a, id); });
  bool inClassifier = false;
  // The owner's type decides the list: a class's attribute is a feature, an association end's is a
  // qualifier. With any other owner the attribute is attached to nothing and only traced.
  Guarded(procedure, [&] {
    if (IsUMLType(owner, u"UMLClassifier")) {
      inClassifier = true;
      AddTo(owner, &lissow::IUMLClassifier::get_features, a);
    } else if (IsUMLType(owner, u"UMLAssociationEnd")) {
      AddTo(owner, &lissow::IUMLAssociationEnd::get_qualifiers, a);
    } else {
      TraceLine(u"Unexpected owner for Attribute: " + TypeUMLOf(owner));
    }
  });
  Guarded(procedure, [&] {
    const std::u16string stereotype = StereotypeOf(attribute);
    if (!stereotype.empty()) AddStereotypeRef(a, stereotype, u"Attribute");
  });
  Guarded(procedure, [&] { AddDocumentation(a, DocumentationOf(attribute)); });
  Guarded(procedure, [&] { AddRoseProperties(attribute, a); });
  Guarded(procedure, [&] { SetVisibility(a, VisibilityOfAccess(NamedValueText(attribute, Attribute::Access))); });
  Guarded(procedure, [&] {
    PutText(a, &lissow::IUMLAttribute::put_ownerScope,
            ra::Bool(attribute, Attribute::ClassifierScope) ? u"classifier" : u"instance");
  });
  // The multiplicity is fixed at exactly one; nothing is read from Rose for it.
  Guarded(procedure, [&] {
    const auto multiplicity = NewUml<lissow::IUMLMultiplicity>(lissow::CLSID_UMLMultiplicity);
    Check(multiplicity->put_lower(1));
    Check(multiplicity->put_upper(1));
    Hold(a, &lissow::IUMLAttribute::SetMultiplicity, multiplicity.Get());
  });
  Guarded(procedure, [&] {
    std::u16string type = ra::Text(attribute, Attribute::Type);
    if (type.empty()) {
      // Because the substitute goes through TypeReference like any other type, all untyped
      // attributes and parameters share one data type called "<undefined>".
      ReportError(kAttributeWithoutType, kExportTitle, inClassifier ? NameOf(owner) : std::u16string(), name);
      type = u"<undefined>";
    }
    PutText(a, &lissow::IUMLAttribute::SetTypeRef, TypeReference(type));
  });
  Guarded(procedure, [&] {
    // An expression is attached even when there is no initial value; its body is then empty.
    Hold(a, &lissow::IUMLAttribute::SetInitialValue, Expression(ra::Text(attribute, Attribute::InitialValue)).Get());
  });
}

void CreateOperation(Disp* operation, Uml* classifier) {
  const Procedure& procedure = kSkipFailures;
  std::u16string id;
  std::u16string returnType;
  std::u16string name;
  // The unique id is part of the search so that operations with the same qualified name can be
  // told apart.
  Guarded(procedure, [&] {
    id = ScopedId(Tables().FindScopedSymbol(RoseQualifiedName(operation), ra::Text(operation, Item::KindText),
                                            ra::Text(operation, Item::UniqueId)));
  });
  Guarded(procedure, [&] { returnType = ra::Text(operation, Operation::ReturnType); });
  com::ComPtr<lissow::IUMLOperation> created;
  Guarded(procedure, [&] { created = NewUml<lissow::IUMLOperation>(lissow::CLSID_UMLOperation); });
  Uml* const o = created.Get();
  Guarded(procedure, [&] {
    // Kept beyond this step for the parameter report and for the name of the return parameter.
    name = ra::Text(operation, Item::Name);
    SetName(o, name);
  });
  Guarded(procedure, [&] { SetXid(o, id); });
  Guarded(procedure, [&] { AddTo(classifier, &lissow::IUMLClassifier::get_features, o); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = StereotypeOf(operation);
    if (!stereotype.empty()) AddStereotypeRef(o, stereotype, u"Operation");
  });
  Guarded(procedure, [&] { AddRoseProperties(operation, o); });
  Guarded(procedure, [&] { AddUMLProperties(operation, o, classifier); });
  Guarded(procedure, [&] { AddDocumentation(o, DocumentationOf(operation)); });
  Guarded(procedure, [&] {
    const std::u16string text = ra::Text(operation, Operation::Precondition);
    if (!text.empty()) AddTaggedValue(o, u"RationalRose:Preconditions", text);
  });
  Guarded(procedure, [&] {
    const std::u16string text = ra::Text(operation, Operation::Postcondition);
    if (!text.empty()) AddTaggedValue(o, u"RationalRose:Postconditions", text);
  });
  // The state machines receive the operation's id and the classifier, not the UML operation built
  // here.
  if (Data().WithStateMachines()) CreateStateMachines(operation, classifier, id);
  Guarded(procedure, [&] { SetVisibility(o, VisibilityOfAccess(NamedValueText(operation, Operation::Access))); });
  Guarded(procedure, [&] {
    PutText(o, &lissow::IUMLOperation::put_specification, ra::Text(operation, Operation::Specification));
  });
  Guarded(procedure, [&] {
    // Only "guarded", in any letter case, is carried over; every other Rose value, an empty one
    // included, becomes "sequential".
    const std::u16string concurrency = com::LowerAscii(NamedValueText(operation, Operation::Concurrency));
    PutText(o, &lissow::IUMLOperation::put_concurrency, concurrency == u"guarded" ? u"guarded" : u"sequential");
  });
  Guarded(procedure, [&] { Check(Face<lissow::IUMLOperation>(o)->put_isQuery(0)); });
  Guarded(procedure, [&] {
    if (!ra::Text(operation, Operation::Exceptions).empty()) CreateExceptions(operation, o);
  });
  ForEach(procedure, operation, Operation::Parameters, com::IID_Parameter, [&](Disp* parameter) {
    Guarded(procedure, [&] {
      // CreateParameter returns false for an empty type but has built the parameter by then. The
      // report is made here because the operation's name is known here.
      if (!CreateParameter(parameter, o, nullptr))
        ReportError(kParameterWithoutType, kExportTitle, name, ra::Text(parameter, Item::Name));
    });
  });
  // Without a return type there is no return parameter. Otherwise one is appended after the
  // ordinary parameters; for an operation "Open" it is named "Open.Return".
  if (returnType.empty()) return;
  com::ComPtr<lissow::IUMLParameter> result;
  Guarded(procedure, [&] { result = NewUml<lissow::IUMLParameter>(lissow::CLSID_UMLParameter); });
  Guarded(procedure, [&] { SetName(result.Get(), name + u".Return"); });
  Guarded(procedure, [&] { SetXid(result.Get(), Tables().NewId()); });
  Guarded(procedure, [&] { PutText(result.Get(), &lissow::IUMLParameter::put_kind, u"return"); });
  Guarded(procedure, [&] { AddTo(o, &lissow::IUMLOperation::get_parameters, result.Get()); });
  Guarded(procedure, [&] { PutText(result.Get(), &lissow::IUMLParameter::SetTypeRef, TypeReference(returnType)); });
}

// `templated` is used only when the owner is a namespace and may be null otherwise. The result
// tells whether Rose gave a type, not whether each step succeeded.
bool CreateParameter(Disp* parameter, Uml* owner, Uml* templated) {
  const Procedure procedure{kGenerateFailed, u"CreateParameter"};
  com::ComPtr<lissow::IUMLParameter> created;
  Guarded(procedure, [&] { created = NewUml<lissow::IUMLParameter>(lissow::CLSID_UMLParameter); });
  Uml* const p = created.Get();
  Guarded(procedure, [&] { SetName(p, ra::Text(parameter, Item::Name)); });
  Guarded(procedure, [&] { SetXid(p, Tables().NewId()); });
  Guarded(procedure, [&] {
    if (IsUMLType(owner, u"UMLRequest")) {
      AddTo(owner, &lissow::IUMLBehavioralFeature::get_parameters, p);
    } else if (IsUMLType(owner, u"UMLNamespace")) {
      // A template parameter lives in the namespace and is tied to its class by ids in both
      // directions. That is why the parameter's id has to be set before this point.
      PutText(p, &lissow::IUMLModelElement::SetTemplateRef, XidOf(templated));
      AddOwned(owner, p);
      AddRefTo(templated, &lissow::IUMLModelElement::get_templateParameters, XidOf(p));
    } else if (IsUMLType(owner, u"UMLBinding")) {
      AddTo(owner, &lissow::IUMLBinding::get_arguments, p);
    } else {
      const std::u16string type = TypeUMLOf(owner);
      TraceLine(u"Invalid owner type for Parameter: " + type);
      // The parameter then stays without an owner, though the remaining steps still fill it in.
      platform::win::MsgBox(u"Invalid owner type for parameter", 0, type);
    }
  });
  Guarded(procedure, [&] {
    Hold(p, &lissow::IUMLParameter::SetDefaultValue, Expression(ra::Text(parameter, Parameter::DefaultValue)).Get());
  });
  Guarded(procedure, [&] { AddDocumentation(p, DocumentationOf(parameter)); });
  Guarded(procedure, [&] { AddRoseProperties(parameter, p); });
  // The direction is either "in" or "inout"; a pure output parameter is written as "inout".
  Guarded(procedure,
          [&] { PutText(p, &lissow::IUMLParameter::put_kind, ra::Bool(parameter, Parameter::In) ? u"in" : u"inout"); });
  bool typed = true;
  Guarded(procedure, [&] {
    std::u16string type = ra::Text(parameter, Parameter::Type);
    if (type.empty()) {
      type = u"<undefined>";
      typed = false;
    }
    PutText(p, &lissow::IUMLParameter::SetTypeRef, TypeReference(type));
  });
  return typed;
}

// Links the operation with one exception element per name in its list. The elements belong to the
// model, so operations that raise the same name share one.
void CreateExceptions(Disp* operation, Uml* umlOperation) {
  const Procedure procedure{kGenerateFailed, u"CreateExceptions"};
  std::u16string text;
  Guarded(procedure, [&] { text = ra::Text(operation, Operation::Exceptions); });
  auto& tables = Tables();
  for (const std::u16string& name : ExceptionNames(text)) {
    com::ComPtr<Uml> exception;
    std::u16string id;
    Guarded(procedure, [&] {
      const std::int32_t index = tables.FindGlobalSymbol(name, u"Exception");
      if (index != kNotFound) {
        id = tables.Global(index).Id;
        exception = FindById(id);
        // Leaves only the guarded step; the two references below are added for a found exception
        // too.
        return;
      }
      id = tables.Global(tables.EnterGlobalSymbol(name, name, u"Exception")).Id;
      exception = NewUml<Uml>(lissow::CLSID_UMLException);
      SetName(exception.Get(), name);
      SetXid(exception.Get(), id);
      // Taken from the operation that names the exception first; later operations do not change
      // it.
      SetVisibility(exception.Get(), GetText(umlOperation, &lissow::IUMLModelElement::get_elementVisibility));
      AddOwned(Data().umlModel.Get(), exception.Get());
    });
    // The link is kept on both sides, from the exception to the operation and back, each by id.
    Guarded(procedure, [&] { AddRefTo(exception.Get(), &lissow::IUMLException::get_contexts, XidOf(umlOperation)); });
    Guarded(procedure, [&] { AddRefTo(umlOperation, &lissow::IUMLOperation::get_raisedExceptions, id); });
  }
}

// The constraint's text is its key: the same text on two elements gives one constraint with two
// constrained elements.
void CreateConstraint(std::u16string_view text, Uml* element) {
  const Procedure procedure{kGenerateFailed, u"CreateConstraint"};
  auto& tables = Tables();
  std::u16string id;
  com::ComPtr<Uml> constraint;
  Guarded(procedure, [&] {
    const std::int32_t index = tables.FindGlobalSymbol(text, u"Constraint");
    if (index != kNotFound) {
      id = tables.Global(index).Id;
      constraint = FindById(id);
      return;
    }
    id = tables.Global(tables.EnterGlobalSymbol(text, u"", u"Constraint")).Id;
    constraint = NewUml<Uml>(lissow::CLSID_UMLConstraint);
    SetXid(constraint.Get(), id);
    // The text goes into the body only. Name and qualified name are derived from the id, so they
    // stay distinct whatever the text holds.
    SetName(constraint.Get(), u"Constraint-" + id);
    SetQualifiedName(constraint.Get(), u"Constraint-" + id);
    AddOwned(Data().umlModel.Get(), constraint.Get());
    Hold(constraint.Get(), &lissow::IUMLConstraint::SetBody, Expression(text).Get());
  });
  Guarded(procedure, [&] { AddRefTo(element, &lissow::IUMLModelElement::get_constraints, id); });
  Guarded(procedure,
          [&] { AddRefTo(constraint.Get(), &lissow::IUMLConstraint::get_constrainedElements, XidOf(element)); });
}

// Makes the type without checking whether it exists, so the caller must pass an id it has just
// entered, as TypeReference does.
void CreateDataType(std::u16string_view name, std::u16string_view id) {
  com::ComPtr<Uml> type;
  Guarded(kSkipFailures, [&] {
    // "Boolean" in any letter case becomes an enumeration with the literals false and true; other
    // names become plain data types. The name set below keeps the caller's spelling.
    if (com::LowerAscii(name) != u"boolean") {
      type = NewUml<Uml>(lissow::CLSID_UMLDataType);
      return;
    }
    const auto enumeration = NewUml<lissow::IUMLEnumeration>(lissow::CLSID_UMLEnumeration);
    type = enumeration;
    com::ComPtr<lissow::IUMLSimpleCollection> literals;
    Check(enumeration->get_literals(literals.Out()));
    for (std::u16string_view literalName : {u"false", u"true"}) {
      const auto literal = NewUml<Uml>(lissow::CLSID_UMLEnumerationLiteral);
      SetName(literal.Get(), literalName);
      Check(literals->Add(literal.Get()));
    }
  });
  Guarded(kSkipFailures, [&] { SetName(type.Get(), name); });
  Guarded(kSkipFailures, [&] { SetQualifiedName(type.Get(), name); });
  Guarded(kSkipFailures, [&] { SetXid(type.Get(), id); });
  Guarded(kSkipFailures, [&] { AddOwned(Data().umlModel.Get(), type.Get()); });
}

}  // namespace dovrett
