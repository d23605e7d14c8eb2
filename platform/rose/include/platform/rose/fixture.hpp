// The fixture builder: an application with a model, built from C++ through typed handles with
// fluent setters. Every change goes through the model's own methods (model.hpp, operations.hpp),
// which the creation members use as well.
#pragma once

#include <platform/rose/model.hpp>
#include <platform/rose/operations.hpp>

#include <memory>
#include <string>

namespace platform::rose {

// Handle setters accept this enum and store its text, so a caller cannot misspell an access value.
enum class Access { Public, Protected, Private, Implementation };
// The result is a view, so each access setter builds a std::string from it before handing it over
// as a field value.
ROSE_API std::string_view AccessText(Access access);

// Common to every handle: the node, its documentation, stereotype and properties.
template <class Self>
class Handle {
 public:
  // The node's kind is not checked here: the caller picks the handle type that fits. One node may
  // have several handles at once, as a scenario has when its diagram() wraps the same node again.
  explicit Handle(Node& node) : node_(&node) {}
  // A const handle still gives a changeable node, since const covers the handle's pointer and not
  // what it points to. That is why methods can take other handles by const reference and still
  // link their nodes.
  Node& node() const { return *node_; }
  Arena& arena() const { return node_->arena(); }
  Self& doc(std::string text) { return put("documentation", std::move(text)); }
  Self& stereotype(std::string text) { return put("stereotype", std::move(text)); }
  // Uid and name have arena methods of their own and do not go through put, so use these setters
  // rather than trying to write them as fields.
  Self& uid(std::string value) {
    arena().setUid(*node_, std::move(value));
    return self();
  }
  Self& rename(std::string name) {
    arena().rename(*node_, std::move(name));
    return self();
  }

 protected:
  // Self must be the class that derives from Handle<Self>, or the cast is undefined. It lets a
  // setter declared here return the derived handle, so that after doc() a chain can go on with,
  // say, multiplicity().
  Self& self() { return static_cast<Self&>(*this); }
  // Nearly all fluent setters end here. The field is looked up by name at run time, so a
  // misspelled name still compiles; the names have to be among those the node's kind stores.
  Self& put(std::string_view field, FieldValue value) {
    arena().set(*node_, field, std::move(value));
    return self();
  }
  // The new node becomes a child of this one, so the pair of kinds has to be one the model allows
  // (see CanHold). The caller wraps the result in the handle for the same kind.
  Node& make(Kind kind, std::string name) { return arena().create(*node_, kind, std::move(name)); }

