/*
 * Executes calls on model objects by number: Invoke finds the table row for the target's kind and
 * the dispid, coerces the arguments, applies scripted faults and refusals, and runs the row's
 * handler. A handler is either a generic one, written as a prefix and a field or kind name, or a
 * named function from a map. Answers are values, nodes or collections; a collection is a snapshot
 * of its members that builds an index once it is searched repeatedly. Errors leave as CallError,
 * and the outcome is logged when logging is on.
 */
#include <platform/rose/members.hpp>

#include <platform/rose/model_file.hpp>
#include <platform/rose/petal_file.hpp>
#include <platform/rose/operations.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

namespace platform::rose {
namespace {

using enum Kind;
constexpr std::uint8_t G = kGet, P = kPut, M = kMethod;
constexpr ValueKind N = ValueKind::None, S = ValueKind::Text, B = ValueKind::Bool,
                    I2 = ValueKind::Short, I4 = ValueKind::Long, O = ValueKind::Object;

// Has to be the same text as the handler's key in Handlers, because Invoke compares the row's
// handler with it to exempt the count from the 16-bit limit.
constexpr std::string_view kWideningCount = "count";

constexpr MemberRow kRows[] = {
#include "members.inc"
};

// One call in progress, made by Invoke and alive until the handler returns, which is why it can
// hold references. The accessors expect arguments that Coerce has already brought to the row's
// types; if a row and its handler disagree, std::get throws and Invoke turns that into a type
// mismatch. For a put, args holds just the new value.
struct Call {
  Target& self;
  Node& node;
  Arena& arena;
  std::vector<Value>& args;
  bool put;
  const MemberRow& row;

