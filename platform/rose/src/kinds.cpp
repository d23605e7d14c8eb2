/*
 * Describes the node kinds of a model as data: their texts, the fields each stores, which kind may
 * sit under which, and the texts a named field may take. The field schema is put together once, on
 * first use, and then handed out as views into static storage. Tests for items, diagrams, views
 * and vertices compare enumerators as ranges, so the order of Kind carries meaning throughout. The
 * module part maps a stereotype to a type and part, and back.
 */
#include <platform/rose/kinds.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace platform::rose {
namespace {

using enum Kind;
using T = FieldType;

// KindText indexes this array by the enumerator's value, so the texts must stay in the order of
// Kind. The five lowercase texts at the end belong to the groups, which serve for matching and are
// not kinds of nodes.
constexpr std::array<std::string_view, kKindCount> kTexts = {
    "Model", "Category", "Class", "Attribute", "Operation", "Parameter", "UseCase", "Association",
    "Role", "Subsystem", "Module", "Device", "Processor", "Process", "StateMachine", "State",
    "Activity", "Decision", "SyncItem", "SwimLane", "Transition", "Event", "Action", "Object",
    "Link", "Message", "InheritRelation", "RealizeRelation", "InstantiateRelation",
    "ClassDependency", "CategoryDependency", "ModuleVisibilityRelationship", "ObjectFlow",
    "DependencyRelation", "ConnectionRelation", "ClassDiagram", "ModuleDiagram",
    "DeploymentDiagram", "ScenarioDiagram", "StateDiagram", "ClassView", "NoteView", "ItemView",
    "Application", "DefaultProperties", "PropertyDefinition", "PropertyOverride",
    "StateMachineOwner", "NamedValue", "Property", "FillColor", "LineColor", "Font", "Collection",
    "item", "relation", "vertex", "diagram", "view"};

// Both ends are included. A new enumerator put between two others joins the ranges that span its
// place.
bool Between(Kind kind, Kind first, Kind last) { return kind >= first && kind <= last; }

// A definition gives the name, the type, the set of permitted texts and the default as text; parts
// left out take the defaults of FieldDef. Those below are shared by several kinds.
constexpr FieldDef kDocumentation{"documentation", T::Text};
constexpr FieldDef kStereotype{"stereotype", T::Text};
constexpr FieldDef kOwnsMachines{"stateMachineOwner", T::Bool, ValueSet::None, "true"};
constexpr FieldDef kClient{"client", T::Ref};
constexpr FieldDef kSupplier{"supplier", T::Ref};
constexpr FieldDef kPublic{"access", T::Named, ValueSet::Access, "PublicAccess"};
constexpr FieldDef kEnclosing{"enclosing", T::Ref};

// What each kind stores beyond the common item fields, in file order.
std::vector<FieldDef> OwnFields(Kind kind) {
  switch (kind) {
    case Category: return {{"global", T::Bool}, kOwnsMachines};
    case Class:
      return {{"abstract", T::Bool}, {"persistent", T::Bool}, kPublic,
              {"classKind", T::Named, ValueSet::ClassKind, "NormalClass"}, {"modules", T::RefList},
              kOwnsMachines};
    case Attribute:
      // An attribute is private unless told otherwise, whereas the shared kPublic used by classes,
      // operations and roles starts as public.
      return {{"type", T::Text}, {"initial", T::Text}, {"classifierScope", T::Bool},
              {"access", T::Named, ValueSet::Access, "PrivateAccess"}, {"derived", T::Bool}};
    case Operation:
      return {{"returnType", T::Text}, kPublic,
              {"concurrency", T::Named, ValueSet::Concurrency, "Sequential"},
              {"precondition", T::Text}, {"specification", T::Text}, {"postcondition", T::Text},
              {"exceptions", T::Text}, kOwnsMachines};
    case Parameter: return {{"in", T::Bool}, {"type", T::Text}, {"default", T::Text}};
    case UseCase: return {kOwnsMachines};
    case Association: return {{"derived", T::Bool}, {"associationClass", T::Ref}};
    case Role:
      return {{"item", T::Ref}, {"aggregate", T::Bool}, {"static", T::Bool},
              {"navigable", T::Bool}, {"multiplicity", T::Text}, {"constraints", T::Text}, kPublic,
              {"containment", T::Named, ValueSet::Containment, "Unspecified"}};
    case Module:
      return {{"language", T::Text}, {"moduleType", T::Text, ValueSet::None, kNoModuleType},
              {"part", T::Text, ValueSet::None, kNoModulePart}};
    case Device:
    case Processor: return {{"characteristics", T::Text}, {"connections", T::RefList}};
    case State:
      // Nesting among vertices is held in this reference, next to the parent link to the state
      // machine.
      return {{"stateKind", T::Named, ValueSet::StateKind, "Normal"}, kEnclosing, kOwnsMachines};
    case Activity: return {kEnclosing, kOwnsMachines};
    case Decision:
    case SyncItem: return {kEnclosing};
    case SwimLane: return {{"vertices", T::RefList}};
    case Transition: return {{"target", T::Ref}};
    case Event: return {{"arguments", T::Text}, {"guard", T::Text}};
    case Action:
      return {{"when", T::Text}, {"sendTarget", T::Text}, {"sendArguments", T::Text}};
    case Object:
      return {{"class", T::Ref}, {"multiple", T::Bool}, {"persistence", T::Number}};
    case Link: return {{"first", T::Ref}, {"second", T::Ref}, {"association", T::Ref}};
    case Message:
      return {{"sender", T::Ref}, {"receiver", T::Ref}, {"sequence", T::Number},
              {"operation", T::Ref}, {"synchronization", T::Number}};
    // These two relations carry an access of their own; the other relations further down do not.
    case InheritRelation:
    case ClassDependency: return {kClient, kSupplier, kPublic};
    case ObjectFlow: return {kClient, kSupplier, {"state", T::Ref}};
    case RealizeRelation:
    case InstantiateRelation:
    case CategoryDependency:
    case ModuleVisibilityRelationship:
    case DependencyRelation:
    case ConnectionRelation: return {kClient, kSupplier};
    case ClassDiagram:
    case ModuleDiagram:
    case DeploymentDiagram: return {kDocumentation};
    // The default is text even for a number, as it is for each type in the schema.
    case ScenarioDiagram: return {kDocumentation, {"type", T::Number, ValueSet::None, "1"}};
    case StateDiagram: return {kDocumentation, {"activity", T::Bool}};
    case PropertyDefinition:
      return {{"class", T::Text}, {"tool", T::Text}, {"set", T::Text}, {"name", T::Text},
              {"type", T::Text}, {"value", T::Text}};
    case PropertyOverride: return {{"tool", T::Text}, {"name", T::Text}, {"value", T::Text}};
    // Kinds that end here add nothing of their own. Subsystem or StateMachine, for instance, still
    // get documentation and stereotype from Schema because they are items.
    default: return {};
  }
}

// Common view fields, then the kind's own; sizes are per kind.
std::vector<FieldDef> ViewFields(Kind kind) {
  // These views refer to literals, so they stay valid after the function returns. A class view
  // starts at 160 by 100, a note at 150 by 80 and an item view at 100 by 60.
  std::string_view width = kind == ClassView ? "160" : kind == NoteView ? "150" : "100";
  std::string_view height = kind == ClassView ? "100" : kind == NoteView ? "80" : "60";
  // The colours are kept as three separate numbers each. The fill starts as white, 255 for each
  // part.
  std::vector<FieldDef> fields = {
      {"item", T::Ref}, {"x", T::Number}, {"y", T::Number},
      {"w", T::Number, ValueSet::None, width}, {"h", T::Number, ValueSet::None, height},
      {"fillRed", T::Number, ValueSet::None, "255"}, {"fillGreen", T::Number, ValueSet::None, "255"},
      {"fillBlue", T::Number, ValueSet::None, "255"}, {"transparent", T::Bool},
      {"lineRed", T::Number}, {"lineGreen", T::Number}, {"lineBlue", T::Number},
      {"fontRed", T::Number}, {"fontGreen", T::Number}, {"fontBlue", T::Number},
      {"fontSize", T::Number, ValueSet::None, "10"}, {"fontFace", T::Text, ValueSet::None, "Arial"},
      {"bold", T::Bool}, {"italic", T::Bool}, {"underline", T::Bool}, {"strikethrough", T::Bool}};
  if (kind == ClassView) {
    for (std::string_view flag : {"autoResize", "showOperationSignature", "showAllAttributes",
                                  "showAllOperations", "suppressAttributes", "suppressOperations"})
      fields.push_back({flag, T::Bool});
  } else if (kind == NoteView) {
    fields.push_back({"text", T::Text});
    fields.push_back({"noteType", T::Number});
  } else {
    // Schema calls this for view kinds alone, so what is left here is ItemView.
    fields.push_back({"horizontal", T::Bool});
  }
  return fields;
}

// The position of a field in its list is also the index by which a node's value is fetched, so a
// list must not change once nodes exist. Building it in a static local means it happens once,
// however many callers come first.
const std::array<std::vector<FieldDef>, kKindCount>& Schema() {
  static const auto schema = [] {
    std::array<std::vector<FieldDef>, kKindCount> all;
    for (std::size_t i = 0; i < kKindCount; ++i) {
      const auto kind = static_cast<Kind>(i);
      if (IsView(kind)) {
        // Views skip the common item fields: they get neither documentation nor stereotype.
        all[i] = ViewFields(kind);
        continue;
      }
      // The common fields come first, so in each item kind documentation has index 0, stereotype
      // 1, and the kind's own fields start at 2; "abstract" of a class is therefore 2. Diagrams
      // are not items and bring documentation with their own fields, at index 0.
      if (IsItem(kind)) all[i] = {kDocumentation, kStereotype};
      for (const FieldDef& def : OwnFields(kind)) all[i].push_back(def);
    }
    return all;
  }();
  return schema;
}

// The arrays from here on list the texts a named field accepts. The defaults in OwnFields must be
// among them, as "PublicAccess" is here.
constexpr std::array<std::string_view, 4> kAccess = {"PublicAccess", "ProtectedAccess",
                                                     "PrivateAccess", "ImplementationAccess"};
constexpr std::array<std::string_view, 7> kClassKinds = {
    "NormalClass", "ParameterizedClass", "InstantiatedClass", "ClassUtility",
    "ParameterizedUtilityClass", "InstantiatedUtilityClass", "MetaClass"};
constexpr std::array<std::string_view, 4> kConcurrency = {"Sequential", "Guarded", "Synchronous",
                                                          "Active"};
constexpr std::array<std::string_view, 3> kContainment = {"Unspecified", "ByValue", "ByReference"};
constexpr std::array<std::string_view, 4> kStateKinds = {"Normal", "Initial", "Final", "History"};

// The same kinds carry the stateMachineOwner field in OwnFields, so the two lists have to change
// together.
bool OwnsMachines(Kind kind) {
  return kind == Category || kind == Class || kind == Operation || kind == UseCase ||
         kind == State || kind == Activity;
}

}  // namespace

