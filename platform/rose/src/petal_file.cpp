/*
 * Converts between petal model files and the arena's node tree, keeping the loaded petal trees so
 * that a save can copy what was not edited. One table of kinds, attributes and lists drives both
 * directions. Loading parses the files, lets Mapper create nodes and queue references, resolves
 * those once the nodes exist, and then starts recording changes against that state. Saving lets
 * Emitter copy a node's original object, overwrite the fields that differ from the loaded state
 * and rebuild the child lists. Both halves share PetalOrigin, which ties nodes to petal objects by
 * address.
 */
#include <platform/rose/petal_file.hpp>

#include <platform/rose/operations.hpp>
#include <platform/rose/petal/reader.hpp>
#include <platform/rose/petal/writer.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace platform::rose {

namespace pt = petal;

// The files a model was loaded from and, for each node, the object it came from and what it was
// when loaded, so a save changes only what changed.
struct PetalOrigin {
  // Pairs a node with its petal object. The accessors give the loaded values: the arena's kept
  // state if the node has changed since, else the node's present values, which are then still the
  // loaded ones.
  struct Kept {
    const Node* node = nullptr;
    const pt::Node* object = nullptr;

    // What the node was when loaded (the arena keeps that from its first change on).
    const std::string& name() const {
      const Arena::NodeState* state = node->arena().keptState(*node);
      return state ? state->name : node->name();
    }
    const std::string& uid() const {
      const Arena::NodeState* state = node->arena().keptState(*node);
      return state ? state->uid : node->uid();
    }
    // The index is the field's position among the fields of the node's kind, as FieldIndex returns
    // it.
    const FieldValue& field(std::size_t index) const {
      const Arena::NodeState* state = node->arena().keptState(*node);
      return state ? state->fields[index] : node->fieldAt(index);
    }
  };
  // The model file comes first and its units follow. The other members point into these trees, so
  // the files must be neither resized nor edited once mapping has begun; a save works on copies.
  std::vector<pt::ModelFile> files;
  // By node serial; an entry without an object is a node that no file gave.
  std::vector<Kept> kept;
  // The node that each mapped object became, sorted by object once the mapping is done.
  std::vector<std::pair<const pt::Node*, const Node*>> nodeOf;
  // Unit stubs of the model file, by the unit's file index.
  std::unordered_map<const pt::Node*, std::size_t> unitOf;
  // The mechanism that holds an interaction diagram's objects.
  std::unordered_map<const Node*, const pt::Node*> mechanismOf;
  // One more than the largest view id in the loaded files, so ids given to new views do not clash
  // with theirs.
  std::int64_t nextViewId = 1;

  // Uses a binary search by address, so it gives right answers only after Mapper::Run has sorted
  // nodeOf. Null means that the object was not mapped to a node.
  const Node* NodeOf(const pt::Node* object) const {
    const auto found = std::lower_bound(nodeOf.begin(), nodeOf.end(), object,
                                        [](const auto& entry, const pt::Node* key) { return entry.first < key; });
    return found != nodeOf.end() && found->first == object ? found->second : nullptr;
  }
};

namespace {

using enum Kind;
using PKind = pt::Node::Kind;

// ---- Petal values ----

pt::Node Str(std::string text) {
  // A text with a line break needs the multi-line |text form; one without is written as a quoted
  // string.
  pt::Node node;
  node.kind = text.find('\n') == std::string::npos ? PKind::String : PKind::Text;
  node.text = std::move(text);
  return node;
}

pt::Node Word(bool value) {
  pt::Node node;
  node.kind = PKind::Word;
  node.text = value ? "TRUE" : "FALSE";
  return node;
}

pt::Node Num(std::int64_t value) {
  pt::Node node;
  node.kind = PKind::Number;
  node.text = std::to_string(value);
  return node;
}

pt::Node NewObject(std::string type, std::vector<std::string> names = {}) {
  pt::Node node;
  node.kind = PKind::Object;
  node.type = std::move(type);
  node.names = std::move(names);
  return node;
}

pt::Node List(std::string type) {
  pt::Node node;
  node.kind = PKind::List;
  node.type = std::move(type);
  return node;
}

pt::Node ViewRef(std::string id) {
  pt::Node node;
  node.kind = PKind::Reference;
  node.text = std::move(id);
  return node;
}

// The commas flag marks a coordinate tuple (x, y), as opposed to a tuple whose items are separated
// without commas.
pt::Node Point(std::int32_t x, std::int32_t y) {
  pt::Node node;
  node.kind = PKind::Tuple;
  node.commas = true;
  node.items = {Num(x), Num(y)};
  return node;
}

pt::Node Value(std::string type, std::string text) {
  pt::Node node;
  node.kind = PKind::Value;
  node.type = std::move(type);
  node.items.push_back(Str(std::move(text)));
  return node;
}

// Replaces a value where it stands, so an edited attribute keeps its place in the file. A new
// attribute goes to the end, which may move the others in memory and leave earlier FindMutable
// pointers dangling.
void SetAttribute(pt::Node& object, std::string_view name, pt::Node value) {
  for (pt::Attribute& attribute : object.attributes)
    if (attribute.name == name) {
      attribute.value = std::move(value);
      return;
    }
  object.attributes.push_back({std::string(name), std::move(value)});
}

void RemoveAttribute(pt::Node& object, std::string_view name) {
  std::erase_if(object.attributes, [name](const pt::Attribute& attribute) { return attribute.name == name; });
}

// The pointer leads into the object's attribute vector and is good until an attribute is added or
// removed.
pt::Node* FindMutable(pt::Node& object, std::string_view name) {
  for (pt::Attribute& attribute : object.attributes)
    if (attribute.name == name) return &attribute.value;
  return nullptr;
}

// The text of a string, a |text, a number or a word, and of (value Text "...").
std::string_view TextOf(const pt::Node* value) {
  if (!value) return {};
  switch (value->kind) {
    case PKind::String:
    case PKind::Text:
    case PKind::Number:
    case PKind::Word: return value->text;
    // A wrapped value is unwrapped by reading its first item, so (value cardinality "0..n") gives
    // 0..n.
    case PKind::Value: return value->items.empty() ? std::string_view() : TextOf(&value->items.front());
    default: return {};
  }
}

bool IsTrue(const pt::Node* value) { return value && value->kind == PKind::Word && value->text == "TRUE"; }

// Parses as a floating-point number and cuts off the fraction, so "12.7" gives 12 and "-3.9" gives
// -3. A missing value, one of another form or one outside the 32-bit range gives 0.
std::int32_t NumberOf(const pt::Node* value) {
  if (!value || (value->kind != PKind::Number && value->kind != PKind::String)) return 0;
  double number = 0;
  const auto [end, error] = std::from_chars(value->text.data(), value->text.data() + value->text.size(), number);
  // The range test is written as a negation because comparisons with NaN are false, and it must
  // come before the cast, which is undefined for values out of range.
  if (error != std::errc() || !(number >= INT32_MIN && number <= INT32_MAX)) return 0;  // NaN too
  return static_cast<std::int32_t>(number);
}

// Rose writes unnamed items as "$UNNAMED$<n>"; the model knows them as "".
std::string ItemName(const pt::Node& object) {
  if (object.names.empty()) return {};
  const std::string& name = object.names.front();
  return name.rfind("$UNNAMED$", 0) == 0 ? std::string() : name;
}

// ---- What maps to what ----

struct Choice {
  // One row of a two-way table: `petal` is the spelling in the file, `value` the one in the
  // model's field. "By Value" in a file, for example, is "ByValue" in the model.
  std::string_view petal;
  std::string_view value;
};

constexpr std::array kAccess = {Choice{"Public", "PublicAccess"}, Choice{"Protected", "ProtectedAccess"},
                                Choice{"Private", "PrivateAccess"}, Choice{"Implementation", "ImplementationAccess"}};
constexpr std::array kConcurrency = {Choice{"Sequential", "Sequential"}, Choice{"Guarded", "Guarded"},
                                     Choice{"Synchronous", "Synchronous"}, Choice{"Active", "Active"}};
constexpr std::array kContainment = {Choice{"Unspecified", "Unspecified"}, Choice{"By Value", "ByValue"},
                                     Choice{"By Reference", "ByReference"}};
constexpr std::array kStateKinds = {Choice{"Normal", "Normal"}, Choice{"StartState", "Initial"},
                                    Choice{"EndState", "Final"}, Choice{"History", "History"}};
// The model side is written in digits because the field is a number; ReadAttribute converts it
// with stoi and WriteAttribute with to_string.
constexpr std::array kObjectPersistence = {Choice{"Persistent", "0"}, Choice{"Static", "1"},
                                           Choice{"Transient", "2"}};
constexpr std::array kSynchronization = {
    Choice{"Simple", "0"},      Choice{"Synchronous", "1"},    Choice{"Balking", "2"}, Choice{"Timeout", "3"},
    Choice{"Asynchronous", "4"}, Choice{"Procedure Call", "5"}, Choice{"Return", "6"}};
// The model field is a flag here, so its two values are spelled "true" and "false" for the lookup.
constexpr std::array kPersistence = {Choice{"Transient", "false"}, Choice{"Persistent", "true"}};
// The petal side is the object's type rather than an attribute, so MapContent and Emit use this
// table directly.
constexpr std::array kClassTypes = {
    Choice{"Class", "NormalClass"}, Choice{"Parameterized_Class", "ParameterizedClass"},
    Choice{"Instantiated_Class", "InstantiatedClass"}, Choice{"Class_Utility", "ClassUtility"},
    Choice{"Parameterized_Class_Utility", "ParameterizedUtilityClass"},
    Choice{"Instantiated_Class_Utility", "InstantiatedUtilityClass"}, Choice{"Metaclass", "MetaClass"}};

enum class Form {
  Text,         // "text" or |text
  Flag,         // TRUE / FALSE
  Choice,       // a petal text for a named value
  Cardinality,  // (value cardinality "0..n")
  Reference,    // "qualified name" with its quidu attribute
  Semantic,     // (object Semantic_Info PDL "text")
  Number,
  Quidus,       // (list quidu_list "uid" ...): references Rose keeps elsewhere
};

// Ties one model field to one petal attribute. `form` decides how the value is spelled; `quidu`
// names the second attribute that holds a reference's uid, and `choices` serves Form::Choice
// alone.
struct AttributeMap {
  std::string_view field;
  std::string_view attribute;
  Form form = Form::Text;
  std::string_view quidu = {};
  std::span<const Choice> choices = {};
  // Old files name a reference without its quidu: it is looked up by name among these kinds.
  std::span<const Kind> byName = {};
};

// Ties one list attribute to the kinds of children it holds. The kinds filter in both directions:
// they say which items are accepted on reading and which children belong to the list on writing.
// An empty listType marks an attribute that holds a single object without a list around it.
struct ListMap {
  std::string_view attribute;
  std::string_view listType;
  std::vector<Kind> kinds;
  bool always = false;  // Rose writes it empty too (and readers of its files expect it)
};

// A nested object held by one attribute (a state machine, an event).
struct SlotMap {
  std::string_view attribute;
  Kind kind;
};

// How one stand-in kind is read from and written as petal objects.
struct KindMap {
  Kind kind;
  // On reading, the listed types are equal; a class, for instance, keeps the exact one in its
  // classKind field.
  std::vector<std::string_view> types;  // petal object types; the first is written for new items
  std::vector<AttributeMap> attributes;
  std::vector<ListMap> lists;
  std::vector<SlotMap> slots;
};

const AttributeMap kDocumentation{"documentation", "documentation"};
const AttributeMap kStereotype{"stereotype", "stereotype"};
const ListMap kProperties{"attributes", "Attribute_Set", {PropertyOverride}};
const SlotMap kMachine{"statemachine", StateMachine};
const ListMap kActions{"actions", "Actions", {Action, Event}};
const ListMap kDependencies{"visible_modules", "dependency_list", {DependencyRelation}};
// The fixture can put a vertex in a state without nesting it in that state's machine.
const AttributeMap kEnclosing{"enclosing", "enclosing", Form::Reference, "enclosing_quidu"};

// The shared attributes go in front, so a new object gets its stereotype and documentation before
// its own attributes, which are appended in table order.
std::vector<AttributeMap> ItemAttributes(std::vector<AttributeMap> own) {
  own.insert(own.begin(), {kStereotype, kDocumentation});
  return own;
}

constexpr std::array kClassifiers = {Class, UseCase};
constexpr std::array kCategories = {Category};

// Without byName kinds, a supplier that the file gives by name alone stays unresolved text.
std::vector<AttributeMap> RelationAttributes(bool access, std::span<const Kind> byName = {}) {
  std::vector<AttributeMap> maps = ItemAttributes({{"supplier", "supplier", Form::Reference, "quidu", {}, byName}});
  if (access) maps.push_back({"access", "exportControl", Form::Choice, {}, kAccess});
  return maps;
}

// Builds the table that both Mapper and Emitter follow. The order of attributes and lists within
// an entry is the order in which they are added to a new object. A petal type must stand under one
// kind, because KindMapOfType takes the first entry that lists it.
std::vector<KindMap> MakeKindMaps() {
  const ListMap kItems{"items", "diagram_item_list", {ClassView, NoteView, ItemView}, true};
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
       ItemAttributes({{"type", "type"}, {"initial", "initv"}, {"classifierScope", "static", Form::Flag},
                       {"access", "exportControl", Form::Choice, {}, kAccess},
                       {"derived", "derived", Form::Flag}}),
       {kProperties}, {}},
      {Operation, {"Operation"},
       ItemAttributes({{"returnType", "result"},
                       {"access", "opExportControl", Form::Choice, {}, kAccess},
                       {"concurrency", "concurrency", Form::Choice, {}, kConcurrency},
                       {"precondition", "pre_condition", Form::Semantic},
                       {"specification", "semantics", Form::Semantic},
                       {"postcondition", "post_condition", Form::Semantic},
                       {"exceptions", "exceptions"}}),
       {{"parameters", "Parameters", {Parameter}}, kProperties}, {kMachine}},
      {Parameter, {"Parameter"},
       ItemAttributes({{"in", "in", Form::Flag}, {"type", "type"}, {"default", "initv"}}), {kProperties}, {}},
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
         // A connection states its client in the file. For the other relations the client is the
         // object that holds them.
         auto maps = RelationAttributes(false);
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
      {PropertyOverride, {"Attribute"}, {{"tool", "tool"}, {"name", "name"}, {"value", "value"}}, {}, {}},
  };
  return kindMaps;
}

