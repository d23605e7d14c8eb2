/*
 * Walks the Rose model and fills the symbol table that the export looks symbols up in.
 * BuildSymbolTable resets the table and goes through the logical, component and use case views;
 * the Enter functions descend from packages and subsystems to their contents, and the Do functions
 * then record dependencies and realizations. Those link symbols through their Related lists by
 * table index, so within a view the items are entered before the relations between them. Rose
 * calls run inside Guarded blocks cut small, so that a failing read costs one item or one detail
 * and the walk goes on.
 */
#include "rose_export/symbols/symbol_pass.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/support/export_strings.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <platform/win/text.hpp>

#include <array>
#include <functional>

namespace dovrett {

using namespace ra::dispid;
namespace {

// A null id means the symbol was not entered, and then no stereotype is recorded either. The guard
// is separate from the one that entered the symbol, so a failing stereotype read leaves the symbol
// in place.
void EnterStereotypeOf(const Procedure& procedure, Disp* item, std::u16string_view baseClass,
                       const std::u16string* id) {
  if (id == nullptr) return;
  Guarded(procedure, [&] {
    const std::u16string stereotype = ra::Text(item, Item::Stereotype);
    if (!stereotype.empty()) Tables().EnterStereotype(stereotype, baseClass, *id);
  });
}

// Points into the table's own entry instead of copying the id. Callers use the pointer at once,
// before they enter another symbol; keep it that way, since a later entry may move the storage.
const std::u16string* ScopedId(std::int32_t index) { return index == kNotFound ? nullptr : &Tables().Scoped(index).Id; }
const std::u16string* GlobalId(std::int32_t index) { return index == kNotFound ? nullptr : &Tables().Global(index).Id; }

// Enters the item as a scoped symbol (with its unique id as key when asked); an item whose
// texts cannot be read is left out.
std::int32_t EnterScoped(const Procedure& procedure, Disp* item, bool keyedByUniqueId = false) {
  std::int32_t index = kNotFound;
  Guarded(procedure, [&] {
    const std::u16string kind = ra::Text(item, Item::KindText);
    // An item may be keyed by its unique id on request, as operations are; otherwise
    // ScopedUniqueKey decides, which gives a key for modules alone.
    const std::u16string uniqueKey = keyedByUniqueId ? ra::Text(item, Item::UniqueId) : ScopedUniqueKey(item, kind);
    index =
        Tables().EnterScopedSymbol(ra::Text(item, Item::Name), ra::Text(item, Item::QualifiedName), kind, uniqueKey);
  });
  return index;
}

// baseClass is the UML class the stereotype is filed under and is independent of the Rose kind the
// symbol is entered with: a category is filed under Package, a module under Component.
std::int32_t EnterScopedWithStereotype(const Procedure& procedure, Disp* item, std::u16string_view baseClass,
                                       bool keyedByUniqueId = false) {
  const std::int32_t index = EnterScoped(procedure, item, keyedByUniqueId);
  EnterStereotypeOf(procedure, item, baseClass, ScopedId(index));
  return index;
}

// The key comes as a function so that its Rose reads run inside the guard. If building it fails,
// the result is kNotFound and the caller's walk continues; a ready text would have to be built
// outside that protection.
std::int32_t EnterGlobal(const Procedure& procedure, const std::function<std::u16string()>& key,
                         std::u16string_view kind) {
  std::int32_t index = kNotFound;
  Guarded(procedure, [&] {
    const std::u16string text = key();
    index = Tables().EnterGlobalSymbol(text, text, kind);
  });
  return index;
}

// ---- state machines and scenario diagrams

void EnterStateMachine(Disp* machine) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterStateMachine"};
  // Remembers which collection a vertex came from, because that decides how much of its outgoing
  // transitions is recorded.
  enum class Vertex { State, Activity, Decision, Sync };
  struct VertexSet {
    com::DISPID id;
    const com::IID* kind;
    Vertex vertex;
  };
  const std::array<VertexSet, 4> sets{{{StateMachine::AllStates, &com::IID_State, Vertex::State},
                                       {StateMachine::AllActivities, &com::IID_Activity, Vertex::Activity},
                                       {StateMachine::AllDecisions, &com::IID_Decision, Vertex::Decision},
                                       {StateMachine::AllSynchronizations, &com::IID_SyncItem, Vertex::Sync}}};
  for (const VertexSet& set : sets) {
    ForEach(procedure, machine, set.id, *set.kind, [&](Disp* vertex) {
      std::u16string vertexKind;
      // These two outlive the guard below. When the key or the kind cannot be read, index stays
      // kNotFound and the stereotype is skipped, but the transitions of the vertex are still
      // walked.
      std::int32_t index = kNotFound;
      Guarded(procedure, [&] {
        const std::u16string key = MakeName1(vertex);
        vertexKind = ra::Text(vertex, Item::KindText);
        index = Tables().EnterGlobalSymbol(key, key, vertexKind);
      });
      EnterStereotypeOf(procedure, vertex, vertexKind, GlobalId(index));
      // The full qualification is needed: the local enum Vertex hides the Vertex of the dispatch
      // ids.
      ForEach(procedure, vertex, ra::dispid::Vertex::Transitions, com::IID_Transition, [&](Disp* transition) {
        std::u16string transitionKind;
        std::int32_t transitionIndex = kNotFound;
        Guarded(procedure, [&] {
          const std::u16string key = MakeName1(transition);
          transitionKind = ra::Text(transition, Item::KindText);
          transitionIndex = Tables().EnterGlobalSymbol(key, key, transitionKind);
        });
        // Transitions leaving a synchronization get a symbol and nothing more.
        if (set.vertex == Vertex::Sync) return;
        EnterStereotypeOf(procedure, transition, transitionKind, GlobalId(transitionIndex));
        // Transitions leaving a decision keep their stereotype but have no trigger event recorded,
        // so events come from states and activities alone.
        if (set.vertex == Vertex::Decision) return;
        // Trigger events are entered by name, so events of one name share one symbol.
        Guarded(procedure, [&] {
          const Ptr event = ra::Object(transition, Transition::TriggerEvent, com::IID_Event);
          // A transition without a trigger is normal and adds no event symbol.
          if (!event) return;
          const std::u16string name = ra::Text(event.Get(), Event::Name);
          if (!name.empty()) Tables().EnterGlobalSymbol(name, name, ra::Text(event.Get(), Item::KindText));
        });
      });
    });
  }
}

// Serves classes, operations, use cases and packages alike, since the machines hang on a separate
// owner object. An item whose owner is missing or unreadable is left without machines.
void EnterStateMachines(Disp* item) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterStateMachines"};
  Ptr owner;
  Guarded(procedure, [&] { owner = ra::Object(item, Item::StateMachineOwner, com::IID_StateMachineOwner); });
  if (!owner) return;
  ForEachOf(procedure, owner.Get(), StateMachineOwner::StateMachines, com::IID_StateMachine,
            [&](Disp* machine, std::int32_t i) {
              std::int32_t index = kNotFound;
              Guarded(procedure, [&] {
                std::u16string name = ra::Text(machine, Item::Name);
                // Gives an unnamed machine a readable name from its position: with i at 2 it
                // becomes StateMachine2. The qualified name and the unique key are still taken
                // from Rose, so the made-up name does not affect them.
                if (name.empty()) name = u"StateMachine" + DecimalText(i);
                index = Tables().EnterScopedSymbol(name, ra::Text(machine, Item::QualifiedName),
                                                   ra::Text(machine, Item::KindText), MachineUniqueKey(machine));
              });
              EnterStereotypeOf(procedure, machine, u"StateMachine", ScopedId(index));
              // Runs even when the machine itself could not be entered, so its states and
              // transitions are not lost with it.
              EnterStateMachine(machine);
            });
}

