// What the petal reader and writer of the stand-in share: the origin a loaded model keeps of its
// files, and the tables that map stand-in kinds and fields to petal objects and attributes.
#pragma once

#include <platform/rose/model.hpp>
#include <platform/rose/petal/reader.hpp>

#include "petal_enumerations.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::rose {

namespace pt = petal;

// The files a model was loaded from and, for each node, the object it came from and what it was
// when loaded, so a save changes only what changed.
struct PetalOrigin {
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
    const FieldValue& field(std::size_t index) const {
      const Arena::NodeState* state = node->arena().keptState(*node);
      return state ? state->fields[index] : node->fieldAt(index);
    }
  };
  std::vector<pt::ModelFile> files;
  // By node serial; an entry without an object is a node that no file gave.
  std::vector<Kept> kept;
  // The node that each mapped object became, sorted by object once the mapping is done.
  std::vector<std::pair<const pt::Node*, const Node*>> nodeOf;
  // Unit stubs of the model file, by the unit's file index.
  std::unordered_map<const pt::Node*, std::size_t> unitOf;
  // The mechanism that holds an interaction diagram's objects.
  std::unordered_map<const Node*, const pt::Node*> mechanismOf;
  // Diagrams that share a mechanism each hold its objects, links and messages: each item of a
  // later diagram has the first diagram's item of the same petal object as its twin.
  std::unordered_map<const Node*, const Node*> twinOf;
  // The link each message of a mechanism was read on.
  std::unordered_map<const Node*, const Node*> linkOf;
  std::int64_t nextViewId = 1;
  // Of the model file's default property sets.
  petal_map::Enumerations enumerations;

  const Node* NodeOf(const pt::Node* object) const {
    const auto found = std::lower_bound(nodeOf.begin(), nodeOf.end(), object,
                                        [](const auto& entry, const pt::Node* key) { return entry.first < key; });
    return found != nodeOf.end() && found->first == object ? found->second : nullptr;
  }
};

