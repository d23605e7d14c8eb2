/*
 * Turns Rose's component view into UML subsystems, components and dependency elements.
 * CreateSubsystem drives the work: it descends through the nested subsystems, hands their modules
 * to CreateComponent and, at a top-level subsystem, first writes the dependencies into the owner.
 * Dependencies and the elements that use them are joined only by ids from the symbol tables, so
 * the code that makes a dependency and the code that refers to it must form the same key. Defaults
 * are set before the guarded steps, and placeholder ids such as X.Notfound stand in where a lookup
 * finds nothing.
 */
#include "rose_export/model/component_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/relation_builder.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

bool IsTopLevel(Disp* subsystem) { return ra::Bool(subsystem, Subsystem::TopLevel); }

com::ComPtr<Disp> RootSubsystem() {
  return ra::Object(Data().roseModel.Get(), Model::ComponentView, com::IID_Subsystem);
}

// The order of the two names is part of the key: client P and supplier Q give "{P?Q}", while the
// opposite direction gives "{Q?P}" and is a different dependency. CreateSubsystemDependencies and
// CreateSubsystemClientReferences both use this form and must keep doing so.
std::u16string VisibilityKey(Disp* client, Disp* supplier) {
  return u"{" + RoseQualifiedName(client) + u"?" + RoseQualifiedName(supplier) + u"}";
}

// The dependency `id` in the owner, made with its supplier when it is not there yet.
com::ComPtr<Uml> DependencyIn(const Procedure& procedure, Uml* owner, std::u16string_view key, std::u16string_view id,
                              std::u16string_view createdLine, std::u16string_view existingLine, Disp* stereotyped,
                              Disp* supplier) {
  com::ComPtr<Uml> element;
  // The id decides whether the dependency exists already, so relations that lead to the same
  // symbol share one element.
  Guarded(procedure, [&] { element = FindById(id); });
  if (element) {
    // An element found by id is returned as it is; its type only decides whether the trace line is
    // written. Stereotype and supplier are not added again, but the callers still add their client
    // to it.
    Guarded(procedure, [&] {
      if (IsUMLType(element.Get(), u"UMLDependency"))
        TraceLine(std::u16string(existingLine) + std::u16string(key) + u" --Id " + std::u16string(id));
    });
    return element;
  }
  Guarded(procedure,
          [&] { TraceLine(std::u16string(createdLine) + std::u16string(key) + u"--Id " + std::u16string(id)); });
  Guarded(procedure, [&] { element = NewUml<Uml>(lissow::CLSID_UMLDependency); });
  Guarded(procedure, [&] { SetName(element.Get(), key); });
  Guarded(procedure, [&] { SetXid(element.Get(), id); });
  // Dependencies are joined to the owner's name with ".", unlike subsystems and components, which
  // use "::".
  Guarded(procedure, [&] { SetQualifiedName(element.Get(), QualifiedNameOf(owner) + u"." + std::u16string(key)); });
  Guarded(procedure, [&] { AddOwned(owner, element.Get()); });
  // Null for subsystem dependencies, which come from a plain list of suppliers and have no
  // relation object that could carry a stereotype.
  if (stereotyped != nullptr) {
    Guarded(procedure, [&] {
      const std::u16string stereotype = StereotypeOf(stereotyped);
      if (!stereotype.empty()) AddStereotypeRef(element.Get(), stereotype, u"Dependency");
    });
  }
  // The placeholder is also the fallback passed to the lookup, so the supplier reference is added
  // whether the supplier has no symbol or the lookup itself fails.
  std::u16string supplierId = u"X.Unknown";
  Guarded(procedure, [&] { supplierId = ScopedIdOr(supplier, supplierId); });
  Guarded(procedure, [&] { AddRefTo(element.Get(), &lissow::IUMLDependency::get_suppliers, supplierId); });
  return element;
}

// Kept apart from DependencyIn because it has to run for a reused dependency as well as for a new
// one.
void AddClient(const Procedure& procedure, Uml* dependency, Disp* client) {
  std::u16string clientId = u"x.unknown";
  Guarded(procedure, [&] { clientId = ScopedIdOr(client, clientId); });
  Guarded(procedure, [&] { AddRefTo(dependency, &lissow::IUMLDependency::get_clients, clientId); });
}

}  // namespace

