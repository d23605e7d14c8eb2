/*
 * Builds the UML element for a Rose class and what hangs on it: features, nested classes,
 * references to association ends, template parameters and bindings. CreateClass first settles the
 * element type and id, then adds the element to its owner, fills it in and calls itself for nested
 * classes with the new element as owner. References are written as ids from the symbol tables, so
 * their targets need not be built yet, but their symbols must be entered. For an association class
 * it also has the association builder attach the ends.
 */
#include "rose_export/model/class_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/association_builder.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/feature_builder.hpp"
#include "rose_export/model/relation_builder.hpp"
#include "rose_export/model/state_machines.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

// The flags can overlap, because three come from the stereotype and the fourth from the presence
// of an association. The order of the tests in Clsid settles it: an actor with an association
// becomes a UMLActor, a data type with one becomes a UMLAssociationClass.
struct ClassKind {
  bool isInterface = false;
  bool isActor = false;
  bool isDataType = false;
  bool isAssociationClass = false;

  const com::CLSID& Clsid() const {
    if (isInterface) return lissow::CLSID_UMLInterface;
    if (isActor) return lissow::CLSID_UMLActor;
    if (isAssociationClass) return lissow::CLSID_UMLAssociationClass;
    if (isDataType) return lissow::CLSID_UMLDataType;
    return lissow::CLSID_UMLClass;
  }
};

bool IsEmptyCollection(Disp* item, com::DISPID id) {
  return ra::Count(ra::Object(item, id, com::IID_Collection).Get()) == 0;
}

}  // namespace

