/*
 * Builds dependencies, realizations and generalizations as UML elements or as id references
 * between elements. A relation and its two ends give a key, the key gives an id in the symbol
 * tables, and the id finds the element or becomes the reference. Dependencies use symbols entered
 * earlier and may meet an element that already exists, while generalizations enter their symbol on
 * the spot and create a new element. Provisions and realizations come from the Related lists of
 * symbols, which are emptied as they are read. The tables, and the classes that are to be linked,
 * must be ready before the class functions run.
 */
#include "rose_export/model/relation_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <platform/com/variant.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace dovrett {

using namespace ra::dispid;
namespace {

bool IsTopLevel(Disp* category) { return ra::Bool(category, Category::TopLevel); }

std::u16string CategoryId(Disp* category) {
  return ScopedId(Tables().FindScopedSymbol(RoseQualifiedName(category), u"Category", u""));
}

// Reads the two categories of a dependency; false (after the two trace lines) when either is a
// view's root.
bool CategoryEnds(const Procedure& procedure, Disp* dependency, com::ComPtr<Disp>& client, com::ComPtr<Disp>& supplier,
                  std::u16string_view skipped, std::u16string_view clientLabel, std::u16string_view supplierLabel) {
  bool topLevel = false;
  Guarded(procedure, [&] {
    client = ra::Object(dependency, Relation::Client, com::IID_Category);
    supplier = ra::Object(dependency, Relation::Supplier, com::IID_Category);
    // One root end is enough to rule the dependency out: CreatePackage makes no package for a
    // view's root, so there would be no element to refer to.
    topLevel = IsTopLevel(client.Get()) || IsTopLevel(supplier.Get());
  });
  if (!topLevel) return true;
  Guarded(procedure, [&] {
    TraceLine(skipped);
    TraceLine(std::u16string(clientLabel) + ra::Text(client.Get(), Item::Name) + std::u16string(supplierLabel) +
              ra::Text(supplier.Get(), Item::Name));
  });
  return false;
}

// The class and its nested classes at every depth.
void ForClassTree(const Procedure& procedure, Disp* cls, const std::function<void(Disp*)>& visit) {
  // The enclosing class is visited before the classes nested in it.
  visit(cls);
  ForEach(procedure, cls, Class::NestedClasses, com::IID_Class,
          [&](Disp* nested) { ForClassTree(procedure, nested, visit); });
}

// The result has no suppliers or clients yet; the callers add them. The key doubles as the
// element's name, and the id must not be empty, which the callers check.
com::ComPtr<Uml> NewDependency(const Procedure& procedure, std::u16string_view key, std::u16string_view id, Uml* owner,
                               Disp* relation) {
  com::ComPtr<Uml> dependency;
  Guarded(procedure, [&] { dependency = NewUml<Uml>(lissow::CLSID_UMLDependency); });
  Guarded(procedure, [&] { SetName(dependency.Get(), key); });
  Guarded(procedure, [&] { SetXid(dependency.Get(), id); });
  Guarded(procedure, [&] { AddOwned(owner, dependency.Get()); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = StereotypeOf(relation);
    if (!stereotype.empty()) AddStereotypeRef(dependency.Get(), stereotype, u"Dependency");
  });
  return dependency;
}

// The element with that id, as the interface I; none when absent or of another kind.
template <class I>
com::ComPtr<I> ElementAs(std::u16string_view id) {
  const auto element = FindById(id);
  return element ? element.template As<I>() : com::ComPtr<I>();
}

// The element built for one end of a generalization, with its id; none, after a trace line naming
// what is missing, when the end has no symbol or no element.
struct GeneralizationEnd {
  std::u16string id;
  com::ComPtr<lissow::IUMLGeneralizableElement> element;

