// The Rose stand-in's object model: every item, diagram and view of one application is a node
// owned by that application's arena. Nodes keep their fields in their kind's schema order and
// their children in creation order; the methods here are the only way the model changes, so the
// fixture builder and the creation members keep the same consistency rules.
#pragma once

#include <platform/com/ole.h>
#include <platform/rose/calls.hpp>
#include <platform/rose/definition_index.hpp>
#include <platform/rose/kinds.hpp>
#include <platform/rose/named_nodes.hpp>
#include <platform/rose/uid_index.hpp>
#include <platform/rose/view_index.hpp>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::rose {

class Arena;
class Node;
struct PetalOrigin;
struct ToolDefaults;

// A reference field: a node, or the supplier text that resolved to nothing.
struct Ref {
  Node* target = nullptr;
  std::string text;

  bool operator==(const Ref&) const = default;
};

using RefList = std::vector<Node*>;
using FieldValue = std::variant<std::string, bool, std::int32_t, Ref, RefList>;

// A node is also its automation object: one identity per item, whose references are the
// application's (the arena's) one count.
class ROSE_API Node final : public com::IDispatch {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() = default;

  com::HRESULT QueryInterface(const com::IID& iid, void** object) override;
  com::ULONG AddRef() override;
  com::ULONG Release() override;
  com::HRESULT GetTypeInfoCount(com::UINT* count) override;
  com::HRESULT GetTypeInfo(com::UINT index, com::LCID lcid, com::ITypeInfo** info) override;
  com::HRESULT GetIDsOfNames(com::REFIID reserved, com::LPOLESTR* names, com::UINT count,
                             com::LCID lcid, com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID member, com::REFIID reserved, com::LCID lcid, com::WORD flags,
                      com::DISPPARAMS* params, com::VARIANT* result, com::EXCEPINFO* exception,
                      com::UINT* argumentError) override;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  const std::string& uid() const { return uid_; }
  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  Arena& arena() const { return *arena_; }
  std::uint64_t serial() const { return serial_; }

  const FieldValue& field(std::string_view name) const;
  const std::string& text(std::string_view name) const;
  bool flag(std::string_view name) const;
  std::int32_t number(std::string_view name) const;
  const Ref& ref(std::string_view name) const;
  const RefList& refs(std::string_view name) const;
  const FieldValue& fieldAt(std::size_t index) const { return fields_[index]; }

  // Children of one kind, in creation order.
  std::vector<Node*> childrenOf(Kind kind) const;
  // Qualified name: view roots give their name, others their owner's name, "::", their own.
  std::string qualifiedName() const;
  // The item a view shows, the owner a diagram or feature belongs to: what names it (R2).
  Node* namingOwner() const;
  // The first ancestor of a kind, or none.
  Node* ancestor(Kind kind) const;

 private:
  friend class Arena;
  Node(Arena& arena, Kind kind, std::string name, std::uint64_t serial);

  Arena* arena_;
  Kind kind_;
  std::uint64_t serial_;
  std::string name_;
  std::string uid_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::vector<FieldValue> fields_;
};

// Raised by a model change that the model refuses (a value outside its set, a child kind a
// parent cannot hold); the members turn it into the caller's error.
class ROSE_API ModelError : public std::exception {
 public:
  explicit ModelError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class ArenaRef;

// One application: its model, its nodes and the settings that make it behave like a given
// version. Nodes live as long as the arena; removing a node only unlinks it. An arena made by
// `Create` (or adopted) is freed with its last reference, whoever holds it: a fixture, a
// caller's automation reference to any of its objects, a per-read object.
class ROSE_API Arena {
 public:
  static ArenaRef Create(std::string modelName);
  static ArenaRef Adopt(std::unique_ptr<Arena> arena);
  com::ULONG addRef() { return ++references_; }
  com::ULONG release();