// Built on first use and then shared, so pointers returned by the two lookups below stay good.
const std::vector<KindMap>& KindMaps() {
  static const std::vector<KindMap> kindMaps = MakeKindMaps();
  return kindMaps;
}

// Null means that no kind stands for this petal type; such an object gets no node and is carried
// over as it was read.
const KindMap* KindMapOfType(std::string_view type) {
  for (const KindMap& kindMap : KindMaps())
    if (std::find(kindMap.types.begin(), kindMap.types.end(), type) != kindMap.types.end()) return &kindMap;
  return nullptr;
}

const KindMap* KindMapOf(Kind kind) {
  for (const KindMap& kindMap : KindMaps())
    if (kindMap.kind == kind) return &kindMap;
  return nullptr;
}

// A value that is not in the table is written as it is.
std::string_view PetalOf(std::span<const Choice> choices, std::string_view value) {
  for (const Choice& choice : choices)
    if (choice.value == value) return choice.petal;
  return value;
}

// None for an unknown spelling, so the caller can leave the field at its initial value.
std::optional<std::string_view> ValueOf(std::span<const Choice> choices, std::string_view petal) {
  for (const Choice& choice : choices)
    if (choice.petal == petal) return choice.value;
  return std::nullopt;
}

// Recognises a view by the ending "View" after at least one other character. The two names listed
// apart do not end that way.
bool IsViewType(std::string_view type) {
  return (type.size() > 4 && type.substr(type.size() - 4) == "View") || type == "AssociationViewNew" ||
         type == "Swimlane";
}

// Tells which items are drawn as a line or as part of one. A new view of such an item gets no name
// pair; it is joined to the views at its ends instead, as far as these are found.
bool IsRelationView(Kind itemKind) {
  return InGroup(itemKind, AnyRelation) || itemKind == Transition || itemKind == Association ||
         itemKind == Role || itemKind == Link || itemKind == Message;
}

// A stub is a unit that says outright that it is not loaded. If is_loaded is missing or TRUE, the
// object holds its content itself.
bool IsPetalUnit(const pt::Node& object) {
  return IsTrue(object.Find("is_unit")) && object.Find("is_loaded") && !IsTrue(object.Find("is_loaded"));
}

// Serials index the kept table, but it has gaps for nodes that no file gave, and nodes made after
// loading may lie beyond its end. Comparing the stored pointer covers the gaps.
const PetalOrigin::Kept* KeptIn(const PetalOrigin& origin, const Node& node) {
  return node.serial() < origin.kept.size() && origin.kept[node.serial()].node == &node ? &origin.kept[node.serial()]
                                                                                      : nullptr;
}

// The model is the file's first Design; a further one is kept as it is.
std::size_t DesignIndex(const pt::Document& document) {
  // Gives the number of objects when there is no Design, so callers must test the index before
  // using it.
  const auto found = std::find_if(document.objects.begin(), document.objects.end(),
                                  [](const pt::Node& object) { return object.type == "Design"; });
  return static_cast<std::size_t>(found - document.objects.begin());
}

// ---- Reading ----

// Texts are views of the mapping tables and of the petal tree, which the arena keeps.
struct PendingRef {
  Node* node;
  std::string_view field;
  std::string_view quidu;
  std::string_view text;
  bool list;
  std::span<const Kind> byName = {};
};

// Turns the loaded petal trees into nodes, in one run per instance. Nodes and containment come
// first, references between nodes second, and what can be derived from resolved references last.
class Mapper {
 public:
  Mapper(Arena& arena, PetalOrigin& origin, std::string modelName)
      : arena_(arena), origin_(origin), modelName_(std::move(modelName)) {}