// Data types take a reduced path: they get attributes, but no state machines, realizations,
// implementations, operations, nested classes or template handling. That path follows the
// stereotype flag and not the element type chosen by Clsid.
void CreateClass(Disp* cls, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateClass"};
  ClassKind kind;
  std::u16string stereotype;
  std::u16string name;
  std::u16string qualifiedName;
  std::u16string kindText;
  std::u16string id;
  Guarded(procedure, [&] {
    stereotype = StereotypeOf(cls);
    // Lowering the stereotype makes the match independent of case, so 'Actor' and 'actor' select
    // the same element type. The original spelling is kept for the stereotype reference.
    const std::u16string lower = com::LowerAscii(stereotype);
    kind.isInterface = lower == u"interface";
    kind.isActor = lower == u"actor";
    kind.isDataType = lower == u"type";
  });
  Guarded(procedure,
          [&] { kind.isAssociationClass = bool(ra::Object(cls, Class::AssociationOfClass, com::IID_Association)); });
  Guarded(procedure, [&] { name = ra::Text(cls, Item::Name); });
  Guarded(procedure, [&] { qualifiedName = QualifiedNameOf(owner) + u"::" + name; });
  Guarded(procedure, [&] { kindText = ra::Text(cls, Item::KindText); });
  Guarded(procedure, [&] { id = ScopedId(Tables().FindScopedSymbol(RoseQualifiedName(cls), kindText, u"")); });

  // The check looks for the id in the model and not for the name, so the first class of this name
  // is built and a later one with the same id is skipped.
  if (name == u"<DummyClass>") {
    bool present = false;
    Guarded(kSkipFailures, [&] { present = bool(FindById(id)); });
    if (present) {
      Guarded(procedure, [&] { TraceLine(u"Attempted to enter <DummyClass> twice -- skipping"); });
      return;
    }
  }

  com::ComPtr<lissow::IUMLModelElement> element;
  Guarded(procedure, [&] { element = NewUml<lissow::IUMLModelElement>(kind.Clsid()); });
  Uml* const e = element.Get();
  Guarded(procedure, [&] { TraceLine(u"Create " + TypeUMLOf(e) + u": " + name); });
  Guarded(procedure, [&] { SetName(e, name); });
  Guarded(procedure, [&] { SetXid(e, id); });
  Guarded(procedure, [&] { SetQualifiedName(e, qualifiedName); });
  Guarded(procedure, [&] { AddOwned(owner, e); });
  Guarded(procedure, [&] { SetNamespaceRef(e, XidOf(owner)); });
  bool isRoot = false;
  bool isLeaf = false;
  // A class without superclasses is a root and one without subclasses is a leaf; a class with
  // neither is both. If a read fails, the flag stays false.
  Guarded(procedure, [&] { isRoot = IsEmptyCollection(cls, Class::Superclasses); });
  Guarded(procedure, [&] { isLeaf = IsEmptyCollection(cls, Class::Subclasses); });
  // Interface, actor and type already decided the element type or the path taken here, so no
  // stereotype reference is added for them. A stereotype such as 'entity' would otherwise be lost
  // and gets one.
  if (!stereotype.empty() && !kind.isInterface && !kind.isActor && !kind.isDataType)
    Guarded(procedure, [&] { AddStereotypeRef(e, stereotype, kindText); });
  Guarded(procedure, [&] { AddPersistence(e, ra::Bool(cls, Class::Persistent) ? u"persistent" : u"transient"); });
  Guarded(procedure, [&] { AddDocumentation(e, DocumentationOf(cls)); });
  Guarded(procedure, [&] { SetVisibility(e, VisibilityOfAccess(NamedValueText(cls, Class::Access))); });
  Guarded(procedure, [&] { AddRoseProperties(cls, e); });
  if (!kind.isDataType && Data().WithStateMachines()) CreateStateMachinesOf(procedure, cls, e);
  if (!kind.isDataType) {
    AddClassRealizations(cls, e);
    AddClassSpecifications(cls, e);
  }
  Guarded(procedure,
          [&] { PutFlag(e, &lissow::IUMLGeneralizableElement::put_isAbstract, ra::Bool(cls, Class::Abstract)); });
  Guarded(procedure, [&] { PutFlag(e, &lissow::IUMLGeneralizableElement::put_isLeaf, isLeaf); });
  Guarded(procedure, [&] { PutFlag(e, &lissow::IUMLGeneralizableElement::put_isRoot, isRoot); });
  if (!kind.isDataType) {
    ForEach(procedure, cls, Class::Modules, com::IID_Module, [&](Disp* item) {
      // A module without a scoped symbol still yields a reference, with the placeholder as its id.
      Guarded(procedure,
              [&] { AddRefTo(e, &lissow::IUMLModelElement::get_implementations, ScopedIdOr(item, u"X.Notfound")); });
    });
  }
  // Null for a data type means that its element receives no association-end references, though the
  // associations are still walked and traced.
  Uml* const classifier = kind.isDataType ? nullptr : e;
  ForEach(procedure, cls, Class::Associations, com::IID_Association, [&](Disp* association) {
    Guarded(procedure, [&] { TraceLine(u"Create AssociationRef for Class: " + name); });
    CreateAssociationRef(classifier, cls, association);
  });
  ForEach(procedure, cls, Class::Attributes, com::IID_Attribute,
          [&](Disp* attribute) { CreateAttribute(attribute, e); });
  if (!kind.isDataType) {
    ForEach(procedure, cls, Class::Operations, com::IID_Operation,
            [&](Disp* operation) { CreateOperation(operation, e); });
    if (kind.isActor) {
      Guarded(procedure, [&] {
        // The report does not stop the build: an actor's nested classes are still created below.
        if (!IsEmptyCollection(cls, Class::NestedClasses)) ReportError(kActorWithNestedClass, kExportTitle, NameOf(e));
      });
    }
    // The new element becomes the owner, so qualified names grow with depth: 'Sales::Order' gives
    // 'Sales::Order::Line' for a nested 'Line'. The owner's qualified name must be set before this
    // point.
    ForEach(procedure, cls, Class::NestedClasses, com::IID_Class, [&](Disp* nested) { CreateClass(nested, e); });
    // Stays empty if the read fails, and then neither the template nor the instantiation branch
    // runs.
    std::u16string classKind;
    Guarded(procedure, [&] { classKind = NamedValueText(cls, Class::ClassKind); });
    if (classKind == u"ParameterizedClass" || classKind == u"ParameterizedUtilityClass") {
      ParameterizeClass(cls, e);
    } else if (classKind == u"InstantiatedClass" || classKind == u"InstantiatedUtilityClass") {
      InstantiatedClass(cls, e);
    }
  }
  // CreateAssociation returns nothing for an association that has a class, so its ends are
  // attached here, directly to the class element.
  if (kind.isAssociationClass) {
    com::ComPtr<Disp> association;
    Guarded(procedure, [&] { association = ra::Object(cls, Class::AssociationOfClass, com::IID_Association); });
    Guarded(procedure, [&] { TraceLine(u"Process association portion of Association Class: " + XidOf(e)); });
    if (association) CreateAssociationEnds(association.Get(), e);
  }
}

// Passes the UML model and the template class to CreateParameter, where a binding's arguments pass
// the binding and null.
void ParameterizeClass(Disp* cls, Uml* element) {
  const Procedure procedure{kGenerateFailed, u"ParameterizeClass"};
  Uml* const model = Data().umlModel.Get();
  ForEach(procedure, cls, Class::Parameters, com::IID_Parameter,
          [&](Disp* parameter) { CreateParameter(parameter, model, element); });
}

