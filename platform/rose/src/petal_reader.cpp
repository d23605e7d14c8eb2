/*
 * Turns a petal file, with the unit files loaded beside it, into a tree of model nodes in an
 * arena. LoadPetal parses the files, hands them to a Mapper and returns the filled arena, or
 * errors without one. The Mapper first walks the parsed objects, creating a node for each object
 * it takes in and queuing references it can't settle yet. It then resolves the queue and derives
 * what depends on resolved targets: items of views, message ends and node connections. PetalOrigin
 * holds the parsed files and ties nodes to their objects, so it must live as long as the arena.
 */
#include <platform/rose/petal_file.hpp>

#include "petal_maps.hpp"

#include <platform/rose/operations.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

namespace platform::rose {
namespace {

using namespace petal_map;
using enum Kind;
using PKind = pt::Node::Kind;

// A qualified name writes a name's own "::" as "\:\:": each "\:" reads as ':', in one pass.
std::string UnescapedColons(std::string_view text) {
  // A backslash that no ':' follows is kept, also at the end of the text. So `A\:\:B` gives
  // `A::B`, while `A\B` stays as it is.
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == ':') ++at;
    plain += text[at];
  }
  return plain;
}

// Texts are views of the mapping tables and of the petal tree, which the arena keeps.
struct PendingRef {
  // A reference found while nodes are still being created, settled later by ResolveRefs. The quidu
  // decides when there is one; byName lists the kinds a lookup by text may find and matters only
  // without a quidu. A list reference is added to its field, any other replaces the field's value.
  Node* node;
  std::string_view field;
  std::string_view quidu;
  std::string_view text;
  bool list;
  std::span<const Kind> byName = {};
};

class Mapper {
 public:
  Mapper(Arena& arena, PetalOrigin& origin, std::string modelName, std::vector<std::string>& warnings)
      : arena_(arena), origin_(origin), modelName_(std::move(modelName)), warnings_(warnings) {}

