/*
 * Turns the category tree into nested UML packages and, in a later pass, ties template bindings to
 * the elements at their ends. CreatePackage attaches a package to its owner before filling it and
 * calls itself for the categories below. A top-level category gets no package of its own, so its
 * contents go straight into the owner. FinishBindings walks the same tree again and finds elements
 * by id, so it has to run once the packages and bindings are built. Ids come from the symbol
 * tables, which must be filled beforehand.
 */
#include "rose_export/model/package_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/association_builder.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/class_builder.hpp"
#include "rose_export/model/deployment_builder.hpp"
#include "rose_export/model/relation_builder.hpp"
#include "rose_export/model/scenario_builder.hpp"
#include "rose_export/model/state_machines.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/model/use_case_builder.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <functional>

namespace dovrett {

using namespace ra::dispid;
namespace {

// The associations of the class and of its nested classes at every depth.
void ProcessClassAssociations(const Procedure& procedure, Disp* cls, Uml* owner) {
  ForEach(procedure, cls, Class::Associations, com::IID_Association,
          [&](Disp* association) { ProcessAssociation(association, owner); });
  // The owner goes down unchanged, so an association of a nested class is also handed over with
  // the package, not with the enclosing class.
  ForEach(procedure, cls, Class::NestedClasses, com::IID_Class,
          [&](Disp* nested) { ProcessClassAssociations(procedure, nested, owner); });
}

// FinishBindings recurses over categories only; this recursion is what reaches the instantiated
// classes nested inside other classes.
void FinishClassTree(const Procedure& procedure, Disp* cls) {
  FinishClassBindings(cls);
  ForEach(procedure, cls, Class::NestedClasses, com::IID_Class,
          [&](Disp* nested) { FinishClassTree(procedure, nested); });
}

}  // namespace

com::ComPtr<Uml> NewCategoryPackage(const Procedure& procedure, Disp* category, Uml* owner, std::u16string_view name,
                                    std::u16string_view qualifiedName) {
  std::u16string id;
  com::ComPtr<Uml> package;
  // The id is only looked up here, so the category's symbol must have been entered under this same
  // qualified name.
  Guarded(procedure, [&] { id = ScopedId(Tables().FindScopedSymbol(qualifiedName, u"Category", u"")); });
  Guarded(procedure, [&] { package = NewUml<Uml>(lissow::CLSID_UMLPackage); });
  Uml* const p = package.Get();
  Guarded(procedure, [&] { SetName(p, name); });
  Guarded(procedure, [&] { SetXid(p, id); });
  // The UML name is composed from the owner and the plain name; the qualifiedName parameter serves
  // only the symbol lookup above.
  Guarded(procedure, [&] { SetQualifiedName(p, Qualified(owner, u"::", name)); });
  Guarded(procedure, [&] { AddOwned(owner, p); });
  Guarded(procedure, [&] { SetNamespaceRef(p, XidOf(owner)); });
  Guarded(procedure, [&] { Check(Face<lissow::IUMLModelElement>(p)->put_toolObject(category)); });
  Guarded(procedure, [&] { AddDocumentation(p, DocumentationOf(category)); });
  return package;
}

void CreatePackage(Disp* category, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreatePackage"};
  std::u16string name;
  std::u16string qualifiedName;
  bool topLevel = false;
  Guarded(procedure, [&] { name = ra::Text(category, Item::Name); });
  Guarded(procedure, [&] { qualifiedName = RoseQualifiedName(category); });
  Guarded(procedure, [&] { topLevel = ra::Bool(category, Category::TopLevel); });
  // Starts as the owner and is replaced only for a category that is not top-level, so the code
  // after the branch fills the right element in both cases.
  com::ComPtr<Uml> package(owner);
  if (!topLevel) {
    package = NewCategoryPackage(procedure, category, owner, name, qualifiedName);
    Uml* const p = package.Get();
    Guarded(procedure, [&] {
      if (ra::Bool(category, Category::Global)) AddTaggedValue(p, u"RationalRose:Global", u"true");
    });
    Guarded(procedure, [&] {
      const std::u16string stereotype = StereotypeOf(category);
      if (stereotype.empty()) return;
      const std::int32_t index = Tables().FindStereotype(stereotype, u"Package");
      // A stereotype missing from the table still gets a reference, under the placeholder id
      // X.notfound.
      const std::u16string stereotypeId = index == kNotFound ? u"X.notfound" : Tables().Stereotype(index).Id;
      TraceLine(u"Package uses stereotype " + stereotype + u" id " + stereotypeId);
      AddRefTo(p, &lissow::IUMLModelElement::get_stereotypes, stereotypeId);
    });
    CreatePackageClientReferences(category, p);
    // This uses up the Related list of the category's symbol, so a second call for the same
    // category would add nothing.
    AddPackageProvisionReferences(category, p);
    Guarded(procedure, [&] { AddRoseProperties(category, p); });
  }
  Uml* const p = package.Get();
  // The recursion takes care of deeper levels, so this walk must yield direct children only; a
  // deeper category would otherwise be built more than once.
  ForEachOwned(procedure, category, Category::AllCategories, com::IID_Category, Category::ParentCategory,
               com::IID_Category, [&](Disp* sub) { CreatePackage(sub, p); });
  ForEach(procedure, category, Category::UseCases, com::IID_UseCase, [&](Disp* useCase) { CreateUseCase(useCase, p); });
  // A second walk over the use cases, so that those at both ends of an association within this
  // category have been through CreateUseCase.
  ForEach(procedure, category, Category::UseCases, com::IID_UseCase, [&](Disp* useCase) {
    ForEach(procedure, useCase, UseCase::Associations, com::IID_Association,
            [&](Disp* association) { ProcessAssociation(association, p); });
  });
  if (Data().WithStateMachines()) CreateStateMachinesOf(procedure, category, p);
  ForEach(procedure, category, Category::Classes, com::IID_Class, [&](Disp* cls) { CreateClass(cls, p); });
  // Again a separate walk, after all classes of this category. Classes of sub-categories were
  // handled by the recursion above.
  ForEach(procedure, category, Category::Classes, com::IID_Class,
          [&](Disp* cls) { ProcessClassAssociations(procedure, cls, p); });
  ForEach(procedure, category, Category::ScenarioDiagrams, com::IID_ScenarioDiagram,
          [&](Disp* diagram) { CreateScenario(diagram, p); });
  // Works on the whole model rather than on this category, hence the test that keeps it from
  // running for each package.
  if (topLevel) CreateDeploymentObjects(Data().roseModel.Get(), Data().umlModel.Get());
}

void FinishBindings(Disp* category) {
  const Procedure procedure{kGenerateFailed, u"FinishBindings"};
  ForEach(procedure, category, Category::Categories, com::IID_Category, FinishBindings);
  ForEach(procedure, category, Category::Classes, com::IID_Class, [&](Disp* cls) { FinishClassTree(procedure, cls); });
}

void FinishClassBindings(Disp* cls) {
  const Procedure procedure{kGenerateFailed, u"FinishClassBindings"};
  std::u16string kind;
  Guarded(procedure, [&] { kind = NamedValueText(cls, Class::ClassKind); });
  // An unread kind stays empty and ends here too.
  if (kind != u"InstantiatedClass" && kind != u"InstantiatedUtilityClass") return;
  ForEach(procedure, cls, Class::InstantiateRelations, com::IID_InstantiateRelation, [&](Disp* relation) {
    bool used = false;
    Guarded(procedure, [&] { used = HasBothEnds(relation); });
    if (!used) return;
    com::ComPtr<Disp> client;
    com::ComPtr<Disp> supplier;
    std::u16string bindingId;
    Guarded(procedure, [&] {
      client = ra::Object(relation, Relation::ClientClass, com::IID_Class);
      supplier = ra::Object(relation, Relation::SupplierClass, com::IID_Class);
    });
    Guarded(procedure, [&] {
      // The key joins the relation with both ends and must equal the one under which the binding's
      // symbol was entered.
      const std::u16string key = MakeName3(relation, client.Get(), supplier.Get());
      const auto binding = FindById(GlobalId(Tables().FindGlobalSymbol(key, u"Binding")));
      bindingId = XidOf(Face<lissow::IUMLBinding>(binding.Get()).Get());
    });
    // The id was read back from the built element, not from the table; without one there is
    // nothing the two ends could refer to.
    if (bindingId.empty()) return;
    // The supplier lists the binding as a provision and the client as a requirement, the same
    // direction as for dependencies.
    Guarded(procedure, [&] {
      AddRefTo(FindById(ScopedIdOf(supplier.Get())).Get(), &lissow::IUMLModelElement::get_provisions, bindingId);
    });
    Guarded(procedure, [&] {
      AddRefTo(FindById(ScopedIdOf(client.Get())).Get(), &lissow::IUMLModelElement::get_requirements, bindingId);
    });
  });
}

}  // namespace dovrett
