/*
 * Builds models for tests through small reference objects that wrap a node and its arena, and
 * scripts how calls on that model behave. Builder methods create child nodes, set their fields and
 * return either the same reference for chaining or a new one for the child. Fixture owns the arena
 * and writes faults, refusals and the logging switch into the arena's call state. Its read-back
 * methods then examine the recorded calls or the finished model.
 */
#include <platform/rose/fixture.hpp>

#include <platform/rose/model_file.hpp>

namespace platform::rose {

std::string_view AccessText(Access access) {
  switch (access) {
    case Access::Public: return "PublicAccess";
    case Access::Protected: return "ProtectedAccess";
    case Access::Private: return "PrivateAccess";
    case Access::Implementation: return "ImplementationAccess";
  }
  // Reached when the value matches none of the enumerators, so a caller still gets a usable text.
  return "PublicAccess";
}

// Showing an item twice gives the view that is already there. A class diagram goes through Show,
// after which a view of the item must exist, because the result of ViewOf is dereferenced
// unchecked; other diagrams look for a view first and add one when there is none.
ViewRef DiagramRef::show(const Node& item) {
  // The item is not changed by showing it, but a view refers to its item by a mutable pointer.
  Node& shown = const_cast<Node&>(item);
  if (node().kind() == Kind::ClassDiagram) {
    Show(node(), shown);
    return ViewRef(*ViewOf(node(), shown));
  }
  if (Node* view = ViewOf(node(), shown)) return ViewRef(*view);
  return ViewRef(AddView(node(), &shown, ViewKindFor(shown)));
}

ViewRef DiagramRef::note(std::string text, int type) {
  // A note stands for no item, hence the null where other views pass the node they show.
  Node& view = AddView(node(), nullptr, Kind::NoteView);
  arena().set(view, "text", std::move(text));
  arena().set(view, "noteType", type);
  return ViewRef(view);
}

void DiagramRef::hide(const Node& item) {
  // An item without a view on this diagram leaves the diagram as it is.
  if (Node* view = ViewOf(node(), item)) arena().remove(*view);
}

TransitionRef& TransitionRef::event(std::string name, std::string arguments) {
  // The first event child serves as the transition's one trigger, and guard picks it in the same
  // way, so both can be called in either order. After guard("ready") the trigger has an empty
  // name; event("go", "") then renames that node to "go" and keeps its guard.
  auto events = node().childrenOf(Kind::Event);
  // The name is copied here and not moved, because the next line still compares it and may pass it
  // on.
  Node& trigger = events.empty() ? make(Kind::Event, name) : *events.front();
  if (trigger.name() != name) arena().rename(trigger, std::move(name));
  arena().set(trigger, "arguments", std::move(arguments));
  return *this;
}

TransitionRef& TransitionRef::guard(std::string text) {
  auto events = node().childrenOf(Kind::Event);
  // A guard needs an event to sit on, so a transition without one gets an event with an empty
  // name.
  Node& trigger = events.empty() ? make(Kind::Event, "") : *events.front();
  arena().set(trigger, "guard", std::move(text));
  return *this;
}

TransitionRef& TransitionRef::action(std::string name) {
  // Each call adds another action; earlier ones stay. The "when" text is what separates an effect
  // from a send on the same transition.
  Node& action = make(Kind::Action, std::move(name));
  arena().set(action, "when", std::string("effect"));
  return *this;
}

TransitionRef& TransitionRef::send(std::string name, std::string target, std::string arguments) {
  Node& action = make(Kind::Action, std::move(name));
  arena().set(action, "when", std::string("send"));
  // The target is kept as plain text and is not resolved to a node.
  arena().set(action, "sendTarget", std::move(target));
  arena().set(action, "sendArguments", std::move(arguments));
  return *this;
}

TransitionRef VertexRef::to(const VertexRef& target, std::string event) {
  return TransitionRef(NewTransition(node(), event, target.node()));
}

namespace {
// Entry, exit and do actions are the same kind of node under the vertex, and this text is their
// sole distinction when they are read back.
VertexRef& AddAction(VertexRef& vertex, Node& action, const char* when) {
  vertex.arena().set(action, "when", std::string(when));
  return vertex;
}
}  // namespace

VertexRef& VertexRef::entry(std::string action) { return AddAction(*this, make(Kind::Action, std::move(action)), "entry"); }
VertexRef& VertexRef::exit(std::string action) { return AddAction(*this, make(Kind::Action, std::move(action)), "exit"); }
VertexRef& VertexRef::doing(std::string action) { return AddAction(*this, make(Kind::Action, std::move(action)), "do"); }

VertexRef& VertexRef::internal(std::string event, std::string action) {
  Node& trigger = make(Kind::Event, std::move(event));
  // The effect hangs under the event and not under the vertex, so it does not turn up among the
  // vertex's own entry, exit or do actions.
  Node& effect = arena().create(trigger, Kind::Action, std::move(action));
  arena().set(effect, "when", std::string("effect"));
  return *this;
}

VertexRef& VertexRef::encloses(const VertexRef& inner) {
  // Nesting is recorded as a reference on the inner vertex, which keeps its parent. To place
  // vertices under the outer one instead, give it a state machine of its own with machine().
  arena().set(inner.node(), "enclosing", Ref{&node(), {}});
  return *this;
}

StateMachineRef VertexRef::machine(std::string name) {
  return StateMachineRef(make(Kind::StateMachine, std::move(name)));
}

namespace {
// Serves both directions: the object is the source in ObjectRef::flowTo and the target in
// VertexRef::flowTo. A null state leaves the flow's state reference unset.
RelationRef Flow(Arena& arena, Node& source, Node& target, const Node* state) {
  Node& flow = Relate(Kind::ObjectFlow, source, target);
  if (state) arena.set(flow, "state", Ref{const_cast<Node*>(state), {}});
  return RelationRef(flow);
}
}  // namespace

RelationRef ObjectRef::flowTo(const VertexRef& activity, const Node* state) {
  return Flow(arena(), node(), activity.node(), state);
}

RelationRef VertexRef::flowTo(const ObjectRef& object, const Node* state) {
  return Flow(arena(), node(), object.node(), state);
}

Node& StateMachineRef::swimLane(std::string name, std::initializer_list<const VertexRef*> vertices) {
  Node& lane = make(Kind::SwimLane, std::move(name));
  // The lane refers to the vertices and does not become their parent. The pointers are
  // dereferenced unchecked, so none may be null.
  for (const VertexRef* vertex : vertices) arena().addRef(lane, "vertices", vertex->node());
  return lane;
}

ObjectRef StateMachineRef::object(std::string name, const Node* cls) {
  Node& object = make(Kind::Object, std::move(name));
  if (cls) arena().set(object, "class", Ref{const_cast<Node*>(cls), {}});
  return ObjectRef(object);
}

DiagramRef StateMachineRef::activityDiagram(std::string name) {
  Node& diagram = make(Kind::StateDiagram, std::move(name));
  // An activity diagram is a StateDiagram node with this flag set; there is no separate kind for
  // it.
  arena().set(diagram, "activity", true);
  return DiagramRef(diagram);
}

OperationRef& OperationRef::param(std::string name, std::string type, std::string initial) {
  // Parameters take their order from the order of the calls, as each new node is appended to the
  // operation.
  Node& parameter = make(Kind::Parameter, std::move(name));
  arena().set(parameter, "type", std::move(type));
  arena().set(parameter, "default", std::move(initial));
  return *this;
}

AttributeRef ClassRef::attribute(std::string name, std::string type, std::string initial) {
  Node& attribute = make(Kind::Attribute, std::move(name));
  arena().set(attribute, "type", std::move(type));
  arena().set(attribute, "initial", std::move(initial));
  return AttributeRef(attribute);
}

OperationRef ClassRef::op(std::string name, std::string returnType) {
  Node& operation = make(Kind::Operation, std::move(name));
  arena().set(operation, "returnType", std::move(returnType));
  return OperationRef(operation);
}

// Formal parameters are the same kind of node as an operation's parameters and differ by having
// the class as their parent.
ClassRef& ClassRef::formal(std::string name, std::string type, std::string initial) {
  Node& parameter = make(Kind::Parameter, std::move(name));
  arena().set(parameter, "type", std::move(type));
  arena().set(parameter, "default", std::move(initial));
  return *this;
}

RelationRef ClassRef::inherits(const ClassRef& parent) { return RelationRef(Relate(Kind::InheritRelation, node(), parent.node())); }
RelationRef ClassRef::realizes(const ClassRef& supplier) { return RelationRef(Relate(Kind::RealizeRelation, node(), supplier.node())); }
RelationRef ClassRef::dependsOn(const ClassRef& supplier) { return RelationRef(Relate(Kind::ClassDependency, node(), supplier.node())); }
RelationRef ClassRef::instantiates(const ClassRef& templateClass) { return RelationRef(Relate(Kind::InstantiateRelation, node(), templateClass.node())); }
// Takes the supplier as text where the sibling methods take a reference, so a relation can be
// built whose other end is no node of the model.
RelationRef ClassRef::relatesUnresolved(Kind relation, std::string supplierText) {
  return RelationRef(RelateUnresolved(relation, node(), std::move(supplierText)));
}

ClassRef& ClassRef::assignTo(const ModuleRef& module) {
  arena().addRef(node(), "modules", module.node());
  return *this;
}

RelationRef UseCaseRef::inherits(const UseCaseRef& parent) { return RelationRef(Relate(Kind::InheritRelation, node(), parent.node())); }

DiagramRef UseCaseRef::scenarioDiagram(std::string name, int type) {
  Node& diagram = make(Kind::ScenarioDiagram, std::move(name));
  arena().set(diagram, "type", type);
  return DiagramRef(diagram);
}

RoleRef& RoleRef::qualifier(std::string name, std::string type) {
  // A qualifier is an attribute held by the role, with its type as text.
  arena().set(make(Kind::Attribute, std::move(name)), "type", std::move(type));
  return *this;
}

AssociationRef& AssociationRef::roleA(std::string name, std::string multiplicity) {
  // Roles are numbered from 1: roleA edits role 1 and roleB role 2. Both fill in a role of the
  // association and create none of their own here.
  role(1).name(std::move(name)).multiplicity(std::move(multiplicity));
  return *this;
}

AssociationRef& AssociationRef::roleB(std::string name, std::string multiplicity) {
  role(2).name(std::move(name)).multiplicity(std::move(multiplicity));
  return *this;
}

ObjectRef ScenarioRef::object(std::string name, const ClassRef* cls) {
  Node& object = make(Kind::Object, std::move(name));
  // The empty second part of the Ref goes with a known target; the text is for a class known by
  // name alone. Without a class the field is left unset.
  if (cls) arena().set(object, "class", Ref{&cls->node(), {}});
  return ObjectRef(object);
}

Node& ScenarioRef::link(const ObjectRef& first, const ObjectRef& second, const AssociationRef* association) {
  Node& link = make(Kind::Link, "");
  // The link is a child of the diagram and refers to both objects, so it belongs to neither of
  // them.
  arena().set(link, "first", Ref{&first.node(), {}});
  arena().set(link, "second", Ref{&second.node(), {}});
  if (association) arena().set(link, "association", Ref{&association->node(), {}});
  return link;
}

Node& ScenarioRef::message(std::string name, const ObjectRef& sender, const ObjectRef& receiver, int sequence,
                           const OperationRef* operation) {
  Node& message = make(Kind::Message, std::move(name));
  arena().set(message, "sender", Ref{&sender.node(), {}});
  arena().set(message, "receiver", Ref{&receiver.node(), {}});
  // The number is stored as given, so duplicates and gaps are accepted here.
  arena().set(message, "sequence", sequence);
  if (operation) arena().set(message, "operation", Ref{&operation->node(), {}});
  return message;
}

ScenarioRef CategoryRef::scenarioDiagram(std::string name, int type) {
  Node& diagram = make(Kind::ScenarioDiagram, std::move(name));
  arena().set(diagram, "type", type);
  return ScenarioRef(diagram);
}

RelationRef CategoryRef::dependsOn(const CategoryRef& supplier) { return RelationRef(Relate(Kind::CategoryDependency, node(), supplier.node())); }
RelationRef ModuleRef::dependsOn(const ModuleRef& supplier) { return RelationRef(Relate(Kind::ModuleVisibilityRelationship, node(), supplier.node())); }
RelationRef SubsystemRef::dependsOn(const SubsystemRef& supplier) { return RelationRef(Relate(Kind::ModuleVisibilityRelationship, node(), supplier.node())); }

namespace {
// Creates the device or processor under the model, since a deployment diagram holds views and not
// the things they show. Without a view the node exists in the model but the diagram does not show
// it. Both kinds come back as a DeviceRef.
DeviceRef AddNode(DeploymentRef& deployment, Kind kind, std::string name, bool withView) {
  Arena& arena = deployment.arena();
  Node& node = arena.create(*arena.model(), kind, std::move(name));
  if (withView) AddView(deployment.node(), &node, Kind::ItemView);
  return DeviceRef(node);
}
}  // namespace

DeviceRef DeploymentRef::device(std::string name, bool withView) { return AddNode(*this, Kind::Device, std::move(name), withView); }
DeviceRef DeploymentRef::processor(std::string name, bool withView) { return AddNode(*this, Kind::Processor, std::move(name), withView); }

Fixture::Fixture(std::string modelName) : arena_(Arena::Create(std::move(modelName))) {}
Fixture::Fixture(std::unique_ptr<Arena> arena) : Fixture(Arena::Adopt(std::move(arena))) {}
// The constructor for a unique_ptr delegates to this one, so an adopted arena and a shared one
// pass the same check; the constructor that takes a name creates its arena directly.
Fixture::Fixture(ArenaRef arena) : arena_(std::move(arena)) {
  if (!arena_ || !arena_->model()) throw ModelError("a fixture needs an application with a model");
}
Fixture::Fixture(Fixture&&) noexcept = default;
Fixture& Fixture::operator=(Fixture&&) noexcept = default;
Fixture::~Fixture() = default;

AssociationRef Fixture::associate(const ClassRef& a, const ClassRef& b) const { return AssociationRef(Associate(a.node(), b.node())); }
AssociationRef Fixture::associate(const UseCaseRef& a, const ClassRef& b) const { return AssociationRef(Associate(a.node(), b.node())); }

// Gives the item its own value for a property. A property not yet defined for the item's kind is
// first defined as a String in the set "default" with an empty default value, so the override has
// a definition to go with.
void Fixture::setProperty(Node& item, std::string tool, std::string name, std::string value) {
  const std::string className(KindText(item.kind()));
  if (!FindDefinition(*arena_, className, tool, name))
    DefineProperty(*arena_, className, tool, "default", name, "String", "");
  // The name is passed as it stands and the value is moved, as this is its last use.
  OverrideProperty(item, tool, name, std::move(value));
}

Fixture& Fixture::version(std::string text) {
  arena_->setVersion(std::move(text));
  return *this;
}

namespace {
// Has to give the same text as Who does when a call is made, or scripted faults would not match.
// An item without a uid is known by its kind, so a fault on it applies to every object of that
// kind.
std::string SiteOf(const Node& item) { return item.uid().empty() ? std::string(KindText(item.kind())) : item.uid(); }
}  // namespace

Fixture& Fixture::failOn(const Node& item, DISPID dispid, FaultOptions options) {
  // Faults add up and each keeps its own count of matching calls. With after = 2 and times = 1 the
  // first two calls pass, the third fails and the fourth passes again; a negative times means
  // there is no end.
  arena_->calls().faults.push_back({{SiteOf(item), dispid}, options.scode, std::move(options.description),
                                    options.after, options.times});
  return *this;
}

Fixture& Fixture::failOn(Kind kind, DISPID dispid, FaultOptions options) {
  // With the kind's text as the site, the count is shared by all objects of the kind: two calls on
  // two different classes count as two.
  arena_->calls().faults.push_back({{std::string(KindText(kind)), dispid}, options.scode,
                                    std::move(options.description), options.after, options.times});
  return *this;
}

// A refused creation does not raise an error: the call is not run and answers empty. That holds
// for methods that return an object; on other members the entry has no effect.
Fixture& Fixture::refuseCreate(const Node& item, DISPID dispid) {
  arena_->calls().refusedCreations.push_back({SiteOf(item), dispid});
  return *this;
}

Fixture& Fixture::refuseCreate(Kind kind, DISPID dispid) {
  arena_->calls().refusedCreations.push_back({std::string(KindText(kind)), dispid});
  return *this;
}

Fixture& Fixture::noCurrentModel() {
  // Only the answer of the application's current-model member changes. The arena keeps its model,
  // so builders and dump still work.
  arena_->calls().noCurrentModel = true;
  return *this;
}

Fixture& Fixture::logCalls(bool on) {
  // Switching the log off keeps the calls recorded so far.
  arena_->calls().logging = on;
  return *this;
}

bool Fixture::wasRead(const Node& item, DISPID dispid) const {
  // Needs logging to have been on when the call was made. A method call counts as a read too, and
  // so does a call that failed, since the outcome is not looked at.
  for (const CallRecord& record : log())
    if (record.who == SiteOf(item) && record.dispid == dispid && !(record.access & kPut)) return true;
  return false;
}

std::vector<CallRecord> Fixture::writes() const {
  std::vector<CallRecord> found;
  // Puts count whether or not they succeeded. A method counts when its outcome starts with "@",
  // the mark ValueText gives to a returned node with a uid; methods that answer a flag, a
  // collection or nothing are left out, even if they changed the model. A lookup that returns such
  // a node is included.
  for (const CallRecord& record : log())
    if (record.access & kPut || (record.access == kMethod && record.outcome.starts_with("@"))) found.push_back(record);
  return found;
}

Node* Fixture::find(std::string_view qualifiedName) const {
  // The first match in the order of AllNodes wins when several nodes share a qualified name. Kinds
  // without a uid, such as views, are passed over.
  for (Node* node : AllNodes(model()))
    if (HasUid(node->kind()) && node->qualifiedName() == qualifiedName) return node;
  return nullptr;
}

// Leaving out the uids and writing references by name makes dumps of two separately built models
// comparable.
std::string Fixture::dump() const { return WriteModel(*arena_, {.uids = false, .refsByName = true}); }

}  // namespace platform::rose