  // Needs at least one file in origin_, the first being the model file; LoadPetal returns early
  // when there is none. The steps depend on each other: nodes first, then references, then
  // whatever reads resolved targets.
  void Run() {
    // Resolved looks stubs up in this index, so it must be filled before MapDesign meets the first
    // stub.
    IndexUnitStubs();
    const pt::Document& document = origin_.files.front().document;
    const std::size_t index = DesignIndex(document);
    // DesignIndex may give an index past the last object, which means there is no design. The
    // model then gets just the roots that EnsureRoots makes.
    const pt::Node* design = index < document.objects.size() ? &document.objects[index] : nullptr;
    const pt::Node* properties = design ? design->Find("properties") : nullptr;
    if (properties && properties->kind != PKind::Object) properties = nullptr;
    // Has to precede the mapping, since ReadAttribute translates property values through these
    // enumerations.
    if (properties) origin_.enumerations = Enumerations(*properties);
    // Both indexes rest while the nodes are created in bulk, and must be resumed before
    // ResolveRefs, which looks nodes up by uid and by name.
    arena_.pauseNameIndex();
    arena_.pauseUidIndex();
    // Named at once: a later rename re-indexes every node.
    Node& model = arena_.create(arena_.application(), Model, modelName_);
    if (design) MapDesign(*design, model);
    EnsureRoots(model);
    arena_.resumeUidIndex();
    arena_.resumeNameIndex();
    ResolveRefs();
    // Reads the items that ResolveRefs has just given to the views at both ends, so it can't run
    // earlier.
    TieRelationViewsByEnds();
    // Runs after the relation views are tied, because an association view may have got its
    // association in that step, and its role views need it.
    TieRoleViewsByName();
    // A message takes its sender and receiver from the ends of its link, which are read once the
    // pending references are settled. A message that isn't forward runs from second to first.
    for (const MessageLink& link : links_) {
      Node* first = link.link->ref("first").target;
      Node* second = link.link->ref("second").target;
      arena_.set(*link.message, "sender", Ref{link.forward ? first : second, {}});
      arena_.set(*link.message, "receiver", Ref{link.forward ? second : first, {}});
    }
    DeriveConnections(model);
    if (properties) MapDefinitions(*properties);
    // Stays behind the last change to a node; what follows only orders nodeOf.
    arena_.keepStatesFromNow();
    // Sorted for lookups; where an object was mapped twice, the last holds.
    auto& nodeOf = origin_.nodeOf;
    const auto sameObject = [](const auto& a, const auto& b) { return a.first == b.first; };
    std::stable_sort(nodeOf.begin(), nodeOf.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Running unique backwards packs the survivors at the end of the vector, and base() gives the
    // first of them. With (A,1) (A,2) (B,3) the backward pass keeps (B,3) and (A,2), so erasing up
    // to there leaves (A,2) (B,3). This relies on the sort being stable, or the last pair of an
    // object would not be the last one mapped.
    nodeOf.erase(nodeOf.begin(), std::unique(nodeOf.rbegin(), nodeOf.rend(), sameObject).base());
  }

 private:
  void MapDesign(const pt::Node& design, Node& model) {
    Keep(model, design);
    auto root = [&](std::string_view attribute, Kind kind, std::string_view name) {
      const pt::Node* object = design.Find(attribute);
      // A root that is there but unreadable would come back empty: everything under it lost.
      if (object && object->kind != PKind::Object)
        throw ModelError(std::string(attribute) + " at line " + std::to_string(object->at.line) +
                         " is not an object: the model is not read");
      // An absent root is no error: EnsureRoots adds it afterwards.
      if (object) {
        Node& node = Create(model, kind, std::string(name), *object);
        MapUnitOrContent(node, *object);
        // Every file has its root categories global, and the writer writes them so: the model
        // knows them as a new model's roots.
        if (kind == Category) arena_.set(node, "global", false);
      }
    };
    root("root_category", Category, "Logical View");
    root("root_usecase_package", Category, "Use Case View");
    root("root_subsystem", Subsystem, "Component View");
    if (const pt::Node* processes = design.Find("process_structure"); processes && processes->kind == PKind::Object)
      MapList(model, *processes, "ProcsNDevs", {Processor, Device, DeploymentDiagram});
  }

  void EnsureRoots(Node& model) {
    // An empty name accepts a child of the kind whatever it is called. A category must match by
    // name as well, as the model has two of them.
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
    // Resolved may move file_ to the unit's file, and the mapping of the content relies on it for
    // mechanism ids and warning positions. Restoring it lets the stub's next sibling be read
    // against the file that holds it: a stub in file 0 with its unit in file 2 maps its content
    // with file_ at 2, then returns to 0.
    const std::size_t file = file_;
    MapContent(node, Resolved(node, object));
    file_ = file;
  }

  // Without recursion, in document order: the first mechanism of an id is the one kept.
  static void CollectMechanisms(const pt::Node& root, std::unordered_map<std::string, const pt::Node*>& found) {
    std::vector<const pt::Node*> pending = {&root};
    while (!pending.empty()) {
      const pt::Node& node = *pending.back();
      pending.pop_back();
      if (node.kind == PKind::Object && node.type == "Mechanism" && !node.viewId.empty())
        found.emplace(node.viewId, &node);
      // Pushed in reverse because the stack gives back the last one first. The attributes go on
      // top of the items and are therefore visited before them.
      for (auto item = node.items.rbegin(); item != node.items.rend(); ++item) pending.push_back(&*item);
      for (auto attribute = node.attributes.rbegin(); attribute != node.attributes.rend(); ++attribute)
        pending.push_back(&attribute->value);
    }
  }

  // Mechanisms by view id, in the file being mapped (ids are per file).
  const std::unordered_map<std::string, const pt::Node*>& Mechanisms() {
    // The resize covers all files at once, so it happens a single time and the references returned
    // earlier stay valid. Each file's map is built on first use.
    if (mechanisms_.size() <= file_) mechanisms_.resize(origin_.files.size());
    auto& found = mechanisms_[file_];
    if (!found) {
      found.emplace();
      for (const pt::Node& object : origin_.files[file_].document.objects) CollectMechanisms(object, *found);
    }
    return *found;
  }

  // Gives the object whose content the node takes. For a stub with a loaded unit this also
  // switches file_ to the unit's file, so the caller must restore it. Where a check fails, the
  // stub itself is returned and its own attributes are mapped.
  const pt::Node& Resolved(const Node& node, const pt::Node& object) {
    if (!IsPetalUnit(object)) return object;
    const pt::Node* fileName = object.Find("file_name");
    if (!fileName) return object;
    // The stub is in the file being mapped.
    const auto found = unitOfStub_.find({file_, fileName->at.line, fileName->at.column});
    if (found == unitOfStub_.end()) return object;
    const std::size_t i = found->second;
    const pt::ModelFile& file = origin_.files[i];
    if (file.fileName != fileName->text || file.document.objects.empty()) return object;
    origin_.unitOf[&object] = i;
    file_ = i;
    const pt::Node& unit = file.document.objects.front();
    // The stub was recorded when the node was created; this second pair lets the unit's top object
    // lead to the same node.
    origin_.nodeOf.emplace_back(&unit, &node);
    return unit;
  }

  // Where a unit's stub is: the file that holds it and the place of its file_name.
  struct StubPlace {
    std::size_t owner;
    decltype(pt::Location::line) line;
    decltype(pt::Location::column) column;
    bool operator==(const StubPlace&) const = default;
  };
  struct StubPlaceHash {
    // Different places may share a hash; the defaulted comparison of all three parts tells them
    // apart.
    std::size_t operator()(const StubPlace& place) const {
      const std::hash<std::uint64_t> hash;
      return hash(place.owner) ^ (hash(static_cast<std::uint64_t>(place.line)) << 1) ^
             (hash(static_cast<std::uint64_t>(place.column)) << 2);
    }
  };

  void IndexUnitStubs() {
    // Starts at 1 because file 0 is the model file, which no stub refers to.
    for (std::size_t i = 1; i < origin_.files.size(); ++i) {
      const pt::ModelFile& file = origin_.files[i];
      unitOfStub_.emplace(StubPlace{file.owner, file.at.line, file.at.column}, i);
    }
  }

  Node& Create(Node& parent, Kind kind, std::string name, const pt::Node& object) {
    // The object's quid is passed on as the uid, which is what references by quidu are later
    // matched against.
    Node& node = arena_.createKeepingUid(parent, kind, std::move(name), std::string(object.FindText("quid")));
    Keep(node, object);
    return node;
  }

  // Records the tie in both directions: kept is indexed by the node's serial number and grows when
  // needed, while nodeOf collects pairs in mapping order until Run sorts them. A node mapped from
  // an object must pass through here, or it can't be traced back to its source.
  void Keep(Node& node, const pt::Node& object) {
    if (origin_.kept.size() <= node.serial()) origin_.kept.resize(node.serial() + 1);
    origin_.kept[node.serial()].node = &node;
    origin_.kept[node.serial()].object = &object;
    origin_.nodeOf.emplace_back(&object, &node);
  }

  // The node's attributes, lists and slots, from the object (or its loaded unit).
  void MapContent(Node& node, const pt::Node& object) {
    const KindMap* kindMap = KindMapOf(node.kind());
    if (!kindMap) return;
    if (node.kind() == Class)
      if (auto kind = ValueOf(kClassTypes, object.type)) arena_.set(node, "classKind", std::string(*kind));
    if (node.kind() == Module && object.names.size() == 3) {  // (object module "name" "type" "part"
      arena_.set(node, "moduleType", object.names[1]);
      arena_.set(node, "part", object.names[2]);
    }
    for (const AttributeMap& map : kindMap->attributes) ReadAttribute(node, object, map);
    for (const SlotMap& slot : kindMap->slots) {
      const pt::Node* value = object.Find(slot.attribute);
      if (!value || value->kind != PKind::Object || !CanHold(node.kind(), slot.kind)) continue;
      Node& child = Create(node, slot.kind, ItemName(*value), *value);
      MapContent(child, *value);
    }
    if (node.kind() == Transition)
      for (const ActionSlot& slot : kTransitionActions)
        if (const pt::Node* value = object.Find(slot.attribute); value && value->kind == PKind::Object) {
          Node& action = Create(node, Action, ItemName(*value), *value);
          MapContent(action, *value);
          arena_.set(action, "when", std::string(slot.when));
        }
    for (const ListMap& list : kindMap->lists) {
      // A transition node is created below its source state, so the states in the other lists have
      // to exist first.
      if (list.attribute == "transitions") continue;  // after the states they leave
      if (const pt::Node* value = object.Find(list.attribute)) MapItems(node, *value, list.kinds);
    }
    if (node.kind() == StateMachine)
      if (const pt::Node* transitions = object.Find("transitions")) MapTransitions(node, *transitions);
    if (node.kind() == Transition) {
      const std::string_view guard = TextOf(object.Find("condition"));
      if (!guard.empty()) {
        // The guard belongs to the transition's event, not to the transition. An event made from
        // the slots or lists above is reused, the last one if there are several; without one, a
        // nameless event is created to carry the guard.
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
    // Anything that is neither an object nor a list is passed over without a warning.
    if (list.kind != PKind::List) return;
    for (const pt::Node& item : list.items) {
      NoteUnknownKind(item);
      MapItem(parent, item, kinds);
    }
  }

  // An object of a kind that no petal file has (a misspelt "(objekt Operation", say) is kept as
  // written and reported, once a kind.
  void NoteUnknownKind(const pt::Node& item) {
    std::string_view kind;
    // Two forms are covered: a proper object of an unknown type, and a tuple whose first word is
    // not the expected keyword. For "(objekt Operation" the reported kind is the word "objekt",
    // and a hundred such items still give one warning.
    if (item.kind == PKind::Object && !IsKnownType(item.type)) kind = item.type;
    if (item.kind == PKind::Tuple && !item.items.empty() && item.items.front().kind == PKind::Word)
      kind = item.items.front().text;
    if (kind.empty() || !reportedKinds_.emplace(kind).second) return;
    Warn(item, "unknown petal object kind \"" + std::string(kind) + "\": kept as written");
  }

  void Warn(const pt::Node& item, const std::string& text) {
    // The path comes from file_, so the item must belong to the file being mapped at the time of
    // the call.
    warnings_.push_back(origin_.files[file_].path.string() + ":" + std::to_string(item.at.line) + ":" +
                        std::to_string(item.at.column) + ": warning: " + text);
  }

  // An interaction: the diagram's mechanism holds its objects, their links and the links' messages.
  void MapInteraction(Node& diagram, const pt::Node& item) {
    const pt::Node* reference = item.Find("mechanism_ref");
    // A diagram without a usable mechanism reference stays as it is, without objects. So does one
    // whose id isn't found in the current file.
    if (!reference || reference->kind != PKind::Reference) return;
    const auto& mechanisms = Mechanisms();
    const auto found = mechanisms.find(reference->text);
    if (found == mechanisms.end()) return;
    // Recorded before the checks below, so a diagram that is read without its objects still leads
    // to its mechanism.
    origin_.mechanismOf[&diagram] = found->second;
    // Rose shows a mechanism in one sequence and one collaboration diagram at most. A further
    // diagram of a kind that shows it already would copy every object, link and message again.
    const bool collaboration = item.type == "ObjectDiagram";
    if (const auto [shown, fresh] = shownBy_.try_emplace({found->second, collaboration}, &diagram); !fresh) {
      Warn(item, "diagram \"" + diagram.name() + "\" shows the mechanism of diagram \"" + shown->second->name() +
                     "\", of the same kind: read without its objects");
      return;
    }
    const pt::Node* objects = found->second->Find("logical_models");
    if (!objects || objects->kind != PKind::List) return;
    // The entry is made even when the mechanism turns out to hold no usable objects. The reference
    // stays valid while entries for other diagrams are added, as an unordered_map doesn't move its
    // elements.
    auto& items = mechanismItems_[&diagram];
    // The items of a diagram that shares an earlier diagram's mechanism are that diagram's twins.
    const auto [first, isFirst] = firstDiagramOf_.try_emplace(found->second, &diagram);
    const auto* twins = isFirst ? nullptr : &mechanismItems_[first->second];
    // Makes a node below the diagram and files it by quid for MechanismItem. In a second diagram
    // of the same mechanism it also points the copy at its twin in the first diagram.
    auto create = [&](Kind kind, const pt::Node& object) -> Node& {
      Node& node = Create(diagram, kind, ItemName(object), object);
      const std::string_view quid = object.FindText("quid");
      items.emplace(quid, &node);
      if (twins)
        if (const auto twin = twins->find(quid); twin != twins->end()) origin_.twinOf.emplace(&node, twin->second);
      return node;
    };
    // Objects are collected here and their links mapped in a second pass, so the diagram's object
    // nodes all come before its links and messages.
    std::vector<std::pair<Node*, const pt::Node*>> mapped;
    for (const pt::Node& object : objects->items) {
      if (object.kind != PKind::Object || object.type != "Object") continue;
      Node& node = create(Object, object);
      for (const AttributeMap& map : KindMapOf(Object)->attributes) ReadAttribute(node, object, map);
      mapped.emplace_back(&node, &object);
    }
    for (const auto& [node, object] : mapped) {
      const pt::Node* links = object->Find("collaborators");
      if (!links || links->kind != PKind::List) continue;
      for (const pt::Node& link : links->items) {
        if (link.kind != PKind::Object || link.type != "Link") continue;
        Node& linkNode = create(Link, link);
        // The first end is the object that holds the link, known here without a lookup.
        arena_.set(linkNode, "first", Ref{node, {}});
        for (const AttributeMap& map : KindMapOf(Link)->attributes) ReadAttribute(linkNode, link, map);
        const pt::Node* messages = link.Find("messages");
        if (!messages || messages->kind != PKind::List) continue;
        for (const pt::Node& message : messages->items) {
          if (message.kind != PKind::Object || message.type != "Message") continue;
          Node& messageNode = create(Message, message);
          // A message marked as having no operation skips that field. Queued like the others, it
          // would end as an unresolved reference instead of an empty one.
          for (const AttributeMap& map : KindMapOf(Message)->attributes)
            if (map.field != "operation" || message.FindText("quidu") != kNoOperation)
              ReadAttribute(messageNode, message, map);
          // Any other direction, or none, counts as forward. The ends are only noted here, since
          // the link's second end may still be waiting for ResolveRefs.
          const bool forward = TextOf(message.Find("dir")) != "ToClientFromSupplier";
          links_.push_back({&messageNode, &linkNode, forward});
          origin_.linkOf.emplace(&messageNode, &linkNode);
          const pt::Node* ordinal = message.Find("ordinal");
          // An ordinal counts from 0 and a sequence from 1, so ordinal 0 becomes 1. The sum is
          // made in 64 bits and capped, because adding 1 to the largest 32-bit number would
          // overflow. Without an ordinal the sequence attribute is taken unchanged.
          const std::int32_t sequence = ordinal ? std::min(std::int64_t{NumberOf(ordinal)} + 1, std::int64_t{INT32_MAX})
                                                : NumberOf(message.Find("sequence"));
          arena_.set(messageNode, "sequence", sequence);
        }
      }
    }
  }

  // Creates the node for one list item and maps what lies below it. Items that the list's kinds or
  // the parent don't allow get no node.
  void MapItem(Node& parent, const pt::Node& item, const std::vector<Kind>& kinds) {
    if (item.kind != PKind::Object) return;
    // Below a diagram or a view, just view objects are taken, and MapView handles them instead of
    // the kind tables.
    if (IsDiagram(parent.kind()) || IsView(parent.kind())) {
      if (IsViewType(item.type)) MapView(parent, item);
      return;
    }
    const KindMap* kindMap = KindMapOfType(item.type);
    if (!kindMap || std::find(kinds.begin(), kinds.end(), kindMap->kind) == kinds.end() ||
        !CanHold(parent.kind(), kindMap->kind))
      return;
    Node& node = Create(parent, kindMap->kind, Name(kindMap->kind, item), item);
    // The file nests a relation in its client, so the client is the parent node and needs no
    // lookup.
    if (InGroup(kindMap->kind, AnyRelation) && FieldIndex(kindMap->kind, "client"))
      arena_.set(node, "client", Ref{&parent, {}});
    if (kindMap->kind == StateDiagram) arena_.set(node, "activity", item.type == "ActivityDiagram");
    if (kindMap->kind == ScenarioDiagram) {
      arena_.set(node, "type", item.type == "ObjectDiagram" ? 2 : 1);
      // Comes before the content is mapped, while file_ still names the file that holds this item,
      // whose mechanism ids the reference uses.
      MapInteraction(node, item);
    }
    MapUnitOrContent(node, item);
  }

  static std::string Name(Kind kind, const pt::Node& object) {
    if (kind == PropertyOverride) return {};
    // Explicit names win; the label is the fallback for kinds that are named by it.
    if (NamedByLabel(kind) && object.names.empty()) return std::string(TextOf(object.Find("label")));
    return ItemName(object);
  }

  void MapTransitions(Node& machine, const pt::Node& list) {
    if (list.kind != PKind::List) return;
    // Their states are found by uid.
    arena_.resumeUidIndex();
    // The resume lets findUid see the states created while the index was paused. Pausing again at
    // once keeps the transitions created below from being indexed one by one; Run's own resume
    // picks them up.
    arena_.pauseUidIndex();
    for (const pt::Node& item : list.items) {
      if (item.kind != PKind::Object || item.type != "State_Transition") continue;
      Node* source = arena_.findUid(item.FindText("client_quidu"));
      // The source has to be a direct child of this very machine. A transition whose state is
      // unknown, or lies in another machine, gets no node.
      if (!source || source->parent() != &machine || !CanHold(source->kind(), Transition)) continue;
      Node& node = Create(*source, Transition, Name(Transition, item), item);
      MapContent(node, item);
    }
  }

  // Maps a view and, recursively, its role views. Must be called with a parent that is a diagram
  // or lies below one, as the loop climbs until it finds it. The item shown is queued, not set,
  // since it may not have been created yet.
  Node& MapView(Node& parent, const pt::Node& item) {
    const bool label = item.type == "Label";  // a text box: a note view of type label
    const Kind kind = item.type == "ClassView"                  ? ClassView
                      : item.type == "NoteView" || label ? NoteView
                                                                : ItemView;
    // The quidu is not used as the view's uid: it names the item shown, which several views can
    // share.
    Node& view = arena_.createWithUid(&parent, kind, "", "");
    Keep(view, item);
    Node* diagram = &parent;
    while (!IsDiagram(diagram->kind())) diagram = diagram->parent();
    // View ids are looked up per diagram, so a nested view is filed under its diagram and not
    // under its direct parent.
    if (!item.viewId.empty()) viewsById_[{diagram, item.viewId}] = &view;
    if (const pt::Node* location = item.Find("location"); location && location->items.size() == 2) {
      arena_.set(view, "x", NumberOf(&location->items[0]));
      arena_.set(view, "y", NumberOf(&location->items[1]));
    }
    if (item.Find("width")) arena_.set(view, "w", NumberOf(item.Find("width")));
    if (item.Find("height")) arena_.set(view, "h", NumberOf(item.Find("height")));
    // Colours, like the sizes above, are set only when the file gives them; otherwise the field
    // keeps its default.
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
    if (kind == ItemView) arena_.set(view, "horizontal", IsTrue(item.Find("sync_is_horizontal")));
    if (kind == NoteView) {
      // Files of an older stand-in wrote the type; Rose tells a label by its object.
      const pt::Node* noteType = item.Find("note_type");
      arena_.set(view, "noteType", noteType ? NumberOf(noteType) : label ? kLabelNote : kNote);
      const pt::Node* text = item.Find("label");
      // The label is either the text itself or an object that wraps it under a second "label".
      if (text && text->kind == PKind::Object) text = text->Find("label");
      arena_.set(view, "text", std::string(TextOf(text)));
    } else if (kind == ClassView) {
      arena_.set(view, "autoResize", IsTrue(item.Find("autoResize")));
      arena_.set(view, "showOperationSignature", IsTrue(item.Find("ShowOperationSignature")));
      arena_.set(view, "suppressAttributes", IsTrue(item.Find("SuppressAttribute")));
      arena_.set(view, "suppressOperations", IsTrue(item.Find("SuppressOperation")));
      arena_.set(view, "showAllAttributes", IsTrue(item.Find("IncludeAttribute")));
      arena_.set(view, "showAllOperations", IsTrue(item.Find("IncludeOperation")));
    }
    // A message view names its message in its label; the oldest files name a class without a
    // quidu, after the kind of item it is.
    std::string_view quidu = item.FindText("quidu");
    if (const pt::Node* segment = item.Find("label"); quidu.empty() && segment && segment->kind == PKind::Object)
      quidu = segment->FindText("quidu");
    std::span<const Kind> byName;
    // With two or more names the first is the type of the item and the last its name, so the type
    // narrows a later lookup by name to that kind.
    if (item.names.size() > 1)
      if (const KindMap* itemMap = KindMapOfType(item.names.front())) byName = KindSpan(itemMap->kind);
    // A view that names its item by quidu alone (a module dependency's "ModVisView" "") keeps the
    // quidu as the text it named: one that names nothing is unresolved, not a view of no item.
    std::string_view named = item.names.empty() ? std::string_view() : std::string_view(item.names.back());
    if (named.empty()) named = quidu;
    // A view with neither a quidu nor a second name has nothing to look up, and its item stays
    // unset unless its ends or its role name settle it later.
    if (!quidu.empty() || item.names.size() > 1) pending_.push_back({&view, "item", quidu, named, false, byName});
    if (RelationKindOfView(item.type)) byEnds_.push_back({&view, diagram, &item});
    if (const pt::Node* roles = item.Find("roleview_list"); roles && roles->kind == PKind::List)
      for (const pt::Node& role : roles->items)
        if (role.kind == PKind::Object && IsViewType(role.type)) {
          Node& roleView = MapView(view, role);
          // The oldest files name a role view's role only by its name.
          if (role.FindText("quidu").empty() && role.names.size() == 1 && !role.names.front().empty())
            rolesByName_.push_back({&roleView, role.names.front()});
        }
    return view;
  }

  // A role view that names only its role: that role of its association view's association.
  void TieRoleViewsByName() {
    for (const auto& [view, name] : rolesByName_) {
      const Node* association = view->parent()->ref("item").target;
      // Skips views whose item is already resolved, so a name can't override a better match. If
      // two roles of the association share the name, the first is taken.
      if (view->ref("item").target || !association || association->kind() != Association) continue;
      for (Node* role : association->childrenOf(Role))
        if (role->name() == name) {
          arena_.set(*view, "item", Ref{role, {}});
          break;
        }
    }
  }

  // The colour is one number with red in the lowest byte. For 16744512, which is 0xFF8040, red is
  // 64, green 128 and blue 255.
  void SetColor(Node& view, std::string_view prefix, std::int32_t bgr) {
    const std::string name(prefix);
    arena_.set(view, name + "Red", bgr & 0xFF);
    arena_.set(view, name + "Green", (bgr >> 8) & 0xFF);
    arena_.set(view, name + "Blue", (bgr >> 16) & 0xFF);
  }

  void ReadAttribute(Node& node, const pt::Node& object, const AttributeMap& map) {
    const pt::Node* value = object.Find(map.attribute);
    // A missing attribute leaves the field at its default, and a table entry for a field this kind
    // doesn't have is ignored.
    if (!value || !FieldIndex(node.kind(), map.field)) return;
    switch (map.form) {
      case Form::Text: arena_.set(node, map.field, std::string(TextOf(value))); break;
      case Form::Property:
        // The property class comes from the parent, the node that the property belongs to, so the
        // node must already have one.
        arena_.set(node, map.field,
                   origin_.enumerations.ValueText(PropertyClassOf(*node.parent()), TextOf(object.Find("tool")), value));
        break;
      case Form::Number: arena_.set(node, map.field, NumberOf(value)); break;
      case Form::Flag: arena_.set(node, map.field, IsTrue(value)); break;
      case Form::Cardinality: arena_.set(node, map.field, std::string(TextOf(value))); break;
      case Form::Semantic:
        if (value->kind == PKind::Object) arena_.set(node, map.field, std::string(TextOf(value->Find("PDL"))));
        break;
      case Form::Choice:
        // A text that the table doesn't list leaves the field alone. The table holds its results
        // as text, which is converted to the type of the field, hence the lookup of its
        // definition.
        if (auto chosen = ValueOf(map.choices, TextOf(value))) {
          const FieldDef& def = Fields(node.kind())[*FieldIndex(node.kind(), map.field)];
          if (def.type == FieldType::Bool)
            arena_.set(node, map.field, *chosen == "true");
          else if (def.type == FieldType::Number)
            arena_.set(node, map.field, static_cast<std::int32_t>(std::stoi(std::string(*chosen))));
          else
            arena_.set(node, map.field, std::string(*chosen));
        }
        break;
      case Form::Quidus:
        // These entries carry no text, so a quidu that finds nothing is dropped from the list.
        if (value->kind == PKind::List)
          for (const pt::Node& item : value->items) pending_.push_back({&node, map.field, item.text, {}, true});
        break;
      case Form::Reference: {
        const bool list = Fields(node.kind())[*FieldIndex(node.kind(), map.field)].type == FieldType::RefList;
        // The quidu sits in an attribute of its own beside the text. Both are kept: one for the
        // lookup, the other to show what was meant if the lookup fails.
        pending_.push_back(
            {&node, map.field, object.FindText(map.quidu), TextOf(value), list, map.byName});
        break;
      }
    }
  }

  // Rose keeps a node connection as a relation of one of the two nodes.
  void DeriveConnections(Node& model) {
    // Tells whether the file itself lists the node's connections. Such a list is taken as complete
    // and nothing is derived for that node.
    auto listed = [this](const Node& node) {
      const PetalOrigin::Kept* kept = KeptIn(origin_, node);
      return kept && kept->object->Find("connected_nodes");
    };
    for (Node* node : model.children()) {
      if ((node->kind() != Processor && node->kind() != Device) || listed(*node)) continue;
      for (const Node* relation : node->childrenOf(ConnectionRelation)) {
        Node* other = relation->ref("supplier").target;
        if (!other || other == node || (other->kind() != Processor && other->kind() != Device)) continue;
        // Adds a connection unless it is there already, as two relations between the same nodes,
        // or one from each side, would otherwise give it twice.
        auto connect = [this](Node& from, Node& to) {
          const RefList& now = from.refs("connections");
          if (std::find(now.begin(), now.end(), &to) == now.end()) arena_.addRef(from, "connections", to);
        };
        connect(*node, *other);
        // A relation is stored on one side but connects both. If P1 has one to P2, then P1 gets P2
        // and, unless P2 has a list of its own, P2 gets P1.
        if (!listed(*other)) connect(*other, *node);
      }
    }
  }

  // Default property sets: (object Attribute tool T name "default__<Class>" value (list Attribute_Set ...)).
  void MapDefinitions(const pt::Node& properties) {
    Node& holder = arena_.defaultProperties();
    ForEachDefaultEntry(properties, [&](std::string_view className, const pt::Node& entry) {
      Node& definition = arena_.createWithUid(&holder, PropertyDefinition, "", "");
      Keep(definition, entry);  // its value's form is the form of the property's values
      FillDefinition(arena_, definition, className, entry, origin_.enumerations);
    });
  }


  // A mechanism item of the diagram that holds `node` (a link or a view of the diagram), by quid.
  Node* MechanismItem(const Node& node, std::string_view quid) const {
    // Climbs to the nearest scenario diagram and searches only its items. Null means that the node
    // is in no such diagram or that the quid isn't among its items; ResolveRefs then tries the
    // whole model.
    for (const Node* at = &node; at; at = at->parent()) {
      if (at->kind() != ScenarioDiagram) continue;
      const auto items = mechanismItems_.find(at);
      if (items == mechanismItems_.end()) return nullptr;
      const auto found = items->second.find(quid);
      return found == items->second.end() ? nullptr : found->second;
    }
    return nullptr;
  }

  void ResolveRefs() {
    for (const PendingRef& pending : pending_) {
      Node* target = nullptr;
      if (!pending.quidu.empty()) {
        // The diagram's own copies go first: with a mechanism shown twice, the uid index would
        // lead both diagrams to the same copy.
        if (!mechanismItems_.empty()) target = MechanismItem(*pending.node, pending.quidu);
        if (!target) target = arena_.findUid(pending.quidu);
      }
      // Names are tried only without a quidu. A quidu that finds nothing is left unresolved, not
      // replaced by an item that happens to have the same name.
      if (!target && pending.quidu.empty() && !pending.text.empty() && !pending.byName.empty()) {
        const std::string text = UnescapedColons(pending.text);
        target = arena_.resolve(text, pending.byName);
        // The oldest files name items below the logical view's top without it.
        if (!target) target = arena_.resolve(arena_.logicalView().name() + "::" + text, pending.byName);
      }
      if (pending.list) {
        if (target) arena_.addRef(*pending.node, pending.field, *target);
      } else {
        // An unresolved reference keeps its text with a null target, so the name in the file isn't
        // lost. An unresolved list entry, in contrast, is left out.
        arena_.set(*pending.node, pending.field, target ? Ref{target, {}} : Ref{nullptr, std::string(pending.text)});
      }
    }
  }

  // A relation view that names no item it has is tied to the relation between the items of the
  // views it joins.
  void TieRelationViewsByEnds() {
    for (const ViewAtEnds& candidate : byEnds_) {
      const std::optional<Kind> kind = RelationKindOfView(candidate.object->type);
      if (!kind || candidate.view->ref("item").target) continue;
      // Follows one end of the relation view to the view with that id in the same diagram, and
      // from there to the item it shows. Null if any step fails.
      auto itemAt = [&](std::string_view end) -> Node* {
        const pt::Node* reference = candidate.object->Find(end);
        if (!reference || reference->kind != PKind::Reference) return nullptr;
        const auto found = viewsById_.find({candidate.diagram, reference->text});
        return found == viewsById_.end() ? nullptr : found->second->ref("item").target;
      };
      Node* client = itemAt("client");
      Node* supplier = itemAt("supplier");
      if (!client || !supplier) continue;
      // Relations lie below their client, so its children of the right kind are enough to search.
      // The first one with the matching supplier is taken.
      for (Node* relation : client->childrenOf(*kind))
        if (relation->ref("supplier").target == supplier) {
          arena_.set(*candidate.view, "item", Ref{relation, {}});
          break;
        }
    }
  }

  struct ViewAtEnds {
    Node* view;
    const Node* diagram;
    const pt::Node* object;
  };

  struct MessageLink {
    Node* message;
    Node* link;
    bool forward;  // from the link's object to its supplier
  };

  Arena& arena_;
  PetalOrigin& origin_;
  std::string modelName_;
  // Filled during the whole mapping and worked through once, by ResolveRefs.
  std::vector<PendingRef> pending_;
  std::vector<std::optional<std::unordered_map<std::string, const pt::Node*>>> mechanisms_;
  // Index in origin_.files of the file whose objects are being mapped. Mechanism ids and warning
  // positions are read against it.
  std::size_t file_ = 0;
  std::vector<MessageLink> links_;
  std::vector<std::pair<Node*, std::string_view>> rolesByName_;
  // A mechanism shared by two diagrams is mapped for each; the second copies get fresh uids, so
  // the quidus of a diagram's links and views name its own copies.
  std::unordered_map<const Node*, std::unordered_map<std::string_view, Node*>> mechanismItems_;
  std::unordered_map<const pt::Node*, const Node*> firstDiagramOf_;  // by mechanism
  // The diagram that shows each mechanism, by mechanism and whether it is a collaboration diagram.
  std::map<std::pair<const pt::Node*, bool>, const Node*> shownBy_;
  std::map<std::pair<const Node*, std::string_view>, Node*> viewsById_;  // by diagram and view id
  std::vector<ViewAtEnds> byEnds_;
  std::unordered_map<StubPlace, std::size_t, StubPlaceHash> unitOfStub_;
  std::vector<std::string>& warnings_;
  std::set<std::string_view> reportedKinds_;
};

}  // namespace

bool IsPetal(std::string_view text) {
  // Leading blanks and line breaks are skipped, then the text must start with the marker. Empty or
  // blank text is no petal file.
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && text.substr(start).rfind("(object Petal", 0) == 0;
}

PetalLoaded LoadPetal(const std::string& path, const PathMap& pathMap) {
  PetalLoaded result;
  pt::Model model = pt::LoadModel(path, pt::PathMap(pathMap.begin(), pathMap.end()));
  // Errors among these don't end the load by themselves: as long as a file was read, the mapping
  // goes on, so a result can hold both errors and an arena.
  for (const pt::Diagnostic& diagnostic : model.diagnostics)
    (diagnostic.error ? result.errors : result.warnings).push_back(pt::Describe(diagnostic));
  result.diagnostics = std::move(model.diagnostics);
  if (model.files.empty()) return result;
  const pt::Document& modelFile = model.files.front().document;
  result.written = modelFile.header.FindText("_written");
  result.charSet = modelFile.charSet;
  auto origin = std::make_shared<PetalOrigin>();
  // Moved before the mapping starts, because nodes and pending references will point into these
  // documents and the files must not move afterwards.
  origin->files = std::move(model.files);
  std::size_t objects = 0;
  for (const pt::ModelFile& file : origin->files) {
    objects += file.objects;
    // Ends above the largest view id of all files: with largest ids of 40 and 75 it is at least
    // 76, so a new id can't repeat one that was read.
    origin->nextViewId = std::max(origin->nextViewId, std::int64_t{file.maxViewId} + 1);
  }
  origin->kept.reserve(objects + 8);
  origin->nodeOf.reserve(objects);
  auto arena = std::make_unique<Arena>(Arena::Empty{});
  arena->reserveUids(objects);
  try {
    // The Mapper is a temporary and its working tables go with it. What lasts is in the arena and
    // the origin.
    Mapper(*arena, *origin, path, result.warnings).Run();
  } catch (const ModelError& error) {
    // A failed mapping returns without an arena, so no half-built model gets out. The warnings
    // gathered up to then stay in the result.
    result.errors.push_back(path + ": " + error.what());
    return result;
  } catch (const std::bad_alloc&) {
    result.errors.push_back(path + ": the model is too large to load into memory");
    return result;
  }
  // Hands the parsed files to the arena, whose nodes were mapped from them, once the mapping has
  // succeeded.
  arena->setPetalOrigin(std::move(origin));
  result.arena = std::move(arena);
  return result;
}

}  // namespace platform::rose
