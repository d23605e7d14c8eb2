// Rose classes for classes, interfaces, data types, enumerations and actors, Rose use cases, and
// the attributes, operations and parameters of classes.
#include "rose_common/rose_automation/members.hpp"
#include "rose_import/pass2/builders.hpp"
#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"

namespace palmund {

using namespace ra::dispid;

namespace {

// How one member of the class-like family differs from Class2.
struct ClassFamily {
  // Names the step for the guards and, as procedure.name, for the error that BuildClass reports on
  // an unknown owner.
  Procedure procedure;
  std::u16string_view unknownOwner;  // reported when the Rose parent is neither category nor class
  std::u16string_view stereotype;    // set right after creation when not empty
  bool classifierTags;               // SetClassifierTaggedAttribs
  // Tested with IsConnected before anything is created, so an element without relationships leaves
  // no Rose class and no tool object behind.
  bool connectedOnly;                // created only with a relationship
  // When false, BuildClass ends after the access is set, and the features and nested elements of
  // the classifier are not visited.
  bool walksContents;                // ClassifierOwnedElements afterwards
};

// A plain class carries no stereotype of its own, so the empty text makes BuildClass skip that
// step.
constexpr ClassFamily kClass{Pass2Procedure(u"Class2"), u"Unknown Owner for Class", u"", true, false, true};
constexpr ClassFamily kInterface{
    Pass2Procedure(u"Interface2"), u"Unknown Owner for Interface", u"Interface", false, false, true};
// Data types and enumerations share every setting but the procedure name and the owner message:
// both become classes with the stereotype "type", and only when something refers to them.
constexpr ClassFamily kDataType{
    Pass2Procedure(u"DataType2"), u"Unknown owner for datatype", u"type", true, true, false};
constexpr ClassFamily kEnumeration{
    Pass2Procedure(u"Enumeration2"), u"Unknown owner for enumeration", u"type", true, true, false};
// The owner message can stay empty because ActorPass2 calls BuildClass with `anyParent` false,
// which bypasses the branch that reports it.
constexpr ClassFamily kActor{Pass2Procedure(u"ActorPass2"), u"", u"Actor", true, false, true};

// True when the classifier takes part in a relationship of any of the five kinds.
bool IsConnected(lissow::IUMLModelElement& element) {
  using E = lissow::IUMLModelElement;
  // Provisions and requirements are read from the model element itself, while generalizations,
  // specializations and association ends need the classifier interface of the same object.
  const com::ComPtr<lissow::IUMLClassifier> classifier = uml::As<lissow::IUMLClassifier>(&element);
  using C = lissow::IUMLClassifier;
  // All five counts are read before the first one is tested, so a failing read fails the whole
  // test even when an earlier count was already positive.
  const std::int32_t counts[] = {uml::CountOf(element, &E::get_provisions), uml::CountOf(element, &E::get_requirements),
                                 uml::CountOf(*classifier, &C::get_generalizations),
                                 uml::CountOf(*classifier, &C::get_specializations),
                                 uml::CountOf(*classifier, &C::get_associationEnds)};
  for (const std::int32_t count : counts) {
    if (count > 0) return true;
  }
  return false;
}

// Creates the Rose class of a class-like element under a category (421) or a class (447); with
// `anyParent` false (actors) always under the category.
void BuildClass(const ClassFamily& family, com::IUnknown* object, com::IDispatch* parent, bool anyParent) {
  // The steps below run under separate guards and pass their results on through the locals
  // declared outside the lambdas, so their order matters: the Rose class must exist before any
  // property is set on it.
  const Procedure& procedure = family.procedure;
  com::ComPtr<lissow::IUMLModelElement> element;
  std::u16string name;
  Guarded(procedure, [&] { element = uml::As<lissow::IUMLModelElement>(object); });
  Guarded(procedure, [&] { name = uml::Name(element.Get()); });
  // The test runs only for the families that ask for it. Require comes first because IsConnected
  // takes a reference and so needs an element that is not null.
  if (family.connectedOnly && !GuardedTest(procedure, [&] {
        uml::Require(element.Get());
        return IsConnected(*element);
      })) {
    return;
  }
  com::ComPtr<com::IDispatch> cls;
  if (anyParent) {
    // The kind is read from the Rose parent, not from the UML owner, since it decides which
    // creator the parent offers. If the read fails, the text stays empty and the element ends in
    // the unknown owner branch.
    std::u16string kind;
    Guarded(procedure, [&] { kind = ra::Text(parent, Item::KindText); });
    if (kind == u"Category") {
      Guarded(procedure, [&] { cls = Create(com::IID_Class, parent, Category::AddClass, name); });
    } else if (kind == u"Class") {
      // A class inside another class goes through the parent's own nested class creator; AddClass
      // belongs to categories.
      Guarded(procedure, [&] { cls = Create(com::IID_Class, parent, Class::AddNestedClass, name); });
    } else {
      // Any other parent, such as a use case, is reported under the family's procedure name, and
      // the return skips the tool object, the attributes and the contents.
      Errors().ReportError(kSecondPassFailed, kImportTitle, std::u16string(procedure.name),
                           std::u16string(family.unknownOwner));
      return;
    }
  } else {
    // No kind check here: the caller must pass a category as the parent.
    Guarded(procedure, [&] { cls = Create(com::IID_Class, parent, Category::AddClass, name); });
  }
  if (!family.stereotype.empty()) Guarded(procedure, [&] { ra::Put(cls.Get(), Item::Stereotype, family.stereotype); });
  // Ties the UML element to its new Rose class. The dependency, implementation and realization
  // steps later get the class back through uml::ToolObject, so without this line they could not
  // find it.
  Guarded(procedure, [&] { uml::SetToolObject(element.Get(), cls.Get()); });
  Guarded(procedure, [&] { SetModelElementAttribs(element.Get(), cls.Get()); });
  if (family.classifierTags) Guarded(procedure, [&] { SetClassifierTaggedAttribs(element.Get(), cls.Get()); });
  Guarded(procedure, [&] {
    const com::ComPtr<lissow::IUMLGeneralizableElement> general =
        uml::As<lissow::IUMLGeneralizableElement>(element.Get());
    // Rose is given the Automation form of a boolean, where true is -1. Whatever nonzero number
    // the UML side returns is normalized: 1 becomes -1, and 0 stays 0.
    ra::Put(
        cls.Get(), Class::Abstract,
        static_cast<std::int32_t>(uml::Number(*general, &lissow::IUMLGeneralizableElement::get_isAbstract) ? -1 : 0));
  });
  // The access is set under kSkipFailures instead of the family's procedure, so a failure here is
  // treated apart from those of the other steps.
  Guarded(kSkipFailures, [&] { SetNamedValue(cls.Get(), Class::Access, ClassAccess(uml::Visibility(element.Get()))); });
  // The contents come last because they are created under `cls`, which serves as their Rose
  // parent.
  if (family.walksContents) {
    Guarded(procedure,
            [&] { ClassifierOwnedElements(uml::As<lissow::IUMLClassifier>(element.Get()).Get(), cls.Get()); });
  }
}

template <class T>
com::ComPtr<T> Found(const Procedure& procedure, vendle::IXMLDOMElement* element, lissow::IUMLNamespace* ns) {
  // Stays null when the lookup fails inside the guard, and the null pointer is what the caller
  // gets.
  com::ComPtr<T> object;
  Guarded(procedure, [&] { object = OwnedObject<T>(element, ns); });
  return object;
}

// The body of an expression held by the object, or "" without one.
template <class I>
std::u16string BodyOf(I& object, com::HRESULT (I::*getter)(lissow::IUMLExpression**)) {
  // The expression is a separate object that may be absent, so it is tested before its body is
  // read. An attribute without an initial value thus yields "" and not an error.
  const com::ComPtr<lissow::IUMLExpression> expression = uml::Get(object, getter);
  return expression ? uml::Text(*expression, &lissow::IUMLExpression::get_body) : std::u16string();
}

// The name of a referenced classifier, or "" without one.
template <class I>
std::u16string NameOf(I& object, com::HRESULT (I::*getter)(lissow::IUMLModelElement**)) {
  const com::ComPtr<lissow::IUMLModelElement> referenced = uml::Get(object, getter);
  return referenced ? uml::Name(referenced.Get()) : std::u16string();
}

}  // namespace

void ClassPass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  // Looks the class up from its XML element and then joins the path taken by callers that already
  // hold the object. The interface, data type and enumeration variants below work the same way.
  const com::ComPtr<lissow::IUMLClass> cls = Found<lissow::IUMLClass>(Pass2Procedure(u"ClassPass2"), element, ns);
  Class2(cls.Get(), parent);
}