  void Run() {
    const pt::Document& document = origin_.files.front().document;
    const std::size_t index = DesignIndex(document);
    const pt::Node* design = index < document.objects.size() ? &document.objects[index] : nullptr;
    // The indexes are paused while nodes are created in bulk and must be resumed before
    // ResolveRefs, which looks targets up by uid and by name.
    arena_.pauseNameIndex();
    arena_.pauseUidIndex();
    // Named at once: a later rename re-indexes every node.
    Node& model = arena_.create(arena_.application(), Model, modelName_);
    if (design) MapDesign(*design, model);
    // Runs after the design is mapped, so that a root is made just where the file gave none.
    EnsureRoots(model);
    arena_.resumeUidIndex();
    arena_.resumeNameIndex();
    ResolveRefs();
    // A message's ends come from its link, and a link's second end is itself a reference, so this
    // has to wait until ResolveRefs is done. For a link from A to B, a forward message has sender
    // A and receiver B, and a backward one the reverse.
    for (const MessageLink& link : links_) {
      Node* first = link.link->ref("first").target;
      Node* second = link.link->ref("second").target;
      arena_.set(*link.message, "sender", Ref{link.forward ? first : second, {}});
      arena_.set(*link.message, "receiver", Ref{link.forward ? second : first, {}});
    }
    // Needs resolved suppliers, as it reads the targets of the connection relations.
    DeriveConnections(model);
    if (design)
      if (const pt::Node* properties = design->Find("properties"); properties && properties->kind == PKind::Object)
        MapDefinitions(*properties);
    // From here on a change to a node counts as an edit. Loading must have set its values by now,
    // or a save would take them for changes and rewrite parts of the file.
    arena_.keepStatesFromNow();
    // Sorted for lookups; where an object was mapped twice, the last holds.
    auto& nodeOf = origin_.nodeOf;
    const auto sameObject = [](const auto& a, const auto& b) { return a.first == b.first; };
    std::stable_sort(nodeOf.begin(), nodeOf.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Running unique over the reversed range keeps the last entry of each group. From (a,1) (a,2)
    // (b,3) it keeps (b,3) and (a,2) at the back, and erasing the front leaves (a,2) (b,3), still
    // sorted.
    nodeOf.erase(nodeOf.begin(), std::unique(nodeOf.rbegin(), nodeOf.rend(), sameObject).base());
  }

 private:
  void MapDesign(const pt::Node& design, Node& model) {
    Keep(model, design);
    // The root nodes get these fixed names whatever the file calls them, since EnsureRoots and
    // Emitter look for the two categories by name.
    auto root = [&](std::string_view attribute, Kind kind, std::string_view name) {
      const pt::Node* object = design.Find(attribute);
      if (object && object->kind == PKind::Object) {
        Node& node = Create(model, kind, std::string(name), *object);
        MapUnitOrContent(node, *object);
      }
    };
    root("root_category", Category, "Logical View");
    root("root_usecase_package", Category, "Use Case View");
    root("root_subsystem", Subsystem, "Component View");
    // Processors, devices and the deployment diagram become direct children of the model; the
    // object that holds them in the file gets no node.
    if (const pt::Node* processes = design.Find("process_structure"); processes && processes->kind == PKind::Object)
      MapList(model, *processes, "ProcsNDevs", {Processor, Device, DeploymentDiagram});
  }

  void EnsureRoots(Node& model) {
    // An empty name asks for the kind alone, so a deployment diagram or property holder of
    // whatever name is enough.
    auto ensure = [&](Kind kind, std::string_view name) {
      for (const Node* child : model.children())
        if (child->kind() == kind && (name.empty() || child->name() == name)) return;
      arena_.create(model, kind, std::string(name));
    };
    ensure(Category, "Logical View");
    ensure(Category, "Use Case View");
    ensure(Subsystem, "Component View");
    ensure(DeploymentDiagram, "");
    ensure(DefaultProperties, "");
  }

  // A unit stub stands for its unit's top object when that unit was loaded.
  void MapUnitOrContent(Node& node, const pt::Node& object) {
    // Resolved may switch file_ to the unit's file, and mechanism ids are looked up in that file.
    // Putting the old index back lets the items after the stub be read in their own file again,
    // also when units are nested.
    const std::size_t file = file_;
    MapContent(node, Resolved(node, object));
    file_ = file;
  }

  // Walks the whole tree, because mechanisms lie among the logical models of packages at various
  // depths. Where an id occurs twice, the first one found is kept.
  static void CollectMechanisms(const pt::Node& node, std::unordered_map<std::string, const pt::Node*>& found) {
    if (node.kind == PKind::Object && node.type == "Mechanism" && !node.viewId.empty()) found.emplace(node.viewId, &node);
    for (const pt::Attribute& attribute : node.attributes) CollectMechanisms(attribute.value, found);
    for (const pt::Node& item : node.items) CollectMechanisms(item, found);
  }

  // Mechanisms by view id, in the file being mapped (ids are per file).
  const std::unordered_map<std::string, const pt::Node*>& Mechanisms() {
    // Sized once for the number of files, so references returned earlier stay good when another
    // file's mechanisms are collected.
    if (mechanisms_.size() <= file_) mechanisms_.resize(origin_.files.size());
    auto& found = mechanisms_[file_];
    if (!found) {
      found.emplace();
      for (const pt::Node& object : origin_.files[file_].document.objects) CollectMechanisms(object, *found);
    }
    return *found;
  }

  // Returns the object that holds the content: the unit's top object when the stub's file was
  // loaded, else the object passed in.
  const pt::Node& Resolved(const Node& node, const pt::Node& object) {
    if (!IsPetalUnit(object)) return object;
    const pt::Node* fileName = object.Find("file_name");
    // Starts at 1 because file 0 is the model file, which is no unit. A unit belongs to this stub
    // if the file name, the position of that name in the text and the file containing the stub
    // agree; the name alone would not tell apart two stubs that point to the same file.
    for (std::size_t i = 1; i < origin_.files.size(); ++i) {
      const pt::ModelFile& file = origin_.files[i];
      if (fileName && file.fileName == fileName->text && file.at.line == fileName->at.line &&
          file.at.column == fileName->at.column && !file.document.objects.empty() &&
          &origin_.files[file.owner] == FileOf(object)) {
        // Lets Emit find the unit again, so that it writes the content there and leaves the stub
        // in place.
        origin_.unitOf[&object] = i;
        file_ = i;
        const pt::Node& unit = file.document.objects.front();
        // The stub was tied to the node by Create. The unit's top object is tied to it as well, so
        // both addresses lead to the same node.
        origin_.nodeOf.emplace_back(&unit, &node);
        return unit;
      }
    }
    return object;
  }

  // Finds the file by walking the trees, as a petal object does not know where it belongs. Null if
  // no loaded file contains it.
  const pt::ModelFile* FileOf(const pt::Node& object) const {
    for (const pt::ModelFile& file : origin_.files)
      for (const pt::Node& top : file.document.objects)
        if (Contains(top, &object)) return &file;
    return nullptr;
  }

  // Compares addresses and not contents, since two objects may read alike.
  static bool Contains(const pt::Node& tree, const pt::Node* object) {
    if (&tree == object) return true;
    for (const pt::Attribute& attribute : tree.attributes)
      if (Contains(attribute.value, object)) return true;
    for (const pt::Node& item : tree.items)
      if (Contains(item, object)) return true;
    return false;
  }

  // The object's quid is handed over as the uid, because references in the file name their target
  // by it.
  Node& Create(Node& parent, Kind kind, std::string name, const pt::Node& object) {
    Node& node = arena_.createKeepingUid(parent, kind, std::move(name), std::string(object.FindText("quid")));
    Keep(node, object);
    return node;
  }

  // The table is indexed by serial and grows with gaps; an entry left empty belongs to a node
  // without a petal object.
  void Keep(Node& node, const pt::Node& object) {
    if (origin_.kept.size() <= node.serial()) origin_.kept.resize(node.serial() + 1);
    origin_.kept[node.serial()].node = &node;
    origin_.kept[node.serial()].object = &object;
    origin_.nodeOf.emplace_back(&object, &node);
  }

  // The node's attributes, lists and slots, from the object (or its loaded unit).
  void MapContent(Node& node, const pt::Node& object) {
    // A kind without a table entry has no content to read. The steps below run in a fixed order:
    // attributes, nested objects, lists, then transitions and guards, which need what came before.
    const KindMap* kindMap = KindMapOf(node.kind());
    if (!kindMap) return;
    if (node.kind() == Class)
      if (auto kind = ValueOf(kClassTypes, object.type)) arena_.set(node, "classKind", std::string(*kind));
    for (const AttributeMap& map : kindMap->attributes) ReadAttribute(node, object, map);
    for (const SlotMap& slot : kindMap->slots) {
      const pt::Node* value = object.Find(slot.attribute);
      // Skips an attribute that holds no object or one that this kind of node may not contain.
      if (!value || value->kind != PKind::Object || !CanHold(node.kind(), slot.kind)) continue;
      Node& child = Create(node, slot.kind, ItemName(*value), *value);
      MapContent(child, *value);
    }
    for (const ListMap& list : kindMap->lists) {
      if (list.attribute == "transitions") continue;  // after the states they leave
      if (const pt::Node* value = object.Find(list.attribute)) MapItems(node, *value, list.kinds);
    }
    // Transitions become children of the state they leave, so the states of this machine must
    // already exist.
    if (node.kind() == StateMachine)
      if (const pt::Node* transitions = object.Find("transitions")) MapTransitions(node, *transitions);
    if (node.kind() == Transition) {
      // The file keeps the guard on the transition, while the model keeps it on the event. For a
      // transition without an event an unnamed one is made to carry it; EmitGuard and EmitSlot
      // undo this on saving.
      const std::string_view guard = TextOf(object.Find("condition"));
      if (!guard.empty()) {
        Node* event = nullptr;
        for (Node* child : node.children())
          if (child->kind() == Event) event = child;
        if (!event) event = &arena_.create(node, Event, "");
        arena_.set(*event, "guard", std::string(guard));
      }
    }
  }

  void MapList(Node& parent, const pt::Node& holder, std::string_view attribute, std::vector<Kind> kinds) {
    if (const pt::Node* list = holder.Find(attribute)) MapItems(parent, *list, kinds);
  }

  void MapItems(Node& parent, const pt::Node& list, const std::vector<Kind>& kinds) {
    if (list.kind == PKind::Object) {  // a single relation, as instantiation_relationship
      MapItem(parent, list, kinds);
      return;
    }
    // An attribute that is neither an object nor a list yields no nodes, and EmitList leaves such
    // a value alone.
    if (list.kind != PKind::List) return;
    for (const pt::Node& item : list.items) MapItem(parent, item, kinds);
  }

  // An interaction: the diagram's mechanism holds its objects, their links and the links' messages.
  void MapInteraction(Node& diagram, const pt::Node& item) {
    // Does nothing if the reference is missing or leads to no mechanism in the current file; the
    // diagram then has its views but no objects.
    const pt::Node* reference = item.Find("mechanism_ref");
    if (!reference || reference->kind != PKind::Reference) return;
    const auto& mechanisms = Mechanisms();
    const auto found = mechanisms.find(reference->text);
    if (found == mechanisms.end()) return;
    // Kept for saving, so that EmitMechanism can start from this mechanism rather than make a new
    // one.
    origin_.mechanismOf[&diagram] = found->second;
    const pt::Node* objects = found->second->Find("logical_models");
    if (!objects || objects->kind != PKind::List) return;
    std::vector<std::pair<Node*, const pt::Node*>> mapped;
    for (const pt::Node& object : objects->items) {
      if (object.kind != PKind::Object || object.type != "Object") continue;
      // Objects, links and messages all become direct children of the diagram, although the file
      // nests messages in links and links in objects. Members rebuilds that nesting on saving.
      Node& node = Create(diagram, Object, ItemName(object), object);
      for (const AttributeMap& map : KindMapOf(Object)->attributes) ReadAttribute(node, object, map);
      mapped.emplace_back(&node, &object);
    }
    for (const auto& [node, object] : mapped) {
      const pt::Node* links = object->Find("collaborators");
      if (!links || links->kind != PKind::List) continue;
      for (const pt::Node& link : links->items) {
        if (link.kind != PKind::Object || link.type != "Link") continue;
        Node& linkNode = Create(diagram, Link, ItemName(link), link);
        // The object that holds the link in the file is its first end; the second is read from the
        // supplier attribute.
        arena_.set(linkNode, "first", Ref{node, {}});
        for (const AttributeMap& map : KindMapOf(Link)->attributes) ReadAttribute(linkNode, link, map);
        const pt::Node* messages = link.Find("messages");
        if (!messages || messages->kind != PKind::List) continue;
        for (const pt::Node& message : messages->items) {
          if (message.kind != PKind::Object || message.type != "Message") continue;
          Node& messageNode = Create(diagram, Message, ItemName(message), message);
          for (const AttributeMap& map : KindMapOf(Message)->attributes)
            if (map.field != "operation" || message.FindText("quidu") != "000000000000")
              ReadAttribute(messageNode, message, map);
          // A direction that is missing or unknown counts as forward.
          const bool forward = TextOf(message.Find("dir")) != "ToClientFromSupplier";
          // The ends are set later in Run, once the link's second end is resolved.
          links_.push_back({&messageNode, &linkNode, forward});
          const pt::Node* ordinal = message.Find("ordinal");
          // The ordinal counts from 0 and the model's sequence from 1, so ordinal 0 gives 1.
          // Adding in 64 bits and then capping keeps the largest ordinal from overflowing. A
          // message without an ordinal uses its sequence attribute as it stands.
          const std::int32_t sequence = ordinal ? std::min(std::int64_t{NumberOf(ordinal)} + 1, std::int64_t{INT32_MAX})
                                                : NumberOf(message.Find("sequence"));
          arena_.set(messageNode, "sequence", sequence);
        }
      }
    }
  }

  void MapItem(Node& parent, const pt::Node& item, const std::vector<Kind>& kinds) {
    if (item.kind != PKind::Object) return;
    // Diagrams and views hold views alone, so the table of kinds plays no part here.
    if (IsDiagram(parent.kind()) || IsView(parent.kind())) {
      if (IsViewType(item.type)) MapView(parent, item);
      return;
    }
    const KindMap* kindMap = KindMapOfType(item.type);
    // An item of an unknown type, of a kind this list does not hold or of one the parent cannot
    // contain gets no node. It stays in the file, because EmitList copies items without a node.
    if (!kindMap || std::find(kinds.begin(), kinds.end(), kindMap->kind) == kinds.end() ||
        !CanHold(parent.kind(), kindMap->kind))
      return;
    Node& node = Create(parent, kindMap->kind, Name(*kindMap, item), item);
    // The holder is the client unless the object names another one. A client attribute, as on a
    // connection, is read afterwards and replaces this when references are resolved.
    if (InGroup(kindMap->kind, AnyRelation) && FieldIndex(kindMap->kind, "client"))
      arena_.set(node, "client", Ref{&parent, {}});
    if (kindMap->kind == StateDiagram) arena_.set(node, "activity", item.type == "ActivityDiagram");
    if (kindMap->kind == ScenarioDiagram) {
      // Type 2 is an object diagram and 1 an interaction diagram; Emit turns the number back into
      // the petal type.
      arena_.set(node, "type", item.type == "ObjectDiagram" ? 2 : 1);
      MapInteraction(node, item);
    }
    MapUnitOrContent(node, item);
  }

  // An override's name is that of the property. It is read into the field "name", so the node
  // itself stays unnamed.
  std::string Name(const KindMap& kindMap, const pt::Node& object) const {
    if (kindMap.kind == PropertyOverride) return {};
    return ItemName(object);
  }

  void MapTransitions(Node& machine, const pt::Node& list) {
    if (list.kind != PKind::List) return;
    // Their states are found by uid.
    arena_.resumeUidIndex();
    // Resuming brought in the states made so far. The lookups below work on that index while it is
    // paused again for the nodes still to come.
    arena_.pauseUidIndex();
    for (const pt::Node& item : list.items) {
      if (item.kind != PKind::Object || item.type != "State_Transition") continue;
      Node* source = arena_.findUid(item.FindText("client_quidu"));
      // The source must be a vertex placed directly in this machine. A transition without such a
      // source gets no node and is carried over unchanged on saving.
      if (!source || source->parent() != &machine || !CanHold(source->kind(), Transition)) continue;
      Node& node = Create(*source, Transition, ItemName(item), item);
      MapContent(node, item);
    }
  }

  void MapView(Node& parent, const pt::Node& item) {
    const Kind kind = item.type == "ClassView" ? ClassView : item.type == "NoteView" ? NoteView : ItemView;
    Node& view = arena_.createWithUid(&parent, kind, "", "");
    // Views get no uid; they are told apart in the file by their view id.
    Keep(view, item);
    if (const pt::Node* location = item.Find("location"); location && location->items.size() == 2) {
      arena_.set(view, "x", NumberOf(&location->items[0]));
      arena_.set(view, "y", NumberOf(&location->items[1]));
    }
    // Size, colours and font parts are set just when the file gives them, so a missing one leaves
    // the field at its initial value.
    if (item.Find("width")) arena_.set(view, "w", NumberOf(item.Find("width")));
    if (item.Find("height")) arena_.set(view, "h", NumberOf(item.Find("height")));
    if (const pt::Node* fill = item.Find("fill_color")) SetColor(view, "fill", NumberOf(fill));
    if (const pt::Node* line = item.Find("line_color")) SetColor(view, "line", NumberOf(line));
    if (const pt::Node* font = item.Find("font"); font && font->kind == PKind::Object) {
      if (font->Find("size")) arena_.set(view, "fontSize", NumberOf(font->Find("size")));
      if (font->Find("face")) arena_.set(view, "fontFace", std::string(TextOf(font->Find("face"))));
      arena_.set(view, "bold", IsTrue(font->Find("bold")));
      arena_.set(view, "italic", IsTrue(font->Find("italics")));
      arena_.set(view, "underline", IsTrue(font->Find("underline")));
      arena_.set(view, "strikethrough", IsTrue(font->Find("strike")));
      if (font->Find("color")) SetColor(view, "font", NumberOf(font->Find("color")));
    }
    // Flags are set even when the attribute is missing, which then counts as false.
    if (kind == ItemView) arena_.set(view, "horizontal", IsTrue(item.Find("sync_is_horizontal")));
    if (kind == NoteView) {
      if (item.Find("note_type")) arena_.set(view, "noteType", NumberOf(item.Find("note_type")));
      if (const pt::Node* label = item.Find("label"); label && label->kind == PKind::Object)
        arena_.set(view, "text", std::string(TextOf(label->Find("label"))));
    } else if (kind == ClassView) {
      arena_.set(view, "autoResize", IsTrue(item.Find("autoResize")));
      arena_.set(view, "showOperationSignature", IsTrue(item.Find("ShowOperationSignature")));
      arena_.set(view, "suppressAttributes", IsTrue(item.Find("SuppressAttribute")));
      arena_.set(view, "suppressOperations", IsTrue(item.Find("SuppressOperation")));
      arena_.set(view, "showAllAttributes", IsTrue(item.Find("IncludeAttribute")));
      arena_.set(view, "showAllOperations", IsTrue(item.Find("IncludeOperation")));
    }
    const std::string_view quidu = item.FindText("quidu");
    // A view names its item by uid, by the last of its names, or both. No kinds are given for a
    // lookup by name, so a view without a quidu keeps the name as unresolved text.
    if (!quidu.empty() || item.names.size() > 1)
      pending_.push_back({&view, "item", quidu, item.names.empty() ? std::string_view() : item.names.back(), false});
    // The role views of an association become children of its view, by the same reading as for
    // views on the diagram.
    if (const pt::Node* roles = item.Find("roleview_list"); roles && roles->kind == PKind::List)
      for (const pt::Node& role : roles->items)
        if (role.kind == PKind::Object && IsViewType(role.type)) MapView(view, role);
  }

  // The number holds red in its lowest byte, then green, then blue. 33023, for example, is 255 +
  // 128 * 256 and gives red 255, green 128 and blue 0.
  void SetColor(Node& view, std::string_view prefix, std::int32_t bgr) {
    const std::string name(prefix);
    arena_.set(view, name + "Red", bgr & 0xFF);
    arena_.set(view, name + "Green", (bgr >> 8) & 0xFF);
    arena_.set(view, name + "Blue", (bgr >> 16) & 0xFF);
  }

  void ReadAttribute(Node& node, const pt::Node& object, const AttributeMap& map) {
    const pt::Node* value = object.Find(map.attribute);
    // A missing attribute leaves the field at its initial value. WriteAttribute follows the same
    // rule when it removes an attribute whose field was set back to that value.
    if (!value || !FieldIndex(node.kind(), map.field)) return;
    switch (map.form) {
      case Form::Text: arena_.set(node, map.field, std::string(TextOf(value))); break;
      case Form::Number: arena_.set(node, map.field, NumberOf(value)); break;
      case Form::Flag: arena_.set(node, map.field, IsTrue(value)); break;
      case Form::Cardinality: arena_.set(node, map.field, std::string(TextOf(value))); break;
      case Form::Semantic:
        if (value->kind == PKind::Object) arena_.set(node, map.field, std::string(TextOf(value->Find("PDL"))));
        break;
      case Form::Choice:
        // A spelling that the table does not know leaves the field alone. The field then counts as
        // unchanged, so a save keeps the file's own text.
        if (auto chosen = ValueOf(map.choices, TextOf(value))) {
          const FieldDef& def = Fields(node.kind())[*FieldIndex(node.kind(), map.field)];
          // The chosen text is converted to the field's type. stoi cannot fail here, as the tables
          // used for number fields hold digits.
          if (def.type == FieldType::Bool)
            arena_.set(node, map.field, *chosen == "true");
          else if (def.type == FieldType::Number)
            arena_.set(node, map.field, static_cast<std::int32_t>(std::stoi(std::string(*chosen))));
          else
            arena_.set(node, map.field, std::string(*chosen));
        }
        break;
      case Form::Quidus:
        // Each uid in the list waits as a reference of its own, without a name to fall back on.
        if (value->kind == PKind::List)
          for (const pt::Node& item : value->items) pending_.push_back({&node, map.field, item.text, {}, true});
        break;
      case Form::Reference: {
        // Some fields, such as a class's modules, are lists in the model although the file has one
        // attribute for them. The reference is then added as an entry.
        const bool list = Fields(node.kind())[*FieldIndex(node.kind(), map.field)].type == FieldType::RefList;
        pending_.push_back(
            {&node, map.field, object.FindText(map.quidu), TextOf(value), list, map.byName});
        break;
      }
    }
  }

  // Rose keeps a node connection as a relation of one of the two nodes.
  void DeriveConnections(Node& model) {
    // A node whose object has connected_nodes already got its connections from that list, so
    // nothing is derived for it.
    auto listed = [this](const Node& node) {
      const PetalOrigin::Kept* kept = KeptIn(origin_, node);
      return kept && kept->object->Find("connected_nodes");
    };
    for (Node* node : model.children()) {
      if ((node->kind() != Processor && node->kind() != Device) || listed(*node)) continue;
      for (const Node* relation : node->childrenOf(ConnectionRelation)) {
        Node* other = relation->ref("supplier").target;
        if (!other || other == node || (other->kind() != Processor && other->kind() != Device)) continue;
        // Adds a connection once, even if both nodes hold a relation to each other or one holds
        // two.
        auto connect = [this](Node& from, Node& to) {
          const RefList& now = from.refs("connections");
          if (std::find(now.begin(), now.end(), &to) == now.end()) arena_.addRef(from, "connections", to);
        };
        connect(*node, *other);
        // If processor P holds a relation to device D and neither has a list of its own, P gets D
        // and D gets P. Had D a list, P alone would gain an entry.
        if (!listed(*other)) connect(*other, *node);
      }
    }
  }

  // Default property sets: (object Attribute tool T name "default__<Class>" value (list Attribute_Set ...)).
  void MapDefinitions(const pt::Node& properties) {
    const pt::Node* sets = properties.Find("attributes");
    if (!sets || sets->kind != PKind::List) return;
    // Definitions of all the sets go into one holder and carry their class as a field, so the
    // nesting of sets is flattened.
    Node& holder = arena_.defaultProperties();
    for (const pt::Node& set : sets->items) {
      const std::string_view name = TextOf(set.Find("name"));
      const pt::Node* entries = set.Find("value");
      // Sets without the prefix are no defaults and get no nodes; they remain in the petal tree
      // that a save copies.
      if (name.rfind("default__", 0) != 0 || !entries || entries->kind != PKind::List) continue;
      for (const pt::Node& entry : entries->items) {
        if (entry.kind != PKind::Object) continue;
        Node& definition = arena_.createWithUid(&holder, PropertyDefinition, "", "");
        // The prefix "default__" is nine characters long, so "default__Class" leaves "Class".
        arena_.set(definition, "class", std::string(name.substr(9)));
        arena_.set(definition, "tool", std::string(TextOf(entry.Find("tool"))));
        arena_.set(definition, "name", std::string(TextOf(entry.Find("name"))));
        arena_.set(definition, "value", std::string(TextOf(entry.Find("value"))));
        arena_.set(definition, "set", std::string(TextOf(entry.Find("set"))));
        arena_.set(definition, "type", std::string(TextOf(entry.Find("type"))));
      }
    }
  }

  // A qualified name writes a name's own "::" as "\:\:".
  static std::string Unescaped(std::string text) {
    // Erases the backslash and searches on from the same spot, where the colon now stands, so both
    // halves of an escaped "\:\:" are handled.
    for (std::size_t at = 0; (at = text.find("\\:", at)) != std::string::npos;) text.erase(at, 1);
    return text;
  }

  // The uid decides when there is one. The name is looked up just for a reference without a uid
  // whose table entry lists kinds to search; a uid that leads nowhere is not replaced by a guess
  // from the name.
  void ResolveRefs() {
    for (const PendingRef& pending : pending_) {
      Node* target = pending.quidu.empty() ? nullptr : arena_.findUid(pending.quidu);
      if (!target && pending.quidu.empty() && !pending.text.empty() && !pending.byName.empty())
        target = arena_.resolve(Unescaped(std::string(pending.text)), pending.byName);
      if (pending.list) {
        // An unresolved entry is left out of a list field, which has no place for text.
        if (target) arena_.addRef(*pending.node, pending.field, *target);
      } else {
        // An unresolved reference keeps the file's text, so the model can still show the name.
        arena_.set(*pending.node, pending.field, target ? Ref{target, {}} : Ref{nullptr, std::string(pending.text)});
      }
    }
  }

  struct MessageLink {
    Node* message;
    Node* link;
    bool forward;  // from the link's object to its supplier
  };

  Arena& arena_;
  PetalOrigin& origin_;
  std::string modelName_;
  std::vector<PendingRef> pending_;
  // By file index; an empty optional means that the file's mechanisms were not collected yet.
  std::vector<std::optional<std::unordered_map<std::string, const pt::Node*>>> mechanisms_;
  // Index of the file whose objects are being mapped at the moment. MapUnitOrContent saves and
  // restores it.
  std::size_t file_ = 0;
  std::vector<MessageLink> links_;
};

// ---- Writing ----

std::string_view FreshViewType(Kind itemKind) {
  switch (itemKind) {
    case Class: return "ClassView";
    case UseCase: return "UseCaseView";
    case Category: return "CategoryView";
    case Module: return "ModView";
    case Subsystem: return "SubSysView";
    case Processor: return "ProcessorView";
    case Device: return "DeviceView";
    case State: return "StateView";
    case Activity: return "ActivityStateView";
    case Decision: return "DecisionView";
    case SyncItem: return "SynchronizationView";
    case SwimLane: return "Swimlane";
    case Transition: return "TransView";
    case InheritRelation: return "InheritView";
    case RealizeRelation: return "RealizeView";
    case ClassDependency: return "UsesView";
    case CategoryDependency: return "ImportView";
    case ModuleVisibilityRelationship: return "ModVisView";
    case ConnectionRelation: return "ConnectionView";
    case Association: return "AssociationViewNew";
    case Role: return "RoleView";
    case Object: return "ObjectView";
    case Link: return "LinkView";
    case Message: return "MessView";
    default: return "ItemView";
  }
}

// Builds the petal text of a model. Unchanged content is copied from the origin's trees and new
// content is made from the table. An instance is good for one Run, as it gathers unit contents,
// view ids and name counters on the way.
class Emitter {
 public:
  explicit Emitter(const Arena& arena) : arena_(arena), origin_(arena.petalOrigin()) {
    // Counts on a copy, because saving must not change the origin; a second save of the same model
    // therefore gives out the same new ids.
    if (origin_) nextViewId_ = origin_->nextViewId;
  }