  static std::optional<GeneralizationEnd> Of(Disp* end, std::u16string_view role) {
    // With the role "child", an end that has a symbol but no element is traced as
    // "CreateAClassGeneralization could not find child object @ " and its id; one without a symbol
    // is traced with its kind and qualified name instead.
    const std::u16string what = u"CreateAClassGeneralization could not find " + std::u16string(role);
    const std::int32_t index = ScopedIndexOf(end);
    if (index == kNotFound) {
      TraceLine(what + u" " + ra::Text(end, Item::KindText) + u" " + RoseQualifiedName(end));
      return std::nullopt;
    }
    std::u16string id = Tables().Scoped(index).Id;
    auto element = ElementAs<lissow::IUMLGeneralizableElement>(id);
    if (!element) {
      TraceLine(what + u" object @ " + id);
      return std::nullopt;
    }
    return GeneralizationEnd{std::move(id), std::move(element)};
  }
};

// Takes the symbol's related entries and hands each to `add` under the skipping guard, the last
// entered first; negative entries are passed over.
void ForEachRelated(std::vector<std::int32_t>& related, const std::function<void(std::int32_t)>& add) {
  // The list is emptied before the first call, so a repeated call finds nothing and `add` cannot
  // disturb the loop. With the entries 4, -1, 7, `add` gets 7 and then 4.
  const std::vector<std::int32_t> taken = std::exchange(related, {});
  for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry) {
    if (*entry >= 0) Guarded(kSkipFailures, [&] { add(*entry); });
  }
}

}  // namespace

// Reads the dependencies of the categories below the given one, not its own. The owner is passed
// down unchanged, so the dependencies of every level end up in that one element.
void CreatePackageDependencies(Disp* category, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreatePackageDependencies"};
  ForEachOwned(procedure, category, Category::AllCategories, com::IID_Category, Category::ParentCategory,
               com::IID_Category, [&](Disp* sub) {
                 ForEach(
                     procedure, sub, Category::CategoryDependencies, com::IID_CategoryDependency,
                     [&](Disp* dependency) {
                       // Stays false when the check itself fails, so a relation with doubtful ends
                       // is passed over.
                       bool used = false;
                       Guarded(procedure, [&] { used = HasBothEnds(dependency); });
                       if (!used) return;
                       com::ComPtr<Disp> client;
                       com::ComPtr<Disp> supplier;
                       if (!CategoryEnds(procedure, dependency, client, supplier,
                                         u"****Attempt to use Top Level Item in a Dependency -- skip", u"Client is ",
                                         u"  Supplier is "))
                         return;
                       std::u16string key;
                       std::u16string id;
                       Guarded(procedure, [&] {
                         // The key must be formed exactly as when the symbol was entered, with the
                         // client before the supplier.
                         key = MakeName3(dependency, client.Get(), supplier.Get());
                         id = GlobalId(Tables().FindGlobalSymbol(key, u"Dependency"));
                       });
                       if (id.empty()) return;  // no element can be made without its id
                       com::ComPtr<Uml> element;
                       Guarded(procedure, [&] { element = FindById(id); });
                       // The supplier reference is added only together with a new element. When
                       // the key has already led to one, just the client reference below is added.
                       if (!element) {
                         Guarded(procedure, [&] { TraceLine(u"Create Package Dependency: " + key + u"--Id " + id); });
                         element = NewDependency(procedure, key, id, owner, dependency);
                         Guarded(procedure, [&] {
                           AddRefTo(element.Get(), &lissow::IUMLDependency::get_suppliers, CategoryId(supplier.Get()));
                         });
                       } else {
                         Guarded(procedure, [&] { TraceLine(u"Using Existing Package Dep: " + key + u" --Id " + id); });
                       }
                       Guarded(procedure, [&] {
                         AddRefTo(element.Get(), &lissow::IUMLDependency::get_clients, CategoryId(client.Get()));
                       });
                     },
                     &kSkipFailures);
                 // The categories under `sub` come after the dependencies of `sub` itself.
                 CreatePackageDependencies(sub, owner);
               });
}

