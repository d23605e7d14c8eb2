/*
 * Builds the use-case view in two passes. CreateUseCaseModel opens a nested UMLModel unless there
 * is nothing to put in it, then hands the top category to CreateUseCasePackage, which recurses
 * through the Rose categories and fills one package per nested category.
 * LinkUseCaseGeneralizations walks the resulting UML tree instead and writes generalization ids
 * back to the use cases, so it has to run once the generalizations are among the owned elements.
 * Ids of symbols and stereotypes come from the thread's symbol tables.
 */
#include "rose_export/model/use_case_model.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/association_builder.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/class_builder.hpp"
#include "rose_export/model/package_builder.hpp"
#include "rose_export/model/relation_builder.hpp"
#include "rose_export/model/scenario_builder.hpp"
#include "rose_export/model/state_machines.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/model/use_case_builder.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

#include <platform/com/variant.hpp>

#include <functional>

namespace dovrett {

using namespace ra::dispid;
namespace {

constexpr std::u16string_view kUseCaseView = u"Use Case View";

std::int32_t CountOf(Disp* owner, com::DISPID id) {
  return ra::Count(ra::Object(owner, id, com::IID_Collection).Get());
}

// Visits the members of `id` whose parent (`parentId`) is the category.
void ForOwn(const Procedure& procedure, Disp* category, com::DISPID id, const com::IID& kind, com::DISPID parentId,
            const std::function<void(Disp*)>& visit) {
  // The parent test keeps the recursion of CreateUseCasePackage from making an item twice: with B
  // in A and C in B, C is passed over while A is handled, should A's collection list it, and
  // visited when B is.
  ForEach(procedure, category, id, kind, [&](Disp* item) {
    // Stays false when the parent cannot be read, so such an item is left out.
    bool own = false;
    Guarded(procedure, [&] { own = ParentIs(item, parentId, com::IID_Category, category); });
    if (own) visit(item);
  });
}

// Appends the generalization's id to the list of the end when that end is a use case.
void LinkEnd(lissow::IUMLGeneralization* generalization,
             com::HRESULT (lissow::IUMLGeneralization::*end)(lissow::IUMLModelElement**),
             com::HRESULT (lissow::IUMLGeneralizableElement::*list)(lissow::IUMLReferenceCollection**)) {
  Guarded(kSkipFailures, [&] {
    com::ComPtr<lissow::IUMLModelElement> element;
    Check((generalization->*end)(element.Out()));
    // An absent end, or one of another type such as a class, gets no entry here.
    if (element && IsUMLType(element.Get(), u"UMLUseCase")) AddRefTo(element.Get(), list, XidOf(generalization));
  });
}

}  // namespace

void CreateUseCaseModel(Disp* topCategory, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateUseCaseModel"};
  bool empty = false;
  Guarded(procedure, [&] {
    // Both counts must be 0: a model without use cases still gets the view when the top category
    // has classes, since CreateUseCasePackage exports those too. If a count cannot be read,
    // `empty` keeps false.
    empty = CountOf(Data().roseModel.Get(), Model::AllUseCases) == 0 && CountOf(topCategory, Category::AllClasses) == 0;
  });
  if (empty) return;
  com::ComPtr<Uml> model;
  std::u16string id;
  Guarded(procedure, [&] { id = GlobalId(Tables().EnterGlobalSymbol(kUseCaseView, kUseCaseView, u"Model")); });
  Guarded(procedure, [&] { model = NewUml<Uml>(lissow::CLSID_UMLModel); });
  Uml* const m = model.Get();
  Guarded(procedure, [&] { SetName(m, kUseCaseView); });
  Guarded(procedure, [&] { SetXid(m, id); });
  Guarded(procedure, [&] { SetQualifiedName(m, Qualified(owner, u"::", kUseCaseView)); });
  Guarded(procedure, [&] { AddOwned(owner, m); });
  Guarded(procedure, [&] { Check(Face<lissow::IUMLModelElement>(m)->put_toolObject(topCategory)); });
  Guarded(procedure, [&] {
    // The stereotype is entered under the model's xid, so this step must follow SetXid.
    const std::int32_t entry = Tables().EnterStereotype(u"useCaseModel", u"Model", XidOf(m));
    AddRefTo(m, &lissow::IUMLModelElement::get_stereotypes, Tables().Stereotype(entry).Id);
  });
  CreateUseCasePackage(topCategory, m);
}

void CreateUseCasePackage(Disp* category, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateUseCasePackage"};
  bool topLevel = false;
  Guarded(procedure, [&] { topLevel = ra::Bool(category, Category::TopLevel); });
  // The top category gets no package of its own: its contents go straight into `owner`.
  com::ComPtr<Uml> package(owner);
  if (!topLevel) {
    std::u16string name;
    std::u16string qualifiedName;
    Guarded(procedure, [&] { name = ra::Text(category, Item::Name); });
    Guarded(procedure, [&] { qualifiedName = RoseQualifiedName(category); });
    package = NewCategoryPackage(procedure, category, owner, name, qualifiedName);
    Uml* const p = package.Get();
    std::u16string stereotype;
    Guarded(procedure, [&] { stereotype = StereotypeOf(category); });
    if (!stereotype.empty()) {
      // Stands when the table has no such stereotype: FoundOrThrow then leaves the guarded step
      // before the assignment, and the trace line and the reference below use X.notfound.
      std::u16string stereotypeId = u"X.notfound";
      Guarded(procedure, [&] {
        const std::int32_t index = Tables().FindStereotype(stereotype, u"Package");
        stereotypeId = Tables().Stereotype(FoundOrThrow(index)).Id;
      });
      Guarded(procedure, [&] { TraceLine(u"UseCasePackage uses stereotype " + stereotype + u" id " + stereotypeId); });
      Guarded(procedure, [&] { AddRefTo(p, &lissow::IUMLModelElement::get_stereotypes, stereotypeId); });
    }
    CreatePackageClientReferences(category, p);
    AddPackageProvisionReferences(category, p);
  }
  Uml* const p = package.Get();
  if (Data().WithStateMachines()) CreateStateMachinesOf(procedure, category, p);
  // Subcategories come first, so the packages below this one are filled, associations included,
  // before this category's own use cases and classes are made.
  ForOwn(procedure, category, Category::AllCategories, com::IID_Category, Category::ParentCategory,
         [&](Disp* sub) { CreateUseCasePackage(sub, p); });
  ForOwn(procedure, category, Category::AllUseCases, com::IID_UseCase, UseCase::ParentCategory,
         [&](Disp* useCase) { CreateUseCase(useCase, p); });
  ForOwn(procedure, category, Category::AllClasses, com::IID_Class, Class::ParentCategory,
         [&](Disp* cls) { CreateClass(cls, p); });
  // Associations wait for a second walk over the same use cases and classes, when this category's
  // elements and its subpackages have been handled. An end further up the tree may still be unmade
  // at this point.
  ForOwn(procedure, category, Category::AllUseCases, com::IID_UseCase, UseCase::ParentCategory, [&](Disp* useCase) {
    ForEach(procedure, useCase, UseCase::Associations, com::IID_Association,
            [&](Disp* association) { ProcessAssociation(association, p); });
  });
  ForOwn(procedure, category, Category::AllClasses, com::IID_Class, Class::ParentCategory, [&](Disp* cls) {
    ForEach(procedure, cls, Class::Associations, com::IID_Association,
            [&](Disp* association) { ProcessAssociation(association, p); });
  });
  // Diagrams are taken without the parent test, and after the use cases and classes of the
  // category.
  ForEach(procedure, category, Category::ScenarioDiagrams, com::IID_ScenarioDiagram,
          [&](Disp* diagram) { CreateScenario(diagram, p); });
}

void LinkUseCaseGeneralizations(Uml* owner) {
  com::ComPtr<lissow::IUMLObjectCollection> owned;
  com::LONG count = 0;
  // If the collection or its size cannot be read, `count` stays 0 and nothing below `owner` is
  // visited.
  Guarded(kSkipFailures, [&] {
    Check(Face<lissow::IUMLNamespace>(owner)->get_ownedElements(owned.Out()));
    Check(owned->Count(&count));
  });
  for (com::LONG i = 1; i <= count; ++i) {
    com::ComPtr<lissow::IUMLModelElement> element;
    Guarded(kSkipFailures, [&] { Check(owned->Item(com::Variant(static_cast<std::int32_t>(i)), element.Out())); });
    if (!element) continue;
    // For a generalization g from child B to parent A, the id of g goes into the specializations
    // of A and the generalizations of B.
    if (const auto generalization = element.As<lissow::IUMLGeneralization>()) {
      LinkEnd(generalization.Get(), &lissow::IUMLGeneralization::GetSupertype,
              &lissow::IUMLGeneralizableElement::get_specializations);
      LinkEnd(generalization.Get(), &lissow::IUMLGeneralization::GetSubtype,
              &lissow::IUMLGeneralizableElement::get_generalizations);
      continue;
    }
    bool package = false;
    Guarded(kSkipFailures, [&] { package = IsUMLType(element.Get(), u"UMLPackage"); });
    if (package) LinkUseCaseGeneralizations(element.Get());
  }
}

}  // namespace dovrett