  std::vector<PetalFile> Run() {
    std::vector<PetalFile> files;
    const Node& model = *arena_.model();
    if (origin_) {
      units_.resize(origin_->files.size());
      // A copy of the document is edited. The loaded one must stay as it is, since the origin
      // finds nodes by the addresses of its objects.
      pt::Document document = origin_->files.front().document;
      // Puts the new design in the place of the old one; further objects in the file stay as they
      // were.
      if (const std::size_t i = DesignIndex(document); i < document.objects.size())
        document.objects[i] = EmitDesign(model, &origin_->files.front().document.objects[i]);
      files.push_back({origin_->files.front().path.string(), pt::Write(document)});
      for (std::size_t i = 1; i < origin_->files.size(); ++i) {
        pt::Document unit = origin_->files[i].document;
        // Emitting the design fills units_ as it meets the stubs, so this loop must come after it.
        // A unit that was not met is written as it was loaded.
        if (units_[i] && !unit.objects.empty()) unit.objects.front() = *units_[i];
        files.push_back({origin_->files[i].path.string(), pt::Write(unit)});
      }
      return files;
    }
    // A model that came from no file gets a header of its own, and its single result has an empty
    // path.
    pt::Document document;
    document.header = NewObject("Petal");
    document.header.attributes = {{"version", Num(50)},
                                  {"_written", Str("Rose " + arena_.version())},
                                  {"charSet", Num(0)}};
    document.version = 50;
    document.crlf = true;
    document.objects.push_back(EmitDesign(model, nullptr));
    files.push_back({{}, pt::Write(document)});
    return files;
  }