// Enters the diagram as a Collaboration, then its objects with their links, then its messages. The
// keys of the parts come from MakeName2 with the diagram as context, so an object shown on two
// diagrams gets a symbol for each.
void EnterScenario(Disp* diagram) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterScenario"};
  auto& tables = Tables();
  EnterGlobal(
      procedure, [&] { return MakeName1(diagram); }, u"Collaboration");
  ForEach(procedure, diagram, ScenarioDiagram::Objects, com::IID_Object, [&](Disp* object) {
    std::int32_t index = kNotFound;
    Guarded(procedure, [&] {
      const std::u16string key = MakeName2(object, diagram);
      // Looks before entering, because a key that is already present has to be reported and not
      // just reused. The index found is kept, so the stereotype below is recorded for a repeated
      // object too.
      index = tables.FindGlobalSymbol(key, u"ScenarioObject");
      if (index == kNotFound) {
        index = tables.EnterGlobalSymbol(key, key, u"ScenarioObject");
        return;
      }
      const std::u16string word = ExportStrings().LoadResString(
          ra::I2(diagram, ScenarioDiagram::Type) == 1 ? kSequenceWord : kCollaborationWord);
      const std::u16string diagramName = ra::Text(diagram, Item::QualifiedName);
      const std::u16string name = ra::Text(object, Item::Name);
      // The two tests are independent: a repeated object that has neither class nor name meets
      // both, while one with a class and a name passes without a message.
      if (!ra::Bool(object, Object::HasClass)) ReportError(kObjectDuplicated, kExportTitle, word, diagramName, name);
      if (name.empty()) {
        const Ptr cls = ra::Object(object, Object::Class, com::IID_Class);
        ReportError(kUnnamedObjectDuplicated, kExportTitle, word, diagramName,
                    cls ? ra::Text(cls.Get(), Item::Name) : std::u16string());
      }
    });
    EnterStereotypeOf(procedure, object, u"ClassifierRole", GlobalId(index));
    // Links are reached through the objects. A link's key depends on the diagram and the link
    // alone, so it comes out the same from whichever object's list the link is met.
    ForEach(procedure, object, Object::Links, com::IID_Link, [&](Disp* link) {
      const std::int32_t linkIndex = EnterGlobal(
          procedure, [&] { return MakeName2(link, diagram); }, u"ScenarioLink");
      EnterStereotypeOf(procedure, link, u"AssociationRole", GlobalId(linkIndex));
    });
  });
  ForEach(procedure, diagram, ScenarioDiagram::Messages, com::IID_Message, [&](Disp* message) {
    const std::int32_t index = EnterGlobal(
        procedure, [&] { return MakeName2(message, diagram); }, u"ScenarioMessage");
    EnterStereotypeOf(procedure, message, u"Message", GlobalId(index));
  });
}