// Recursive. A top-level subsystem gets no UML element of its own; its children are placed
// directly in `owner`. Any other subsystem becomes an element that then serves as the owner of its
// children.
void CreateSubsystem(Disp* subsystem, Uml* owner) {
  const Procedure& procedure = kSkipFailures;
  std::u16string name;
  std::u16string id;
  bool topLevel = false;
  Guarded(procedure, [&] { name = ra::Text(subsystem, Item::Name); });
  Guarded(procedure, [&] { id = ScopedIdOf(subsystem); });
  Guarded(procedure, [&] { topLevel = IsTopLevel(subsystem); });
  // Starts as the owner and is replaced in the branch that makes an element, so the loops at the
  // end need not know which case applied.
  com::ComPtr<Uml> space(owner);
  if (topLevel) {
    CreateModuleDependencies(subsystem, owner);
    CreateSubsystemDependencies(subsystem, owner);
  } else {
    Guarded(procedure, [&] { space = NewUml<Uml>(lissow::CLSID_UMLSubsystem); });
    Uml* const s = space.Get();
    Guarded(procedure, [&] { SetName(s, name); });
    Guarded(procedure, [&] { SetXid(s, id); });
    Guarded(procedure, [&] { SetQualifiedName(s, QualifiedNameOf(owner) + u"::" + name); });
    Guarded(procedure, [&] { AddOwned(owner, s); });
    Guarded(procedure, [&] { Check(Face<lissow::IUMLModelElement>(s)->put_toolObject(subsystem)); });
    Guarded(procedure, [&] {
      // True only for subsystems directly below the root. With Root holding A and A holding B, A
      // is flagged and B is not.
      const bool isRoot =
          ra::Same(ra::Object(subsystem, Subsystem::ParentSubsystem, com::IID_Subsystem).Get(), RootSubsystem().Get());
      PutFlag(s, &lissow::IUMLGeneralizableElement::put_isRoot, isRoot);
    });
    Guarded(procedure, [&] { AddDocumentation(s, DocumentationOf(subsystem)); });
    Guarded(procedure, [&] { PutFlag(s, &lissow::IUMLSubsystem::put_isInstantiable, false); });
    Guarded(procedure, [&] {
      const std::u16string stereotype = StereotypeOf(subsystem);
      if (!stereotype.empty()) AddStereotypeRef(s, stereotype, u"Subsystem");
    });
    // The two provision calls look the subsystem up in different ways, and the relations found
    // through either symbol are added to the same element.
    AddProvisionReferences(subsystem, s);
    CreateSubsystemClientReferences(subsystem, s);
    AddSubsystemProvisionReferences(subsystem, s);
  }
  Uml* const s = space.Get();
  // The parent property goes along with the collection because the recursion reaches deeper levels
  // by itself; a subsystem also visited from a higher ancestor would be built twice.
  ForEachOwned(procedure, subsystem, Subsystem::AllSubsystems, com::IID_Subsystem, Subsystem::ParentSubsystem,
               com::IID_Subsystem, [&](Disp* child) { CreateSubsystem(child, s); });
  ForEachOwned(procedure, subsystem, Subsystem::AllModules, com::IID_Module, Module::ParentSubsystem,
               com::IID_Subsystem, [&](Disp* module) { CreateComponent(module, s); });
}