std::string_view KindText(Kind kind) { return kTexts[static_cast<std::size_t>(kind)]; }

// Stops before the group texts, so "item" or "view" gives nothing although KindText can return
// them. The comparison is exact, including case.
std::optional<Kind> KindFromText(std::string_view text) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(AnyItem); ++i)
    if (kTexts[i] == text) return static_cast<Kind>(i);
  return std::nullopt;
}

// The span points into the static schema and stays valid for the rest of the program's run. A kind
// without fields gives an empty one.
std::span<const FieldDef> Fields(Kind kind) { return Schema()[static_cast<std::size_t>(kind)]; }

// The index suits Fields and a node's fieldAt for this same kind only; the same name can have
// another index in another kind.
std::optional<std::size_t> FieldIndex(Kind kind, std::string_view field) {
  const auto fields = Fields(kind);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == field) return i;
  return std::nullopt;
}

// Application, DefaultProperties, PropertyDefinition, PropertyOverride and the kinds after them
// lie outside the item, diagram and view ranges, so HasUid is false for them.
bool IsItem(Kind kind) { return Between(kind, Model, ConnectionRelation); }
bool IsDiagram(Kind kind) { return Between(kind, ClassDiagram, StateDiagram); }
bool IsView(Kind kind) { return Between(kind, ClassView, ItemView); }
bool HasUid(Kind kind) { return IsItem(kind) || IsDiagram(kind); }

