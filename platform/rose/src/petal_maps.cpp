/*
 * Holds the tables that translate between petal objects and the model's nodes, with helpers that
 * read and classify petal values. MakeKindMaps builds one row for each mapped node kind, giving
 * its object types, attributes, child lists and single nested objects. KindMaps keeps that table
 * for the whole run, and KindMapOfType and KindMapOf search it from the petal side and the model
 * side. Within a row, Choice arrays name the allowed words, which ValueOf and PetalOf convert in
 * the two directions. The value readers answer a missing node with an empty, false or zero result,
 * so callers can pass on what Find returns without testing it.
 */
#include "petal_maps.hpp"

#include <platform/rose/petal/writer.hpp>

#include <charconv>

namespace platform::rose::petal_map {

using enum Kind;
using PKind = pt::Node::Kind;

// Gives a view rather than a copy, so use it only while the node lives. Lists, tuples and objects
// give the same empty result as a missing value.
std::string_view TextOf(const pt::Node* value) {
  if (!value) return {};
  switch (value->kind) {
    case PKind::String:
    case PKind::Text:
    case PKind::Number:
    case PKind::Word: return value->text;
    // The text of a value is that of its first item, found by recursion: (value cardinality
    // "0..n") gives 0..n.
    case PKind::Value: return value->items.empty() ? std::string_view() : TextOf(&value->items.front());
    default: return {};
  }
}

bool IsNestedSet(const pt::Node* value) { return value && value->kind == PKind::List && value->type == kPropertySet; }

std::string PropertyText(const pt::Node* value) {
  // Written as petal text so that NestedSetOf can parse the same set back out of a plain string
  // field.
  if (IsNestedSet(value)) return pt::WriteValue(*value);
  return std::string(TextOf(value));
}

void FillDefinition(Arena& arena, Node& definition, std::string_view className, const pt::Node& entry,
                    const Enumerations& enumerations) {
  // Read ahead of the fields because the lookup of an enumerated value below needs the tool as
  // well as the class name.
  const std::string_view tool = TextOf(entry.Find("tool"));
  arena.set(definition, "class", std::string(className));
  arena.set(definition, "tool", std::string(tool));
  arena.set(definition, "name", std::string(TextOf(entry.Find("name"))));
  arena.set(definition, "value", enumerations.ValueText(className, tool, entry.Find("value")));
  arena.set(definition, "set", std::string(TextOf(entry.Find("set"))));
  arena.set(definition, "type", std::string(TextOf(entry.Find("type"))));
}

std::optional<pt::Node> NestedSetOf(std::string_view text) {
  // A cheap test that spares ordinary texts the parser. It relies on nested sets being stored with
  // exactly this beginning, as PropertyText gets them from WriteValue.
  if (!text.starts_with("(list ")) return std::nullopt;
  std::optional<pt::Node> set = pt::ReadValue(text);
  // A text may start like a list and still fail to parse, or parse as a list of another type; both
  // count as ordinary text.
  if (!set || !IsNestedSet(&*set)) return std::nullopt;
  return set;
}

// Just the bare word counts: a quoted "TRUE" is a String node and so is not true.
bool IsTrue(const pt::Node* value) { return value && value->kind == PKind::Word && value->text == "TRUE"; }

std::int32_t NumberOf(const pt::Node* value) {
  if (!value || (value->kind != PKind::Number && value->kind != PKind::String)) return 0;
  double number = 0;
  const auto [end, error] = std::from_chars(value->text.data(), value->text.data() + value->text.size(), number);
  // The range is tested on the double because casting a value that does not fit is undefined. The
  // test is negated since comparisons with NaN are false. So 12.7 becomes 12, and 3000000000
  // becomes 0.
  if (error != std::errc() || !(number >= INT32_MIN && number <= INT32_MAX)) return 0;  // NaN too
  return static_cast<std::int32_t>(number);
}

std::string ItemName(const pt::Node& object) {
  if (object.names.empty()) return {};
  const std::string& name = object.names.front();
  // The first name alone decides: "$UNNAMED$12" gives an empty name, as does an object without
  // names.
  return name.rfind("$UNNAMED$", 0) == 0 ? std::string() : name;
}

namespace {

const AttributeMap kDocumentation{"documentation", "documentation"};
const AttributeMap kStereotype{"stereotype", "stereotype"};
// Shared by nearly all rows below, so a change here alters how properties are mapped for each kind
// that lists it.
const ListMap kProperties{"attributes", kPropertySet, {PropertyOverride}};
const SlotMap kMachine{"statemachine", StateMachine};
const ListMap kActions{"actions", "Actions", {Action, Event}};
const ListMap kDependencies{"visible_modules", "dependency_list", {DependencyRelation}};
// The fixture can put a vertex in a state without nesting it in that state's machine.
const AttributeMap kEnclosing{"enclosing", "enclosing", Form::Reference, "enclosing_quidu"};

// Puts the stereotype and documentation ahead of a row's own attributes. Diagram rows do not use
// it: they list the documentation alone.
std::vector<AttributeMap> ItemAttributes(std::vector<AttributeMap> own) {
  own.insert(own.begin(), {kStereotype, kDocumentation});
  return own;
}

// The maps hold spans onto these arrays, not copies, so the arrays have to live as long as the
// table that KindMaps keeps.
constexpr std::array kClassifiers = {Class, UseCase};
constexpr std::array kCategories = {Category};

// With access true and kClassifiers the result is stereotype, documentation, supplier, access, in
// that order. An empty byName leaves a supplier without a quidu with no kinds to be looked up
// among.
std::vector<AttributeMap> RelationAttributes(bool access, std::span<const Kind> byName = {}) {
  std::vector<AttributeMap> maps = ItemAttributes({{"supplier", "supplier", Form::Reference, "quidu", {}, byName}});
  if (access) maps.push_back({"access", "exportControl", Form::Choice, {}, kAccess});
  return maps;
}

// Each row gives the kind, its petal types, attributes, lists and slots. In the Class row, for
// instance, both "Class" and "Metaclass" lead to the kind Class, and its "access" field is the
// petal attribute "exportControl", where "Public" stands for PublicAccess. Keep a petal type or a
// kind in a single row, because the lookups stop at the first match.
std::vector<KindMap> MakeKindMaps() {
  // The final true marks the list to be written even when empty. The five diagram rows share this
  // map, so they accept the same three view kinds.
  const ListMap kItems{"items", "diagram_item_list", {ClassView, NoteView, ItemView}, true};
  // Attribute and list names mean something only within their row. "visible_modules" holds
  // DependencyRelation in a category or use case but ModuleVisibilityRelationship in a subsystem
  // or module, and "class_attribute_list" serves both a class's attributes and a role's keys. A
  // processor has "connections" twice: as a field read from "connected_nodes", and as the petal
  // list of its connection relations. A transition's "actions" take no Event, since its event sits
  // in a slot of its own.
  std::vector<KindMap> kindMaps = {
      {Category, {"Class_Category"}, ItemAttributes({{"global", "global", Form::Flag}}),
       {{"visible_categories", "visibility_relationship_list", {CategoryDependency}},
        {"logical_models", "unit_reference_list", {Class, Category, UseCase, Association}, true},
        {"logical_presentations", "unit_reference_list", {ClassDiagram, ScenarioDiagram}, true}, kDependencies,
        kProperties},
       {kMachine}},
      {Class,
       {"Class", "Parameterized_Class", "Instantiated_Class", "Class_Utility", "Parameterized_Class_Utility",
        "Instantiated_Class_Utility", "Metaclass"},
       ItemAttributes({{"abstract", "abstract", Form::Flag},
                       {"persistent", "persistence", Form::Choice, {}, kPersistence},
                       {"access", "exportControl", Form::Choice, {}, kAccess},
                       {"modules", "module", Form::Reference, "quidu"}}),
       {{"parameters", "Parameters", {Parameter}},
        {"superclasses", "inheritance_relationship_list", {InheritRelation}},
        {"used_nodes", "uses_relationship_list", {ClassDependency}},
        {"realized_interfaces", "realize_rel_list", {RealizeRelation}},
        {"instantiation_relationship", "", {InstantiateRelation}},
        {"operations", "Operations", {Operation}},
        {"class_attributes", "class_attribute_list", {Attribute}},
        {"nestedClasses", "class_list", {Class}}, kProperties},
       {kMachine}},
      {Attribute, {"ClassAttribute"},
       ItemAttributes({{"type", "type", Form::Text, "quidu"}, {"initial", "initv"}, {"classifierScope", "static", Form::Flag},
                       {"access", "exportControl", Form::Choice, {}, kAccess},
                       {"derived", "derived", Form::Flag}}),
       {kProperties}, {}},
      {Operation, {"Operation"},
       ItemAttributes({{"returnType", "result", Form::Text, "quidu"},
                       {"access", "opExportControl", Form::Choice, {}, kAccess},
                       {"concurrency", "concurrency", Form::Choice, {}, kConcurrency},
                       {"precondition", "pre_condition", Form::Semantic},
                       {"specification", "semantics", Form::Semantic},
                       {"postcondition", "post_condition", Form::Semantic},
                       {"exceptions", "exceptions"}}),
       {{"parameters", "Parameters", {Parameter}}, kProperties}, {kMachine}},
      {Parameter, {"Parameter"},
       ItemAttributes({{"in", "in", Form::Flag}, {"type", "type", Form::Text, "quidu"}, {"default", "initv"}}), {kProperties}, {}},
      {UseCase, {"UseCase"}, ItemAttributes({}),
       {{"superclasses", "inheritance_relationship_list", {InheritRelation}}, kDependencies,
        {"logical_presentations", "unit_reference_list", {ClassDiagram, ScenarioDiagram}}, kProperties},
       {kMachine}},
      {Association, {"Association"},
       ItemAttributes({{"derived", "derived", Form::Flag},
                       {"associationClass", "AssociationClass", Form::Reference, "quidu", {}, kClassifiers}}),
       {{"roles", "role_list", {Role}}, kProperties}, {}},
      {Role, {"Role"},
       ItemAttributes({{"item", "supplier", Form::Reference, "quidu", {}, kClassifiers},
                       {"aggregate", "is_aggregate", Form::Flag},
                       {"static", "static", Form::Flag},
                       {"navigable", "is_navigable", Form::Flag},
                       {"multiplicity", "client_cardinality", Form::Cardinality},
                       {"constraints", "Constraints"},
                       {"access", "exportControl", Form::Choice, {}, kAccess},
                       {"containment", "Containment", Form::Choice, {}, kContainment}}),
       {{"keys", "class_attribute_list", {Attribute}}, kProperties}, {}},
      {InheritRelation, {"Inheritance_Relationship"}, RelationAttributes(true, kClassifiers), {kProperties}, {}},
      {RealizeRelation, {"Realize_Relationship"}, RelationAttributes(false, kClassifiers), {kProperties}, {}},
      {ClassDependency, {"Uses_Relationship"}, RelationAttributes(true, kClassifiers), {kProperties}, {}},
      {InstantiateRelation, {"Instantiation_Relationship"}, RelationAttributes(false, kClassifiers), {kProperties}, {}},
      {CategoryDependency, {"Visibility_Relationship"}, RelationAttributes(false, kCategories), {kProperties}, {}},
      {ModuleVisibilityRelationship, {"Module_Visibility_Relationship"}, RelationAttributes(false),
       {kProperties}, {}},
      {DependencyRelation, {"Dependency_Relationship"}, RelationAttributes(false), {kProperties}, {}},
      {ConnectionRelation, {"Connection_Relationship"},
       [] {
         auto maps = RelationAttributes(false);
         // The client needs an id attribute of its own, because "quidu" already belongs to the
         // supplier in the same object.
         maps.push_back({"client", "client", Form::Reference, "client_quidu"});
         return maps;
       }(),
       {kProperties}, {}},
      {Subsystem, {"SubSystem"}, ItemAttributes({}),
       {{"visible_modules", "dependency_list", {ModuleVisibilityRelationship}},
        {"physical_models", "unit_reference_list", {Subsystem, Module}, true},
        {"physical_presentations", "unit_reference_list", {ModuleDiagram}, true}, kProperties},
       {}},
      {Module, {"module"}, ItemAttributes({{"language", "language"}}),
       {{"visible_modules", "dependency_list", {ModuleVisibilityRelationship}}, kProperties}, {}},
      {Processor, {"Processor"},
       ItemAttributes({{"characteristics", "characteristics"}, {"connections", "connected_nodes", Form::Quidus}}),
       {{"connections", "ConnectionList", {ConnectionRelation}}, {"processes", "Processes", {Process}},
        kProperties},
       {}},
      {Device, {"Device"},
       ItemAttributes({{"characteristics", "characteristics"}, {"connections", "connected_nodes", Form::Quidus}}),
       {{"connections", "ConnectionList", {ConnectionRelation}}, kProperties}, {}},
      {Process, {"Process"}, ItemAttributes({}), {kProperties}, {}},
      {StateMachine, {"State_Machine"}, ItemAttributes({}),
       {{"states", "States", {State, Activity, Decision, SyncItem}},
        {"partitions", "Partitions", {SwimLane}},
        {"objects", "Objects", {Object}},
        {"transitions", "transition_list", {Transition}},
        {"statediagrams", "StateDiagrams", {StateDiagram}}, kProperties},
       {}},
      {State, {"State"}, ItemAttributes({{"stateKind", "type", Form::Choice, {}, kStateKinds}, kEnclosing}),
       {kActions, kProperties}, {kMachine}},
      {Activity, {"ActivityState"}, ItemAttributes({kEnclosing}),
       {kActions, {"object_flows", "objectflow_list", {ObjectFlow}}, kProperties}, {kMachine}},
      {Decision, {"Decision"}, ItemAttributes({kEnclosing}), {kProperties}, {}},
      {SyncItem, {"SynchronizationState"}, ItemAttributes({kEnclosing}), {kProperties}, {}},
      {SwimLane, {"Partition"}, ItemAttributes({{"vertices", "partition_members", Form::Quidus}}), {kProperties}, {}},
      {Transition, {"State_Transition"},
       ItemAttributes({{"target", "supplier", Form::Reference, "supplier_quidu"}}),
       {{"actions", "Actions", {Action}}, kProperties}, {{"Event", Event}}},
      {Event, {"Event"}, ItemAttributes({{"arguments", "parameters"}}), {{"actions", "Actions", {Action}}, kProperties},
       {}},
      {Action, {"action"},
       ItemAttributes({{"when", "when"}, {"sendTarget", "target"}, {"sendArguments", "arguments"}}),
       {kProperties}, {}},
      {ClassDiagram, {"ClassDiagram", "UseCaseDiagram"}, {kDocumentation}, {kItems}, {}},
      {ModuleDiagram, {"Module_Diagram"}, {kDocumentation}, {kItems}, {}},
      {DeploymentDiagram, {"Process_Diagram"}, {kDocumentation}, {kItems}, {}},
      {ScenarioDiagram, {"InteractionDiagram", "ObjectDiagram"}, {kDocumentation}, {kItems}, {}},
      {StateDiagram, {"State_Diagram", "ActivityDiagram"}, {kDocumentation}, {kItems}, {}},
      {Object, {"Object"},
       ItemAttributes({{"class", "class", Form::Reference, "quidu", {}, kClassifiers}, {"multiple", "multi", Form::Flag},
                       {"persistence", "persistence", Form::Choice, {}, kObjectPersistence}}),
       {{"collaborators", "link_list", {Link}}, {"object_flows", "objectflow_list", {ObjectFlow}}, kProperties}, {}},
      {Link, {"Link"},
       ItemAttributes({{"second", "supplier", Form::Reference, "quidu"},
                       {"association", "association", Form::Reference, "association_quidu"}}),
       {{"messages", "Messages", {Message}}, kProperties}, {}},
      {Message, {"Message"},
       ItemAttributes({{"operation", "operation", Form::Reference, "quidu"},
                       {"synchronization", "synchronization", Form::Choice, {}, kSynchronization}}),
       {kProperties}, {}},
      {ObjectFlow, {"Object_Flow"},
       ItemAttributes({{"supplier", "supplier", Form::Reference, "quidu"},
                       {"state", "state", Form::Reference, "state_quidu"}}),
       {kProperties}, {}},
      {PropertyOverride, {"Attribute"}, {{"tool", "tool"}, {"name", "name"}, {"value", "value", Form::Property}}, {}, {}},
  };
  return kindMaps;
}

}  // namespace

const std::vector<KindMap>& KindMaps() {
  // Built on the first call and then left unchanged, so pointers to its rows stay valid. That
  // first call must come after this file's constants, such as kProperties, are initialised, and so
  // not from the static initialiser of another file.
  static const std::vector<KindMap> kindMaps = MakeKindMaps();
  return kindMaps;
}

const KindMap* KindMapOfType(std::string_view type) {
  // Compares the petal type, not the kind's name: "Attribute" finds the PropertyOverride row,
  // while "ClassAttribute" finds that of Attribute.
  for (const KindMap& kindMap : KindMaps())
    if (std::find(kindMap.types.begin(), kindMap.types.end(), type) != kindMap.types.end()) return &kindMap;
  return nullptr;
}

const KindMap* KindMapOf(Kind kind) {
  for (const KindMap& kindMap : KindMaps())
    if (kindMap.kind == kind) return &kindMap;
  // Kinds without a row, such as ClassView or NoteView, end here, so callers must expect null.
  return nullptr;
}

std::string_view PetalOf(std::span<const Choice> choices, std::string_view value) {
  for (const Choice& choice : choices)
    if (choice.value == value) return choice.petal;
  // A value outside the table passes through unchanged: with kAccess, "PrivateAccess" gives
  // "Private" but "Other" stays "Other". The result then refers to the caller's own text and lives
  // no longer than that.
  return value;
}

std::optional<std::string_view> ValueOf(std::span<const Choice> choices, std::string_view petal) {
  for (const Choice& choice : choices)
    if (choice.petal == petal) return choice.value;
  // Unlike PetalOf, an unknown word is reported as none, which leaves the caller to decide what to
  // do with it.
  return std::nullopt;
}

bool IsViewType(std::string_view type) {
  // The length test keeps a bare "View" from matching. "AssociationViewNew" is named separately
  // because it does not end in "View".
  return (type.size() > 4 && type.substr(type.size() - 4) == "View") || type == "AssociationViewNew" ||
         type == "Swimlane" || type == "Label";
}

bool IsKnownType(std::string_view type) {
  // What the stand-in keeps as text.
  constexpr std::array<std::string_view, 4> kKept = {"Mechanism", "Destruction_Marker", "Focus_Of_Control",
                                                     "External_Doc"};
  return KindMapOfType(type) || IsViewType(type) || std::find(kKept.begin(), kKept.end(), type) != kKept.end();
}

std::optional<Kind> RelationKindOfView(std::string_view type) {
  constexpr std::array<std::pair<std::string_view, Kind>, 6> kViews = {{{"InheritView", InheritRelation},
                                                                         {"RealizeView", RealizeRelation},
                                                                         {"UsesView", ClassDependency},
                                                                         {"ImportView", CategoryDependency},
                                                                         {"ModVisView", ModuleVisibilityRelationship},
                                                                         {"ConnectionView", ConnectionRelation}}};
  for (const auto& [view, kind] : kViews)
    if (view == type) return kind;
  // Other view types give none, even some that show relations, such as "AssociationViewNew".
  return std::nullopt;
}

std::span<const Kind> KindSpan(Kind kind) {
  static const std::vector<Kind> kinds = [] {
    std::vector<Kind> all;
    // Entry k holds the kind numbered k, so the kinds have to run from 0 to kKindCount - 1 without
    // gaps.
    for (std::size_t k = 0; k < kKindCount; ++k) all.push_back(static_cast<Kind>(k));
    return all;
  }();
  // A span needs storage to point at, and the static table supplies it: the kind numbered 3 gives
  // the single entry at index 3. The span stays valid after the call.
  return std::span<const Kind>(kinds).subspan(static_cast<std::size_t>(kind), 1);
}

bool IsRelationView(Kind itemKind) {
  return InGroup(itemKind, AnyRelation) || itemKind == Transition || itemKind == Association ||
         itemKind == Role || itemKind == Link || itemKind == Message;
}

// Narrower than IsRelationView: the associations, roles, links and messages listed there by hand
// are not listed here.
bool NamedByLabel(Kind kind) { return InGroup(kind, AnyRelation) || kind == Transition; }

bool IsPetalUnit(const pt::Node& object) {
  // Both attributes matter: is_unit TRUE with is_loaded FALSE is a stub, but is_unit TRUE without
  // any is_loaded is not.
  return IsTrue(object.Find("is_unit")) && object.Find("is_loaded") && !IsTrue(object.Find("is_loaded"));
}

const PetalOrigin::Kept* KeptIn(const PetalOrigin& origin, const Node& node) {
  // The bounds test covers nodes whose serial lies past the kept entries, and the pointer test
  // rejects a node of another arena that has the same serial. An entry that is found may still
  // have a null object, so callers test that too.
  return node.serial() < origin.kept.size() && origin.kept[node.serial()].node == &node ? &origin.kept[node.serial()]
                                                                                      : nullptr;
}

std::size_t DesignIndex(const pt::Document& document) {
  const auto found = std::find_if(document.objects.begin(), document.objects.end(),
                                  [](const pt::Node& object) { return object.type == "Design"; });
  // Without a Design the result equals the number of objects, so compare it with the size before
  // indexing. For objects of the types Petal, Design, Design it is 1.
  return static_cast<std::size_t>(found - document.objects.begin());
}

}  // namespace platform::rose::petal_map