  // An application with an empty model: the three view roots and the deployment diagram.
  explicit Arena(std::string modelName);
  // An application without a model, which a loader fills through the methods below.
  struct Empty {};
  explicit Arena(Empty);
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  Node& application() const { return *application_; }
  Node* model() const { return model_; }
  Node& logicalView() const;
  Node& useCaseView() const;
  Node& componentView() const;
  Node& deploymentDiagram() const;
  Node& defaultProperties() const;

  const std::string& version() const { return version_; }
  void setVersion(std::string version) { version_ = std::move(version); }
  // Leading digits of the version's first two parts, e.g. 70 for "7.0.9420.17".
  int versionNumber() const;

  // A new child with a fresh uid; the parent's kind must be able to hold it.
  Node& create(Node& parent, Kind kind, std::string name);
  // A new node with the given uid (the loader's way; the uid counter moves past it).
  Node& createWithUid(Node* parent, Kind kind, std::string name, std::string uid);
  // A new child with the given uid, or a fresh one when it is empty or taken.
  Node& createKeepingUid(Node& parent, Kind kind, std::string name, std::string uid);
  void rename(Node& node, std::string name);
  void setUid(Node& node, std::string uid);
  void set(Node& node, std::string_view field, FieldValue value);
  void addRef(Node& node, std::string_view field, Node& target);
  // Moves the node to a position among its parent's children.
  void place(Node& node, std::size_t position);
  // Unlinks the node from its parent; it stays valid as long as the arena.
  void remove(Node& node);

  // R1: the first node of the accepted kinds, in creation order, whose qualified name equals
  // the text, else the first whose name does.
  Node* resolve(std::string_view text, std::span<const Kind> kinds) const;
  Node* findUid(std::string_view uid) const;

  // What a node was at one point of the model's life (its load, for a loader).
  struct NodeState {
    std::string name;
    std::string uid;
    std::vector<FieldValue> fields;
  };
  // From now on, each node that exists now keeps what it is now, from its first change on.
  void keepStatesFromNow();
  // The node as it was when keepStatesFromNow was last called; null if it has not changed
  // since, or did not exist then.
  const NodeState* keptState(const Node& node) const;
  std::size_t nodeCount() const { return nodes_.size(); }
  // Room for that many nodes with uids, for a loader that knows how many are coming.
  void reserveUids(std::size_t nodes) { byUid_.reserve(nodes); }
  // For a loader creating many nodes: `findUid` does not see the nodes made until
  // `resumeUidIndex`, which indexes them at once. A uid given twice stays with the node made
  // first; the others get fresh uids there.
  void pauseUidIndex() { uidIndexPaused_ = true; }
  void resumeUidIndex();
  // For a loader creating many nodes: `resolve` finds nothing until `resumeNameIndex`. The
  // first `resolve` after it indexes the whole model at once.
  void pauseNameIndex() { nameIndex_ = NameIndex::Paused; }
  void resumeNameIndex() { nameIndex_ = NameIndex::Stale; }
  // Identifies this arena's state for caches of derived reads of its items: the pair changes
  // with every change of the model but those of diagrams and their views that leave the rest in
  // place, and is never the same for two arenas.
  std::uint64_t identity() const { return identity_; }
  std::uint64_t revision() const { return revision_; }
  // Moves whenever what a node answers by name may change: a name, a uid, a view's item, or a
  // node removed (its qualified name loses its owners).
  std::uint64_t namesRevision() const { return namesRevision_; }
  // The first of the holder's child views that shows the item, or none.
  Node* viewOf(const Node& holder, const Node& item) const { return views_.find(holder, item); }

  CallState& calls() { return calls_; }
  const CallState& calls() const { return calls_; }

  // The model's first definition of the property of that class and tool (of the property set
  // `set`), or none; the definitions of a class, in their order.
  Node* findDefinition(std::string_view className, std::string_view tool, std::string_view name) const;
  Node* findDefinition(std::string_view className, std::string_view tool, std::string_view set,
                       std::string_view name) const;
  std::span<Node* const> definitionsOf(std::string_view className) const;