// ---- packages, classes, use cases, associations, subsystems

void EnterClassHierarchy(Disp* cls);

void EnterUseCase(Disp* useCase) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterUseCase"};
  // The trace text has its own guard, so a failing read here does not keep the use case from being
  // entered.
  Guarded(procedure, [&] {
    TraceLine(u"Enter " + ra::Text(useCase, Item::KindText) + u": " + ra::Text(useCase, Item::QualifiedName) + u"(" +
              ra::Text(useCase, Item::Name) + u")");
  });
  EnterScopedWithStereotype(procedure, useCase, u"UseCase");
  ForEach(procedure, useCase, UseCase::ScenarioDiagrams, com::IID_ScenarioDiagram, EnterScenario);
  if (Data().WithStateMachines()) EnterStateMachines(useCase);
}

// Enters the class first, then its machines, attributes and operations, and finally the classes
// inside it by calling itself, which covers nesting at any depth.
void EnterClassHierarchy(Disp* cls) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterClassHierarchy"};
  const std::int32_t index = EnterScoped(procedure, cls);
  if (const std::u16string* id = ScopedId(index)) {
    Guarded(procedure, [&] {
      const std::u16string stereotype = ra::Text(cls, Item::Stereotype);
      const std::u16string lower = platform::win::LCase(stereotype);
      // Interface and actor, in any letter case, are not recorded as stereotypes of Class.
      // Lowering is for the comparison only; another stereotype is entered in its own spelling.
      if (!stereotype.empty() && lower != u"interface" && lower != u"actor")
        Tables().EnterStereotype(stereotype, u"Class", *id);
    });
  }
  if (Data().WithStateMachines()) EnterStateMachines(cls);
  ForEach(procedure, cls, Class::Attributes, com::IID_Attribute,
          [&](Disp* attribute) { EnterScopedWithStereotype(procedure, attribute, u"Attribute"); });
  ForEach(procedure, cls, Class::Operations, com::IID_Operation, [&](Disp* operation) {
    // Keyed by unique id, because overloaded operations can share a name and would otherwise fall
    // together in one symbol.
    EnterScopedWithStereotype(procedure, operation, u"Operation", true);
    if (Data().WithStateMachines()) EnterStateMachines(operation);
  });
  ForEachOwned(procedure, cls, Class::Subclasses, com::IID_Class, Class::EnclosingClass, com::IID_Class,
               EnterClassHierarchy);
  ForEach(procedure, cls, Class::NestedClasses, com::IID_Class, EnterClassHierarchy);
}

