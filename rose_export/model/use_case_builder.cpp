/*
 * Builds use cases with their documentation, properties, associations, scenarios and state
 * machines, and in a separate pass the generalizations between them. The passes share the symbol
 * tables: a generalization names its two ends by their ids there and needs no UML object of
 * either. Steps are guarded one by one, so a failure costs a detail and seldom the whole element.
 */
#include "rose_export/model/use_case_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/class_builder.hpp"
#include "rose_export/model/scenario_builder.hpp"
#include "rose_export/model/state_machines.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

constexpr std::u16string_view kNotFoundId = u"X.notfound";

}  // namespace

void CreateUseCase(Disp* useCase, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateUseCase"};
  std::u16string name;
  std::u16string id;
  // The name is read first, so a failed lookup after it still leaves a named use case, though with
  // an empty id.
  Guarded(procedure, [&] {
    name = ra::Text(useCase, Item::Name);
    const std::u16string qualifiedName = RoseQualifiedName(useCase);
    const std::int32_t index = ScopedIndexOf(useCase);
    id = ScopedId(index);
    TraceLine(u"Create Use Case '" + qualifiedName + u"' id=" + id);
  });
  com::ComPtr<lissow::IUMLUseCase> created;
  Guarded(procedure, [&] { created = NewUml<lissow::IUMLUseCase>(lissow::CLSID_UMLUseCase); });
  Uml* const u = created.Get();
  Guarded(procedure, [&] { SetName(u, name); });
  Guarded(procedure, [&] { SetXid(u, id); });
  // Owner "A::B" and name "Login" give "A::B::Login".
  Guarded(procedure, [&] { SetQualifiedName(u, QualifiedNameOf(owner) + u"::" + name); });
  Guarded(procedure, [&] { AddOwned(owner, u); });
  Guarded(procedure, [&] { SetNamespaceRef(u, XidOf(owner)); });
  Guarded(procedure, [&] { AddDocumentation(u, DocumentationOf(useCase)); });
  Guarded(procedure, [&] { AddRoseProperties(useCase, u); });
  ForEach(procedure, useCase, UseCase::Associations, com::IID_Association,
          [&](Disp* association) { Guarded(procedure, [&] { CreateAssociationRef(u, useCase, association); }); });
  ForEach(procedure, useCase, UseCase::ScenarioDiagrams, com::IID_ScenarioDiagram,
          [&](Disp* diagram) { CreateScenario(diagram, u); });
  // Has to follow AddOwned: the state machines go into the package enclosing the use case, which
  // is found from its place in the model.
  if (Data().WithStateMachines()) CreateStateMachines(useCase, u, id);
}

void CreateUseCaseGeneralizations(Disp* category, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateUseCaseGeneralizations"};
  ForEach(procedure, category, Category::UseCases, com::IID_UseCase,
          [&](Disp* useCase) { CreateAUseCaseGeneralization(useCase, owner); });
  // Each nested category continues with its own UML package as owner, so the packages must have
  // been built before.
  ForEachSubPackage(procedure, category, [](Disp* sub, Uml* package) { CreateUseCaseGeneralizations(sub, package); });
}

void CreateAUseCaseGeneralization(Disp* useCase, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateAUseCaseGeneralization"};
  ForEach(procedure, useCase, UseCase::InheritRelations, com::IID_InheritRelation, [&](Disp* relation) {
    bool used = false;
    // A relation lacking one of its ends is skipped, and so is one whose check fails.
    Guarded(procedure, [&] { used = HasBothEnds(relation); });
    if (!used) return;
    com::ComPtr<Disp> parent;
    std::u16string relationName;
    std::u16string key;
    std::u16string id;
    Guarded(procedure, [&] {
      parent = ra::Object(relation, Relation::Supplier, com::IID_UseCase);
      relationName = ra::Text(relation, Item::Name);
      // The key serves as symbol name and also as the name of the generalization until the
      // relation's own name replaces it.
      key = MakeName1(relation);
      id = GlobalId(Tables().EnterGlobalSymbol(key, key, u"Generalization"));
      TraceLine(u"UseCase Generalization: " + key + u"--Id " + id);
    });
    com::ComPtr<lissow::IUMLGeneralization> created;
    Guarded(procedure, [&] { created = NewUml<lissow::IUMLGeneralization>(lissow::CLSID_UMLGeneralization); });
    Uml* const g = created.Get();
    Guarded(procedure, [&] { SetName(g, key); });
    Guarded(procedure, [&] { SetXid(g, id); });
    Guarded(procedure, [&] { SetQualifiedName(g, QualifiedNameOf(owner) + u"." + key); });
    Guarded(procedure, [&] { AddOwned(owner, g); });
    Guarded(procedure,
            [&] { SetVisibility(g, VisibilityOfAccess(NamedValueText(relation, InheritRelation::Access))); });
    // A relation named "uses" in owner "A" ends up as "uses" and "A.uses"; an unnamed one keeps
    // the key in both places.
    if (!relationName.empty()) {
      Guarded(procedure, [&] { SetName(g, relationName); });
      Guarded(procedure, [&] { SetQualifiedName(g, QualifiedNameOf(owner) + u"." + relationName); });
    }
    Guarded(procedure, [&] {
      std::u16string stereotype = StereotypeOf(relation);
      // The relation's own stereotype wins. Without one, the names "uses" and "extends" serve as
      // the stereotype, while any other name gives none.
      if (stereotype.empty() && (relationName == u"uses" || relationName == u"extends")) stereotype = relationName;
      if (stereotype.empty()) return;
      const std::int32_t entry = Tables().EnterStereotype(stereotype, u"UseCase", id);
      AddRefTo(g, &lissow::IUMLModelElement::get_stereotypes, Tables().Stereotype(entry).Id);
    });
    const auto reference = [&](com::HRESULT (lissow::IUMLGeneralization::*set)(com::BSTR), Disp* item) {
      // Looking up the id and writing it are guarded apart, so when the lookup fails the reference
      // is still written, as "X.notfound".
      std::u16string target(kNotFoundId);
      Guarded(procedure, [&] { target = ScopedIdOf(item); });
      Guarded(procedure, [&] { PutText(g, set, target); });
    };
    // The inheriting use case is the subtype and the relation's supplier the supertype.
    reference(&lissow::IUMLGeneralization::SetSubtypeRef, useCase);
    reference(&lissow::IUMLGeneralization::SetSupertypeRef, parent.Get());
  });
}

}  // namespace dovrett