  // What the petal files this model came from held beyond the model, kept for saving.
  const PetalOrigin* petalOrigin() const { return petalOrigin_.get(); }
  void setPetalOrigin(std::shared_ptr<const PetalOrigin> origin) { petalOrigin_ = std::move(origin); }
  // The tools' default property sets a new model was given, kept for saving.
  const ToolDefaults* toolDefaults() const { return toolDefaults_.get(); }
  void setToolDefaults(std::shared_ptr<const ToolDefaults> defaults) { toolDefaults_ = std::move(defaults); }

 private:
  // Every mutator's first step: moves the revision unless the node is a view (views hold only
  // views), or a diagram whose contents stay in place.
  void changed(Kind kind, bool movesContents);
  Node& make(Node* parent, Kind kind, std::string name);
  // A new node under a parent that can hold it (the application for none).
  Node& makeChild(Node* parent, Kind kind, std::string name);
  // The name index is a cache of the nodes' names, built when `resolve` first needs it.
  void index(Node& node) const;
  void indexNames() const;
  // Indexes the node's uid now, or at `resumeUidIndex`; a taken uid gives way to a fresh one.
  void indexUid(Node& node);
  void indexWaitingUids();
  void giveFreshUid(Node& node);
  void moveUidCounterPast(const std::string& uid);
  void followModuleKind(Node& module, std::string_view field);
  // Every change of a node's name, uid or fields starts here.
  void beforeChange(const Node& node);
  void unindex(Node& node) const;
  // Does nothing while the name index is paused or stale.
  void reindexSubtree(Node& node, bool add) const;

  std::deque<std::unique_ptr<Node>> nodes_;
  Node* application_ = nullptr;
  Node* model_ = nullptr;
  std::string version_ = "7.0.9420.17";
  std::uint64_t nextUid_ = 0x3C0000000001ull;
  std::uint64_t nextSerial_ = 0;
  std::uint64_t identity_;
  std::uint64_t revision_ = 0;
  std::uint64_t namesRevision_ = 0;
  UidIndex byUid_;
  bool uidIndexPaused_ = false;
  enum class NameIndex { Current, Paused, Stale };
  mutable NameIndex nameIndex_ = NameIndex::Current;
  mutable NamedNodes byQualifiedName_;
  mutable NamedNodes byName_;
  mutable ViewIndex views_;
  mutable DefinitionIndex definitions_;
  std::uint64_t keepStatesBelowSerial_ = 0;
  std::unordered_map<std::uint64_t, NodeState> keptStates_;  // by serial
  CallState calls_;
  std::shared_ptr<const PetalOrigin> petalOrigin_;
  std::shared_ptr<const ToolDefaults> toolDefaults_;
  com::ULONG references_ = 0;
  bool counted_ = false;  // freed with the last reference
};

// A counted reference to an arena.
class ROSE_API ArenaRef {
 public:
  ArenaRef() = default;
  explicit ArenaRef(Arena* arena) : arena_(arena) {
    if (arena_) arena_->addRef();
  }
  ArenaRef(const ArenaRef& other) : ArenaRef(other.arena_) {}
  ArenaRef(ArenaRef&& other) noexcept : arena_(std::exchange(other.arena_, nullptr)) {}
  ArenaRef& operator=(ArenaRef other) noexcept {
    std::swap(arena_, other.arena_);
    return *this;
  }
  ~ArenaRef() {
    if (arena_) arena_->release();
  }
  Arena* get() const { return arena_; }
  Arena& operator*() const { return *arena_; }
  Arena* operator->() const { return arena_; }
  explicit operator bool() const { return arena_ != nullptr; }

 private:
  Arena* arena_ = nullptr;
};

ROSE_API std::string FormatUid(std::uint64_t value);
// The value a field has in a new node.
ROSE_API FieldValue InitialValue(const FieldDef& def);

}  // namespace platform::rose