void InterfacePass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  const com::ComPtr<lissow::IUMLInterface> interface =
      Found<lissow::IUMLInterface>(Pass2Procedure(u"InterfacePass2"), element, ns);
  Interface2(interface.Get(), parent);
}

void DataTypePass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  const com::ComPtr<lissow::IUMLDataType> dataType =
      Found<lissow::IUMLDataType>(Pass2Procedure(u"DataTypePass2"), element, ns);
  DataType2(dataType.Get(), parent);
}

void EnumerationPass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  const com::ComPtr<lissow::IUMLEnumeration> enumeration =
      Found<lissow::IUMLEnumeration>(Pass2Procedure(u"EnumerationPass2"), element, ns);
  Enumeration2(enumeration.Get(), parent);
}

// These four accept a category or a class as the parent, and BuildClass tells them apart by the
// parent's kind.
void Class2(lissow::IUMLClass* cls, com::IDispatch* parent) { BuildClass(kClass, cls, parent, true); }
void Interface2(lissow::IUMLInterface* interface, com::IDispatch* parent) {
  BuildClass(kInterface, interface, parent, true);
}
void DataType2(lissow::IUMLDataType* dataType, com::IDispatch* parent) {
  BuildClass(kDataType, dataType, parent, true);
}
void Enumeration2(lissow::IUMLEnumeration* enumeration, com::IDispatch* parent) {
  BuildClass(kEnumeration, enumeration, parent, true);
}

