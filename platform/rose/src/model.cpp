/*
 * Builds and edits a tree of typed nodes inside an Arena, which owns the nodes and keeps its
 * lookups by uid, name, view and property definition in step with them. Creation runs from
 * create() or createWithUid() through makeChild(), which checks nesting, to make(), which links
 * the node to its parent. Edits go through the Arena as well, so that it can raise its revision
 * counters, keep a node's earlier state and correct the lookups around the change. The name index
 * is built by the first resolve() that finds it stale and is then kept up change by change.
 */
#include <platform/rose/model.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace platform::rose {
namespace {

// Kinds that the two name indexes hold. resolve() finds no node of another kind, even when its
// kinds argument asks for one.
constexpr Kind kResolvable[] = {Kind::Category, Kind::Class, Kind::UseCase};

bool Indexed(Kind kind) {
  return std::find(std::begin(kResolvable), std::end(kResolvable), kind) != std::end(kResolvable);
}

}  // namespace

FieldValue InitialValue(const FieldDef& def) {
  switch (def.type) {
    case FieldType::Text:
    case FieldType::Named: return std::string(def.initial);
    case FieldType::Bool: return def.initial == "true";
    case FieldType::Number: {
      std::int32_t value = 0;
      // Takes plain digits with no sign: "42" goes 0, 4, 42, and an empty text gives 0.
      for (char c : def.initial) value = value * 10 + (c - '0');
      return value;
    }
    case FieldType::Ref: return Ref{};
    case FieldType::RefList: return RefList{};
  }
  return std::string();
}

namespace {

bool Matches(FieldType type, const FieldValue& value) {
  switch (type) {
    case FieldType::Text:
    case FieldType::Named: return std::holds_alternative<std::string>(value);
    case FieldType::Bool: return std::holds_alternative<bool>(value);
    case FieldType::Number: return std::holds_alternative<std::int32_t>(value);
    case FieldType::Ref: return std::holds_alternative<Ref>(value);
    case FieldType::RefList: return std::holds_alternative<RefList>(value);
  }
  return false;
}

// Turns a name into a position that is valid both in Fields(kind) and in a node's fields_, as the
// Node constructor fills the second in the order of the first.
std::size_t IndexOrThrow(Kind kind, std::string_view field) {
  const auto index = FieldIndex(kind, field);
  if (!index)
    throw ModelError(std::string(KindText(kind)) + " has no field " + std::string(field));
  return *index;
}

}  // namespace

std::string FormatUid(std::uint64_t value) {
  // Room for the 16 hex digits of a full 64-bit value and the terminator. Twelve digits are a
  // minimum, not a cut: 255 gives 0000000000FF, and larger values grow longer.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%012llX", static_cast<unsigned long long>(value));
  return buffer;
}

Node::Node(Arena& arena, Kind kind, std::string name, std::uint64_t serial)
    : arena_(&arena), kind_(kind), serial_(serial), name_(std::move(name)) {
  const auto defs = Fields(kind);
  fields_.reserve(defs.size());
  for (const FieldDef& def : defs) fields_.push_back(InitialValue(def));
}

const FieldValue& Node::field(std::string_view name) const {
  return fields_[IndexOrThrow(kind_, name)];
}
const std::string& Node::text(std::string_view name) const {
  return std::get<std::string>(field(name));
}
bool Node::flag(std::string_view name) const { return std::get<bool>(field(name)); }
std::int32_t Node::number(std::string_view name) const {
  return std::get<std::int32_t>(field(name));
}
const Ref& Node::ref(std::string_view name) const { return std::get<Ref>(field(name)); }
const RefList& Node::refs(std::string_view name) const { return std::get<RefList>(field(name)); }

std::vector<Node*> Node::childrenOf(Kind kind) const {
  std::vector<Node*> found;
  for (Node* child : children_)
    if (child->kind_ == kind) found.push_back(child);
  return found;
}