// Enters the association, its two roles and their qualifiers. An association with a bad end is
// traced and still entered, so that later lookups by its key succeed, but its stereotype is left
// out.
void EnterAssociation(Disp* association) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterAssociation"};
  Ptr roleA;
  Ptr roleB;
  // The roles are fetched under separate guards, so that one unreadable end does not take the
  // other with it.
  Guarded(procedure, [&] { roleA = ra::Object(association, Association::Role1, com::IID_Role); });
  Guarded(procedure, [&] { roleB = ra::Object(association, Association::Role2, com::IID_Role); });
  std::u16string key;
  bool valid = false;
  {
    // The endpoints are needed just for the key and the validity test, and the block releases them
    // before the roles are entered.
    const com::ComPtr<IRoleEndpoint> endA = EndpointOf(roleA.Get());
    const com::ComPtr<IRoleEndpoint> endB = EndpointOf(roleB.Get());
    key = AssociationSymbolName(association, endA.Get(), endB.Get());
    valid = !EndpointIsNull(endA.Get()) && !EndpointIsNull(endB.Get());
  }
  if (!valid) Guarded(procedure, [&] { TraceLine(u"Bad Role in Association " + key); });
  const std::int32_t index = EnterGlobal(
      procedure, [&] { return key; }, u"Association");
  if (valid) EnterStereotypeOf(procedure, association, u"Association", GlobalId(index));
  // Not tied to valid: when one end is bad, the other still gets its symbol, stereotype and
  // qualifiers.
  for (const Ptr& role : {roleA, roleB}) {
    const std::int32_t roleIndex = EnterGlobal(
        procedure, [&] { return MakeName1(role.Get()); }, u"Role");
    EnterStereotypeOf(procedure, role.Get(), u"AssociationEnd", GlobalId(roleIndex));
    ForEach(procedure, role.Get(), Role::Qualifiers, com::IID_Attribute,
            [&](Disp* qualifier) { EnterScoped(procedure, qualifier); });
  }
}

// Enters the package and its contents, then repeats this for the child packages. Dependencies are
// not handled here; the view does that after the whole hierarchy is in the table.
void EnterCategoryHierarchy(Disp* category) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterCategoryHierarchy"};
  EnterScopedWithStereotype(procedure, category, u"Package");
  ForEachOwned(procedure, category, Category::Classes, com::IID_Class, Class::ParentCategory, com::IID_Category,
               EnterClassHierarchy);
  ForEach(procedure, category, Category::UseCases, com::IID_UseCase, EnterUseCase);
  ForEach(procedure, category, Category::Associations, com::IID_Association, EnterAssociation);
  ForEach(procedure, category, Category::ScenarioDiagrams, com::IID_ScenarioDiagram, EnterScenario);
  if (Data().WithStateMachines()) EnterStateMachines(category);
  ForEachOwned(procedure, category, Category::Categories, com::IID_Category, Category::ParentCategory,
               com::IID_Category, EnterCategoryHierarchy);
}

// Recurses into child subsystems before entering its own modules. ParentSubsystem is passed as the
// property that tells to which subsystem a member of the collection belongs.
void EnterSubsystemHierarchy(Disp* subsystem) {
  const Procedure procedure{kSymbolBuildFailed, u"EnterSubsystemHierarchy"};
  EnterScopedWithStereotype(procedure, subsystem, u"Subsystem");
  ForEachOwned(procedure, subsystem, Subsystem::AllSubsystems, com::IID_Subsystem, Subsystem::ParentSubsystem,
               com::IID_Subsystem, EnterSubsystemHierarchy);
  ForEachOwned(procedure, subsystem, Subsystem::AllModules, com::IID_Module, Module::ParentSubsystem,
               com::IID_Subsystem, [&](Disp* module) { EnterScopedWithStereotype(procedure, module, u"Component"); });
}