 private:
  const PetalOrigin::Kept* KeptOf(const Node& node) const {
    if (!origin_) return nullptr;
    return KeptIn(*origin_, node);
  }

  pt::Node EmitDesign(const Node& model, const pt::Node* original) {
    pt::Node design = original ? *original : NewObject("Design", {"Logical View"});
    if (!original) design.attributes = {{"is_unit", Word(true)}, {"is_loaded", Word(true)}};
    // Emits one root package. When the loaded file had no such root and the node is an empty one
    // that loading added, nothing is written, so a plain load and save does not add packages.
    auto root = [&](std::string_view attribute, const Node* node) {
      if (!node) return;
      if (!FindMutable(design, attribute) && !KeptOf(*node) && node->children().empty() && original) return;
      SetAttribute(design, attribute, Emit(*node));
    };
    const Node* logical = nullptr;
    const Node* useCases = nullptr;
    const Node* components = nullptr;
    // Takes the first child that fits each root. Component views are matched by kind alone, the
    // two categories by name as well.
    for (const Node* child : model.children()) {
      if (child->kind() == Category && !logical && child->name() == "Logical View") logical = child;
      if (child->kind() == Category && !useCases && child->name() == "Use Case View") useCases = child;
      if (child->kind() == Subsystem && !components) components = child;
    }
    root("root_usecase_package", useCases);
    root("root_category", logical);
    root("root_subsystem", components);
    pt::Node* processes = FindMutable(design, "process_structure");
    if (!processes) {
      SetAttribute(design, "process_structure", NewObject("Processes"));
      // SetAttribute may move the attributes in memory, so the pointer is looked up again after
      // it.
      processes = FindMutable(design, "process_structure");
    }
    EmitList(model, *processes, original ? original->Find("process_structure") : nullptr,
             {"ProcsNDevs", "", {Processor, Device, DeploymentDiagram}});
    // For a loaded model the property sets in the copied design are kept as they are; they are
    // built from nodes just for a model without a file.
    if (!original) {
      SetAttribute(design, "properties", NewObject("Properties"));
      EmitDefinitions(model, *FindMutable(design, "properties"));
    }
    return design;
  }

  // Property definitions of a model no file gave: one default set per class name and tool.
  void EmitDefinitions(const Node& model, pt::Node& properties) {
    pt::Node sets = List("Attribute_Set");
    for (const Node* holder : model.childrenOf(DefaultProperties))
      for (const Node* definition : holder->childrenOf(PropertyDefinition)) {
        pt::Node attribute = NewObject("Attribute");
        attribute.attributes = {{"tool", Str(definition->text("tool"))},
                                {"name", Str("default__" + definition->text("class"))},
                                {"value", List("Attribute_Set")}};
        pt::Node entry = NewObject("Attribute");
        entry.attributes = {{"tool", Str(definition->text("tool"))},
                            {"name", Str(definition->text("name"))},
                            {"value", Str(definition->text("value"))}};
        // Set and type are written just when they are filled in.
        if (!definition->text("set").empty()) entry.attributes.push_back({"set", Str(definition->text("set"))});
        if (!definition->text("type").empty()) entry.attributes.push_back({"type", Str(definition->text("type"))});
        attribute.attributes.back().value.items.push_back(std::move(entry));
        sets.items.push_back(std::move(attribute));
      }
    if (!sets.items.empty()) properties.attributes.push_back({"attributes", std::move(sets)});
  }