Node* Node::namingOwner() const {
  if (IsView(kind_)) return ref("item").target;
  return parent_;
}

// Walks up to the Model or Application, whose names are left out. A class Order in the category
// Logical View gives Logical View::Order, and the category itself gives Logical View. A view
// answers with its item's name, or an empty text without an item.
std::string Node::qualifiedName() const {
  if (IsView(kind_)) {
    const Node* item = ref("item").target;
    return item ? item->qualifiedName() : std::string();
  }
  if (!parent_ || parent_->kind_ == Kind::Application || parent_->kind_ == Kind::Model)
    return name_;
  return parent_->qualifiedName() + "::" + name_;
}

Node* Node::ancestor(Kind kind) const {
  for (Node* up = parent_; up; up = up->parent_)
    if (up->kind_ == kind) return up;
  return nullptr;
}

namespace {
std::atomic<std::uint64_t> arenasMade{0};
}  // namespace

Arena::Arena(Empty) : identity_(++arenasMade) { application_ = &make(nullptr, Kind::Application, ""); }

// The names given here are the ones logicalView() and its neighbours look for, so the two places
// must change together.
Arena::Arena(std::string modelName) : Arena(Empty{}) {
  model_ = &create(*application_, Kind::Model, std::move(modelName));
  create(*model_, Kind::Category, "Logical View");
  create(*model_, Kind::Category, "Use Case View");
  create(*model_, Kind::Subsystem, "Component View");
  create(*model_, Kind::DeploymentDiagram, "Deployment View");
  create(*model_, Kind::DefaultProperties, "");
}

Arena::~Arena() = default;

ArenaRef Arena::Create(std::string modelName) { return Adopt(std::make_unique<Arena>(std::move(modelName))); }

ArenaRef Arena::Adopt(std::unique_ptr<Arena> arena) {
  if (!arena) return {};
  // From here on the reference count owns the arena. release() deletes nothing while this flag is
  // unset, which leaves an arena held by a unique_ptr to that pointer.
  arena->counted_ = true;
  return ArenaRef(arena.release());
}

com::ULONG Arena::release() {
  // The count goes into a local because no member may be read once the arena has deleted itself.
  const com::ULONG left = --references_;
  if (left == 0 && counted_) delete this;
  return left;
}

namespace {
Node& Root(Node* model, Kind kind, std::string_view name) {
  for (Node* child : model->children())
    if (child->kind() == kind && (name.empty() || child->name() == name)) return *child;
  throw ModelError("the model has no " + std::string(name.empty() ? KindText(kind) : name));
}
}  // namespace

Node& Arena::logicalView() const { return Root(model_, Kind::Category, "Logical View"); }
Node& Arena::useCaseView() const { return Root(model_, Kind::Category, "Use Case View"); }
Node& Arena::componentView() const { return Root(model_, Kind::Subsystem, "Component View"); }
Node& Arena::deploymentDiagram() const { return Root(model_, Kind::DeploymentDiagram, ""); }
Node& Arena::defaultProperties() const { return Root(model_, Kind::DefaultProperties, ""); }

Node* Arena::findDefinition(std::string_view className, std::string_view tool, std::string_view name) const {
  return definitions_.find(defaultProperties(), className, tool, name);
}

Node* Arena::findDefinition(std::string_view className, std::string_view tool, std::string_view set,
                            std::string_view name) const {
  return definitions_.findInSet(defaultProperties(), className, tool, set, name);
}

std::span<Node* const> Arena::definitionsOf(std::string_view className) const {
  return definitions_.ofClass(defaultProperties(), className);
}

// Reads the leading number and one digit after the dot: 4.5 gives 45, 7.12 gives 71 and 6 gives
// 60. Text that starts with a letter gives 0.
int Arena::versionNumber() const {
  int major = 0, minor = 0;
  std::size_t i = 0;
  while (i < version_.size() && version_[i] >= '0' && version_[i] <= '9')
    major = major * 10 + (version_[i++] - '0');
  if (i < version_.size() && version_[i] == '.') ++i;
  if (i < version_.size() && version_[i] >= '0' && version_[i] <= '9') minor = version_[i] - '0';
  return major * 10 + minor;
}