// ---- dependencies and realizations

void AddRelated(std::vector<std::int32_t>& related, std::int32_t index) { related.push_back(index); }

// Enters a dependency once and lists it with its supplier's scoped symbol.
void EnterDependency(const Procedure& procedure, Disp* relation, Disp* supplier, const std::u16string& key,
                     const std::u16string& uniqueKey, bool withStereotype) {
  auto& tables = Tables();
  // The first relation with a key wins. Returning here also keeps the supplier's Related list from
  // getting the same dependency twice.
  if (tables.FindGlobalSymbol(key, u"Dependency") != kNotFound) return;
  const std::int32_t index = tables.EnterGlobalSymbol(key, key, u"Dependency");
  // The unique id is set on the entry afterwards, as EnterGlobalSymbol takes just the two names
  // and the kind.
  tables.Global(index).UniqueKey = uniqueKey;
  if (withStereotype) EnterStereotypeOf(procedure, relation, u"Dependency", GlobalId(index));
  Guarded(procedure, [&] {
    const std::u16string kind = ra::Text(supplier, Item::KindText);
    // The supplier is sought by the qualified name, kind and unique key that EnterScoped used, so
    // it must have been entered before. If it is not found, the dependency keeps its symbol but is
    // listed with no supplier.
    const std::int32_t supplierIndex =
        tables.FindScopedSymbol(ra::Text(supplier, Item::QualifiedName), kind, ScopedUniqueKey(supplier, kind));
    if (supplierIndex != kNotFound) AddRelated(tables.Scoped(supplierIndex).Related, index);
  });
}

// The dispatch ids of the ends are parameters because class dependencies read them from
// ClientClass and SupplierClass, the other relations from Client and Supplier. A relation lacking
// an end is passed over without a message.
void EnterRelation(const Procedure& procedure, Disp* relation, com::DISPID clientId, com::DISPID supplierId,
                   const com::IID& endKind) {
  Guarded(procedure, [&] {
    if (!HasBothEnds(relation)) return;
    const Ptr client = ra::Object(relation, clientId, endKind);
    const Ptr supplier = ra::Object(relation, supplierId, endKind);
    const std::u16string key = MakeName3(relation, client.Get(), supplier.Get());
    EnterDependency(procedure, relation, supplier.Get(), key, ra::Text(relation, Item::UniqueId), true);
  });
}

// Walks the collection by hand instead of with ForEach, so that a member that cannot be fetched as
// a category dependency gets a message of its own.
void DoCatDependencies(Disp* category) {
  const Procedure procedure{kSymbolBuildFailed, u"DoCatDependencies"};
  Ptr dependencies;
  // Stays 0 when the collection cannot be read, and then the loop from 1 to count does not run.
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    dependencies = ra::Object(category, Category::CategoryDependencies, com::IID_Collection);
    count = ra::Count(dependencies.Get());
  });
  for (std::int32_t i = 1; i <= count; ++i) {
    Ptr relation;
    // Tells a failed fetch, which is reported, from one that succeeds without an object, which is
    // skipped in silence.
    bool fetched = false;
    Guarded(kSkipFailures, [&] {
      relation = ra::Item(dependencies.Get(), i, com::IID_CategoryDependency);
      fetched = true;
    });
    if (!fetched) {
      Guarded(procedure,
              [&] { ReportError(kCategoryDependencyOnClass, kExportTitle, ra::Text(category, Item::QualifiedName)); });
      continue;
    }
    if (relation) EnterRelation(procedure, relation.Get(), Relation::Client, Relation::Supplier, com::IID_Category);
  }
}