// Tells whether a kind falls under a table entry that may name a group. A plain kind works as a
// group of one, so callers need not tell the cases apart. AnyVertex takes State, Activity,
// Decision and SyncItem, but not SwimLane, which comes after them.
bool InGroup(Kind kind, Kind group) {
  switch (group) {
    case AnyItem: return IsItem(kind);
    case AnyRelation: return Between(kind, InheritRelation, ConnectionRelation);
    case AnyVertex: return Between(kind, State, SyncItem);
    case AnyDiagram: return IsDiagram(kind);
    case AnyView: return IsView(kind);
    default: return kind == group;
  }
}

// Decides from the two kinds alone whether a child may be placed under a parent. The general rules
// come first because they cut across kinds; the switch then lists what remains for each parent.
bool CanHold(Kind parent, Kind child) {
  if (child == PropertyOverride) return IsItem(parent);
  // An activity is turned down although it is among the machine owners and has the owner field.
  if (child == StateMachine && OwnsMachines(parent)) return parent != Activity;
  // A view may sit in another view as well as on a diagram, but never directly under the item it
  // shows.
  if (IsView(child)) return IsDiagram(parent) || IsView(parent);
  auto any = [child](std::initializer_list<Kind> kinds) {
    return std::find(kinds.begin(), kinds.end(), child) != kinds.end();
  };
  switch (parent) {
    case Application: return child == Model;
    case Model:
      return any({Category, Subsystem, DeploymentDiagram, Device, Processor, DefaultProperties});
    case Category:
      return any({Category, Class, UseCase, Association, ClassDiagram, ScenarioDiagram,
                  CategoryDependency, DependencyRelation});
    case Class:
      return any({Attribute, Operation, Class, InheritRelation, RealizeRelation, ClassDependency,
                  InstantiateRelation, Parameter, DependencyRelation});
    case Operation: return child == Parameter;
    case UseCase:
      return any({ClassDiagram, ScenarioDiagram, InheritRelation, DependencyRelation});
    case Association: return child == Role;
    case Role: return child == Attribute;
    case Subsystem:
      return any({Subsystem, Module, ModuleDiagram, ModuleVisibilityRelationship});
    case Module: return child == ModuleVisibilityRelationship;
    case Processor: return any({Process, ConnectionRelation});
    case Device: return child == ConnectionRelation;
    case StateMachine:
      return any({State, Activity, Decision, SyncItem, SwimLane, Object, StateDiagram});
    case State: return any({Transition, Action, Event});
    // Object flows are held by activities and objects, the two ends a flow can start from; a state
    // may not hold one.
    case Activity: return any({Transition, Action, Event, ObjectFlow});
    case Decision:
    case SyncItem: return child == Transition;
    case Transition: return any({Event, Action});
    case Event: return child == Action;
    case ScenarioDiagram: return any({Object, Link, Message});
    case Object: return child == ObjectFlow;
    case DefaultProperties: return child == PropertyDefinition;
    // Kinds not named above, such as Attribute, Parameter, Message or a relation, take no children
    // but property overrides, and those only if they are items.
    default: return false;
  }
}