  // Writes one node and, through its slots and lists, everything below it. It starts from a copy
  // of the loaded object, so attributes that the table does not know survive, and then overwrites
  // what differs from the loaded state.
  pt::Node Emit(const Node& node) {
    if (IsView(node.kind())) return EmitView(node);
    const PetalOrigin::Kept* kept = KeptOf(node);
    const KindMap* kindMap = KindMapOf(node.kind());
    // A kind without a table entry is copied as loaded, or written as a bare object with its name.
    if (!kindMap) return kept ? *kept->object : NewObject(std::string(KindText(node.kind())), {node.name()});
    // A loaded unit: its content goes to its own file, the stub stays.
    const pt::Node* source = kept ? kept->object : nullptr;
    // Zero stands for no unit, which is possible because index 0 is the model file.
    std::size_t unit = 0;
    if (kept && origin_) {
      const auto found = origin_->unitOf.find(kept->object);
      if (found != origin_->unitOf.end()) {
        unit = found->second;
        // The stub has no content, so the unit's top object is the one to copy and to compare
        // lists with.
        source = &origin_->files[unit].document.objects.front();
      }
    }
    pt::Node object = source ? *source : Fresh(node, *kindMap);
    if (node.kind() == Class) {
      const std::string_view type = PetalOf(kClassTypes, node.text("classKind"));
      // The type is changed just when the class kind was edited, so a petal type without a
      // matching kind is not lost.
      if (!kept || kept->field(*FieldIndex(Class, "classKind")) != node.field("classKind")) object.type = type;
    }
    // Compares with the loaded name, in which "$UNNAMED$" names already read as empty. An item
    // left unnamed thus keeps the number that its file gave it.
    if (kept && kept->name() != node.name()) {
      if (object.names.empty())
        object.names.push_back(node.name());
      else
        object.names.back() = node.name().empty() ? "$UNNAMED$" + std::to_string(unnamed_++) : node.name();
      if (node.kind() == Role && !node.name().empty()) SetAttribute(object, "label", Str(node.name()));
    }
    if (HasUid(node.kind()) && !node.uid().empty() && (!kept || kept->uid() != node.uid())) SetQuid(object, node.uid());
    for (const AttributeMap& map : kindMap->attributes) WriteAttribute(node, kept, map, object);
    for (const SlotMap& slot : kindMap->slots) EmitSlot(node, slot, object, source);
    // Done before the lists, because a new diagram, emitted as part of a list, needs the id of its
    // mechanism for mechanism_ref.
    std::vector<pt::Node> mechanisms;
    for (const Node* diagram : node.childrenOf(ScenarioDiagram)) mechanisms.push_back(EmitMechanism(*diagram));
    for (const ListMap& list : kindMap->lists) EmitList(node, object, source, list);
    // Done after the lists, because EmitList rebuilds logical_models from the original items and
    // would bring back the old mechanisms.
    PlaceMechanisms(object, std::move(mechanisms));
    if (node.kind() == Message) EmitDirection(node, kept, object);
    // A loaded diagram has its reference in the copied object; a new one is pointed at the
    // mechanism made above.
    if (node.kind() == ScenarioDiagram && !kept)
      if (const auto id = mechanismId_.find(&node); id != mechanismId_.end())
        object.attributes.push_back({"mechanism_ref", ViewRef(id->second)});
    if (node.kind() == Transition) {
      EmitGuard(node, kept, object);
      // A new transition names the state it leaves. MapTransitions finds the source by
      // client_quidu and would skip the transition without it.
      if (!kept && node.parent()) {
        object.attributes.push_back({"client", Str(node.parent()->qualifiedName())});
        object.attributes.push_back({"client_quidu", Str(node.parent()->uid())});
      }
    }
    if (node.kind() == StateDiagram && (!kept || kept->field(*FieldIndex(StateDiagram, "activity")) != node.field("activity")))
      object.type = node.flag("activity") ? "ActivityDiagram" : "State_Diagram";
    if (node.kind() == ScenarioDiagram && (!kept || kept->field(*FieldIndex(ScenarioDiagram, "type")) != node.field("type")))
      object.type = node.number("type") == 2 ? "ObjectDiagram" : "InteractionDiagram";
    if (unit) {
      // The finished content is set aside for Run to write to the unit's own file, while the
      // parent gets the stub exactly as it was loaded.
      units_[unit] = std::move(object);
      return *kept->object;
    }
    return object;
  }

  pt::Node EmitMechanism(const Node& diagram) {
    const pt::Node* original = nullptr;
    if (origin_)
      if (const auto found = origin_->mechanismOf.find(&diagram); found != origin_->mechanismOf.end())
        original = found->second;
    pt::Node mechanism = original ? *original : NewObject("Mechanism");
    if (!original) {
      // The id is remembered by diagram, so that Emit can write a matching mechanism_ref when it
      // reaches the diagram.
      mechanism.viewId = NewViewId();
      mechanismId_[&diagram] = mechanism.viewId;
    }
    // Emitting the objects brings their links along, and the links their messages, so the whole
    // interaction is written here.
    EmitList(diagram, mechanism, original, {"logical_models", "unit_reference_list", {Object}});
    return mechanism;
  }

  // Each mechanism replaces the one it came from, or joins the owner's logical models.
  static void PlaceMechanisms(pt::Node& object, std::vector<pt::Node> mechanisms) {
    if (mechanisms.empty()) return;
    pt::Node* models = FindMutable(object, "logical_models");
    if (!models) {
      SetAttribute(object, "logical_models", List("unit_reference_list"));
      models = FindMutable(object, "logical_models");
    }
    for (pt::Node& mechanism : mechanisms) {
      // Copied and new mechanisms both have a view id, and that id decides which item is replaced.
      auto same = std::find_if(models->items.begin(), models->items.end(), [&](const pt::Node& item) {
        return item.type == "Mechanism" && item.viewId == mechanism.viewId;
      });
      if (same != models->items.end())
        *same = std::move(mechanism);
      else
        models->items.push_back(std::move(mechanism));
    }
  }

  void EmitDirection(const Node& message, const PetalOrigin::Kept* kept, pt::Node& object) {
    // For a new message everything counts as changed, so direction and sequence are written in
    // full.
    auto changed = [&](std::string_view field) {
      return !kept || kept->field(*FieldIndex(Message, field)) != message.field(field);
    };
    if (changed("sender") || changed("receiver")) {
      const Node* link = LinkOf(message);
      // The direction is relative to the object that holds the link in the file: the link's first
      // end, or for a message without a link the object that HolderOf picks.
      const Node* holder = link ? link->ref("first").target : HolderOf(message);
      // Forward means that the holder sends. For a link held by A, a message from B to A is
      // written as "ToClientFromSupplier".
      const bool forward = !holder || holder == message.ref("sender").target;
      SetAttribute(object, "dir", Str(forward ? "FromClientToSupplier" : "ToClientFromSupplier"));
    }
    if (changed("sequence")) {
      SetAttribute(object, "sequence", Str(std::to_string(message.number("sequence"))));
      // Reverses the step made on loading: sequence 1 is written as ordinal 0. The subtraction is
      // done in 64 bits so that the smallest sequence cannot overflow.
      SetAttribute(object, "ordinal", Num(std::int64_t{message.number("sequence")} - 1));
    }
  }

  static void SetQuid(pt::Node& object, const std::string& uid) {
    if (pt::Node* quid = FindMutable(object, "quid")) {
      quid->text = uid;
      return;
    }
    // A new quid becomes the first attribute of the object.
    object.attributes.insert(object.attributes.begin(), {"quid", Str(uid)});
  }

  // Makes the object for a node that no file gave. Fields, lists and slots are left to Emit, which
  // treats the node as wholly changed.
  pt::Node Fresh(const Node& node, const KindMap& kindMap) {
    std::string type(kindMap.types.front());
    if (IsDiagram(node.kind())) {
      pt::Node diagram = NewObject(type, {node.name()});
      // A class diagram under the use case view is written with the other of its two petal types;
      // both are read as the same kind.
      if (node.kind() == ClassDiagram && node.ancestor(Category) && InUseCaseView(node)) diagram.type = "UseCaseDiagram";
      diagram.attributes = {{"quid", Str(node.uid())}, {"title", Str(node.name())}, {"zoom", Num(100)},
                            {"max_height", Num(28350)}, {"max_width", Num(21600)}, {"origin_x", Num(0)},
                            {"origin_y", Num(0)}};
      return diagram;
    }
    if (node.kind() == PropertyOverride) return NewObject(type);
    // An unnamed item gets a numbered placeholder, which ItemName turns back into an empty name on
    // loading.
    std::vector<std::string> names = {node.name().empty() ? "$UNNAMED$" + std::to_string(unnamed_++) : node.name()};
    if (node.kind() == Module) names = {node.name(), "NotAModuleType", "NotAModulePart"};
    // Relations and transitions are written without a name in the object's head.
    if (InGroup(node.kind(), AnyRelation) || node.kind() == Transition) names.clear();
    // An unnamed event gets an empty name instead of the numbered placeholder.
    if (node.kind() == Event && node.name().empty()) names = {""};
    pt::Node object = NewObject(type, std::move(names));
    if (node.kind() == Role && !node.name().empty()) object.attributes.push_back({"label", Str(node.name())});
    return object;
  }

  // Climbs to the category directly under the model and judges by its name, so the depth of
  // nesting does not matter.
  static bool InUseCaseView(const Node& node) {
    for (const Node* at = &node; at; at = at->parent())
      if (at->kind() == Category && at->parent() && at->parent()->kind() == Model) return at->name() == "Use Case View";
    return false;
  }