  const std::string& text(std::size_t i) const { return std::get<std::string>(args[i]); }
  bool flag(std::size_t i) const { return std::get<bool>(args[i]); }
  std::int32_t number(std::size_t i) const { return std::get<std::int32_t>(args[i]); }
  Node& object(std::size_t i) const { return *std::get<Target>(args[i]).node; }
  // An object argument of one of the given kinds, else a type mismatch on it.
  Node& object(std::size_t i, std::initializer_list<Kind> kinds) const {
    Node& node = object(i);
    if (std::find(kinds.begin(), kinds.end(), node.kind()) == kinds.end())
      throw CallError{status::kTypeMismatch, {}, 0, static_cast<int>(i)};
    return node;
  }
};

using Handler = Value (*)(Call&);

// Marks a collection of the item's properties: definitions, and values that no definition names.
constexpr std::size_t kPropertySnapshot = 1;

// Errors raised by the model itself are reported as an exception with a description, and the given
// code travels inside it. Failures of the call's form, such as a wrong argument count, throw
// CallError directly.
CallError Raise(std::string description, std::int32_t scode = status::kFail) {
  return CallError{status::kException, std::move(description), scode};
}

// An object's class by name: Rose keeps the name of a class it does not know (yet).
Ref ClassNamed(const Arena& arena, const std::string& name) {
  if (Node* cls = arena.resolve(name, kClassKinds)) return Ref{cls, {}};
  return Ref{nullptr, name};
}

// The members are fixed when the collection is made, and nodes created later do not appear in it.
// The node it came from is kept because Invoke needs one on each target to reach the arena.
Value List(Node& from, std::vector<Node*> members) {
  return Target{Kind::Collection, &from, nullptr, 0, std::move(members)};
}

// Gives a target whose kind need not be the node's own: a font or a colour is the view itself,
// addressed under another kind and so with another set of members.
Value Made(Kind kind, Node& node, Node* other = nullptr) { return Target{kind, &node, other, 0, {}}; }

// An ItemView is named after what it shows: one of a State is "StateView". One without a resolved
// item is "ItemView", while class and note views have their own kind's text.
std::string ViewKindText(const Node& view) {
  if (view.kind() != ItemView) return std::string(KindText(view.kind()));
  const Node* item = view.ref("item").target;
  return std::string(item ? KindText(item->kind()) : "Item") + "View";
}

std::vector<Node*> ActionsWhen(const Node& node, std::string_view when) {
  std::vector<Node*> found;
  for (Node* action : node.childrenOf(Action))
    if (action->text("when") == when) found.push_back(action);
  return found;
}

Value FirstOf(const std::vector<Node*>& nodes) { return nodes.empty() ? Value{} : Of(nodes.front()); }

// Nesting comes in two forms, and both are collected: siblings in the same machine that name this
// state as enclosing, and vertices of machines held by the state itself. Just the direct level is
// returned.
std::vector<Node*> Nested(const Node& state, Kind kind) {
  std::vector<Node*> found;
  if (Node* machine = state.parent())
    for (Node* vertex : machine->childrenOf(kind))
      if (vertex->ref("enclosing").target == &state) found.push_back(vertex);
  for (Node* inner : state.childrenOf(StateMachine)) {
    auto own = inner->childrenOf(kind);
    found.insert(found.end(), own.begin(), own.end());
  }
  // The two sources are merged by serial, so the order does not show which form of nesting a
  // vertex uses.
  std::sort(found.begin(), found.end(), [](Node* a, Node* b) { return a->serial() < b->serial(); });
  return found;
}

std::vector<Node*> Connected(const Node& node, Kind kind) {
  std::vector<Node*> found;
  for (Node* other : node.refs("connections"))
    if (other->kind() == kind) found.push_back(other);
  return found;
}

// The text argument at nameArg becomes the name. The parent is the node the call was made on.
Node* Created(Call& call, Kind kind, std::size_t nameArg = 0) {
  return &call.arena.create(call.node, kind, call.text(nameArg));
}

// A new parameter at a 0-based position among the holder's parameters, or none.
Value NewParameter(Call& call) {
  // Taken before the new node exists, so the size is the number of older parameters and the
  // position just past them means append.
  const auto existing = call.node.childrenOf(Parameter);
  // Class parameters count their positions from 0, an operation's parameters from 1 (0 is
  // taken as the first).
  const std::int32_t given = call.number(3);
  const std::int32_t position = call.node.kind() == Operation ? std::max(given - 1, 0) : given;
  // For an operation with two parameters, 2 becomes position 1 and goes before the second, 3
  // becomes 2 and is appended, and 4 becomes 3, which creates nothing and answers empty.
  if (position < 0 || static_cast<std::size_t>(position) > existing.size()) return {};
  Node& parameter = call.arena.create(call.node, Parameter, call.text(0));
  call.arena.set(parameter, "type", call.text(1));
  call.arena.set(parameter, "default", call.text(2));
  if (static_cast<std::size_t>(position) < existing.size()) {
    const auto& siblings = call.node.children();
    // The position counts parameters, but place needs one among all children, and a class holds
    // attributes and operations as well. The place of the parameter to be displaced is therefore
    // looked up in the full list.
    const auto at = std::find(siblings.begin(), siblings.end(), existing[position]) - siblings.begin();
    call.arena.place(parameter, static_cast<std::size_t>(at));
  }
  return Of(&parameter);
}

Value ByText(Call& call, Kind relation, std::span<const Kind> kinds, std::size_t textArg,
             std::string name = {}) {
  return Of(RelateByText(relation, call.node, call.text(textArg), kinds, std::move(name)));
}

Value NewAssociation(Call& call) {
  Node* supplier = call.arena.resolve(call.text(1), kClassifierKinds);
  // An unknown name answers empty and leaves the model unchanged; it is not an error.
  if (!supplier) return {};
  return Of(&Associate(call.node, *supplier, call.arena.versionNumber() >= 71));
}

// Answers whether the call put the item on the diagram. Class diagrams go through rose::Show;
// elsewhere an item that already has a view gives false and gets no second one.
Value ShowItem(Call& call) {
  Node& item = call.object(0);
  if (call.node.kind() == ClassDiagram) return rose::Show(call.node, item);
  if (ViewOf(call.node, item)) return false;
  AddView(call.node, &item, ViewKindFor(item));
  return true;
}

Value PropertyValue(const Node& item, const Node* definition, std::string_view tool, std::string_view name) {
  // The item's own value goes before the default of the definition. With neither, the answer is an
  // empty text, so an unknown property is not an error.
  if (const Node* entry = FindOverride(item, tool, name)) return entry->text("value");
  return definition ? definition->text("value") : std::string();
}

// The handlers that no prefix covers, keyed by the text in the table's rows. The lambdas capture
// nothing, so they convert to plain function pointers and work from the Call alone.
// MemberTableProblems compares this map with the table in both directions: a row needs its handler
// and a handler needs a row.
const std::map<std::string_view, Handler>& Handlers() {
  static const std::map<std::string_view, Handler> handlers = {
      {"name", [](Call& c) -> Value {
         // One handler serves both directions of the property, so it has to look at put before it
         // touches the arguments, which are empty on a get.
         if (!c.put) return c.node.name();
         c.arena.rename(c.node, std::get<std::string>(c.args[0]));
         return {};
       }},
      {"uid", [](Call& c) -> Value { return c.node.uid(); }},
      {"qualifiedName", [](Call& c) -> Value { return c.node.qualifiedName(); }},
      {"kindText", [](Call& c) -> Value {
         return IsView(c.node.kind()) ? ViewKindText(c.node) : std::string(KindText(c.node.kind()));
       }},
      {"propertyClass", [](Call& c) -> Value {
         return IsView(c.node.kind()) ? ViewKindText(c.node) : std::string(PropertyClassOf(c.node));
       }},
      {"properties", [](Call& c) -> Value {
         // The definitions of the item's class, then the item's own values of properties that no
         // definition of the model names (a tool's set the file does not hold).
         const std::string_view className = PropertyClassOf(c.node);
         const std::span<Node* const> defined = c.arena.definitionsOf(className);
         std::vector<Node*> properties(defined.begin(), defined.end());
         for (Node* entry : c.node.childrenOf(Kind::PropertyOverride))
           if (!FindDefinition(c.arena, className, entry->text("tool"), entry->text("name"))) properties.push_back(entry);
         // The mark makes the member handler wrap each entry as a Property of this item; without
         // it the caller would receive the bare definition or override.
         return Target{Kind::Collection, &c.node, nullptr, kPropertySnapshot, std::move(properties)};
       }},
      {"isOverridden", [](Call& c) -> Value { return FindOverride(c.node, c.text(0), c.text(1)) != nullptr; }},
      {"propertyValue", [](Call& c) -> Value {
         return PropertyValue(c.node, FindDefinition(c.arena, PropertyClassOf(c.node), c.text(0), c.text(1)),
                              c.text(0), c.text(1));
       }},
      {"overrideProperty", [](Call& c) -> Value { return OverrideProperty(c.node, c.text(0), c.text(1), c.text(2)); }},
      {"record", [](Call& c) -> Value { return c.row.result == B ? Value{true} : Value{}; }},
      {"stateMachineOwner", [](Call& c) -> Value {
         // The owner is not a node of its own but this node under the kind StateMachineOwner, and
         // it is empty when the flag is off.
         return c.node.flag("stateMachineOwner") ? Made(StateMachineOwner, c.node) : Value{};
       }},
      {"count", [](Call& c) -> Value { return static_cast<std::int32_t>(c.self.members.size()); }},
      {"member", [](Call& c) -> Value {
         const std::int32_t index = c.number(0);
         // Indexes start at 1, so 0 and negative numbers are refused before the subtraction below
         // could wrap around.
         if (index < 1 || static_cast<std::size_t>(index) > c.self.members.size())
           throw Raise("Index " + std::to_string(index) + " is outside the collection", status::kInvalidArg);
         Node* member = c.self.members[static_cast<std::size_t>(index - 1)];
         // The item goes along with the entry because a property's value depends on both: the
         // override is looked up on the item, the default in the entry.
         if (c.self.slot == kPropertySnapshot) return Made(Property, c.node, member);
         return Of(member);
       }},
      {"indexOf", [](Call& c) -> Value {
         return static_cast<std::int32_t>(c.self.members.positionOfText(c.arena, c.text(0)));
       }},
      {"position", [](Call& c) -> Value {
         return static_cast<std::int32_t>(c.self.members.positionOf(c.arena, c.object(0)));
       }},
      {"removeMember", [](Call& c) -> Value {
         c.self.members.remove(c.arena, c.object(0));
         return {};
       }},
      {"byUid", [](Call& c) -> Value { return Of(c.self.members.byUid(c.arena, c.text(0))); }},
      {"currentModel", [](Call& c) -> Value { return c.arena.calls().noCurrentModel ? Value{} : Of(c.arena.model()); }},
      {"version", [](Call& c) -> Value { return c.arena.version(); }},
      {"save", [](Call& c) -> Value {
         // The path doubles as the model's new name, and the rename comes before the write so that
         // the saved model carries it. If the write fails with a ModelError the old name is put
         // back, so a failed save leaves the name as it was.
         const std::string previous = c.arena.model()->name();
         c.arena.rename(*c.arena.model(), c.text(0));
         try {
           SavePetal(c.arena, c.text(0));
         } catch (const ModelError& error) {
           c.arena.rename(*c.arena.model(), previous);
           throw Raise(error.what());
         }
         return {};
       }},
      {"close", [](Call& c) -> Value {
         // Nothing is freed. From the next call on, Invoke answers that the arena is disconnected;
         // this call still completes and is logged.
         ++c.arena.calls().closes;
         return {};
       }},
      {"logicalView", [](Call& c) -> Value { return Of(&c.arena.logicalView()); }},
      {"componentView", [](Call& c) -> Value { return Of(&c.arena.componentView()); }},
      {"useCaseView", [](Call& c) -> Value { return Of(&c.arena.useCaseView()); }},
      {"deploymentDiagram", [](Call& c) -> Value { return Of(&c.arena.deploymentDiagram()); }},
      {"defaultProperties", [](Call& c) -> Value { return Of(&c.arena.defaultProperties()); }},
      {"application", [](Call& c) -> Value { return Of(&c.arena.application()); }},
      {"allUseCases", [](Call& c) -> Value { return List(c.node, Descendants(c.node, UseCase, Category)); }},
      {"allClasses", [](Call& c) -> Value { return List(c.node, Descendants(c.node, Class, Category)); }},
      {"allCategories", [](Call& c) -> Value { return List(c.node, Descendants(c.node, Category, Category)); }},
      {"allModules", [](Call& c) -> Value { return List(c.node, Descendants(c.node, Module, Subsystem)); }},
      {"allSubsystems", [](Call& c) -> Value { return List(c.node, Descendants(c.node, Subsystem, Subsystem)); }},
      {"category", [](Call& c) -> Value { return Of(c.node.ancestor(Category)); }},
      {"subsystem", [](Call& c) -> Value { return Of(c.node.ancestor(Subsystem)); }},
      {"machine", [](Call& c) -> Value { return Of(c.node.ancestor(StateMachine)); }},
      {"isViewRoot", [](Call& c) -> Value { return IsViewRoot(c.node); }},
      {"newScenarioDiagram", [](Call& c) -> Value {
         Node* diagram = Created(c, ScenarioDiagram);
         c.arena.set(*diagram, "type", c.number(1));
         return Of(diagram);
       }},
      {"newCategoryDependency", [](Call& c) -> Value { return ByText(c, CategoryDependency, kCategoryKinds, 1, c.text(0)); }},
      {"newClassDependency", [](Call& c) -> Value { return ByText(c, ClassDependency, kClassifierKinds, 1, c.text(0)); }},
      {"newInherit", [](Call& c) -> Value { return ByText(c, InheritRelation, kClassifierKinds, 1, c.text(0)); }},
      {"newRealize", [](Call& c) -> Value { return ByText(c, RealizeRelation, kClassifierKinds, 1, c.text(0)); }},
      {"newInstantiate", [](Call& c) -> Value { return ByText(c, InstantiateRelation, kClassKinds, 0); }},
      {"newAssociation", NewAssociation},
      {"superclasses", [](Call& c) -> Value { return List(c.node, Superclasses(c.node)); }},
      {"subclasses", [](Call& c) -> Value { return List(c.node, Subclasses(c.node)); }},
      {"associations", [](Call& c) -> Value { return List(c.node, AssociationsOf(c.node)); }},
      {"newOperation", [](Call& c) -> Value {
         Node* operation = Created(c, Operation);
         c.arena.set(*operation, "returnType", c.text(1));
         return Of(operation);
       }},
      {"newAttribute", [](Call& c) -> Value {
         Node* attribute = Created(c, Attribute);
         c.arena.set(*attribute, "type", c.text(1));
         c.arena.set(*attribute, "initial", c.text(2));
         return Of(attribute);
       }},
      {"newParameter", NewParameter},
      {"associationOfClass", [](Call& c) -> Value { return Of(AssociationOfClass(c.node)); }},
      {"assignModule", [](Call& c) -> Value {
         c.arena.addRef(c.node, "modules", c.object(0, {Module}));
         return {};
       }},
      {"classesOfModule", [](Call& c) -> Value { return List(c.node, ClassesOfModule(c.node)); }},
      {"enclosingClass", [](Call& c) -> Value {
         // A class can also be held by a category, in which case the answer is empty.
         return Of(c.node.parent() && c.node.parent()->kind() == Class ? c.node.parent() : nullptr);
       }},
      {"firstRole", [](Call& c) -> Value { return Of(&AssociationRole(c.node, 1)); }},
      {"secondRole", [](Call& c) -> Value { return Of(&AssociationRole(c.node, 2)); }},
      {"tieAssociationClass", [](Call& c) -> Value {
         Node* cls = c.arena.resolve(c.text(0), kClassKinds);
         // Here an unknown class is an error, whereas newAssociation answers empty for an unknown
         // classifier.
         if (!cls) throw Raise("No class is named " + c.text(0));
         c.arena.set(c.node, "associationClass", Ref{cls, {}});
         return {};
       }},
      {"roleClass", [](Call& c) -> Value {
         Node* item = RoleItem(c.node);
         // A role's item may be a class or a use case. This member and roleUseCase each answer for
         // one of the two, so at most one of them gives an object.
         return Of(item && item->kind() == Class ? item : nullptr);
       }},
      {"roleUseCase", [](Call& c) -> Value {
         Node* item = RoleItem(c.node);
         return Of(item && item->kind() == UseCase ? item : nullptr);
       }},
      {"addQualifier", [](Call& c) -> Value {
         c.arena.set(*Created(c, Attribute), "type", c.text(1));
         return {};
       }},
      {"subsystemDependencies", [](Call& c) -> Value {
         // Collects the suppliers and not the relations. Relations to modules and those with an
         // unresolved supplier are left out.
         std::vector<Node*> suppliers;
         for (Node* relation : c.node.childrenOf(ModuleVisibilityRelationship))
           if (Node* supplier = relation->ref("supplier").target; supplier && supplier->kind() == Subsystem)
             suppliers.push_back(supplier);
         return List(c.node, std::move(suppliers));
       }},
      {"newVisibility", [](Call& c) -> Value {
         // Several rows share this handler, and the dispid settles what the supplier must be: a
         // module for 430 and 419, otherwise a subsystem.
         const bool toModule = c.row.dispid == 430 || c.row.dispid == 419;
         Node& supplier = c.object(0, {toModule ? Module : Subsystem});
         return Of(&Relate(ModuleVisibilityRelationship, c.node, supplier));
       }},
      {"hasClient", [](Call& c) -> Value { return c.node.ref("client").target != nullptr; }},
      {"hasSupplier", [](Call& c) -> Value { return c.node.ref("supplier").target != nullptr; }},
      {"setFlowState", [](Call& c) -> Value {
         c.arena.set(c.node, "state", Ref{&c.object(0, {State}), {}});
         return {};
       }},
      {"messages", [](Call& c) -> Value { return List(c.node, MessagesBySequence(c.node)); }},
      {"newMessage", [](Call& c) -> Value {
         Node* message = Created(c, Message);
         c.arena.set(*message, "sender", Ref{&c.object(1, {Object}), {}});
         c.arena.set(*message, "receiver", Ref{&c.object(2, {Object}), {}});
         c.arena.set(*message, "sequence", c.number(3));
         return Of(message);
       }},
      {"addObjectView", [](Call& c) -> Value { return Of(&AddView(c.node, &c.object(0, {Object}), ItemView)); }},
      {"newObject", [](Call& c) -> Value {
         Node* object = Created(c, Object);
         c.arena.set(*object, "class", ClassNamed(c.arena, c.text(1)));
         return Of(object);
       }},
      {"objectClass", [](Call& c) -> Value {
         c.arena.set(c.node, "class", ClassNamed(c.arena, std::get<std::string>(c.args[0])));
         return {};
       }},
      {"hasClass", [](Call& c) -> Value { return c.node.ref("class").target != nullptr; }},
      // The links the object holds, from it to their second object, each link under one object.
      {"linksOfObject", [](Call& c) -> Value {
         std::vector<Node*> links;
         if (c.node.parent())
           for (Node* link : c.node.parent()->childrenOf(Link))
             if (link->ref("first").target == &c.node) links.push_back(link);
         return List(c.node, std::move(links));
       }},
      {"newLink", [](Call& c) -> Value {
         Node& other = c.object(1, {Object});
         Node* diagram = c.node.parent();
         // Both objects must sit on the same scenario diagram, as the link becomes a child of that
         // diagram. Otherwise the answer is empty and nothing is created.
         if (!diagram || diagram->kind() != ScenarioDiagram || other.parent() != diagram) return {};
         Node& link = c.arena.create(*diagram, Link, c.text(0));
         c.arena.set(link, "first", Ref{&c.node, {}});
         c.arena.set(link, "second", Ref{&other, {}});
         return Of(&link);
       }},
      {"newFlow", [](Call& c) -> Value {
         // A flow joins an object and an activity, so the argument must be whichever of the two
         // the called node is not.
         return Of(&Relate(ObjectFlow, c.node, c.object(0, {c.node.kind() == Object ? Activity : Object})));
       }},
      {"flowsIn", [](Call& c) -> Value { return List(c.node, RelationsTo(c.arena, ObjectFlow, c.node)); }},
      {"linkMessages", [](Call& c) -> Value { return List(c.node, MessagesAlong(c.node)); }},
      {"setLinkAssociation", [](Call& c) -> Value {
         c.arena.set(c.node, "association", Ref{&c.object(0, {Association}), {}});
         return {};
       }},
      {"callsOperation", [](Call& c) -> Value { return c.node.ref("operation").target != nullptr; }},
      {"connectedProcessors", [](Call& c) -> Value { return List(c.node, Connected(c.node, Processor)); }},
      {"connectedDevices", [](Call& c) -> Value { return List(c.node, Connected(c.node, Device)); }},
      {"connect", [](Call& c) -> Value {
         Connect(c.node, c.object(0, {Device, Processor}));
         return {};
       }},
      {"machines", [](Call& c) -> Value { return List(c.node, c.node.childrenOf(StateMachine)); }},
      {"newMachine", [](Call& c) -> Value { return Of(Created(c, StateMachine)); }},
      {"allStates", [](Call& c) -> Value { return List(c.node, Vertices(c.node, State, true)); }},
      {"allActivities", [](Call& c) -> Value { return List(c.node, Vertices(c.node, Activity, true)); }},
      {"allDecisions", [](Call& c) -> Value { return List(c.node, Vertices(c.node, Decision, true)); }},
      {"allSyncItems", [](Call& c) -> Value { return List(c.node, Vertices(c.node, SyncItem, true)); }},
      {"newActivityDiagram", [](Call& c) -> Value {
         Node* diagram = Created(c, StateDiagram);
         c.arena.set(*diagram, "activity", true);
         return Of(diagram);
       }},
      {"enclosingVertex", [](Call& c) -> Value { return Of(EnclosingVertex(c.node)); }},
      {"newTransition", [](Call& c) -> Value {
         return Of(&NewTransition(c.node, c.text(0), c.object(1, {State, Activity, Decision, SyncItem})));
       }},
      {"newTransitionToState", [](Call& c) -> Value {
         Node& target = c.object(1);
         // A wrong kind of target raises an exception with a text here, while newTransition
         // reports a type mismatch and also accepts activities, decisions and synchronization
         // items.
         if (target.kind() != State) throw Raise("The target of the transition is not a state");
         return Of(&NewTransition(c.node, c.text(0), target));
       }},
      {"nestedStates", [](Call& c) -> Value { return List(c.node, Nested(c.node, State)); }},
      {"nestedActivities", [](Call& c) -> Value { return List(c.node, Nested(c.node, Activity)); }},
      {"nestedDecisions", [](Call& c) -> Value { return List(c.node, Nested(c.node, Decision)); }},
      {"nestedSyncItems", [](Call& c) -> Value { return List(c.node, Nested(c.node, SyncItem)); }},
      {"entryActions", [](Call& c) -> Value { return List(c.node, ActionsWhen(c.node, "entry")); }},
      {"exitActions", [](Call& c) -> Value { return List(c.node, ActionsWhen(c.node, "exit")); }},
      {"doActions", [](Call& c) -> Value { return List(c.node, ActionsWhen(c.node, "do")); }},
      {"newEntryAction", [](Call& c) -> Value {
         Node* action = Created(c, Action);
         c.arena.set(*action, "when", std::string("entry"));
         return Of(action);
       }},
      {"newExitAction", [](Call& c) -> Value {
         Node* action = Created(c, Action);
         c.arena.set(*action, "when", std::string("exit"));
         return Of(action);
       }},
      {"newInternalEvent", [](Call& c) -> Value {
         Node* event = Created(c, Event);
         // The action becomes a child of the event, so the state's entry, exit and do lists do not
         // pick it up.
         Node& action = c.arena.create(*event, Action, c.text(1));
         c.arena.set(action, "when", std::string("effect"));
         return Of(event);
       }},
      {"trigger", [](Call& c) -> Value { return FirstOf(c.node.childrenOf(Event)); }},
      {"effectAction", [](Call& c) -> Value { return FirstOf(ActionsWhen(c.node, "effect")); }},
      {"sendAction", [](Call& c) -> Value { return FirstOf(ActionsWhen(c.node, "send")); }},
      {"namedValue", [](Call& c) -> Value {
         // The target's slot says which field of the node this value stands for; FieldGet put it
         // there.
         const FieldDef& def = Fields(c.node.kind())[c.self.slot];
         if (!c.put) return std::get<std::string>(c.node.fieldAt(c.self.slot));
         try {
           c.arena.set(c.node, def.name, std::get<std::string>(c.args[0]));
         } catch (const ModelError& error) {
           // A text the model refuses for this field is the caller's bad argument, so it gets that
           // code and not the general failure Invoke would give it.
           throw Raise(error.what(), status::kInvalidArg);
         }
         return {};
       }},
      {"propertyTool", [](Call& c) -> Value { return c.self.other->text("tool"); }},
      {"propertyName", [](Call& c) -> Value { return c.self.other->text("name"); }},
      {"propertyValueOf", [](Call& c) -> Value {
         return PropertyValue(c.node, c.self.other, c.self.other->text("tool"), c.self.other->text("name"));
       }},
      {"findDefinition", [](Call& c) -> Value {
         return Of(c.arena.findDefinition(c.text(0), c.text(1), c.text(2), c.text(3)));
       }},
      {"addDefinition", [](Call& c) -> Value {
         // The set takes no part in this test: a property of the same class, tool and name in
         // another set counts as defined, and the answer is false.
         if (FindDefinition(c.arena, c.text(0), c.text(1), c.text(3))) return false;
         DefineProperty(c.arena, c.text(0), c.text(1), c.text(2), c.text(3), c.text(4), c.text(5));
         return true;
       }},
      {"views", [](Call& c) -> Value {
         std::vector<Node*> views;
         for (Node* child : c.node.children())
           if (IsView(child->kind())) views.push_back(child);
         return List(c.node, std::move(views));
       }},
      {"viewOf", [](Call& c) -> Value { return Of(ViewOf(c.node, c.object(0))); }},
      {"newNote", [](Call& c) -> Value {
         Node& view = AddView(c.node, nullptr, NoteView);
         c.arena.set(view, "text", c.text(0));
         c.arena.set(view, "noteType", c.number(1));
         return Of(&view);
       }},
      {"show", ShowItem},
      {"hide", [](Call& c) -> Value {
         Node* view = ViewOf(c.node, c.object(0, {Association}));
         // False means that the association had no view here, which is not an error.
         if (!view) return false;
         c.arena.remove(*view);
         return true;
       }},
      {"addNodeView", [](Call& c) -> Value {
         // The dispid decides which kind the argument must have: 413 takes a processor, the other
         // row a device.
         Node& view = AddView(c.node, &c.object(0, {c.row.dispid == 413 ? Processor : Device}), ItemView);
         c.arena.set(view, "x", c.number(1));
         c.arena.set(view, "y", c.number(2));
         return Of(&view);
       }},
      {"addView", [](Call& c) -> Value {
         Node& item = c.object(0, {State, Activity, Decision, Object, SwimLane});
         return Of(&AddView(c.node, &item, ItemView));
       }},
      {"addSyncView", [](Call& c) -> Value {
         Node& view = AddView(c.node, &c.object(0, {SyncItem}), ItemView);
         c.arena.set(view, "horizontal", c.flag(1));
         return Of(&view);
       }},
      {"addTransitionView", [](Call& c) -> Value {
         Node& transition = c.object(0, {Transition});
         // A transition is shown at most once per diagram through this member. The addView handler
         // has no such test and adds a view on each call.
         if (ViewOf(c.node, transition)) return false;
         AddView(c.node, &transition, ItemView);
         return true;
       }},
      {"showsItem", [](Call& c) -> Value { return c.node.ref("item").target != nullptr; }},
      {"subViews", [](Call& c) -> Value {
         // A view without children answers empty and not with an empty collection, so callers get
         // no object at all.
         if (c.node.children().empty()) return {};
         return List(c.node, c.node.children());
       }},
      {"viewName", [](Call& c) -> Value {
         const Node* item = c.node.ref("item").target;
         return item ? item->name() : std::string();
       }},
      {"fillColor", [](Call& c) -> Value { return Made(FillColor, c.node); }},
      {"lineColor", [](Call& c) -> Value { return Made(LineColor, c.node); }},
      {"font", [](Call& c) -> Value { return Made(Font, c.node); }},
  };
  return handlers;
}

// Reads a field by its index in the schema of the node's kind. A Named field gives an object that
// remembers the index, through which its text is read and written; a reference gives its target,
// or empty when it has none. Lists of references become a snapshot.
Value FieldGet(Call& call, std::size_t index) {
  const FieldDef& def = Fields(call.node.kind())[index];
  const FieldValue& value = call.node.fieldAt(index);
  switch (def.type) {
    case FieldType::Text: return std::get<std::string>(value);
    case FieldType::Bool: return std::get<bool>(value);
    case FieldType::Number: return std::get<std::int32_t>(value);
    case FieldType::Named: return Target{NamedValue, &call.node, nullptr, index, {}};
    case FieldType::Ref: return Of(std::get<Ref>(value).target);
    case FieldType::RefList: return List(call.node, std::get<RefList>(value));
  }
  return {};
}

Value Field(Call& call, std::string_view field) {
  // The index is used without a test, so a row must name a field the kind has; MemberTableProblems
  // reports rows that do not.
  const std::size_t index = *FieldIndex(call.node.kind(), field);
  if (!call.put) return FieldGet(call, index);
  Value& value = call.args[0];
  // A row may declare a number for a field that the schema keeps as a flag. The stored type has to
  // be the schema's, so 0 is written as false and another number, such as 2, as true.
  if (auto* number = std::get_if<std::int32_t>(&value); number && Fields(call.node.kind())[index].type == FieldType::Bool)
    call.arena.set(call.node, field, *number != 0);
  else if (auto* text = std::get_if<std::string>(&value))
    call.arena.set(call.node, field, *text);
  else if (auto* flag = std::get_if<bool>(&value))
    call.arena.set(call.node, field, *flag);
  else
    call.arena.set(call.node, field, std::get<std::int32_t>(value));
  return {};
}

// Empty means either that the prefix is absent or that nothing follows it. Run treats both as no
// match and goes on to the next prefix.
std::string_view Suffix(std::string_view handler, std::string_view prefix) {
  return handler.starts_with(prefix) ? handler.substr(prefix.size()) : std::string_view{};
}

// Tries the generic prefixes in turn and takes the handler text as a key of the map when none
// fits. The names behind the kind prefixes are dereferenced unchecked, so the table must spell
// them as KindFromText knows them.
Value Run(Call& call) {
  const std::string_view handler = call.row.handler;
  if (auto field = Suffix(handler, "field:"); !field.empty()) return Field(call, field);
  if (auto field = Suffix(handler, "style:"); !field.empty()) return Field(call, field);
  if (auto field = Suffix(handler, "place:"); !field.empty()) {
    Value value = Field(call, field);
    // Must come after the field has been written, since what follows the view depends on where it
    // has been moved to. Reads skip it.
    if (call.put) FollowMovedView(call.node);
    return value;
  }
  if (auto kind = Suffix(handler, "list:"); !kind.empty())
    return List(call.node, call.node.childrenOf(*KindFromText(kind)));
  if (auto kind = Suffix(handler, "new:"); !kind.empty()) return Of(Created(call, *KindFromText(kind)));
  if (auto kind = Suffix(handler, "shown:"); !kind.empty()) {
    std::vector<Node*> items;
    for (Node* view : call.node.children())
      if (Node* item = IsView(view->kind()) ? view->ref("item").target : nullptr; item && item->kind() == *KindFromText(kind))
        items.push_back(item);
    return List(call.node, std::move(items));
  }
  return Handlers().at(handler)(call);
}

using KindTable = std::unordered_map<DISPID, const MemberRow*>;

// One lookup table per kind, filled once, so that finding a member does not scan all rows on each
// call. The entries point into the constant table and stay valid. When a kind matches rows of
// several groups with the same dispid, the last such row in the table is kept.
const std::array<KindTable, kKindCount>& Tables() {
  static const auto tables = [] {
    std::array<KindTable, kKindCount> all;
    for (std::size_t k = 0; k < kKindCount; ++k) {
      const auto kind = static_cast<Kind>(k);
      for (const MemberRow& row : kRows)  // group rows first, so that the kind's own win
        if (row.kind != kind && InGroup(kind, row.kind)) all[k][row.dispid] = &row;
      for (const MemberRow& row : kRows)
        if (row.kind == kind) all[k][row.dispid] = &row;
    }
    return all;
  }();
  return tables;
}

// Coerces an argument to the kind a member takes, or gives false.
bool Coerce(Value& value, ValueKind kind, const Arena& arena) {
  switch (kind) {
    case ValueKind::Text: return std::holds_alternative<std::string>(value);
    case ValueKind::Bool:
      // The argument is changed in place, so the handler later finds exactly the type its accessor
      // expects. A text is not converted to a flag and is refused.
      if (auto* number = std::get_if<std::int32_t>(&value)) value = *number != 0;
      return std::holds_alternative<bool>(value);
    case ValueKind::Short:
    case ValueKind::Long:
      if (auto* real = std::get_if<double>(&value)) {
        // Written as a negated comparison so that NaN, which fails each comparison, is refused
        // along with numbers that are too large for the cast below.
        if (!(std::fabs(*real) < 2147483647.0)) return false;
        // In the usual rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        value = static_cast<std::int32_t>(std::nearbyint(*real));
      }
      // The range is checked after rounding. 40000 fits a Long and is refused for a Short.
      if (auto* number = std::get_if<std::int32_t>(&value))
        return kind == ValueKind::Long || (*number >= -32768 && *number <= 32767);
      return false;
    case ValueKind::Double:
      if (auto* number = std::get_if<std::int32_t>(&value)) value = static_cast<double>(*number);
      return std::holds_alternative<double>(value);
    case ValueKind::Object: {
      const auto* object = std::get_if<Target>(&value);
      // A node of another arena is refused, because references between arenas would outlive or mix
      // up the models. A target that is not a plain node, such as a collection, is refused too.
      return object && object->isNode() && &object->node->arena() == &arena;
    }
    case ValueKind::None: break;
  }
  return false;
}

// Names the target for the log and for matching sites. Objects that are not nodes, such as
// collections and fonts, go by their kind's text.
std::string Who(const Target& target) {
  if (target.isNode() && !target.node->uid().empty()) return target.node->uid();
  return std::string(KindText(target.kind));
}

bool Matches(const CallSite& site, const Target& target, DISPID dispid, const std::string& who) {
  // A site written with a uid fits one object, a site written with a kind's text fits each target
  // of that kind.
  return site.dispid == dispid && (site.who == who || site.who == KindText(target.kind));
}

// Counts this call against the matching faults and throws for the first one that is due. Faults
// further down the list then do not count the call, so the order in which they were added matters
// when several fit.
void Check(const Target& target, DISPID dispid, const std::string& who, CallState& calls) {
  for (Fault& fault : calls.faults) {
    if (!Matches(fault.site, target, dispid, who)) continue;
    const int n = fault.seen++;
    // With after = 0 and a negative times each matching call fails; with after = 0 and times = 2
    // the calls numbered 0 and 1 fail and the rest pass.
    if (n >= fault.after && (fault.times < 0 || n - fault.after < fault.times))
      throw CallError{status::kException, fault.description, fault.scode};
  }
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

std::string ErrorText(std::int32_t hr) {
  std::string text = "error 0x";
  // The cast to unsigned makes the shift fill with zeros, and eight digits are written whatever
  // the value: 1 gives "error 0x00000001" and -1 gives "error 0xFFFFFFFF".
  for (int shift = 28; shift >= 0; shift -= 4) text += HexDigit(static_cast<std::uint32_t>(hr) >> shift);
  return text;
}

}  // namespace

namespace {

// Positions as the index was made, ascending.
using Positions = std::vector<std::uint32_t>;

// Together with the transparent std::equal_to<> this lets the maps be searched with a string_view,
// without building a string for each lookup.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

// Finds members of a snapshot by node, name, qualified name or uid without scanning. Positions are
// those at the time of building and are never renumbered; removals are noted in a sorted list, and
// the present position is worked out from it. The keys are copies of the names, so the index may
// be used only while the arena's names revision is the one it was built at.
struct SnapshotIndex {
  using ByText = std::unordered_map<std::string, Positions, TextHash, std::equal_to<>>;