// Needs only the symbol table: the reference is an id, so the dependency element does not have to
// exist yet when CreatePackage calls this.
void CreatePackageClientReferences(Disp* category, Uml* package) {
  const Procedure procedure{kGenerateFailed, u"CreatePackageClientReferences"};
  ForEach(
      procedure, category, Category::CategoryDependencies, com::IID_CategoryDependency,
      [&](Disp* dependency) {
        bool used = false;
        Guarded(procedure, [&] { used = HasBothEnds(dependency); });
        if (!used) return;
        com::ComPtr<Disp> client;
        com::ComPtr<Disp> supplier;
        // The same test as in CreatePackageDependencies, so a dependency that gets no element
        // because of a root end gets no requirement reference either.
        if (!CategoryEnds(procedure, dependency, client, supplier, u"****Didn't add supplier ref to toplevel item",
                          u"Client: ", u"  Supplier: "))
          return;
        // Kept when the lookup breaks off with an error; the package then receives this
        // placeholder as its requirement.
        std::u16string id = u"X.Notfound";
        Guarded(procedure, [&] {
          id = GlobalId(Tables().FindGlobalSymbol(MakeName3(dependency, client.Get(), supplier.Get()), u"Dependency"));
        });
        Guarded(procedure, [&] { AddRefTo(package, &lissow::IUMLModelElement::get_requirements, id); });
      },
      &kSkipFailures);
}

void AddRelatedProvisions(std::int32_t scopedIndex, Uml* element) {
  // Must come before the table access, since kNotFound is not an index into the scoped table.
  if (scopedIndex == kNotFound) return;
  ForEachRelated(Tables().Scoped(scopedIndex).Related, [&](std::int32_t entry) {
    AddRefTo(element, &lissow::IUMLModelElement::get_provisions, Tables().Global(entry).Id);
  });
}

void AddPackageProvisionReferences(Disp* category, Uml* package) {
  // A failed lookup leaves kNotFound, for which AddRelatedProvisions does nothing.
  std::int32_t index = kNotFound;
  Guarded(kSkipFailures, [&] { index = Tables().FindScopedSymbol(RoseQualifiedName(category), u"Category", u""); });
  AddRelatedProvisions(index, package);
}

// All class dependencies go into the one owner, whatever package the class belongs to; compare
// CreateClassGeneralizations, which changes the owner with the package.
void CreateClassDependencies(Disp* rootCategory, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateClassDependencies"};
  ForEach(procedure, rootCategory, Category::AllClasses, com::IID_Class,
          [&](Disp* cls) { ForClassTree(procedure, cls, [&](Disp* each) { CreateAClassDependency(each, owner); }); });
}