void CreateComponent(Disp* module, Uml* owner) {
  const Procedure& procedure = kSkipFailures;
  std::u16string name;
  std::u16string id;
  Guarded(procedure, [&] {
    name = ra::Text(module, Item::Name);
    TraceLine(u"Module written as component: " + name);
  });
  // The id normally comes from the module's scoped symbol, which lets references made elsewhere
  // through that symbol meet this component. A fresh id cannot be found that way.
  Guarded(procedure, [&] {
    const std::int32_t index = ScopedIndexOf(module);
    if (index != kNotFound) {
      id = Tables().Scoped(index).Id;
      return;
    }
    // A fresh id keeps the ids of the file unique.
    id = Tables().NewId();
    TraceLine(u"Component without symbol: " + RoseQualifiedName(module) + u" gets " + id);
  });
  com::ComPtr<Uml> component;
  Guarded(procedure, [&] { component = NewUml<Uml>(lissow::CLSID_UMLComponent); });
  Uml* const c = component.Get();
  Guarded(procedure, [&] { SetName(c, name); });
  Guarded(procedure, [&] { SetXid(c, id); });
  Guarded(procedure, [&] { SetQualifiedName(c, QualifiedNameOf(owner) + u"::" + name); });
  Guarded(procedure, [&] { AddOwned(owner, c); });
  Guarded(procedure, [&] {
    const std::u16string language = ra::Text(module, Module::Language);
    if (!language.empty()) AddTaggedValue(c, u"RationalRose:AssignedLanguage", language);
  });
  Guarded(procedure, [&] { AddDocumentation(c, DocumentationOf(module)); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = StereotypeOf(module);
    if (!stereotype.empty()) AddStereotypeRef(c, stereotype, u"Component");
  });
  Guarded(procedure, [&] { AddRoseProperties(module, c); });
  Guarded(procedure, [&] {
    // Tells where the module sits, not whether anything specializes it: the flag is set when the
    // parent is the root subsystem, the same comparison CreateSubsystem makes for isRoot.
    const bool isLeaf =
        ra::Same(ra::Object(module, Module::ParentSubsystem, com::IID_Subsystem).Get(), RootSubsystem().Get());
    PutFlag(c, &lissow::IUMLGeneralizableElement::put_isLeaf, isLeaf);
  });
  CreateModuleClientReferences(module, c);
  AddProvisionReferences(module, c);
  // Classes are referenced by id and not built here. A class without a symbol still gets an entry,
  // with the placeholder id.
  ForEach(procedure, module, Module::Classes, com::IID_Class, [&](Disp* cls) {
    Guarded(procedure, [&] { AddRefTo(c, &lissow::IUMLComponent::get_modelElements, ScopedIdOr(cls, u"X.Notfound")); });
  });
}

// Goes through all modules below `top` and puts their dependencies flat into `owner`, not into the
// components concerned. CreateModuleClientReferences later points the components at them.
void CreateModuleDependencies(Disp* top, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateModuleDependencies"};
  ForEach(procedure, top, Subsystem::AllModules, com::IID_Module, [&](Disp* module) {
    ForEach(
        procedure, module, Module::VisibilityRelations, com::IID_ModuleVisibilityRelationship,
        [&](Disp* relation) {
          // False beforehand, so a relation whose ends cannot be checked is passed over.
          bool used = false;
          Guarded(procedure, [&] { used = HasBothEnds(relation); });
          if (!used) return;
          com::ComPtr<Disp> client;
          com::ComPtr<Disp> supplier;
          Guarded(procedure, [&] { client = ra::Object(relation, Relation::Client, com::IID_Module); });
          Guarded(procedure, [&] { supplier = ra::Object(relation, Relation::Supplier, com::IID_Module); });
          // The supplier is tested first: when both ends are null, the trace names the supplier.
          const char16_t* missing = !supplier ? u"supplier" : !client ? u"client" : nullptr;
          if (missing != nullptr) {
            Guarded(procedure, [&] {
              TraceLine(u"****Create Module Dependencies--null " + std::u16string(missing) + u" for module: " +
                        ra::Text(module, Item::Name));
            });
            return;
          }
          std::u16string key;
          std::u16string id;
          // Key and id are set in one step, so a failure in either leaves the id empty and the
          // relation is dropped below.
          Guarded(procedure, [&] {
            key = MakeName3(relation, client.Get(), supplier.Get());
            id = GlobalId(Tables().FindGlobalSymbol(key, u"Dependency"));
          });
          if (id.empty()) return;  // no element can be made without its id
          const auto dependency = DependencyIn(procedure, owner, key, id, u"Create Module Dependency: ",
                                               u"Using Existing Module Dep: ", relation, supplier.Get());
          AddClient(procedure, dependency.Get(), client.Get());
        },
        &kSkipFailures);
  });
}