void Arena::changed(Kind kind, bool movesContents) {
  // Views leave revision_ alone, and so do diagrams unless they are placed or removed, the two
  // cases that pass true for movesContents.
  if (IsView(kind) || (IsDiagram(kind) && !movesContents)) return;
  ++revision_;
}

Node& Arena::make(Node* parent, Kind kind, std::string name) {
  changed(kind, false);
  // Serials follow creation order, which resolve() uses to break ties. Each node has its own
  // allocation, so pointers to it hold while nodes_ grows.
  nodes_.push_back(std::unique_ptr<Node>(new Node(*this, kind, std::move(name), nextSerial_++)));
  Node& node = *nodes_.back();
  if (parent) {
    node.parent_ = parent;
    parent->children_.push_back(&node);
  }
  return node;
}

Node& Arena::makeChild(Node* parent, Kind kind, std::string name) {
  if (parent && !CanHold(parent->kind(), kind))
    throw ModelError(std::string(KindText(parent->kind())) + " cannot hold " +
                     std::string(KindText(kind)));
  Node& node = make(parent ? parent : application_, kind, std::move(name));
  if (kind == Kind::Model) model_ = &node;
  return node;
}

Node& Arena::create(Node& parent, Kind kind, std::string name) {
  return createKeepingUid(parent, kind, std::move(name), {});
}

// The uid goes through setUid(), which throws on a duplicate, whereas createKeepingUid() lets the
// node have a fresh one. A null parent means the Application node.
Node& Arena::createWithUid(Node* parent, Kind kind, std::string name, std::string uid) {
  Node& node = makeChild(parent, kind, std::move(name));
  if (!uid.empty()) setUid(node, std::move(uid));
  index(node);
  return node;
}

Node& Arena::createKeepingUid(Node& parent, Kind kind, std::string name, std::string uid) {
  Node& node = makeChild(&parent, kind, std::move(name));
  if (HasUid(kind)) {
    if (uid.empty()) {
      node.uid_ = FormatUid(nextUid_++);
    } else {
      node.uid_ = std::move(uid);
      moveUidCounterPast(node.uid_);
    }
    indexUid(node);
  }
  index(node);
  return node;
}

// While the index is paused, nodes are queued and clashes come to light in indexWaitingUids().
// Otherwise a node that the index refuses gets a fresh uid at once.
void Arena::indexUid(Node& node) {
  if (uidIndexPaused_)
    byUid_.insertLater(node);
  else if (!byUid_.insert(node))
    giveFreshUid(node);
}

void Arena::resumeUidIndex() {
  uidIndexPaused_ = false;
  indexWaitingUids();
}

void Arena::indexWaitingUids() {
  for (Node* refused : byUid_.insertWaiting()) giveFreshUid(*refused);
}

void Arena::giveFreshUid(Node& node) {
  ++namesRevision_;
  node.uid_ = FormatUid(nextUid_++);
  byUid_.insert(node);
}

void Arena::setUid(Node& node, std::string uid) {
  changed(node.kind(), false);
  if (uid.empty() || !HasUid(node.kind())) throw ModelError("a uid needs an item or a diagram");
  // Queued nodes enter the index first, so that the duplicate check below covers them too.
  indexWaitingUids();
  if (byUid_.find(uid)) throw ModelError("duplicate uid " + uid);
  beforeChange(node);
  ++namesRevision_;
  if (!node.uid_.empty()) byUid_.erase(node.uid_);
  node.uid_ = std::move(uid);
  byUid_.insert(node);
  moveUidCounterPast(node.uid_);
}