  // Writes one field into the copied object. `kept` is null for a new node, whose fields are then
  // compared with their initial values alone.
  void WriteAttribute(const Node& node, const PetalOrigin::Kept* kept, const AttributeMap& map, pt::Node& object) {
    const auto index = FieldIndex(node.kind(), map.field);
    if (!index) return;
    const FieldValue& value = node.fieldAt(*index);
    // An unchanged field leaves the attribute untouched, including spellings that the model could
    // not represent, such as an unknown choice.
    if (kept && kept->field(*index) == value) return;
    const FieldDef& def = Fields(node.kind())[*index];
    // A field at its initial value is written by leaving the attribute out, since a missing
    // attribute is read back as that value.
    const bool initial = value == InitialValue(def);
    // What Rose writes beside a reference: the quidu after the name.
    auto eraseReference = [&] {
      RemoveAttribute(object, map.attribute);
      if (!map.quidu.empty()) RemoveAttribute(object, map.quidu);
    };
    switch (map.form) {
      case Form::Text:
      case Form::Number:
        if (initial) return RemoveAttribute(object, map.attribute);
        if (map.form == Form::Number) return SetAttribute(object, map.attribute, Num(std::get<std::int32_t>(value)));
        return SetAttribute(object, map.attribute, Str(std::get<std::string>(value)));
      case Form::Flag:
        if (initial) return RemoveAttribute(object, map.attribute);
        return SetAttribute(object, map.attribute, Word(std::get<bool>(value)));
      case Form::Cardinality:
        if (initial) return RemoveAttribute(object, map.attribute);
        return SetAttribute(object, map.attribute, Value("cardinality", std::get<std::string>(value)));
      case Form::Semantic: {
        if (initial) return RemoveAttribute(object, map.attribute);
        pt::Node info = NewObject("Semantic_Info");
        info.attributes.push_back({"PDL", Str(std::get<std::string>(value))});
        return SetAttribute(object, map.attribute, std::move(info));
      }
      case Form::Choice: {
        if (initial) return RemoveAttribute(object, map.attribute);
        // Brings the value into the spelling of the table: a flag as "true" or "false", a number
        // in digits. A persistent class thus goes from true to "true" to "Persistent".
        const std::string text = def.type == FieldType::Bool     ? (std::get<bool>(value) ? "true" : "false")
                                 : def.type == FieldType::Number ? std::to_string(std::get<std::int32_t>(value))
                                                                 : std::get<std::string>(value);
        return SetAttribute(object, map.attribute, Str(std::string(PetalOf(map.choices, text))));
      }
      case Form::Quidus: {
        if (initial) return RemoveAttribute(object, map.attribute);
        pt::Node list = List("quidu_list");
        // The list holds uids, so a target must have one to be found again on loading.
        for (const Node* target : std::get<RefList>(value)) list.items.push_back(Str(target->uid()));
        return SetAttribute(object, map.attribute, std::move(list));
      }
      case Form::Reference: {
        // Both attributes go first, so a cleared reference leaves neither behind, and a changed
        // one is written as a fresh pair with the quidu right after the name.
        eraseReference();
        const Node* target = nullptr;
        std::string text;
        if (def.type == FieldType::RefList) {
          const RefList& list = std::get<RefList>(value);
          // One attribute holds one name, so a list field is represented by its first entry.
          if (!list.empty()) target = list.front();
        } else {
          target = std::get<Ref>(value).target;
          text = std::get<Ref>(value).text;
        }
        if (!target && text.empty()) return;
        object.attributes.push_back({std::string(map.attribute), Str(target ? target->qualifiedName() : text)});
        // An unresolved reference is written as its text without a quidu, and the old uid does not
        // stay beside a name it no longer fits.
        if (target && !map.quidu.empty()) object.attributes.push_back({std::string(map.quidu), Str(target->uid())});
        return;
      }
    }
  }

  void EmitGuard(const Node& node, const PetalOrigin::Kept* kept, pt::Node& object) {
    std::string guard;
    // The last event child counts, the same one that MapContent uses for the guard.
    for (const Node* child : node.childrenOf(Event)) guard = child->text("guard");
    const std::string_view loaded = kept ? TextOf(kept->object->Find("condition")) : std::string_view();
    // Compares with the text in the file rather than with a field, as the guard's place in the
    // model is not its place in the file.
    if (guard == loaded) return;
    if (guard.empty())
      RemoveAttribute(object, "condition");
    else
      SetAttribute(object, "condition", Str(guard));
  }

  // True if the loaded object became a node. If that node is no longer a child, it was removed and
  // the object may go; an object that was not mapped has to stay.
  bool Mapped(const pt::Node* original) const { return original && origin_ && origin_->NodeOf(original); }

  void EmitSlot(const Node& node, const SlotMap& slot, pt::Node& object, const pt::Node* source) {
    const Node* child = nullptr;
    // Of several children of the kind the last is written, since the attribute holds one object.
    for (const Node* candidate : node.childrenOf(slot.kind)) child = candidate;
    if (child) {
      // An event that only carries a guard has no object of its own.
      if (slot.kind == Event && child->name().empty() && child->text("arguments").empty() && !KeptOf(*child)) return;
      SetAttribute(object, slot.attribute, Emit(*child));
    } else if (source && Mapped(source->Find(slot.attribute))) {
      // Reached when the node has no such child now but the file gave one that was mapped, so the
      // child was removed after loading.
      RemoveAttribute(object, slot.attribute);
    }
  }

  // The first link that joins a message's objects, either way.
  static const Node* LinkOf(const Node& message) {
    const Node* sender = message.ref("sender").target;
    const Node* receiver = message.ref("receiver").target;
    for (const Node* link : message.parent()->childrenOf(Link)) {
      const Node* first = link->ref("first").target;
      const Node* second = link->ref("second").target;
      if ((first == sender && second == receiver) || (first == receiver && second == sender)) return link;
    }
    return nullptr;
  }

  // A file keeps messages only on links. A message whose objects no link joins travels on an
  // unnamed link that the first of its objects on the diagram holds.
  static const Node* HolderOf(const Node& message) {
    const Node* sender = message.ref("sender").target;
    const Node* receiver = message.ref("receiver").target;
    for (const Node* object : message.parent()->childrenOf(Object))
      if (object == sender || object == receiver) return object;
    return nullptr;
  }

  // Groups the messages that no link carries into new links, one for each partner of this object.
  // With A first on the diagram and no links, the messages A to B, A to C and B to A give A a link
  // to B with the first and third message and a link to C with the second.
  std::vector<pt::Node> ImplicitLinks(const Node& object) {
    std::vector<pt::Node> links;
    // Keeps the partners in the order of their first message. The map is ordered by address, and
    // walking it would make the output vary from run to run.
    std::vector<const Node*> partners;
    std::map<const Node*, std::vector<const Node*>> messages;
    for (const Node* message : MessagesBySequence(*object.parent())) {
      const Node* sender = message->ref("sender").target;
      const Node* receiver = message->ref("receiver").target;
      // A message with a missing end has no partner to link to, and one that belongs to another
      // holder is written when that object's turn comes.
      if (!sender || !receiver || LinkOf(*message) || HolderOf(*message) != &object) continue;
      // For a message that an object sends to itself, the partner is the object itself.
      const Node* partner = sender == &object ? receiver : sender;
      if (!messages.contains(partner)) partners.push_back(partner);
      messages[partner].push_back(message);
    }
    for (const Node* partner : partners) {
      pt::Node link = NewObject("Link", {"$UNNAMED$" + std::to_string(unnamed_++)});
      link.attributes.push_back({"supplier", Str(partner->qualifiedName())});
      link.attributes.push_back({"quidu", Str(partner->uid())});
      pt::Node list = List("Messages");
      for (const Node* message : messages[partner]) list.items.push_back(Emit(*message));
      link.attributes.push_back({"messages", std::move(list)});
      links.push_back(std::move(link));
    }
    return links;
  }

  // The members of a list as the model holds them now.
  std::vector<const Node*> Members(const Node& node, const ListMap& list) const {
    std::vector<const Node*> members;
    auto add = [&](const Node& owner) {
      for (const Node* child : owner.children())
        if (std::find(list.kinds.begin(), list.kinds.end(), child->kind()) != list.kinds.end())
          members.push_back(child);
    };
    if (list.attribute == "transitions") {
      // The machine's list collects transitions from its vertices, which own them in the model.
      for (const Node* vertex : node.children())
        if (InGroup(vertex->kind(), AnyVertex)) add(*vertex);
    } else if (node.kind() == Object && list.attribute == "collaborators") {
      if (node.parent()->kind() == ScenarioDiagram)
        for (const Node* link : node.parent()->childrenOf(Link))
          if (link->ref("first").target == &node) members.push_back(link);
    } else if (node.kind() == Link && list.attribute == "messages") {
      for (const Node* message : node.parent()->childrenOf(Message))
        if (LinkOf(*message) == &node) members.push_back(message);
    } else {
      add(node);
    }
    return members;
  }

  // Kept items stay in place, items of removed nodes go, new members follow.
  // `source` is the object that `object` was copied from, whose items the origin knows.
  void EmitList(const Node& node, pt::Node& object, const pt::Node* source, const ListMap& list) {
    // If the file has A, X and B, where X has no node, and the user removed B and added C, the
    // result is A, X, C.
    const std::vector<const Node*> members = Members(node, list);
    std::vector<pt::Node> implicit;
    if (node.kind() == Object && list.attribute == "collaborators" && node.parent()->kind() == ScenarioDiagram)
      implicit = ImplicitLinks(node);
    const pt::Node* original = source ? source->Find(list.attribute) : nullptr;
    pt::Node* current = FindMutable(object, list.attribute);
    if (list.listType.empty() && list.attribute != "ProcsNDevs") {
      // A single object (instantiation_relationship).
      if (!members.empty()) SetAttribute(object, list.attribute, Emit(*members.front()));
      else if (Mapped(original)) RemoveAttribute(object, list.attribute);
      return;
    }
    if (!current) {
      // A list that the file did not have is not added empty. A new object is the exception when
      // the table marks the list as written in all cases.
      if (members.empty() && implicit.empty() && (source || !list.always)) return;
      SetAttribute(object, list.attribute, List(std::string(list.listType)));
      current = FindMutable(object, list.attribute);
    }
    // An attribute that is no list in the file is left as it was copied.
    if (current->kind != PKind::List) return;
    std::unordered_set<const Node*> wanted(members.begin(), members.end());
    std::unordered_set<const Node*> done;
    std::vector<pt::Node> items;
    const bool kept = original && original->kind == PKind::List;
    // Walks the original items and not the copies, because the origin knows objects by address and
    // would not recognise a copy.
    for (const pt::Node& item : kept ? original->items : current->items) {
      const Node* mapped = origin_ ? origin_->NodeOf(&item) : nullptr;
      // No node stands for this item, so it is passed through unchanged.
      if (!mapped) {
        items.push_back(item);
      } else if (wanted.contains(mapped) && !done.contains(mapped)) {
        // Marks the node as written, so that two items that led to the same node give one item,
        // and the loop below does not add it again.
        done.insert(mapped);
        items.push_back(Emit(*mapped));
      }
    }
    for (const Node* member : members)
      if (!done.contains(member)) items.push_back(Emit(*member));
    for (pt::Node& link : implicit) items.push_back(std::move(link));
    // Runs when the list is complete, because a relation's view needs the ids of the views at its
    // ends, wherever these stand in the list.
    if (IsDiagram(node.kind())) LinkViews(items);
    // `current` points into `object`, and it is still good here because the work since then has
    // added no attribute to `object`.
    current->items = std::move(items);
  }