// Links each dependency in four places: its suppliers and the supplier's provisions when the
// element is new, its clients and the client's requirements in either case. The class must already
// be built, because its own element and its attribute elements are looked up here.
void CreateAClassDependency(Disp* cls, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateAClassDependency"};
  std::int32_t index = kNotFound;
  std::u16string qualifiedName;
  Guarded(procedure, [&] {
    // Read before the index, so that the trace below can name the class even if the index lookup
    // fails.
    qualifiedName = RoseQualifiedName(cls);
    index = ScopedIndexOf(cls);
  });
  if (index == kNotFound) {
    Guarded(procedure, [&] { TraceLine(u"CreateAClassDependency could not find symbol for " + qualifiedName); });
    return;
  }
  const std::u16string clientId = Tables().Scoped(index).Id;
  com::ComPtr<lissow::IUMLModelElement> client;
  Guarded(procedure, [&] { client = FindById(clientId); });
  ForEach(procedure, cls, Class::ClassDependencies, com::IID_ClassDependency, [&](Disp* dependency) {
    bool used = false;
    Guarded(procedure, [&] { used = HasBothEnds(dependency); });
    if (!used) return;
    com::ComPtr<Disp> supplier;
    std::u16string key;
    std::u16string id;
    Guarded(procedure, [&] {
      supplier = ra::Object(dependency, Relation::SupplierClass, com::IID_Class);
      // The class being visited serves as the client; only the supplier is read from the relation.
      key = MakeName3(dependency, cls, supplier.Get());
      id = GlobalId(Tables().FindGlobalSymbol(key, u"Dependency"));
    });
    if (id.empty()) return;  // no element can be made without its id
    std::u16string supplierId;
    com::ComPtr<lissow::IUMLModelElement> supplierElement;
    Guarded(procedure, [&] {
      supplierId = ScopedIdOf(supplier.Get());
      supplierElement = FindById(supplierId);
    });
    com::ComPtr<Uml> element;
    Guarded(procedure, [&] { element = FindById(id); });
    if (!element) {
      Guarded(procedure, [&] { TraceLine(u"Create Class Dependency: " + key + u" @" + id); });
      element = NewDependency(procedure, key, id, owner, dependency);
      Guarded(procedure, [&] {
        // Visibility is set only on creation, so the relation that first leads to the element
        // decides it.
        SetVisibility(element.Get(), VisibilityOfAccess(NamedValueText(dependency, ClassDependency::Access)));
      });
      Guarded(procedure, [&] { AddRefTo(element.Get(), &lissow::IUMLDependency::get_suppliers, supplierId); });
      // The counterpart of the supplier reference just added. Both belong to the creating branch,
      // so reusing the element does not list it with the supplier again.
      Guarded(procedure, [&] { AddRefTo(supplierElement.Get(), &lissow::IUMLModelElement::get_provisions, id); });
    } else {
      Guarded(procedure, [&] { TraceLine(u"Using Existing Class Dep: " + key + u" @ " + id); });
    }
    Guarded(procedure, [&] { AddRefTo(element.Get(), &lissow::IUMLDependency::get_clients, clientId); });
    Guarded(procedure, [&] { AddRefTo(client.Get(), &lissow::IUMLModelElement::get_requirements, id); });
  });
  // Goes on to the attributes of the same class, for which the elements must already be among the
  // classifier's features.
  ForEach(procedure, cls, Class::Attributes, com::IID_Attribute, [&](Disp* attribute) {
    Guarded(procedure, [&] {
      com::ComPtr<lissow::IUMLObjectCollection> features;
      Check(Face<lissow::IUMLClassifier>(client.Get())->get_features(features.Out()));
      com::ComPtr<lissow::IUMLModelElement> umlAttribute;
      // The item is asked for by id, not by position, so the order of the features does not
      // matter.
      Check(features->Item(com::Variant(ScopedIdOf(attribute)), umlAttribute.Out()));
      AddUMLProperties(attribute, umlAttribute.Get(), client.Get());
    });
  });
}

void AddClassSpecifications(Disp* cls, Uml* classifier) {
  ForEach(kSkipFailures, cls, Class::RealizeRelations, com::IID_RealizeRelation, [&](Disp* relation) {
    Guarded(kSkipFailures, [&] {
      if (!HasBothEnds(relation)) return;
      const auto supplier = ra::Object(relation, Relation::RealizedClass, com::IID_Class);
      // A realized class without a symbol is still listed, under the placeholder id. Only the id
      // is needed, so the class may be built later.
      AddRefTo(classifier, &lissow::IUMLClassifier::get_specifications, ScopedIdOr(supplier.Get(), u"X.Notfound"));
    });
  });
}

void AddClassRealizations(Disp* cls, Uml* classifier) {
  std::int32_t index = kNotFound;
  // The key is the qualified name in braces: a class A::Shape is looked up as "{A::Shape}".
  Guarded(kSkipFailures,
          [&] { index = Tables().FindGlobalSymbol(u"{" + RoseQualifiedName(cls) + u"}", u"RealizeRelation"); });
  // A class without such a symbol simply gets no realizations; this is not traced.
  if (index == kNotFound) return;
  // Here a global symbol lists entries of the scoped table, the reverse of AddRelatedProvisions,
  // where a scoped symbol lists global ones.
  ForEachRelated(Tables().Global(index).Related, [&](std::int32_t entry) {
    AddRefTo(classifier, &lissow::IUMLClassifier::get_realizations, Tables().Scoped(entry).Id);
  });
}