 private:
  // Borrowed and never null, as it is taken from a reference. The handle does not keep the arena
  // alive, so it must not be used after the arena or the node is gone. Being a pointer, it leaves
  // handles copyable and assignable.
  Node* node_;
};

// One handle serves the different relation kinds: inheritance, realization, dependencies,
// instantiation and object flows all come back as this type.
class ROSE_API RelationRef : public Handle<RelationRef> {
 public:
  using Handle::Handle;
  RelationRef& name(std::string text) { return rename(std::move(text)); }
  RelationRef& access(Access value) { return put("access", std::string(AccessText(value))); }
};

class ROSE_API ViewRef : public Handle<ViewRef> {
 public:
  using Handle::Handle;
  // The association views that join the view's item follow it, as they do a script's move.
  ViewRef& at(int x, int y) {
    // Both coordinates are stored before the follow step, which works from the view's new place.
    // Writing "x" or "y" through set() stores the number alone and moves no association view.
    put("x", x).put("y", y);
    FollowMovedView(node());
    return *this;
  }
  // Changes the extent only; unlike at(), it runs no follow step for association views.
  ViewRef& size(int w, int h) { return put("w", w).put("h", h); }
  // A colour is three separate number fields: fill(255, 255, 204) stores 255 in "fillRed", 255 in
  // "fillGreen" and 204 in "fillBlue".
  ViewRef& fill(int r, int g, int b) { return put("fillRed", r).put("fillGreen", g).put("fillBlue", b); }
  ViewRef& line(int r, int g, int b) { return put("lineRed", r).put("lineGreen", g).put("lineBlue", b); }
  ViewRef& font(std::string face, int size) { return put("fontFace", std::move(face)).put("fontSize", size); }
  ViewRef& set(std::string_view field, FieldValue value) { return put(field, std::move(value)); }
};

class ROSE_API DiagramRef : public Handle<DiagramRef> {
 public:
  using Handle::Handle;
  // On a class diagram this follows R5 (association views come along); elsewhere one view.
  ViewRef show(const Node& item);
  // Takes any handle and forwards its node. A plain Node argument picks the overload above,
  // because a non-template wins over an equally good template.
  template <class H> ViewRef show(const H& handle) { return show(handle.node()); }
  ViewRef note(std::string text, int type = 2);
  // Unlinks the item's view, as class diagram 421 does for associations.
  void hide(const Node& item);
};

// Declared ahead because the vertex and transition handles name these types before their
// definitions. References and return types in declarations may be incomplete; inline bodies that
// use them could not stand here.
class StateMachineRef;
class ObjectRef;

class ROSE_API TransitionRef : public Handle<TransitionRef> {
 public:
  using Handle::Handle;
  TransitionRef& event(std::string name, std::string arguments = {});
  TransitionRef& guard(std::string text);
  TransitionRef& action(std::string name);
  TransitionRef& send(std::string name, std::string target, std::string arguments = {});
};

class ROSE_API VertexRef : public Handle<VertexRef> {
 public:
  using Handle::Handle;
  // Returns the transition and not the vertex, so a chain goes on with the transition: a.to(b,
  // "go").guard("ready") puts the guard on the new transition. Start again from a vertex to add
  // another one.
  TransitionRef to(const VertexRef& target, std::string event = {});
  VertexRef& entry(std::string action);
  VertexRef& exit(std::string action);
  VertexRef& doing(std::string action);
  VertexRef& internal(std::string event, std::string action);
  VertexRef& kind(std::string stateKind) { return put("stateKind", std::move(stateKind)); }
  // A vertex of the machine put inside this state without a nested machine (R6).
  VertexRef& encloses(const VertexRef& inner);
  // Returns the nested machine's handle, so state() or activity() called on the result adds to
  // that machine and not to the one holding this vertex.
  StateMachineRef machine(std::string name);
  // An object flow from this activity into `object`, delivering it in `state` (none: unspecified).
  RelationRef flowTo(const ObjectRef& object, const Node* state = nullptr);
};

// Used both for objects in a state machine and for objects in a scenario; each of those handles
// has an object() that returns it.
class ROSE_API ObjectRef : public Handle<ObjectRef> {
 public:
  using Handle::Handle;
  ObjectRef& multiple(bool value) { return put("multiple", value); }
  // A number here, whereas a class stores a true or false value under "persistent".
  ObjectRef& persistence(int value) { return put("persistence", value); }
  // The opposite direction to the vertex's flowTo: here the object is the source and the activity
  // the target.
  RelationRef flowTo(const VertexRef& activity, const Node* state = nullptr);
};

class ROSE_API StateMachineRef : public Handle<StateMachineRef> {
 public:
  using Handle::Handle;
  VertexRef state(std::string name) { return VertexRef(make(Kind::State, std::move(name))); }
  VertexRef activity(std::string name) { return VertexRef(make(Kind::Activity, std::move(name))); }
  VertexRef decision(std::string name) { return VertexRef(make(Kind::Decision, std::move(name))); }
  VertexRef sync(std::string name) { return VertexRef(make(Kind::SyncItem, std::move(name))); }
  // An initial vertex is an ordinary State node whose "stateKind" is "Initial"; there is no
  // separate kind. kind() returns a reference to the temporary handle, which is copied into the
  // result before the temporary ends.
  VertexRef initial(std::string name) { return state(std::move(name)).kind("Initial"); }
  VertexRef final(std::string name) { return state(std::move(name)).kind("Final"); }
  // Returns the bare node, as no handle type exists for lanes. The list holds pointers to handles,
  // so those handles must be alive during the call; an empty list is the default.
  Node& swimLane(std::string name, std::initializer_list<const VertexRef*> vertices = {});
  ObjectRef object(std::string name, const Node* cls = nullptr);
  DiagramRef stateDiagram(std::string name) { return DiagramRef(make(Kind::StateDiagram, std::move(name))); }
  DiagramRef activityDiagram(std::string name);
};

// Items that own state machines.
template <class Self>
class OwnerHandle : public Handle<Self> {
 public:
  using Handle<Self>::Handle;
  StateMachineRef stateMachine(std::string name) {
    // The "this->" is required: make belongs to a base that depends on Self, and an unqualified
    // call would not be looked up there.
    return StateMachineRef(this->make(Kind::StateMachine, std::move(name)));
  }
  // Takes the state-machine owner away, for the callers' "none" paths.
  Self& noStateMachineOwner() { return this->put("stateMachineOwner", false); }
};

class ROSE_API AttributeRef : public Handle<AttributeRef> {
 public:
  using Handle::Handle;
  AttributeRef& access(Access value) { return put("access", std::string(AccessText(value))); }
  AttributeRef& derived(bool value) { return put("derived", value); }
  AttributeRef& classifierScope(bool value) { return put("classifierScope", value); }
};

class ROSE_API OperationRef : public OwnerHandle<OperationRef> {
 public:
  using OwnerHandle::OwnerHandle;
  // Returns the operation, so parameters chain: op("f", "int").param("a", "int").param("b", "int")
  // asks for two parameters of the same operation.
  OperationRef& param(std::string name, std::string type, std::string initial = {});
  OperationRef& access(Access value) { return put("access", std::string(AccessText(value))); }
  OperationRef& concurrency(std::string value) { return put("concurrency", std::move(value)); }
  OperationRef& precondition(std::string text) { return put("precondition", std::move(text)); }
  OperationRef& specification(std::string text) { return put("specification", std::move(text)); }
  OperationRef& postcondition(std::string text) { return put("postcondition", std::move(text)); }
  OperationRef& exceptions(std::string text) { return put("exceptions", std::move(text)); }
};

class ModuleRef;

class ROSE_API ClassRef : public OwnerHandle<ClassRef> {
 public:
  using OwnerHandle::OwnerHandle;
  ClassRef& abstract(bool value) { return put("abstract", value); }
  ClassRef& persistent(bool value) { return put("persistent", value); }
  ClassRef& access(Access value) { return put("access", std::string(AccessText(value))); }
  ClassRef& classKind(std::string value) { return put("classKind", std::move(value)); }
  // Returns the attribute, so later setters in the chain act on it and no longer on the class;
  // op() does likewise, while formal() stays with the class.
  AttributeRef attribute(std::string name, std::string type, std::string initial = {});
  OperationRef op(std::string name, std::string returnType);
  ClassRef nested(std::string name) { return ClassRef(make(Kind::Class, std::move(name))); }
  ClassRef& formal(std::string name, std::string type, std::string initial = {});
  RelationRef inherits(const ClassRef& parent);
  RelationRef realizes(const ClassRef& supplier);
  RelationRef dependsOn(const ClassRef& supplier);
  RelationRef instantiates(const ClassRef& templateClass);
  // A relation whose supplier text names nothing.
  RelationRef relatesUnresolved(Kind relation, std::string supplierText);
  ClassRef& assignTo(const ModuleRef& module);
};

class ROSE_API UseCaseRef : public OwnerHandle<UseCaseRef> {
 public:
  using OwnerHandle::OwnerHandle;
  RelationRef inherits(const UseCaseRef& parent);
  DiagramRef classDiagram(std::string name) { return DiagramRef(make(Kind::ClassDiagram, std::move(name))); }
  // Gives a plain diagram handle, where the category's method of the same name gives a
  // ScenarioRef. To add objects and messages, wrap the result's node in a ScenarioRef.
  DiagramRef scenarioDiagram(std::string name, int type = 1);
};

class ROSE_API RoleRef : public Handle<RoleRef> {
 public:
  using Handle::Handle;
  RoleRef& name(std::string text) { return rename(std::move(text)); }
  RoleRef& multiplicity(std::string text) { return put("multiplicity", std::move(text)); }
  RoleRef& aggregate(bool value) { return put("aggregate", value); }
  RoleRef& navigable(bool value) { return put("navigable", value); }
  RoleRef& isStatic(bool value) { return put("static", value); }
  RoleRef& constraints(std::string text) { return put("constraints", std::move(text)); }
  RoleRef& containment(std::string value) { return put("containment", std::move(value)); }
  RoleRef& qualifier(std::string name, std::string type);
};

class ROSE_API AssociationRef : public Handle<AssociationRef> {
 public:
  using Handle::Handle;
  AssociationRef& name(std::string text) { return rename(std::move(text)); }
  // Makes a new handle at each call over the same role node, so settings made through one are seen
  // through the next.
  RoleRef role(int which) const { return RoleRef(AssociationRole(node(), which)); }
  AssociationRef& roleA(std::string name, std::string multiplicity);
  AssociationRef& roleB(std::string name, std::string multiplicity);
  AssociationRef& derived(bool value) { return put("derived", value); }
  // The reference points at the class's node itself, and its other part stays empty because no
  // name has to be resolved.
  AssociationRef& associationClass(const ClassRef& cls) { return put("associationClass", Ref{&cls.node(), {}}); }
};

class ROSE_API ScenarioRef : public Handle<ScenarioRef> {
 public:
  using Handle::Handle;
  ObjectRef object(std::string name, const ClassRef* cls = nullptr);
  Node& link(const ObjectRef& first, const ObjectRef& second, const AssociationRef* association = nullptr);
  // Comparison that ignores uids matches messages by sequence number, so give the messages of a
  // scenario distinct numbers.
  Node& message(std::string name, const ObjectRef& sender, const ObjectRef& receiver, int sequence,
                const OperationRef* operation = nullptr);
  // The scenario node is itself the diagram, so both handles refer to one node and nothing is
  // created.
  DiagramRef diagram() const { return DiagramRef(node()); }
};

class ROSE_API CategoryRef : public OwnerHandle<CategoryRef> {
 public:
  using OwnerHandle::OwnerHandle;
  // Returns the new child, so chained calls descend: category("A").category("B") puts B inside A.
  // Keep the first handle to add siblings.
  CategoryRef category(std::string name) { return CategoryRef(make(Kind::Category, std::move(name))); }
  ClassRef cls(std::string name) { return ClassRef(make(Kind::Class, std::move(name))); }
  UseCaseRef useCase(std::string name) { return UseCaseRef(make(Kind::UseCase, std::move(name))); }
  CategoryRef& global(bool value) { return put("global", value); }
  DiagramRef classDiagram(std::string name) { return DiagramRef(make(Kind::ClassDiagram, std::move(name))); }
  ScenarioRef scenarioDiagram(std::string name, int type = 1);
  RelationRef dependsOn(const CategoryRef& supplier);
};

class ROSE_API ModuleRef : public Handle<ModuleRef> {
 public:
  using Handle::Handle;
  ModuleRef& language(std::string text) { return put("language", std::move(text)); }
  // As Rose's files name them: "Package Specification" / "Package Body", ...
  ModuleRef& type(std::string text) { return put("moduleType", std::move(text)); }
  ModuleRef& part(std::string text) { return put("part", std::move(text)); }
  RelationRef dependsOn(const ModuleRef& supplier);
};

class ROSE_API SubsystemRef : public Handle<SubsystemRef> {
 public:
  using Handle::Handle;
  SubsystemRef subsystem(std::string name) { return SubsystemRef(make(Kind::Subsystem, std::move(name))); }
  ModuleRef module(std::string name) { return ModuleRef(make(Kind::Module, std::move(name))); }
  DiagramRef moduleDiagram(std::string name) { return DiagramRef(make(Kind::ModuleDiagram, std::move(name))); }
  RelationRef dependsOn(const SubsystemRef& supplier);
};

class ROSE_API DeviceRef : public Handle<DeviceRef> {
 public:
  using Handle::Handle;
  DeviceRef& connect(const DeviceRef& other) {
    // The chain stays on this device: a.connect(b).connect(c) joins a with b and a with c, but not
    // b with c.
    Connect(node(), other.node());
    return *this;
  }
  DeviceRef& characteristics(std::string text) { return put("characteristics", std::move(text)); }
  Node& process(std::string name) { return make(Kind::Process, std::move(name)); }
};

class ROSE_API DeploymentRef : public Handle<DeploymentRef> {
 public:
  using Handle::Handle;
  // A node on the one deployment diagram; `withView` false leaves it invisible to the export.
  DeviceRef device(std::string name, bool withView = true);
  DeviceRef processor(std::string name, bool withView = true);
  DiagramRef diagram() const { return DiagramRef(node()); }
};

class ROSE_API Fixture {
 public:
  explicit Fixture(std::string modelName = "t/Model.mdl");
  explicit Fixture(std::unique_ptr<Arena> arena);
  explicit Fixture(ArenaRef arena);
  Fixture(Fixture&&) noexcept;
  Fixture& operator=(Fixture&&) noexcept;
  ~Fixture();