  pt::Node EmitView(const Node& view) {
    const PetalOrigin::Kept* kept = KeptOf(view);
    const Node* item = view.ref("item").target;
    pt::Node object;
    if (kept) {
      object = *kept->object;
    } else {
      // A view without an item has no kind to go by. A note gets its own type in the next line,
      // and another view falls back to "ItemView".
      const Kind itemKind = item ? item->kind() : NoteView;
      object = NewObject(view.kind() == NoteView ? "NoteView" : std::string(FreshViewType(itemKind)));
      // The name pair is the item's type and its qualified name; MapView reads the last of them as
      // the name of the item.
      if (item && !IsRelationView(itemKind)) object.names = {std::string(KindText(itemKind)), item->qualifiedName()};
      if (item && itemKind == Class) object.names.front() = "Class";
      if (item && itemKind == Category) object.names.front() = "Class_Category";
      object.viewId = NewViewId();
      if (item) object.attributes.push_back({"quidu", Str(item->uid())});
    }
    // A new view counts as changed in each field, so its values are written in full. A loaded view
    // keeps the attributes that were not edited.
    auto changed = [&](std::string_view field) {
      return !kept || kept->field(*FieldIndex(view.kind(), field)) != view.field(field);
    };
    // The location holds both coordinates, so a change in one writes the pair.
    if (changed("x") || changed("y")) SetAttribute(object, "location", Point(view.number("x"), view.number("y")));
    if (changed("w")) SetAttribute(object, "width", Num(view.number("w")));
    if (changed("h")) SetAttribute(object, "height", Num(view.number("h")));
    // Puts the three parts back together as SetColor took them apart: red 255, green 128 and blue
    // 0 give 33023.
    auto color = [&](std::string_view prefix) {
      const std::string name(prefix);
      return view.number(name + "Red") | (view.number(name + "Green") << 8) | (view.number(name + "Blue") << 16);
    };
    if (changed("fillRed") || changed("fillGreen") || changed("fillBlue"))
      SetAttribute(object, "fill_color", Num(color("fill")));
    if (changed("lineRed") || changed("lineGreen") || changed("lineBlue"))
      SetAttribute(object, "line_color", Num(color("line")));
    // Comes after the fill colour and writes the same attribute, so it has the last word when both
    // changed.
    if (changed("transparent") && view.flag("transparent")) SetAttribute(object, "fill_color", Num(16777215));
    const bool fontChanged = changed("fontSize") || changed("fontFace") || changed("bold") || changed("italic") ||
                             changed("underline") || changed("strikethrough") || changed("fontRed") ||
                             changed("fontGreen") || changed("fontBlue");
    if (fontChanged) {
      // The font is one nested object and is rebuilt as a whole from the view's fields, even if a
      // single part of it changed.
      pt::Node font = NewObject("Font");
      font.attributes = {{"size", Num(view.number("fontSize"))},   {"face", Str(view.text("fontFace"))},
                         {"bold", Word(view.flag("bold"))},         {"italics", Word(view.flag("italic"))},
                         {"underline", Word(view.flag("underline"))}, {"strike", Word(view.flag("strikethrough"))},
                         {"color", Num(color("font"))},             {"default_color", Word(color("font") == 0)}};
      SetAttribute(object, "font", std::move(font));
    }
    if (view.kind() == NoteView && changed("text")) {
      // The label is replaced as a whole. The line count is one more than the number of line
      // breaks, so a text with one break has 2 lines.
      pt::Node label = NewObject("ItemLabel");
      label.attributes = {{"location", Point(view.number("x"), view.number("y"))},
                          {"nlines", Num(1 + std::count(view.text("text").begin(), view.text("text").end(), '\n'))},
                          {"max_width", Num(view.number("w"))},
                          {"label", Str(view.text("text"))}};
      SetAttribute(object, "label", std::move(label));
    }
    if (view.kind() == ItemView && changed("horizontal"))
      SetAttribute(object, "sync_is_horizontal", Word(view.flag("horizontal")));
    if (view.kind() == NoteView && changed("noteType")) SetAttribute(object, "note_type", Num(view.number("noteType")));
    if (view.kind() == ClassView) {
      constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kFlags = {
          {{"autoResize", "autoResize"}, {"showOperationSignature", "ShowOperationSignature"},
           {"suppressAttributes", "SuppressAttribute"}, {"suppressOperations", "SuppressOperation"},
           {"showAllAttributes", "IncludeAttribute"}, {"showAllOperations", "IncludeOperation"}}};
      for (const auto& [field, attribute] : kFlags)
        if (changed(field)) SetAttribute(object, attribute, Word(view.flag(field)));
    }
    // A new view got its quidu above. For a loaded one the uid follows the new item, or goes when
    // the view no longer shows one.
    if (changed("item") && kept) {
      if (item)
        SetAttribute(object, "quidu", Str(item->uid()));
      else
        RemoveAttribute(object, "quidu");
    }
    // Role views are children of the association's view and go through EmitList like other lists,
    // so loaded ones keep their place.
    ListMap roles{"roleview_list", "RoleView_List", {ItemView}};
    if (!view.children().empty() || object.Find("roleview_list"))
      EmitList(view, object, kept ? kept->object : nullptr, roles);
    return object;
  }

  // New relation views end at the views of the items they join.
  void LinkViews(std::vector<pt::Node>& items) {
    std::unordered_map<std::string, const Node*> itemOfView;
    for (const pt::Node& object : items) {
      // Views are matched to model items by uid, as the objects here are copies that the origin
      // does not know.
      const std::string quidu(object.FindText("quidu"));
      if (!object.viewId.empty() && !quidu.empty()) itemOfView[object.viewId] = arena_.findUid(quidu);
    }
    // Gives the id of the first view in the list that shows the item, or an empty text if there is
    // none.
    auto viewOf = [&](const Node* item) -> std::string {
      for (const pt::Node& object : items)
        if (item && !object.viewId.empty() && itemOfView[object.viewId] == item) return object.viewId;
      return {};
    };
    for (pt::Node& object : items) {
      // A view that already has its client end was joined before, in the file or otherwise, and is
      // left alone.
      if (object.Find("client") || object.viewId.empty()) continue;
      const Node* item = itemOfView[object.viewId];
      if (!item || !IsRelationView(item->kind())) continue;
      // An association has no ends of its own; its role views are the lines and are joined one by
      // one.
      if (item->kind() == Association) {
        LinkRoles(object, viewOf);
        continue;
      }
      const Node* client = nullptr;
      const Node* supplier = nullptr;
      if (item->kind() == Transition) {
        // The source of a transition is the state that owns it, as the model has no separate field
        // for it.
        client = item->parent();
        supplier = item->ref("target").target;
      } else if (FieldIndex(item->kind(), "client")) {
        client = item->ref("client").target;
        supplier = item->ref("supplier").target;
      }
      const std::string from = viewOf(client);
      const std::string to = viewOf(supplier);
      // Both ends must be on the diagram. Otherwise neither is written, so a view is not left with
      // half a connection.
      if (from.empty() || to.empty()) continue;
      object.attributes.push_back({"client", ViewRef(from)});
      object.attributes.push_back({"supplier", ViewRef(to)});
    }
  }

  // The role views of a new association view end at the association and at their classes' views.
  void LinkRoles(pt::Node& association, const std::function<std::string(const Node*)>& viewOf) {
    pt::Node* roles = FindMutable(association, "roleview_list");
    if (!roles) return;
    for (pt::Node& role : roles->items) {
      if (role.Find("client")) continue;
      const Node* node = arena_.findUid(role.FindText("quidu"));
      const std::string to = node && node->kind() == Role ? viewOf(node->ref("item").target) : std::string();
      // A role whose class is not shown on this diagram, or whose uid leads to no role, stays
      // unjoined.
      if (to.empty()) continue;
      role.attributes.push_back({"client", ViewRef(association.viewId)});
      role.attributes.push_back({"supplier", ViewRef(to)});
    }
  }

  const Arena& arena_;
  const PetalOrigin* origin_;
  // By file index: the new content of a loaded unit, set by Emit when it reaches the stub. Entry 0
  // stays empty, as the model file is no unit.
  std::vector<std::optional<pt::Node>> units_;
  // View ids are 32-bit: a model whose ids are used up is not saved.
  std::string NewViewId() {
    // The test comes before the id is given out, so 2147483647 can still be used and the next
    // request throws. The counter has 64 bits so that it can go past the limit without
    // overflowing.
    if (nextViewId_ > INT32_MAX) throw ModelError("no view id is left for a new view: the model's view ids reach 2147483647");
    return std::to_string(nextViewId_++);
  }

  // Ids of the mechanisms made in this run, by diagram; loaded mechanisms are not entered, as
  // their diagrams already refer to them.
  std::unordered_map<const Node*, std::string> mechanismId_;
  std::int64_t nextViewId_ = 1;
  int unnamed_ = 0;
};

}  // namespace

// Looks at the start of the text alone: leading blanks and line breaks are skipped, and the header
// must follow at once. An empty or blank text is no petal.
bool IsPetal(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && text.substr(start).rfind("(object Petal", 0) == 0;
}

// Success shows in result.arena, which stays null when no file could be read or mapping fails.
// Errors from the reader are reported but do not stop the mapping as long as there is a file to
// map.
PetalLoaded LoadPetal(const std::string& path, const PathMap& pathMap) {
  PetalLoaded result;
  pt::Model model = pt::LoadModel(path, pt::PathMap(pathMap.begin(), pathMap.end()));
  for (const pt::Diagnostic& diagnostic : model.diagnostics)
    (diagnostic.error ? result.errors : result.warnings).push_back(pt::Describe(diagnostic));
  if (model.files.empty()) return result;
  auto origin = std::make_shared<PetalOrigin>();
  // The files take their final place before mapping starts, since the mapper stores addresses of
  // objects inside them.
  origin->files = std::move(model.files);
  std::size_t objects = 0;
  for (const pt::ModelFile& file : origin->files) {
    objects += file.objects;
    // View ids are counted over the files together, so a new id is free in each of them.
    origin->nextViewId = std::max(origin->nextViewId, std::int64_t{file.maxViewId} + 1);
  }
  origin->kept.reserve(objects + 8);
  origin->nodeOf.reserve(objects);
  auto arena = std::make_unique<Arena>(Arena::Empty{});
  arena->reserveUids(objects);
  // A model that breaks the arena's rules, or that does not fit into memory, becomes an error
  // message for the caller instead of an exception. The half-filled arena and origin are dropped.
  try {
    Mapper(*arena, *origin, path).Run();
  } catch (const ModelError& error) {
    result.errors.push_back(path + ": " + error.what());
    return result;
  } catch (const std::bad_alloc&) {
    result.errors.push_back(path + ": the model is too large to load into memory");
    return result;
  }
  // The origin is attached after mapping has succeeded. From then on the arena carries the loaded
  // files, and Emitter takes them from there.
  arena->setPetalOrigin(std::move(origin));
  result.arena = std::move(arena);
  return result;
}

std::vector<PetalFile> WritePetalFiles(const Arena& arena) { return Emitter(arena).Run(); }

// Gives the text of the model file, which comes first in the list. The texts of units are further
// entries of WritePetalFiles.
std::string WritePetal(const Arena& arena) { return std::move(WritePetalFiles(arena).front().text); }

void SavePetal(const Arena& arena, const std::string& path) { SaveText(WritePetal(arena), path); }

}  // namespace platform::rose