  std::uint64_t namesRevision = 0;  // the arena's when the names were read
  Positions removed;
  std::unordered_map<const Node*, Positions> byNode;
  ByText byQualifiedName;
  ByText byName;
  ByText byUid;

  SnapshotIndex(const Arena& arena, const std::vector<Node*>& nodes) : namesRevision(arena.namesRevision()) {
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
      const Node& node = *nodes[i];
      // A list and not a single position, because a node can be in the snapshot twice and names
      // can repeat. Counting upwards keeps each list ascending, which lets first() take the front.
      byNode[&node].push_back(i);
      byQualifiedName[node.qualifiedName()].push_back(i);
      byName[node.name()].push_back(i);
      byUid[node.uid()].push_back(i);
    }
  }

  // The 0-based position now of the first member under the key, or none.
  template <class Map, class Key>
  std::optional<std::size_t> first(const Map& map, const Key& key) const {
    const auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    // front() needs a list that is not empty; remove keeps to this by erasing the keys whose lists
    // run out.
    const std::uint32_t made = found->second.front();
    // Subtracts the number of removed positions before this one. With 1 and 3 removed, a member
    // made at position 4 is now at 4 - 2 = 2.
    return made - static_cast<std::size_t>(std::lower_bound(removed.begin(), removed.end(), made) - removed.begin());
  }