std::span<const std::string_view> Values(ValueSet set) {
  switch (set) {
    case ValueSet::Access: return kAccess;
    case ValueSet::ClassKind: return kClassKinds;
    case ValueSet::Concurrency: return kConcurrency;
    case ValueSet::Containment: return kContainment;
    case ValueSet::StateKind: return kStateKinds;
    case ValueSet::None: break;
  }
  // Also the answer for None, so a field without a set of texts has no list to be checked against.
  return {};
}

std::string_view ValueSetName(ValueSet set) {
  switch (set) {
    case ValueSet::Access: return "access";
    case ValueSet::ClassKind: return "class kind";
    case ValueSet::Concurrency: return "concurrency";
    case ValueSet::Containment: return "containment";
    case ValueSet::StateKind: return "state kind";
    case ValueSet::None: break;
  }
  return "";
}

namespace {

constexpr std::string_view kModuleClassPrefix = "Module-";
// Cuts "Specification" to "Spec"; "Body" has four letters and stays whole.
constexpr std::size_t kPartLetters = 4;

// A module without a type is named by the class of its part.
std::span<const ModuleKind> ModuleKinds() {
  // Some entries are made at run time by ModuleClassName, so the table is a static local filled on
  // first use and not a constant. The lookups below return pointers into it, which stay valid.
  // Both scan from the top, so the first match wins.
  static const std::array<ModuleKind, 9> kinds = {{
      {ModuleClassName(kDeclarationPart), kNoModuleType, kDeclarationPart},
      {ModuleClassName(kBodyPart), kNoModuleType, kBodyPart},
      {"Package Specification", "PackageType", "Specification"},
      {"Package Body", "PackageType", "Body"},
      {"Subprogram Specification", "SubprogType", "Specification"},
      {"Subprogram Body", "SubprogType", "Body"},
      {"Task Specification", "TaskType", "Specification"},
      {"Task Body", "TaskType", "Body"},
      {"Main Program", "MainSubprogType", "Body"},
  }};
  return kinds;
}

}  // namespace

// substr stops at the end of the text, so a part shorter than four letters, or an empty one, comes
// back unchanged. The result is a view into the caller's text.
std::string_view PartInShort(std::string_view part) { return part.substr(0, kPartLetters); }

// The two names are static because the result is a view: a temporary string would be gone once the
// function returned. A part other than kBodyPart, known or not, gets the declaration's name.
std::string_view ModuleClassName(std::string_view part) {
  static const std::string body = std::string(kModuleClassPrefix).append(PartInShort(kBodyPart));
  static const std::string declaration = std::string(kModuleClassPrefix).append(PartInShort(kDeclarationPart));
  return part == kBodyPart ? body : declaration;
}

// The comparison is exact, and a stereotype that is not in the table gives null, so callers have
// to test the result.
const ModuleKind* ModuleKindOfStereotype(std::string_view stereotype) {
  for (const ModuleKind& kind : ModuleKinds())
    if (kind.stereotype == stereotype) return &kind;
  return nullptr;
}

// Both texts must match, as neither is enough alone: "PackageType" occurs with "Specification" and
// with "Body".
const ModuleKind* ModuleKindOf(std::string_view type, std::string_view part) {
  for (const ModuleKind& kind : ModuleKinds())
    if (kind.type == type && kind.part == part) return &kind;
  return nullptr;
}

}  // namespace platform::rose