// There is no relation object here, just the supplier subsystem, so it stands in for the relation
// and its unique id becomes the symbol's unique key. The key is built from qualified names: Core
// using Net gives {Core?Net}.
void DoSubsystemDependencies(Disp* subsystem) {
  const Procedure procedure{kSymbolBuildFailed, u"DoSubsystemDependencies"};
  ForEach(procedure, subsystem, Subsystem::SupplierSubsystems, com::IID_Subsystem, [&](Disp* other) {
    Guarded(procedure, [&] {
      if (ra::Bool(other, Subsystem::TopLevel)) return;
      const std::u16string key =
          u"{" + ra::Text(subsystem, Item::QualifiedName) + u"?" + ra::Text(other, Item::QualifiedName) + u"}";
      // No stereotype is entered, because the one readable from the supplier belongs to the
      // subsystem and not to the dependency.
      EnterDependency(procedure, other, other, key, ra::Text(other, Item::UniqueId), false);
    });
  });
}

void DoAClassDependency(Disp* cls) {
  const Procedure procedure{kSymbolBuildFailed, u"DoAClassDependency"};
  ForEach(procedure, cls, Class::ClassDependencies, com::IID_ClassDependency, [&](Disp* relation) {
    EnterRelation(procedure, relation, Relation::ClientClass, Relation::SupplierClass, com::IID_Class);
  });
}

void DoClassDependencies(Disp* cls) {
  const Procedure procedure{kSymbolBuildFailed, u"DoClassDependencies"};
  DoAClassDependency(cls);
  ForEach(procedure, cls, Class::NestedClasses, com::IID_Class, DoClassDependencies);  // nested classes at every depth
}

void DoModuleDependencies(Disp* module) {
  const Procedure procedure{kSymbolBuildFailed, u"DoModuleDependencies"};
  Ptr dependencies;
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    dependencies = ra::Object(module, Module::VisibilityRelations, com::IID_Collection);
    // Set before the trace text is built, so a failing name read loses the trace line but not the
    // dependencies.
    count = ra::Count(dependencies.Get());
    TraceLine(u"DoModuleDependencies for module: " + ra::Text(module, Item::Name) + u" count = " +
              platform::win::Str(count));
  });
  for (std::int32_t i = 1; i <= count; ++i) {
    Ptr relation;
    // Unlike in DoCatDependencies, a member that cannot be fetched is skipped without a message.
    Guarded(kSkipFailures, [&] { relation = ra::Item(dependencies.Get(), i, com::IID_IRoseRelation); });
    if (relation) EnterRelation(procedure, relation.Get(), Relation::Client, Relation::Supplier, com::IID_IRoseItem);
  }
}

// Groups realizations by supplier: if A and B both realize Shape, there is one symbol {Shape}
// whose Related list holds the scoped indexes of A and B. This is the reverse of dependencies,
// where a scoped supplier lists global indexes.
void DoClassRealizations(Disp* cls) {
  const Procedure procedure{kSymbolBuildFailed, u"DoClassRealizations"};
  auto& tables = Tables();
  ForEach(procedure, cls, Class::RealizeRelations, com::IID_RealizeRelation, [&](Disp* relation) {
    Guarded(procedure, [&] {
      if (!HasBothEnds(relation)) return;
      const Ptr supplier = ra::Object(relation, Relation::Supplier, com::IID_IRoseItem);
      const Ptr client = ra::Object(relation, Relation::Client, com::IID_IRoseItem);
      const std::u16string key = u"{" + ra::Text(supplier.Get(), Item::QualifiedName) + u"}";
      std::int32_t index = tables.FindGlobalSymbol(key, u"RealizeRelation");
      if (index == kNotFound) index = tables.EnterGlobalSymbol(key, key, u"RealizeRelation");
      const std::u16string clientKind = ra::Text(client.Get(), Item::KindText);
      const std::u16string clientName = ra::Text(client.Get(), Item::QualifiedName);
      const std::int32_t clientIndex = tables.FindScopedSymbol(clientName, clientKind, u"");
      // The client should have been entered with the class hierarchy; if it was not, it is traced
      // and left out of the list, while the realization symbol remains.
      if (clientIndex == kNotFound)
        TraceLine(u"****Could Not find expected " + clientKind + u": " + clientName);
      else
        AddRelated(tables.Global(index).Related, clientIndex);
    });
  });
  // Nested classes at every depth, so their interfaces list them among their realizations.
  ForEach(procedure, cls, Class::NestedClasses, com::IID_Class, DoClassRealizations);
}