void ActorPass2(vendle::IXMLDOMElement* element, com::IDispatch* category, lissow::IUMLNamespace* ns) {
  const com::ComPtr<lissow::IUMLActor> actor = Found<lissow::IUMLActor>(Pass2Procedure(u"ActorPass2"), element, ns);
  // Actors go straight to BuildClass, whose `anyParent` argument is false here so that the parent
  // is used as a category without being asked for its kind.
  BuildClass(kActor, actor.Get(), category, false);
}

void UseCasePass2(vendle::IXMLDOMElement* element, com::IDispatch* category, lissow::IUMLNamespace* ns) {
  // A use case does not go through BuildClass: it is no Rose class and has its own creator on the
  // category, with no stereotype, abstract flag or access to set.
  constexpr Procedure procedure = Pass2Procedure(u"UseCasePass2");
  const com::ComPtr<lissow::IUMLModelElement> useCase = Found<lissow::IUMLModelElement>(procedure, element, ns);
  std::u16string name;
  com::ComPtr<com::IDispatch> roseUseCase;
  Guarded(procedure, [&] { name = uml::Name(useCase.Get()); });
  Guarded(procedure, [&] { roseUseCase = Create(com::IID_UseCase, category, Category::AddUseCase, name); });
  Guarded(procedure, [&] { uml::SetToolObject(useCase.Get(), roseUseCase.Get()); });
  Guarded(procedure, [&] { SetModelElementAttribs(useCase.Get(), roseUseCase.Get()); });
  // The Rose use case becomes the parent of whatever the UML use case owns. Collaboration2, for
  // one, accepts a parent of kind "UseCase" and puts its diagram there.
  Guarded(procedure,
          [&] { OwnedElementsPass2(uml::As<lissow::IUMLNamespace>(useCase.Get()).Get(), roseUseCase.Get()); });
}

void Attribute2(lissow::IUMLAttribute* attribute, com::IDispatch* cls) {
  constexpr Procedure procedure = Pass2Procedure(u"Attribute2");
  std::u16string name;
  std::u16string initial;
  std::u16string type;
  Guarded(procedure, [&] { name = uml::Name(attribute); });
  Guarded(procedure, [&] { initial = BodyOf(*attribute, &lissow::IUMLAttribute::GetInitialValue); });
  Guarded(procedure, [&] { type = NameOf(*attribute, &lissow::IUMLAttribute::GetType); });
  // UML writes a derived attribute with a leading slash. The name "/total" gives derived = true
  // and the Rose name "total"; "total" is left alone. The empty test must come first because
  // front() is undefined on an empty string.
  const bool derived = !name.empty() && name.front() == u'/';
  // Only one slash is removed, and this has to happen before the creation below, which passes the
  // name to Rose.
  if (derived) name.erase(0, 1);
  com::ComPtr<com::IDispatch> roseAttribute;
  Guarded(procedure,
          [&] { roseAttribute = Create(com::IID_Attribute, cls, Class::AddAttribute, name, type, initial); });
  Guarded(procedure, [&] { uml::SetToolObject(attribute, roseAttribute.Get()); });
  // Written for every attribute, so an ordinary one gets an explicit false.
  Guarded(procedure, [&] { ra::Put(roseAttribute.Get(), Attribute::Derived, derived); });
  Guarded(procedure,
          [&] { SetModelElementAttribs(uml::As<lissow::IUMLModelElement>(attribute).Get(), roseAttribute.Get()); });
  Guarded(procedure,
          [&] { SetNamedValue(roseAttribute.Get(), Attribute::Access, ClassAccess(uml::Visibility(attribute))); });
}

