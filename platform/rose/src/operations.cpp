/*
 * Edits and queries a model held as a tree of nodes in an arena: it creates associations,
 * relations, views, transitions and property settings, and answers questions such as which classes
 * inherit from a class. New nodes are made through the arena as children of their owner, and their
 * references are set afterwards. Queries on relations, associations, modules and messages read a
 * per-thread index that is built in parts on first need and dropped when the arena's identity or
 * revision changes. Diagram functions use those queries to draw associations between items already
 * shown and to keep association views centred.
 */
#include <platform/rose/operations.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

namespace platform::rose {
namespace {

// Serials stand for creation order, which can differ from the tree order in which a walk meets the
// nodes.
void SortByCreation(std::vector<Node*>& nodes) {
  std::sort(nodes.begin(), nodes.end(),
            [](const Node* a, const Node* b) { return a->serial() < b->serial(); });
}

// Descends into children of the kind `through` and into no others; the starting node itself is not
// tested. When kind and through are the same, nested nodes of that kind are found at every depth.
void Collect(const Node& node, Kind kind, Kind through, std::vector<Node*>& found) {
  for (Node* child : node.children()) {
    if (child->kind() == kind) found.push_back(child);
    if (child->kind() == through) Collect(*child, kind, through, found);
  }
}

// Puts a parent before its children, so the result is the model order that the index lists rely
// on.
void CollectAll(Node& node, std::vector<Node*>& found) {
  found.push_back(&node);
  for (Node* child : node.children()) CollectAll(*child, found);
}

using NodeLists = std::unordered_map<const Node*, std::vector<Node*>>;

// Relations by supplier, associations by the items at their roles and by their association
// class, and classes by module, in model order, made once per state of an arena's items (one
// arena per thread at a time; views are not read), so a walk over every class, or a diagram's
// views added one by one, reads them without scanning the model each time.
struct DerivedIndex {
  std::uint64_t identity = 0;
  std::uint64_t revision = 0;
  // Filled one relation kind at a time, when RelationsTo first asks for that kind.
  std::unordered_map<Kind, NodeLists> relationsBySupplier;
  // An empty optional means not built yet, while an empty map inside it means that the model has
  // no such entries.
  std::optional<NodeLists> associationsByItem;
  std::optional<std::unordered_map<const Node*, Node*>> associationByClass;
  std::optional<NodeLists> classesByModule;
  // By scenario diagram: its messages by the two objects they join (either way), by sequence.
  std::unordered_map<const Node*, std::map<std::pair<const Node*, const Node*>, std::vector<Node*>>> messagesByEnds;
};

// The thread's index, made afresh when the arena or its items have changed.
DerivedIndex& IndexOf(const Arena& arena) {
  // The reference is good until a call for another arena or revision resets the index in place, so
  // the queries hand out copies of its lists.
  thread_local DerivedIndex index;
  if (index.identity != arena.identity() || index.revision != arena.revision()) {
    index = DerivedIndex{};
    index.identity = arena.identity();
    index.revision = arena.revision();
  }
  return index;
}

// Picks the category that is to own a new association: the item itself, else a category above it,
// else the logical view.
Node& HomeCategory(Node& item) {
  if (item.kind() == Kind::Category) return item;
  if (Node* category = item.ancestor(Kind::Category)) return *category;
  return item.arena().logicalView();
}

}  // namespace

// Creation order decides which role is role 1 and which is role 2, so creatorSecond swaps the ends
// before the roles are made. The association still goes into the category of `first`, whichever
// way the ends are ordered.
Node& Associate(Node& first, Node& second, bool creatorSecond) {
  Arena& arena = first.arena();
  Node& association = arena.create(HomeCategory(first), Kind::Association, "");
  Node* ends[2] = {&first, &second};
  if (creatorSecond) std::swap(ends[0], ends[1]);
  for (Node* end : ends) {
    Node& role = arena.create(association, Kind::Role, "");
    arena.set(role, "item", Ref{end, {}});
  }
  return association;
}

// Counts roles from 1. Throws ModelError when the association does not hold exactly two roles or
// when `which` is neither 1 nor 2.
Node& AssociationRole(const Node& association, int which) {
  const auto roles = association.childrenOf(Kind::Role);
  if (roles.size() != 2 || which < 1 || which > 2) throw ModelError("an association has two roles");
  return *roles[static_cast<std::size_t>(which - 1)];
}

// The client owns the relation as a child, and the relation also refers to both ends. Superclasses
// relies on that ownership, RelationsTo on the supplier reference.
Node& Relate(Kind kind, Node& client, Node& supplier, std::string name) {
  Node& relation = client.arena().create(client, kind, std::move(name));
  client.arena().set(relation, "client", Ref{&client, {}});
  client.arena().set(relation, "supplier", Ref{&supplier, {}});
  return relation;
}

// Keeps the supplier as text with no target, so the relation exists although nothing in the model
// answers to that name.
Node& RelateUnresolved(Kind kind, Node& client, std::string supplierText, std::string name) {
  Node& relation = client.arena().create(client, kind, std::move(name));
  client.arena().set(relation, "client", Ref{&client, {}});
  client.arena().set(relation, "supplier", Ref{nullptr, std::move(supplierText)});
  return relation;
}

// Resolves the name before creating anything, so a failed lookup returns null and leaves the model
// unchanged.
Node* RelateByText(Kind kind, Node& client, std::string_view supplierText,
                   std::span<const Kind> accepted, std::string name) {
  Node* supplier = client.arena().resolve(supplierText, accepted);
  if (!supplier) return nullptr;
  return &Relate(kind, client, *supplier, std::move(name));
}

Kind ViewKindFor(const Node& item) {
  return item.kind() == Kind::Class ? Kind::ClassView : Kind::ItemView;
}

Node& AddView(Node& diagram, Node* item, Kind viewKind) {
  Arena& arena = diagram.arena();
  Node& view = arena.create(diagram, viewKind, "");
  if (item) arena.set(view, "item", Ref{item, {}});
  return view;
}

Node* ViewOf(const Node& diagram, const Node& item) { return diagram.arena().viewOf(diagram, item); }

namespace {

// The association view halfway between the centres of its ends' views on the same diagram.
void PlaceBetweenEnds(Node& associationView) {
  const Node* diagram = associationView.parent();
  const Node* association = associationView.ref("item").target;
  if (!diagram || !association) return;
  const Node* ends[2] = {};
  for (int which : {1, 2}) {
    const Node* item = RoleItem(AssociationRole(*association, which));
    ends[which - 1] = item ? ViewOf(*diagram, *item) : nullptr;
    if (!ends[which - 1]) return;
  }
  Arena& arena = associationView.arena();
  for (std::string_view axis : {"x", "y"})
    arena.set(associationView, axis, (ends[0]->number(axis) + ends[1]->number(axis)) / 2);
}

}  // namespace

// To be called once the view has its new position, as the midpoints are computed from the current
// coordinates. Views nested in another view are skipped because their parent is no diagram, and an
// association's own view is skipped so that it can be moved by hand.
void FollowMovedView(const Node& view) {
  const Node* diagram = view.parent();
  const Node* item = view.ref("item").target;
  if (!diagram || !IsDiagram(diagram->kind()) || !item || item->kind() == Kind::Association) return;
  for (Node* association : AssociationsOf(*item))
    if (Node* associationView = ViewOf(*diagram, *association)) PlaceBetweenEnds(*associationView);
}

// Returns false and adds nothing when the diagram already shows the item.
bool Show(Node& classDiagram, Node& item) {
  if (ViewOf(classDiagram, item)) return false;
  // The item's own view must exist before the loop, because an association is drawn just when both
  // of its ends have a view here.
  AddView(classDiagram, &item, ViewKindFor(item));
  for (Node* association : AssociationsOf(item)) {
    if (ViewOf(classDiagram, *association)) continue;
    Node* first = RoleItem(AssociationRole(*association, 1));
    Node* second = RoleItem(AssociationRole(*association, 2));
    if (!first || !second || !ViewOf(classDiagram, *first) || !ViewOf(classDiagram, *second))
      continue;
    Node& view = AddView(classDiagram, association, Kind::ItemView);
    // The role views are children of the association view, role 1 first.
    for (int which : {1, 2}) AddView(view, &AssociationRole(*association, which), Kind::ItemView);
    PlaceBetweenEnds(view);
  }
  return true;
}

// Records the connection on both nodes, so it can be read from either end.
void Connect(Node& a, Node& b) {
  a.arena().addRef(a, "connections", b);
  a.arena().addRef(b, "connections", a);
}

// The source state owns the transition. An empty event name leaves it without an event child.
Node& NewTransition(Node& source, std::string_view eventName, Node& target) {
  Arena& arena = source.arena();
  Node& transition = arena.create(source, Kind::Transition, "");
  arena.set(transition, "target", Ref{&target, {}});
  if (!eventName.empty()) arena.create(transition, Kind::Event, std::string(eventName));
  return transition;
}

// Gives the class name under which an item's property definitions are filed. A class dependency,
// for example, looks under "Uses", and a kind without a special name uses its kind text.
std::string_view PropertyClassOf(const Node& item) {
  constexpr std::array<std::pair<Kind, std::string_view>, 4> kRenamed = {{{Kind::Model, "Project"},
                                                                         {Kind::Parameter, "Param"},
                                                                         {Kind::ClassDependency, "Uses"},
                                                                         {Kind::InheritRelation, "Inherit"}}};
  if (item.kind() == Kind::Module) return ModuleClassName(item.text("part"));
  for (const auto& [kind, name] : kRenamed)
    if (item.kind() == kind) return name;
  return KindText(item.kind());
}

Node& DefineProperty(Arena& arena, std::string className, std::string tool, std::string set,
                     std::string name, std::string type, std::string value) {
  Node& definition = arena.create(arena.defaultProperties(), Kind::PropertyDefinition, "");
  arena.set(definition, "class", std::move(className));
  arena.set(definition, "tool", std::move(tool));
  arena.set(definition, "set", std::move(set));
  arena.set(definition, "name", std::move(name));
  arena.set(definition, "type", std::move(type));
  arena.set(definition, "value", std::move(value));
  return definition;
}

const Node* FindDefinition(const Arena& arena, std::string_view className, std::string_view tool,
                           std::string_view name) {
  return arena.findDefinition(className, tool, name);
}

// Null means that the item carries no value of its own for this property.
const Node* FindOverride(const Node& item, std::string_view tool, std::string_view name) {
  for (const Node* child : item.children())
    if (child->kind() == Kind::PropertyOverride && child->text("tool") == tool &&
        child->text("name") == name)
      return child;
  return nullptr;
}

// Refuses a property that has no definition for the item's property class, and then changes
// nothing. An existing override gets the new value in place, so an item does not collect two
// entries for one tool and name.
bool OverrideProperty(Node& item, std::string_view tool, std::string_view name, std::string value) {
  Arena& arena = item.arena();
  if (!FindDefinition(arena, PropertyClassOf(item), tool, name)) return false;
  // The cast is sound because the entry is a child of `item`, which the caller passed as
  // non-const.
  Node* entry = const_cast<Node*>(FindOverride(item, tool, name));
  if (!entry) {
    entry = &arena.create(item, Kind::PropertyOverride, "");
    arena.set(*entry, "tool", std::string(tool));
    arena.set(*entry, "name", std::string(name));
  }
  arena.set(*entry, "value", std::move(value));
  return true;
}

std::vector<Node*> Descendants(const Node& node, Kind kind, Kind through) {
  std::vector<Node*> found;
  Collect(node, kind, through, found);
  SortByCreation(found);
  return found;
}

std::vector<Node*> AllNodes(const Node& root) {
  std::vector<Node*> found;
  CollectAll(const_cast<Node&>(root), found);
  return found;
}

// The first request for a relation kind scans the model once and files the relations of that kind
// by supplier. Relations with an unresolved supplier land under the null key, which no lookup by a
// real node can match.
std::vector<Node*> RelationsTo(const Arena& arena, Kind relation, const Node& supplier) {
  auto& bySupplier = IndexOf(arena).relationsBySupplier;
  auto known = bySupplier.find(relation);
  if (known == bySupplier.end()) {
    known = bySupplier.emplace(relation, NodeLists{}).first;
    for (Node* node : AllNodes(*arena.model()))
      if (node->kind() == relation) known->second[node->ref("supplier").target].push_back(node);
  }
  const auto found = known->second.find(&supplier);
  return found == known->second.end() ? std::vector<Node*>{} : found->second;
}

// Leaves out inheritance whose supplier is known by text alone.
std::vector<Node*> Superclasses(const Node& cls) {
  std::vector<Node*> found;
  for (Node* relation : cls.childrenOf(Kind::InheritRelation))
    if (Node* supplier = relation->ref("supplier").target) found.push_back(supplier);
  return found;
}

std::vector<Node*> Subclasses(const Node& cls) {
  std::vector<Node*> found;
  for (Node* relation : RelationsTo(cls.arena(), Kind::InheritRelation, cls))
    found.push_back(relation->ref("client").target);
  return found;
}

Node* RoleItem(const Node& role) { return role.ref("item").target; }

// A category answers with the associations it holds; other items answer with those that have a
// role pointing at them.
std::vector<Node*> AssociationsOf(const Node& item) {
  if (item.kind() == Kind::Category) return item.childrenOf(Kind::Association);
  auto& byItem = IndexOf(item.arena()).associationsByItem;
  if (!byItem) {
    byItem.emplace();
    for (Node* node : AllNodes(*item.arena().model())) {
      if (node->kind() != Kind::Association) continue;
      for (Node* role : node->childrenOf(Kind::Role)) {
        auto& list = (*byItem)[RoleItem(*role)];
        // Both roles of one association are visited in a row, so comparing with the last entry is
        // enough to list a self-association once.
        if (list.empty() || list.back() != node) list.push_back(node);
      }
    }
  }
  const auto found = byItem->find(&item);
  return found == byItem->end() ? std::vector<Node*>{} : found->second;
}

Node* AssociationOfClass(const Node& cls) {
  auto& byClass = IndexOf(cls.arena()).associationByClass;
  if (!byClass) {
    byClass.emplace();
    for (Node* node : AllNodes(*cls.arena().model())) {
      if (node->kind() != Kind::Association) continue;
      // Where several associations name the same class, the first in model order wins.
      if (const Node* associationClass = node->ref("associationClass").target) byClass->try_emplace(associationClass, node);
    }
  }
  const auto found = byClass->find(&cls);
  return found == byClass->end() ? nullptr : found->second;
}

// Files a class under each module it is assigned to. Comparing with the last entry keeps a class
// that names a module twice in a row from being listed twice.
std::vector<Node*> ClassesOfModule(const Node& module) {
  auto& byModule = IndexOf(module.arena()).classesByModule;
  if (!byModule) {
    byModule.emplace();
    for (Node* node : AllNodes(*module.arena().model())) {
      if (node->kind() != Kind::Class) continue;
      for (Node* assigned : node->refs("modules")) {
        auto& list = (*byModule)[assigned];
        if (list.empty() || list.back() != node) list.push_back(node);
      }
    }
  }
  const auto found = byModule->find(&module);
  return found == byModule->end() ? std::vector<Node*>{} : found->second;
}

// An explicit enclosing reference comes first; without one, the vertex that owns the surrounding
// state machine is used. Null means that the vertex lies at the top level.
Node* EnclosingVertex(const Node& vertex) {
  if (Node* state = vertex.ref("enclosing").target) return state;
  Node* machine = vertex.parent();
  if (machine && machine->kind() == Kind::StateMachine && machine->parent() &&
      InGroup(machine->parent()->kind(), Kind::AnyVertex))
    return machine->parent();
  return nullptr;
}

// With `nested`, the machines inside the vertices are searched too. The sort at the end merges the
// levels into one creation order.
std::vector<Node*> Vertices(const Node& machine, Kind kind, bool nested) {
  std::vector<Node*> found = machine.childrenOf(kind);
  if (nested)
    for (Node* child : machine.children())
      if (InGroup(child->kind(), Kind::AnyVertex))
        for (Node* inner : child->childrenOf(Kind::StateMachine)) {
          auto more = Vertices(*inner, kind, true);
          found.insert(found.end(), more.begin(), more.end());
        }
  SortByCreation(found);
  return found;
}

// The stable sort leaves messages with equal sequence numbers in their order on the diagram.
std::vector<Node*> MessagesBySequence(const Node& scenarioDiagram) {
  auto messages = scenarioDiagram.childrenOf(Kind::Message);
  std::stable_sort(messages.begin(), messages.end(), [](const Node* a, const Node* b) {
    return a->number("sequence") < b->number("sequence");
  });
  return messages;
}

std::vector<Node*> MessagesAlong(const Node& link) {
  const Node* diagram = link.parent();
  if (!diagram) return {};
  // Puts the two pointers in one fixed order, so messages from A to B and from B to A share a key.
  // std::less gives a total order even for unrelated pointers, which a plain comparison does not
  // promise.
  const auto ends = [](const Node* a, const Node* b) {
    return std::less<const Node*>{}(a, b) ? std::pair{a, b} : std::pair{b, a};
  };
  auto& byDiagram = IndexOf(link.arena()).messagesByEnds;
  auto known = byDiagram.find(diagram);
  if (known == byDiagram.end()) {
    known = byDiagram.try_emplace(diagram).first;
    // Filing the messages in sequence order makes each pair's list sorted without a further sort.
    for (Node* message : MessagesBySequence(*diagram))
      known->second[ends(message->ref("sender").target, message->ref("receiver").target)].push_back(message);
  }
  const auto found = known->second.find(ends(link.ref("first").target, link.ref("second").target));
  return found == known->second.end() ? std::vector<Node*>{} : found->second;
}

bool IsViewRoot(const Node& node) {
  return node.parent() && node.parent()->kind() == Kind::Model &&
         (node.kind() == Kind::Category || node.kind() == Kind::Subsystem);
}

}  // namespace platform::rose