// Keeps fresh uids past every hexadecimal uid already given.
void Arena::moveUidCounterPast(const std::string& uid) {
  // Sixteen hex digits are the most that fit 64 bits, so stoull cannot overflow. 00000000001F is
  // 31 and moves the counter to 32. The largest value is skipped because adding 1 would wrap to 0.
  // The text must not be empty, which both callers see to.
  if (uid.size() <= 16 && uid.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
    const std::uint64_t value = std::stoull(uid, nullptr, 16);
    if (value >= nextUid_ && value != UINT64_MAX) nextUid_ = value + 1;
  }
}

void Arena::rename(Node& node, std::string name) {
  changed(node.kind(), false);
  beforeChange(node);
  // The model's name qualifies no other: a save names the model anew without re-indexing it.
  const bool qualifies = node.kind() != Kind::Model && node.kind() != Kind::Application;
  // Qualified names throughout the subtree contain this name, so the entries leave before the
  // change and return after it.
  if (qualifies) reindexSubtree(node, false);
  ++namesRevision_;
  node.name_ = std::move(name);
  if (qualifies) reindexSubtree(node, true);
}

// Validation finishes before the store: an unknown field, a wrong type or a name outside the value
// set throws ModelError and leaves the field as it was.
void Arena::set(Node& node, std::string_view field, FieldValue value) {
  changed(node.kind(), false);
  const std::size_t index = IndexOrThrow(node.kind(), field);
  const FieldDef& def = Fields(node.kind())[index];
  if (!Matches(def.type, value))
    throw ModelError("wrong value type for " + std::string(KindText(node.kind())) + "." +
                     std::string(field));
  if (def.type == FieldType::Named) {
    const auto values = Values(def.set);
    if (std::find(values.begin(), values.end(), std::get<std::string>(value)) == values.end())
      throw ModelError("\"" + std::get<std::string>(value) + "\" is not a value of the " +
                       std::string(ValueSetName(def.set)) + " set");
  }
  beforeChange(node);
  if (node.kind() == Kind::PropertyDefinition) definitions_.changing(node);
  const bool viewItem = IsView(node.kind()) && field == "item";
  // The old item is read before the store overwrites it, as itemChanged() is told both the view
  // and the item it had.
  const Node* before = viewItem ? std::get<Ref>(node.fields_[index]).target : nullptr;
  node.fields_[index] = std::move(value);
  if (viewItem) {
    ++namesRevision_;
    views_.itemChanged(node, before);
  }
  if (node.kind() == Kind::Module) followModuleKind(node, field);
}

// A module's stereotype and its type and part are one fact: an unknown stereotype is one of a
// module without type, and a type and part that no stereotype names leave the stereotype be.
void Arena::followModuleKind(Node& module, std::string_view field) {
  // Writes fields_ directly, since going through set() would call followModuleKind() again. Any
  // state kept by beforeChange() already holds the old values of these fields.
  auto store = [&](std::string_view name, std::string_view text) {
    module.fields_[*FieldIndex(Kind::Module, name)] = std::string(text);
  };
  if (field == "stereotype") {
    const ModuleKind* kind = ModuleKindOfStereotype(module.text("stereotype"));
    store("moduleType", kind ? kind->type : kNoModuleType);
    store("part", kind ? kind->part : kNoModulePart);
  } else if (field == "moduleType" || field == "part") {
    if (const ModuleKind* kind = ModuleKindOf(module.text("moduleType"), module.text("part")))
      store("stereotype", kind->stereotype);
    else if (ModuleKindOfStereotype(module.text("stereotype")))
      store("stereotype", "");
  }
}

void Arena::addRef(Node& node, std::string_view field, Node& target) {
  changed(node.kind(), false);
  auto& list = std::get<RefList>(node.fields_[IndexOrThrow(node.kind(), field)]);
  if (std::find(list.begin(), list.end(), &target) != list.end()) return;
  beforeChange(node);
  list.push_back(&target);
}