// Each instantiate relation with a supplier becomes one binding, with this class as client and the
// template as supplier. The binding is owned by the model, not by the class, which is why the
// element is not needed.
void InstantiatedClass(Disp* cls, Uml* /*element*/) {
  const Procedure procedure{kGenerateFailed, u"InstantiatedClass"};
  ForEach(procedure, cls, Class::InstantiateRelations, com::IID_InstantiateRelation, [&](Disp* relation) {
    bool hasSupplier = false;
    Guarded(procedure, [&] { hasSupplier = ra::Bool(relation, Relation::HasSupplier); });
    if (!hasSupplier) return;
    com::ComPtr<Disp> templateClass;
    com::ComPtr<lissow::IUMLBinding> binding;
    std::u16string key;
    Guarded(procedure, [&] { templateClass = ra::Object(relation, Relation::Supplier, com::IID_Class); });
    Guarded(procedure, [&] { binding = NewUml<lissow::IUMLBinding>(lissow::CLSID_UMLBinding); });
    Guarded(procedure, [&] { key = MakeName3(relation, cls, templateClass.Get()); });
    Guarded(procedure, [&] { SetName(binding.Get(), key); });
    // The id comes from entering the symbol here, unlike classes and roles, whose symbols are only
    // looked up. The key built from relation, client and template serves as both key and name.
    Guarded(procedure, [&] { SetXid(binding.Get(), GlobalId(Tables().EnterGlobalSymbol(key, key, u"Binding"))); });
    Guarded(procedure, [&] { AddRefTo(binding.Get(), &lissow::IUMLBinding::get_clients, ScopedIdOf(cls)); });
    Guarded(procedure,
            [&] { AddRefTo(binding.Get(), &lissow::IUMLBinding::get_suppliers, ScopedIdOf(templateClass.Get())); });
    Guarded(procedure, [&] { AddOwned(Data().umlModel.Get(), binding.Get()); });
    // The class's parameters are walked again for each binding, so two relations with suppliers
    // give two full sets of arguments.
    ForEach(procedure, cls, Class::Parameters, com::IID_Parameter,
            [&](Disp* argument) { CreateParameter(argument, binding.Get(), nullptr); });
  });
}

// References the end that sits at this class. For an association from A to B, the visit from A
// finds q1 equal to q and takes role1; the visit from B finds them different and takes role2. If
// both ends are at the same class, navigability of role2 decides: navigable gives references to
// both ends, otherwise to role2 alone.
void CreateAssociationRef(Uml* classifier, Disp* item, Disp* association) {
  com::ComPtr<Disp> role1;
  com::ComPtr<Disp> role2;
  Guarded(kSkipFailures, [&] { role1 = ra::Object(association, Association::Role1, com::IID_Role); });
  Guarded(kSkipFailures, [&] { role2 = ra::Object(association, Association::Role2, com::IID_Role); });
  const com::ComPtr<IRoleEndpoint> endpoint = EndpointOf(role2.Get());
  if (EndpointIsNull(endpoint.Get())) {
    Guarded(kSkipFailures, [&] { TraceLine(u"Abandon CreateAssociationRef -- null end 2"); });
    return;
  }
  const std::u16string q2 = EndpointQualifiedName(endpoint.Get());
  std::u16string q;
  Guarded(kSkipFailures, [&] { q = RoseQualifiedName(item); });
  // The same endpoint object is pointed at the other role, so q2 had to be read before this call.
  // The null test is repeated because it now concerns role1.
  if (endpoint) endpoint->put_Role(role1.Get());
  if (EndpointIsNull(endpoint.Get())) {
    Guarded(kSkipFailures, [&] { TraceLine(u"Abandon CreateAssociationRef -- null end 1"); });
    return;
  }
  const std::u16string q1 = EndpointQualifiedName(endpoint.Get());
  bool navigable2 = false;
  // Read only when both ends name the same item, since the flag plays no part in the other cases.
  if (q2 == q1) Guarded(kSkipFailures, [&] { navigable2 = ra::Bool(role2.Get(), Role::Navigable); });
  const bool switched = q1 != q || (q2 == q1 && !navigable2);
  if (switched) Guarded(kSkipFailures, [&] { TraceLine(u"Switch Roles: Role1Type = " + q1 + u" Role2Type = " + q2); });
  auto endOf = [&](Disp* role, std::u16string& key) {
    // The placeholder is returned both when the key has no symbol and when building the key fails,
    // so the caller has some text to write as reference.
    std::u16string id = u"X.Notfound";
    Guarded(kSkipFailures, [&] {
      key = MakeName1(role);
      id = GlobalIdOr(key, u"Role", id);
    });
    return id;
  };
  std::u16string key;
  const std::u16string id = endOf(switched ? role2.Get() : role1.Get(), key);
  Guarded(kSkipFailures, [&] { AddRefTo(classifier, &lissow::IUMLClassifier::get_associationEnds, id); });
  Guarded(kSkipFailures, [&] { TraceLine(u"Add Association End ref(" + id + u") Role: " + key); });
  // Reached only when both ends are at this class and role2 is navigable. The first reference was
  // then to role1, so this adds the other end and not a duplicate.
  if (!switched && q2 == q1 && navigable2) {
    std::u16string secondKey;
    const std::u16string secondId = endOf(role2.Get(), secondKey);
    Guarded(kSkipFailures, [&] { TraceLine(u"Add 2nd Association End ref(" + secondId + u") Role: " + secondKey); });
    Guarded(kSkipFailures, [&] { AddRefTo(classifier, &lissow::IUMLClassifier::get_associationEnds, secondId); });
  }
}

}  // namespace dovrett