  // The application and the model as automation objects (borrowed references).
  com::IDispatch* app() const { return &arena_->application(); }
  com::IDispatch* modelObject() const { return arena_->model(); }
  // Hands out the arena reference for code that takes one, such as an ApplicationProvider that
  // answers creations with this fixture's application.
  ArenaRef share() const { return arena_; }

  Arena& arena() const { return *arena_; }
  // Requires an arena that has a model, because the pointer modelObject() returns is dereferenced
  // here without a check.
  Node& model() const { return *arena_->model(); }
  CategoryRef logicalView() const { return CategoryRef(arena_->logicalView()); }
  CategoryRef useCaseView() const { return CategoryRef(arena_->useCaseView()); }
  SubsystemRef component() const { return SubsystemRef(arena_->componentView()); }
  DeploymentRef deployment() const { return DeploymentRef(arena_->deploymentDiagram()); }

  AssociationRef associate(const ClassRef& a, const ClassRef& b) const;
  AssociationRef associate(const UseCaseRef& a, const ClassRef& b) const;
  // Defines the property for the item's class when needed, then overrides it on the item.
  template <class H>
  void property(const H& item, std::string tool, std::string name, std::string value) {
    // Only unwraps the handle. Nodes that come without one, such as a process or a swim lane, go
    // to setProperty directly.
    setProperty(item.node(), std::move(tool), std::move(name), std::move(value));
  }
  void setProperty(Node& item, std::string tool, std::string name, std::string value);
  Fixture& version(std::string text);