// Like CreateModuleDependencies, but Rose offers only the list of supplier subsystems here, so the
// key is built from the two names and no stereotype is passed on.
void CreateSubsystemDependencies(Disp* top, Uml* owner) {
  const Procedure& procedure = kSkipFailures;
  ForEach(procedure, top, Subsystem::AllSubsystems, com::IID_Subsystem, [&](Disp* client) {
    ForEach(procedure, client, Subsystem::SupplierSubsystems, com::IID_Subsystem, [&](Disp* supplier) {
      // True beforehand, so a supplier whose level cannot be read is skipped. Top-level suppliers
      // are left out because CreateSubsystem makes no element for them that a dependency could
      // point to.
      bool topLevel = true;
      Guarded(procedure, [&] { topLevel = IsTopLevel(supplier); });
      if (topLevel) return;
      std::u16string key;
      std::u16string id;
      Guarded(procedure, [&] {
        key = VisibilityKey(client, supplier);
        id = GlobalId(Tables().FindGlobalSymbol(key, u"Dependency"));
      });
      if (id.empty()) return;  // no element can be made without its id
      const auto dependency = DependencyIn(procedure, owner, key, id, u"Create Subsystem Dependency: ",
                                           u"Using Existing Subsystem Dep: ", nullptr, supplier);
      AddClient(procedure, dependency.Get(), client);
    });
  });
}

// The other half of CreateModuleDependencies: it rebuilds the key with MakeName3 from the same
// relation and ends, and enters the dependency's id as a requirement of the component.
void CreateModuleClientReferences(Disp* module, Uml* component) {
  const Procedure& procedure = kSkipFailures;
  ForEach(procedure, module, Module::VisibilityRelations, com::IID_ModuleVisibilityRelationship, [&](Disp* relation) {
    Guarded(procedure, [&] {
      // These returns leave only the guarded step, so the loop goes on with the next relation.
      if (!HasBothEnds(relation)) return;
      const auto client = ra::Object(relation, Relation::Client, com::IID_Module);
      if (!client) {
        TraceLine(u"**** No client for module " + ra::Text(module, Item::Name));
        return;
      }
      const auto supplier = ra::Object(relation, Relation::Supplier, com::IID_Module);
      if (!supplier) return;
      AddRefTo(component, &lissow::IUMLModelElement::get_requirements,
               GlobalIdOr(MakeName3(relation, client.Get(), supplier.Get()), u"Dependency", u"X.Notfound"));
    });
  });
}

void CreateSubsystemClientReferences(Disp* subsystem, Uml* element) {
  const Procedure& procedure = kSkipFailures;
  ForEach(procedure, subsystem, Subsystem::SupplierSubsystems, com::IID_Subsystem, [&](Disp* supplier) {
    Guarded(procedure, [&] {
      // Must match the test in CreateSubsystemDependencies; without it the element would refer to
      // a dependency that was never made.
      if (IsTopLevel(supplier)) return;
      AddRefTo(element, &lissow::IUMLModelElement::get_requirements,
               GlobalIdOr(VisibilityKey(subsystem, supplier), u"Dependency", u"X.Notfound"));
    });
  });
}

// Serves modules and subsystems alike. If the lookup fails, kNotFound is handed on and
// AddRelatedProvisions has to cope with it.
void AddProvisionReferences(Disp* item, Uml* element) {
  std::int32_t index = kNotFound;
  Guarded(kSkipFailures, [&] { index = ScopedIndexOf(item); });
  AddRelatedProvisions(index, element);
}

// Searches with the fixed kind "Subsystem" and an empty last key instead of the values
// ScopedIndexOf takes from the item, so it can reach a symbol that AddProvisionReferences does
// not.
void AddSubsystemProvisionReferences(Disp* subsystem, Uml* element) {
  std::int32_t index = kNotFound;
  Guarded(kSkipFailures, [&] { index = Tables().FindScopedSymbol(RoseQualifiedName(subsystem), u"Subsystem", u""); });
  AddRelatedProvisions(index, element);
}

}  // namespace dovrett