void Arena::place(Node& node, std::size_t position) {
  changed(node.kind(), true);
  if (!node.parent_) return;
  auto& siblings = node.parent_->children_;
  // Erasing first makes the position count among the remaining siblings. Moving A of A, B, C to 9
  // leaves B, C, clamps 9 to 2 and gives B, C, A.
  std::erase(siblings, &node);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(position, siblings.size())), &node);
  if (IsView(node.kind())) views_.moved(node);
  if (node.kind() == Kind::PropertyDefinition) definitions_.reorder();
}

// Detaches the subtree without freeing it: nodes_ still owns the nodes, so pointers to them stay
// valid.
void Arena::remove(Node& node) {
  changed(node.kind(), true);
  reindexSubtree(node, false);
  Node* holder = std::exchange(node.parent_, nullptr);
  if (!holder) return;
  ++namesRevision_;
  std::erase(holder->children_, &node);
  if (IsView(node.kind())) views_.removed(node, *holder);
  if (node.kind() == Kind::PropertyDefinition) definitions_.reorder();
}

void Arena::index(Node& node) const {
  if (nameIndex_ != NameIndex::Current || !Indexed(node.kind())) return;
  byQualifiedName_.add(node.qualifiedName(), node);
  byName_.add(node.name(), node);
}

void Arena::unindex(Node& node) const {
  if (!Indexed(node.kind())) return;
  byQualifiedName_.remove(node);
  byName_.remove(node);
}

void Arena::indexNames() const {
  // Set first, since reindexSubtree() and index() do nothing unless the state is Current.
  nameIndex_ = NameIndex::Current;
  byQualifiedName_.clear();
  byName_.clear();
  const auto indexed = std::count_if(nodes_.begin(), nodes_.end(), [](const auto& node) { return Indexed(node->kind()); });
  byQualifiedName_.reserve(static_cast<std::size_t>(indexed));
  byName_.reserve(static_cast<std::size_t>(indexed));
  reindexSubtree(*application_, true);
}

void Arena::reindexSubtree(Node& node, bool add) const {
  if (nameIndex_ != NameIndex::Current) return;
  if (add)
    index(node);
  else
    unindex(node);
  for (Node* child : node.children_) reindexSubtree(*child, add);
}

// A qualified match wins over a plain name, and among several matches the lowest serial wins,
// which is the node made first. While the index is paused, nothing resolves.
Node* Arena::resolve(std::string_view text, std::span<const Kind> kinds) const {
  if (nameIndex_ == NameIndex::Paused) return nullptr;
  if (nameIndex_ == NameIndex::Stale) indexNames();
  auto first = [&](const NamedNodes& index) -> Node* {
    Node* best = nullptr;
    for (Node* node : index.find(text))
      if (std::find(kinds.begin(), kinds.end(), node->kind()) != kinds.end() && (!best || node->serial() < best->serial()))
        best = node;
    return best;
  };
  if (Node* found = first(byQualifiedName_)) return found;
  return first(byName_);
}

void Arena::keepStatesFromNow() {
  keptStates_.clear();
  // Nodes made from now on have this serial or a higher one, so they have no earlier state to
  // keep.
  keepStatesBelowSerial_ = nextSerial_;
}

const Arena::NodeState* Arena::keptState(const Node& node) const {
  const auto found = keptStates_.find(node.serial());
  return found == keptStates_.end() ? nullptr : &found->second;
}

// Callers must run this before they alter the node. The first change copies the node and later
// ones keep that copy, so it shows the node as it was at keepStatesFromNow().
void Arena::beforeChange(const Node& node) {
  if (node.serial() >= keepStatesBelowSerial_ || keptStates_.contains(node.serial())) return;
  keptStates_.emplace(node.serial(), NodeState{node.name_, node.uid_, node.fields_});
}

Node* Arena::findUid(std::string_view uid) const {
  return byUid_.find(uid);
}

}  // namespace platform::rose