void CreateClassGeneralizations(Disp* category, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateClassGeneralizations"};
  Guarded(procedure, [&] { TraceLine(u"CreateClassGeneralizations for pkg: " + RoseQualifiedName(category)); });
  ForEach(procedure, category, Category::Classes, com::IID_Class, [&](Disp* cls) {
    ForClassTree(procedure, cls, [&](Disp* each) { CreateAClassGeneralization(each, owner); });
  });
  // The lambda uses the package it is given, not `owner`, so each generalization is owned by the
  // package of the child's category.
  ForEachSubPackage(procedure, category, [](Disp* sub, Uml* package) { CreateClassGeneralizations(sub, package); });
}

void CreateAClassGeneralization(Disp* cls, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateAClassGeneralization"};
  Guarded(procedure, [&] {
    // The count only keeps the trace free of classes that inherit from nothing; the loop below
    // needs no such test.
    if (ra::Count(ra::Object(cls, Class::InheritRelations, com::IID_Collection).Get()) > 0)
      TraceLine(u"CreateAClassGeneralization for class: " + RoseQualifiedName(cls));
  });
  ForEach(procedure, cls, Class::InheritRelations, com::IID_InheritRelation, [&](Disp* relation) {
    bool used = false;
    Guarded(procedure, [&] { used = HasBothEnds(relation); });
    if (!used) return;
    Guarded(procedure, [&] {
      const auto child = ra::Object(relation, Relation::Client, com::IID_Class);
      const auto parent = ra::Object(relation, Relation::Supplier, com::IID_Class);
      // Both ends are settled before the symbol is entered, so a relation with a missing end
      // leaves neither a symbol nor an element behind.
      const auto childEnd = GeneralizationEnd::Of(child.Get(), u"child");
      if (!childEnd) return;
      const auto parentEnd = GeneralizationEnd::Of(parent.Get(), u"parent");
      if (!parentEnd) return;
      const std::u16string key = MakeName3(relation, child.Get(), parent.Get());
      // Entered here, unlike the dependency symbols, which are only looked up.
      const std::u16string id = GlobalId(Tables().EnterGlobalSymbol(key, key, u"Generalization"));
      com::ComPtr<lissow::IUMLGeneralization> generalization;
      Guarded(procedure, [&] { generalization = NewUml<lissow::IUMLGeneralization>(lissow::CLSID_UMLGeneralization); });
      Uml* const g = generalization.Get();
      Guarded(procedure, [&] { SetName(g, key); });
      Guarded(procedure, [&] { SetXid(g, id); });
      Guarded(procedure, [&] { AddOwned(owner, g); });
      Guarded(procedure,
              [&] { SetVisibility(g, VisibilityOfAccess(NamedValueText(relation, InheritRelation::Access))); });
      // If Circle inherits from Shape, the subtype reference holds Circle's id and the supertype
      // reference Shape's. The generalization's id then goes into Circle's generalizations and
      // Shape's specializations, so that the link can be followed from either side.
      Guarded(procedure, [&] { PutText(g, &lissow::IUMLGeneralization::SetSubtypeRef, childEnd->id); });
      Guarded(procedure, [&] { PutText(g, &lissow::IUMLGeneralization::SetSupertypeRef, parentEnd->id); });
      Guarded(procedure,
              [&] { AddRefTo(childEnd->element.Get(), &lissow::IUMLGeneralizableElement::get_generalizations, id); });
      Guarded(procedure,
              [&] { AddRefTo(parentEnd->element.Get(), &lissow::IUMLGeneralizableElement::get_specializations, id); });
    });
  });
}

}  // namespace dovrett