namespace petal_map {

// ---- Petal values ----

// The text of a string, a |text, a number or a word, and of (value Text "...").
std::string_view TextOf(const pt::Node* value);
bool IsTrue(const pt::Node* value);
// A number or a numeric string as an int32; 0 when it is neither or out of range.
std::int32_t NumberOf(const pt::Node* value);
// A tool's default properties for a class: a property named kDefaultSet + the class's name.
inline constexpr std::string_view kDefaultSet = "default__";
// The list type of a set of properties: the design's, a default set's, a property's value.
inline constexpr std::string_view kPropertySet = "Attribute_Set";
// (list Attribute_Set ...) as a default set or a property's value.
bool IsNestedSet(const pt::Node* value);
// Calls visit(className, entry) for each entry of the default sets of a design's
// (object Properties attributes (list Attribute_Set ...)); className is the set's name after
// kDefaultSet.
template <class Visit>
void ForEachDefaultEntry(const pt::Node& properties, Visit&& visit);
// Gives a property definition the class name and the tool, name, value, set and type of its
// entry; an enumerated value, ("Set" N), as its literal's name.
void FillDefinition(Arena& arena, Node& definition, std::string_view className, const pt::Node& entry,
                    const Enumerations& enumerations);
// A property's value: its text, and a nested set's petal text as it stands.
std::string PropertyText(const pt::Node* value);
// The nested set that a property's text is, or none for any other text.
std::optional<pt::Node> NestedSetOf(std::string_view text);
// Rose writes unnamed items as "$UNNAMED$<n>"; the model knows them as "".
std::string ItemName(const pt::Node& object);

// ---- What maps to what ----

struct Choice {
  std::string_view petal;
  std::string_view value;
};

inline constexpr std::array kAccess = {Choice{"Public", "PublicAccess"}, Choice{"Protected", "ProtectedAccess"},
                                Choice{"Private", "PrivateAccess"}, Choice{"Implementation", "ImplementationAccess"}};
inline constexpr std::array kConcurrency = {Choice{"Sequential", "Sequential"}, Choice{"Guarded", "Guarded"},
                                     Choice{"Synchronous", "Synchronous"}, Choice{"Active", "Active"}};
inline constexpr std::array kContainment = {Choice{"Unspecified", "Unspecified"}, Choice{"By Value", "ByValue"},
                                     Choice{"By Reference", "ByReference"}};
inline constexpr std::array kStateKinds = {Choice{"Normal", "Normal"}, Choice{"StartState", "Initial"},
                                    Choice{"EndState", "Final"}, Choice{"History", "History"}};
inline constexpr std::array kObjectPersistence = {Choice{"Persistent", "0"}, Choice{"Static", "1"},
                                           Choice{"Transient", "2"}};
inline constexpr std::array kSynchronization = {
    Choice{"Simple", "0"},      Choice{"Synchronous", "1"},    Choice{"Balking", "2"}, Choice{"Timeout", "3"},
    Choice{"Asynchronous", "4"}, Choice{"Procedure Call", "5"}, Choice{"Return", "6"}};
inline constexpr std::array kPersistence = {Choice{"Transient", "false"}, Choice{"Persistent", "true"}};
inline constexpr std::array kClassTypes = {
    Choice{"Class", "NormalClass"}, Choice{"Parameterized_Class", "ParameterizedClass"},
    Choice{"Instantiated_Class", "InstantiatedClass"}, Choice{"Class_Utility", "ClassUtility"},
    Choice{"Parameterized_Class_Utility", "ParameterizedUtilityClass"},
    Choice{"Instantiated_Class_Utility", "InstantiatedUtilityClass"}, Choice{"Metaclass", "MetaClass"}};

enum class Form {
  Text,         // "text" or |text; a type's with the quidu of the class it names
  Flag,         // TRUE / FALSE
  Choice,       // a petal text for a named value
  Cardinality,  // (value cardinality "0..n")
  Reference,    // "qualified name" with its quidu attribute
  Semantic,     // (object Semantic_Info PDL "text")
  Number,
  Quidus,       // (list quidu_list "uid" ...): references Rose keeps elsewhere
  Property,     // a text; a nested (list Attribute_Set ...) held as its petal text, ("Set" N) as its literal's name
};

struct AttributeMap {
  std::string_view field;
  std::string_view attribute;
  Form form = Form::Text;
  std::string_view quidu = {};
  std::span<const Choice> choices = {};
  // Old files name a reference without its quidu: it is looked up by name among these kinds.
  std::span<const Kind> byName = {};
};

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

// A transition's first action and first send action: each an object in an attribute of its own.
struct ActionSlot {
  std::string_view attribute;
  std::string_view when;  // the action's "when"
  std::string_view type;  // of the object
};
inline constexpr std::array kTransitionActions = {ActionSlot{"action", "effect", "action"},
                                                  ActionSlot{"sendEvent", "send", "sendEvent"}};

// How one stand-in kind is read from and written as petal objects.
struct KindMap {
  Kind kind;
  std::vector<std::string_view> types;  // petal object types; the first is written for new items
  std::vector<AttributeMap> attributes;
  std::vector<ListMap> lists;
  std::vector<SlotMap> slots;
};

const std::vector<KindMap>& KindMaps();
const KindMap* KindMapOfType(std::string_view type);
const KindMap* KindMapOf(Kind kind);
// The petal text of a named value, and back.
std::string_view PetalOf(std::span<const Choice> choices, std::string_view value);
std::optional<std::string_view> ValueOf(std::span<const Choice> choices, std::string_view petal);

bool IsViewType(std::string_view type);
// A type of object that petal files hold, whether the stand-in models it or keeps it as text.
bool IsKnownType(std::string_view type);
// The relation kind that a view of this type shows, for the views that join two others.
std::optional<Kind> RelationKindOfView(std::string_view type);
// A span of one kind, for lookups by name among the items of that kind.
std::span<const Kind> KindSpan(Kind kind);

// The quidu of a message that calls no operation.
inline constexpr std::string_view kNoOperation = petal::kNoQuid;

// Note view types, as the application answers them.
inline constexpr std::int32_t kLabelNote = 1;
inline constexpr std::int32_t kNote = 2;
// Views of these items are lines between the views of what they join.
bool IsRelationView(Kind itemKind);
// Relations and transitions have no name in their object's head: Rose writes it as `label`.
bool NamedByLabel(Kind kind);
// A stub of a controlled unit that its own file holds.
bool IsPetalUnit(const pt::Node& object);
const PetalOrigin::Kept* KeptIn(const PetalOrigin& origin, const Node& node);
// The model is the file's first Design; a further one is kept as it is.
std::size_t DesignIndex(const pt::Document& document);

template <class Visit>
void ForEachDefaultEntry(const pt::Node& properties, Visit&& visit) {
  const pt::Node* sets = properties.Find("attributes");
  if (!IsNestedSet(sets)) return;
  for (const pt::Node& set : sets->items) {
    const std::string_view name = TextOf(set.Find("name"));
    const pt::Node* entries = set.Find("value");
    if (!name.starts_with(kDefaultSet) || !IsNestedSet(entries)) continue;
    for (const pt::Node& entry : entries->items)
      if (entry.kind == pt::Node::Kind::Object) visit(name.substr(kDefaultSet.size()), entry);
  }
}

}  // namespace petal_map
}  // namespace platform::rose