  // Faults: calls of the member on that item, or on every object of that kind, fail with the
  // description after `after` passing calls, `times` times (-1: always).
  struct FaultOptions {
    // This is the standard E_FAIL. The literal does not fit a signed 32-bit integer, so the cast
    // is needed; the stored value is -2147467259.
    std::int32_t scode = static_cast<std::int32_t>(0x80004005u);
    std::string description = "Injected failure";
    // Counts passing calls first: with after = 2 and times = 1, calls one and two pass, the third
    // fails and the fourth passes again.
    int after = 0;
    int times = -1;
  };
  // Passing {} takes the defaults, so the first call and those after it fail with "Injected
  // failure".
  Fixture& failOn(const Node& item, DISPID dispid, FaultOptions options);
  // Also reaches objects that carry no uid, such as views, since the site is given by kind text.
  Fixture& failOn(Kind kind, DISPID dispid, FaultOptions options);
  // The creation member answers none on that item or kind.
  Fixture& refuseCreate(const Node& item, DISPID dispid);
  Fixture& refuseCreate(Kind kind, DISPID dispid);
  // The application's 211 answers none.
  Fixture& noCurrentModel();
  // The call log, off until asked for.
  Fixture& logCalls(bool on = true);
  // A reference to the live log, not a snapshot: further logged calls append to it and may
  // invalidate iterators. Copy it before making more calls while walking it.
  const std::vector<CallRecord>& log() const { return arena_->calls().log; }
  bool wasRead(const Node& item, DISPID dispid) const;
  // The logged creations and puts.
  std::vector<CallRecord> writes() const;

  // The node with that qualified name (any kind), or none.
  Node* find(std::string_view qualifiedName) const;
  // The model as the comparison shows it: references by qualified name, no uids.
  std::string dump() const;

 private:
  // The fixture's only data member; the handles it gives out borrow nodes from this arena, so keep
  // the fixture or a shared reference while using them.
  ArenaRef arena_;
};

}  // namespace platform::rose