void Operation2(lissow::IUMLOperation* operation, com::IDispatch* cls) {
  constexpr Procedure procedure = Pass2Procedure(u"Operation2");
  std::u16string name;
  std::u16string returnType;
  com::ComPtr<lissow::IUMLObjectCollection> parameters;
  // Remains 0 when the parameters cannot be read, which makes both loops below run zero times
  // while the operation itself is still created.
  std::int16_t count = 0;
  Guarded(procedure, [&] { name = uml::Name(operation); });
  Guarded(procedure, [&] {
    uml::Require(operation);
    parameters = uml::Get(*operation, &lissow::IUMLOperation::get_parameters);
    count = static_cast<std::int16_t>(uml::Count(parameters.Get()));
  });
  // Positions are 1-based, as in the collection. Both loops fetch through this helper, so they see
  // the parameters in the same order.
  const auto parameterAt = [&](std::int16_t position) {
    return uml::As<lissow::IUMLParameter>(uml::Member(parameters.Get(), position).Get());
  };
  // The return type has to be known before the operation exists, because AddOperation takes it as
  // an argument. Hence this first run over the parameters; the second one adds the others to the
  // finished operation.
  for (std::int16_t position = 1; position <= count; ++position) {
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLParameter> parameter = parameterAt(position);
      // Leaves the lambda only, so the loop goes on to the next parameter. With several parameters
      // of kind "return", the last one sets the type.
      if (uml::Text(*parameter, &lissow::IUMLParameter::get_kind) != u"return") return;
      const com::ComPtr<lissow::IUMLModelElement> type = uml::Get(*parameter, &lissow::IUMLParameter::GetType);
      returnType = uml::Name(type.Get());
    });
  }
  com::ComPtr<com::IDispatch> roseOperation;
  com::ComPtr<lissow::IUMLModelElement> element;
  Guarded(procedure, [&] { roseOperation = Create(com::IID_Operation, cls, Class::AddOperation, name, returnType); });
  Guarded(procedure, [&] { uml::SetToolObject(operation, roseOperation.Get()); });
  Guarded(procedure, [&] { element = uml::As<lissow::IUMLModelElement>(operation); });
  Guarded(procedure, [&] { SetModelElementAttribs(element.Get(), roseOperation.Get()); });
  Guarded(procedure, [&] { SetOperationTaggedAttribs(element.Get(), roseOperation.Get()); });
  Guarded(procedure,
          [&] { SetNamedValue(roseOperation.Get(), Operation::Access, ClassAccess(uml::Visibility(operation))); });
  Guarded(procedure, [&] {
    const std::u16string specification = uml::Text(*operation, &lissow::IUMLOperation::get_specification);
    // An empty specification is not written, which leaves the value Rose gave the new operation.
    if (!specification.empty()) ra::Put(roseOperation.Get(), Operation::Specification, specification);
  });
  // Counts the parameters handed to Rose, not the positions in the UML collection. For the
  // parameters (return r, in a, out b) at positions 1, 2 and 3, a is added with 1 and b with 2.
  std::int16_t counter = 1;
  for (std::int16_t position = 1; position <= count; ++position) {
    com::ComPtr<lissow::IUMLParameter> parameter;
    std::u16string kind;
    Guarded(procedure, [&] {
      parameter = parameterAt(position);
      kind = uml::Text(*parameter, &lissow::IUMLParameter::get_kind);
    });
    // Skips return parameters, already used as the return type, and those that could not be
    // fetched. Neither advances the counter, so the numbers passed to Rose have no gap for them.
    if (!parameter || kind == u"return") continue;
    std::u16string typeName;
    std::u16string defaultValue;
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLModelElement> type = uml::Get(*parameter, &lissow::IUMLParameter::GetType);
      if (!type) return;
      typeName = uml::Name(type.Get());
      defaultValue = BodyOf(*parameter, &lissow::IUMLParameter::GetDefaultValue);
    });
    com::ComPtr<com::IDispatch> roseParameter;
    Guarded(procedure, [&] {
      // The position travels by reference in a variant of its own, so a write by the callee would
      // change this copy and not the counter.
      com::Variant at(counter);
      roseParameter = Create(com::IID_Parameter, roseOperation.Get(), Operation::AddParameter,
                             uml::Name(parameter.Get()), typeName, defaultValue, com::ByRef(at));
    });
    Guarded(procedure, [&] {
      SetModelElementAttribs(uml::As<lissow::IUMLModelElement>(parameter.Get()).Get(), roseParameter.Get());
    });
    // Advances outside the guards, so a parameter whose creation failed still uses up its number.
    ++counter;
    // True for the kind "in" alone; every other kind is written as false.
    Guarded(procedure, [&] { ra::Put(roseParameter.Get(), Parameter::In, kind == u"in"); });
  }
}

}  // namespace palmund