  void remove(const Node& node) {
    const auto found = byNode.find(&node);
    if (found == byNode.end()) return;
    // The list is moved out first because erasing the entry destroys it, and it is still needed
    // for the other maps.
    const Positions gone = std::move(found->second);
    byNode.erase(found);
    const auto drop = [&gone](ByText& map, const std::string& key) {
      // The key must be present, which holds as long as the node's names are those the index was
      // built with. Snapshot::remove therefore drops a stale index before it gets here.
      const auto list = map.find(key);
      std::erase_if(list->second, [&gone](std::uint32_t at) { return std::binary_search(gone.begin(), gone.end(), at); });
      if (list->second.empty()) map.erase(list);
    };
    drop(byQualifiedName, node.qualifiedName());
    drop(byName, node.name());
    drop(byUid, node.uid());
    // Inserted in place to keep the list ascending; the binary search in first() depends on that.
    for (std::uint32_t at : gone) removed.insert(std::upper_bound(removed.begin(), removed.end(), at), at);
  }
};

// These members are defined here and not with the class because the index is owned through a
// pointer, and destroying it needs the complete SnapshotIndex.
Snapshot::Snapshot() = default;
Snapshot::Snapshot(std::vector<Node*> nodes) : nodes_(std::move(nodes)) {}
// A copy takes the members alone. It starts without an index and with no lookups counted, and
// builds its own if it is searched.
Snapshot::Snapshot(const Snapshot& other) : nodes_(other.nodes_) {}
Snapshot::Snapshot(Snapshot&&) noexcept = default;
Snapshot& Snapshot::operator=(Snapshot&&) noexcept = default;
Snapshot::~Snapshot() = default;

Snapshot& Snapshot::operator=(const Snapshot& other) {
  nodes_ = other.nodes_;
  // The old index describes the members just replaced, so it has to go along with them.
  index_.reset();
  lookups_ = 0;
  return *this;
}

void Snapshot::dropStaleIndex(const Arena& arena) {
  // A rename anywhere in the arena counts, not just one of a member, since the revision is kept
  // for the arena as a whole.
  if (!index_ || index_->namesRevision == arena.namesRevision()) return;
  index_.reset();
  lookups_ = 0;  // a rename between each two lookups leaves them scans
}

SnapshotIndex* Snapshot::index(const Arena& arena) {
  dropStaleIndex(arena);
  // The first lookup returns null and the caller scans; the second builds the index. A collection
  // searched once therefore never pays for it.
  if (!index_ && ++lookups_ > 1) index_ = std::make_unique<SnapshotIndex>(arena, nodes_);
  return index_.get();
}

// Gives a 1-based position, with 0 for not found. A qualified name anywhere goes before a plain
// name: if the first member is merely named "A" and the third has the qualified name "A", the
// answer is 3.
std::size_t Snapshot::positionOfText(const Arena& arena, std::string_view text) {
  if (const SnapshotIndex* found = index(arena)) {
    if (auto at = found->first(found->byQualifiedName, text)) return *at + 1;
    if (auto at = found->first(found->byName, text)) return *at + 1;
    return 0;
  }
  // Two full passes, qualified names first, so that the scan gives the same answer as the index.
  for (auto byName : {false, true})
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      if ((byName ? nodes_[i]->name() : nodes_[i]->qualifiedName()) == text) return i + 1;
  return 0;
}

std::size_t Snapshot::positionOf(const Arena& arena, const Node& node) {
  if (const SnapshotIndex* found = index(arena)) {
    const auto at = found->first(found->byNode, &node);
    // The index answers from 0 and callers count from 1, which leaves 0 free to mean absent.
    return at ? *at + 1 : 0;
  }
  const auto it = std::find(nodes_.begin(), nodes_.end(), &node);
  return it == nodes_.end() ? 0 : static_cast<std::size_t>(it - nodes_.begin()) + 1;
}

Node* Snapshot::byUid(const Arena& arena, std::string_view uid) {
  if (const SnapshotIndex* found = index(arena)) {
    const auto at = found->first(found->byUid, uid);
    // Here the position goes straight into the member list, so nothing is added to it. nodes_ has
    // already been shortened by removals, which is why the present position and not the original
    // one is needed.
    return at ? nodes_[*at] : nullptr;
  }
  for (Node* member : nodes_)
    if (member->uid() == uid) return member;
  return nullptr;
}

void Snapshot::remove(const Arena& arena, const Node& node) {
  // Has to come first: a stale index holds old names as keys, and removing the node by its present
  // names would miss them.
  dropStaleIndex(arena);
  if (index_) index_->remove(node);
  // Removes each occurrence of the node, just as the index marks all of its positions as gone. A
  // node that is not a member changes nothing.
  std::erase(nodes_, &node);
}

// Null becomes an empty value, so handlers can pass on the result of a search that found nothing.
Value Of(Node* node) {
  if (!node) return {};
  return Target{node->kind(), node, nullptr, 0, {}};
}

// Writes a value for the call log. Fixture::writes relies on the "@" before a uid to recognize a
// returned node, so that form must not change on one side alone.
std::string ValueText(const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) return "empty";
  if (auto* text = std::get_if<std::string>(&value)) return Quote(*text);
  if (auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
  if (auto* real = std::get_if<double>(&value)) return std::to_string(*real);
  const Target& object = std::get<Target>(value);
  if (object.isNode() && !object.node->uid().empty()) return "@" + object.node->uid();
  return std::string(KindText(object.kind));
}

std::span<const MemberRow> MemberTable() { return kRows; }

bool RowApplies(const MemberRow& row, Kind kind) { return InGroup(kind, row.kind); }

// A put needs a row that allows it. Otherwise a row readable as a property or callable as a method
// will do, so asking for a get on a method row, or the reverse, still finds it. Null covers both
// an unknown dispid and a kind of access the row does not allow.
const MemberRow* FindMember(Kind kind, DISPID dispid, std::uint8_t access) {
  const KindTable& table = Tables()[static_cast<std::size_t>(kind)];
  const auto it = table.find(dispid);
  if (it == table.end()) return nullptr;
  const MemberRow* row = it->second;
  const bool wantsPut = (access & kPut) != 0;
  if (wantsPut ? !(row->access & kPut) : !(row->access & (kGet | kMethod))) return nullptr;
  return row;
}

std::vector<const MemberRow*> RowsOf(Kind kind) {
  std::vector<const MemberRow*> rows;
  for (const auto& [dispid, row] : Tables()[static_cast<std::size_t>(kind)]) rows.push_back(row);
  // The table is a hash map without a fixed order, so the rows are sorted to give the same list
  // each time.
  std::sort(rows.begin(), rows.end(), [](const MemberRow* a, const MemberRow* b) { return a->dispid < b->dispid; });
  return rows;
}

DISPID IdOfName(Kind kind, std::string_view name) {
  // Compares without regard to case. The cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& [dispid, row] : Tables()[static_cast<std::size_t>(kind)])
    if (!row->name.empty() && same(row->name, name)) return dispid;
  return status::kUnknownName;
}

// Checks the member table against the schema, the containment rules and the handlers, and returns
// the faults as texts; an empty list means that none was found. Run uses fields and kinds from the
// table without testing them, so a bad row would otherwise show up only when it is called.
std::vector<std::string> MemberTableProblems() {
  std::vector<std::string> problems;
  std::map<std::string_view, int> used;
  std::map<std::pair<Kind, DISPID>, int> seen;
  for (const MemberRow& row : kRows) {
    const std::string where = std::string(KindText(row.kind)) + " " + std::to_string(row.dispid);
    // The count is read before it is raised, so the first row of a pair passes and each repeat is
    // reported.
    if (seen[{row.kind, row.dispid}]++) problems.push_back(where + ": repeated row");
    const std::string_view h = row.handler;
    // Goes through the node kinds and leaves out the groups. A group's row is thus checked for
    // each kind it covers, as one of them may lack the field.
    for (std::size_t k = 0; k < static_cast<std::size_t>(AnyItem); ++k) {
      const auto kind = static_cast<Kind>(k);
      if (!RowApplies(row, kind)) continue;
      for (std::string_view prefix : {"field:", "place:"})
        if (auto field = Suffix(h, prefix); !field.empty() && !FieldIndex(kind, field))
          problems.push_back(where + ": " + std::string(KindText(kind)) + " has no field " + std::string(field));
      // The kind must exist and the holder must be allowed to have it as a child, or creating it
      // could not work.
      if (auto kindName = Suffix(h, "new:"); !kindName.empty() &&
          !(KindFromText(kindName) && CanHold(kind, *KindFromText(kindName))))
        problems.push_back(where + ": cannot create " + std::string(kindName));
    }
    // Checked against ClassView alone, outside the loop, because rows of this form may belong to
    // kinds that are not views and have no such fields themselves.
    if (auto field = Suffix(h, "style:"); !field.empty() && !FieldIndex(ClassView, field))
      problems.push_back(where + ": views have no field " + std::string(field));
    for (std::string_view prefix : {"list:", "shown:", "new:"})
      if (auto kindName = Suffix(h, prefix); !kindName.empty() && !KindFromText(kindName))
        problems.push_back(where + ": unknown kind " + std::string(kindName));
    const bool generic = h.starts_with("field:") || h.starts_with("place:") || h.starts_with("style:") ||
                         h.starts_with("list:") || h.starts_with("new:") || h.starts_with("shown:");
    // Named handlers are counted so that those without a row can be reported at the end; prefixed
    // ones have no entry in the map.
    if (!generic) {
      if (!Handlers().contains(h)) problems.push_back(where + ": no handler " + std::string(h));
      ++used[h];
    }
    if (row.access & kPut && row.argCount != 0) problems.push_back(where + ": a put takes its value only");
  }
  for (const auto& [name, handler] : Handlers())
    if (!used.contains(name)) problems.push_back("handler " + std::string(name) + " has no row");
  return problems;
}

// Runs one member of a target. Order matters: the row is found first, then the argument count and
// types are checked, then faults and refusals apply, and only then does the handler run. args is
// taken by value because coercion rewrites it.
Value Invoke(Target& target, DISPID dispid, std::uint8_t access, std::vector<Value> args) {
  if (!target.node) throw CallError{status::kFail, "no object"};
  Arena& arena = target.node->arena();
  CallState& calls = arena.calls();
  // Comes before the log, so calls made after a close leave no record.
  if (calls.closes > 0) throw CallError{status::kDisconnected, {}};
  // Who is called, and the call's record, only for a script's faults and refusals and the log.
  const bool watched = calls.logging || !calls.faults.empty() || !calls.refusedCreations.empty();
  // Left empty when nothing will look at it, which saves building a string on each call.
  const std::string who = watched ? Who(target) : std::string();
  CallRecord record{who, dispid, access, {}, {}};
  if (calls.logging)
    for (const Value& arg : args) record.args.push_back(ValueText(arg));
  try {
    const MemberRow* row = FindMember(target.kind, dispid, access);
    if (!row) throw CallError{status::kMemberNotFound, {}};
    const bool put = (access & kPut) != 0;
    // A put takes exactly one value, the new one. It is coerced to the row's result type, as that
    // is the type of the property.
    if (args.size() != (put ? 1u : row->argCount)) throw CallError{status::kBadParamCount, {}};
    for (std::size_t i = 0; i < args.size(); ++i)
      if (!Coerce(args[i], put ? row->result : row->args[i], arena))
        throw CallError{status::kTypeMismatch, {}, 0, static_cast<int>(i)};
    // After the argument checks, so a malformed call does not use up a count of a scripted fault.
    Check(target, dispid, who, calls);
    Value result;
    // Applies just to rows that are methods and nothing else and that return an object. The result
    // then stays empty, as though the creation had given nothing, and the log shows "empty".
    const bool refused = row->access == kMethod && row->result == ValueKind::Object &&
                         std::any_of(calls.refusedCreations.begin(), calls.refusedCreations.end(),
                                     [&](const CallSite& site) { return Matches(site, target, dispid, who); });
    if (!refused) {
      Call call{target, *target.node, arena, args, put, *row};
      try {
        result = Run(call);
      } catch (const ModelError& error) {
        // Model errors do not leave this function as such; callers deal with CallError alone. The
        // text is kept as the description.
        throw Raise(error.what());
      } catch (const std::bad_variant_access&) {
        // Raised when a handler reads an argument as a type it does not hold. The position is not
        // known here, so the first argument is named.
        throw CallError{status::kTypeMismatch, {}, 0, 0};
      }
    }
    // A collection's count widens to 32 bits where 16 do not hold it, so that such a
    // collection can still be walked whole; every other 16-bit answer overflows.
    if (auto* number = std::get_if<std::int32_t>(&result); number && row->result == ValueKind::Short &&
                                                            row->handler != kWideningCount &&
                                                            (*number > 32767 || *number < -32768))
      throw CallError{status::kOverflow, {}};
    if (calls.logging) {
      // Only a call that got past the overflow test is logged with its value; a call that fails is
      // logged below with the error's code, so each call makes one record.
      record.outcome = ValueText(result);
      calls.log.push_back(std::move(record));
    }
    return result;
  } catch (const CallError& error) {
    if (calls.logging) {
      record.outcome = ErrorText(error.hr);
      calls.log.push_back(std::move(record));
    }
    // Rethrows the same error, so logging does not change what the caller sees.
    throw;
  }
}

}  // namespace platform::rose