// ---- the views

void EnterLogicalOrUseCaseView(const Procedure& procedure, Disp* root, bool associationsFirst) {
  // The root gets a symbol but no stereotype, unlike the packages below it.
  EnterScoped(procedure, root);
  ForEachOwned(procedure, root, Category::AllClasses, com::IID_Class, Class::ParentCategory, com::IID_Category,
               EnterClassHierarchy);
  // The flag moves the root's own associations before or after its use cases. Packages further
  // down keep the order of EnterCategoryHierarchy.
  if (associationsFirst) ForEach(procedure, root, Category::Associations, com::IID_Association, EnterAssociation);
  ForEach(procedure, root, Category::UseCases, com::IID_UseCase, EnterUseCase);
  if (!associationsFirst) ForEach(procedure, root, Category::Associations, com::IID_Association, EnterAssociation);
  ForEachOwned(procedure, root, Category::AllCategories, com::IID_Category, Category::ParentCategory, com::IID_Category,
               EnterCategoryHierarchy);
  // Relations come after the classes and packages of this view, since EnterDependency and
  // DoClassRealizations look up symbols that must already exist.
  ForEach(procedure, root, Category::AllCategories, com::IID_Category, DoCatDependencies);
  ForEach(procedure, root, Category::AllClasses, com::IID_Class, [&](Disp* cls) {
    DoClassDependencies(cls);
    DoClassRealizations(cls);
  });
  ForEach(procedure, root, Category::ScenarioDiagrams, com::IID_ScenarioDiagram, EnterScenario);
  if (Data().WithStateMachines()) EnterStateMachines(root);
}

// Follows the same rule as the other views: subsystems are entered before their dependencies, and
// the root's own modules before the module dependencies that may name them.
void EnterComponentView(const Procedure& procedure, Disp* root) {
  EnterScoped(procedure, root);
  ForEachOwned(procedure, root, Subsystem::AllSubsystems, com::IID_Subsystem, Subsystem::ParentSubsystem,
               com::IID_Subsystem, EnterSubsystemHierarchy);
  ForEach(procedure, root, Subsystem::AllSubsystems, com::IID_Subsystem, DoSubsystemDependencies);
  ForEachOwned(procedure, root, Subsystem::AllModules, com::IID_Module, Module::ParentSubsystem, com::IID_Subsystem,
               [&](Disp* module) { EnterScopedWithStereotype(procedure, module, u"Component"); });
  ForEach(procedure, root, Subsystem::AllModules, com::IID_Module, DoModuleDependencies);
}

}  // namespace

// Can be run again, since it starts from an emptied table. The views are fetched under separate
// guards, so one that is missing or unreadable is skipped and the others are still entered. Their
// order matters for links: a supplier in a view that comes later is not in the table yet when an
// earlier view looks for it.
void BuildSymbolTable(ModuleData& data) {
  data.symbols.Reset();
  const Procedure procedure{kSymbolBuildFailed, u"BuildSymbolTable"};
  // The model has no Rose item behind its symbol here; the file name serves as its key.
  Guarded(procedure, [&] { data.symbols.EnterGlobalSymbol(data.modelFileName, data.modelFileName, u"Model"); });
  Disp* model = data.roseModel.Get();
  Ptr logical;
  Guarded(procedure, [&] { logical = ra::Object(model, Model::LogicalView, com::IID_Category); });
  if (logical) EnterLogicalOrUseCaseView(procedure, logical.Get(), false);
  Ptr component;
  Guarded(procedure, [&] { component = ra::Object(model, Model::ComponentView, com::IID_Subsystem); });
  if (component) EnterComponentView(procedure, component.Get());
  Ptr useCases;
  Guarded(procedure, [&] { useCases = ra::Object(model, Model::UseCaseView, com::IID_Category); });
  if (useCases) EnterLogicalOrUseCaseView(procedure, useCases.Get(), true);
}

}  // namespace dovrett
