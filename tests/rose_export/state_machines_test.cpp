// The state-machine and activity-model builders over stand-in models: the UML graph of every
// vertex kind, transitions, actions, events and signals, the owners' cases, the activity
// models' partitions and object flows with the dummy class, and failures reported by the
// procedure that met them.
#include "dovrett_support.hpp"
#include "rose_export/model/class_builder.hpp"
#include "rose_export/model/state_machine_parts.hpp"
#include "rose_export/model/state_machines.hpp"
#include "rose_export/symbols/symbol_pass.hpp"
#include "uml_support.hpp"

#include <platform/com/dispatch_client.h>
#include <platform/rose/fixture.hpp>
#include <platform/rose/operations.hpp>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace com = platform::com;
using dovrett_test::UmlPtr;
using dovrett_test::DumpMachines;
using dovrett_test::Messages;
using dovrett_test::ReadData;
using dovrett_test::ModuleTest;
using dovrett_test::UmlModel;
using dovrett_test::Utf8;
using platform::rose::Fixture;
using platform::rose::Kind;
using platform::rose::Node;
using platform::rose::VertexRef;

// Gives the builders the interface they expect. No reference is added, so the pointer is good only
// as long as the fixture keeps the node.
com::IDispatch* Disp(Node& node) { return static_cast<com::IDispatch*>(&node); }

// Compares whole lines, so a changed id or ending in an expected line makes the check fail.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// For checks where the number of lines matters, such as a signal that must be created once and
// reused afterwards.
std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Calls the class and state-machine builders directly instead of building the whole model. The UML
// model and the package they fill are supplied by the test, so the dump is limited to the machines
// in question.
class StateMachineTest : public ModuleTest {
 protected:
  // The UML model must be in the shared data before anything is built, as events and signals are
  // put there and not into the package. What is added to the fixture after this call has no
  // symbol, and several tests rely on that.
  void Attach(Fixture& f, std::int16_t version) {
    AttachRose(f, version, u"shop.mdl");
    dovrett::Data().umlModel = dovrett::Face<lissow::IUMLModel>(model_.model());
    dovrett::BuildSymbolTable(dovrett::Data());
    trace();
    platform::win::ui::Recorder::Clear();
  }

  // The UML package of the category and the machines of `owner` (a class of that category,
  // or the category itself when `owner` is null).
  std::string BuildMachines(Fixture& f, const char* category, const char* owner = nullptr,
                            std::initializer_list<const char*> classes = {}) {
    package_ = model_.AddPackage(model_.modelNamespace(), Disp(*f.find(category)));
    // These classes are built before the owner's machines, so an object in an activity model can
    // already be given its type.
    for (const char* cls : classes) dovrett::CreateClass(Disp(*f.find(cls)), package_.Get());
    if (owner == nullptr) {
      // A category's machines are built straight into its package, so the package's own id is
      // passed as that of the owner.
      dovrett::CreateStateMachines(Disp(*f.find(category)), package_.Get(), dovrett::XidOf(package_.Get()));
    } else {
      dovrett::CreateClass(Disp(*f.find(owner)), package_.Get());  // with its machines
    }
    // Covers the package only. Elements that belong to the model itself need a dump of the model's
    // namespace.
    std::string text = DumpMachines(package_.Get());
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(text.c_str(), stdout);
    return text;
  }
  // Joins the two steps for the common case. Tests that add items or arm failures after the symbol
  // pass call Attach and BuildMachines themselves.
  std::string Build(Fixture& f, std::int16_t version, const char* category, const char* owner = nullptr,
                    std::initializer_list<const char*> classes = {}) {
    Attach(f, version);
    return BuildMachines(f, category, owner, classes);
  }

  // Tests that run several rounds replace it along with SetUp, or elements of the last round would
  // still be in the dump.
  UmlModel model_;
  // Kept after BuildMachines, so a test can build another class into the same package and dump it
  // again.
  UmlPtr<lissow::IUMLNamespace> package_;
};

// One machine with every vertex kind, nested states, actions and transitions of each form.
Fixture MachineFixture() {
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto order = shop.cls("Order").uid("k1");
  auto m = order.stateMachine("Life").uid("m1").stereotype("lifecycle").doc("how an order lives");
  auto start = m.initial("Start").uid("v1");
  auto open = m.state("Open").uid("v2").entry("A1").entry("A2").doing("D").exit("X0").stereotype("busy").doc("open");
  open.internal("ping", "pong");
  // The front event is that of "ping", because "poke" is added only afterwards. Its argument is
  // what later gives the one expected message, since the value cannot be exported.
  f.arena().set(*open.node().childrenOf(Kind::Event).front(), "arguments", std::string("n"));
  open.internal("poke", "");
  auto closed = m.state("Closed").uid("v3");
  auto end = m.final("End").uid("v4");
  m.state("H").uid("v5").kind("History");
  auto busy = m.state("Busy").uid("v6");
  auto inner = m.state("Inner").uid("v7");
  // Inner was made as a vertex of the machine and is moved below Busy here, so transitions to and
  // from it cross the border of a composite state.
  busy.encloses(inner);
  auto which = m.decision("Which").uid("v8");
  auto fork = m.sync("Fork").uid("v9");
  auto join = m.sync("Join").uid("v10");
  start.to(open).uid("t1");
  // This one carries all the parts at once: an event, a guard, a plain action and a sent signal
  // with target and argument.
  open.to(closed).rename("close").uid("t2").event("finish").guard("ok").action("log").send("notify", "clerk", "x");
  // Source and target are the same state, and the event "finish" is the one already used by the
  // transition before.
  open.to(open).rename("again").uid("t3").event("finish");
  open.to(inner).rename("dive").uid("t4");
  inner.to(closed).rename("up").uid("t5").send("notify", "");
  auto lost = closed.to(end).rename("lost").uid("t6");
  // The transition is made with a target, which is then cleared. The builder must skip it and go
  // on to the next transition out of the same state.
  f.arena().set(lost.node(), "target", platform::rose::Ref{});
  closed.to(end).rename("late").uid("t7").guard("late > 1");
  which.to(end).uid("t8");
  fork.to(open).uid("t9");
  fork.to(closed).uid("t10");
  join.to(end).uid("t11");
  // The event has the same name as the signal sent by two of the transitions above, so it has to
  // find that signal instead of making another.
  busy.to(which).uid("t12").event("notify");
  return f;
}

TEST_F(StateMachineTest, EveryVertexKindAt61And70) {
  // Both versions are compared with the same golden files, so the result must not depend on the
  // version here.
  for (const std::int16_t version : {61, 70}) {
    SCOPED_TRACE(version);
    SetUp();
    model_ = UmlModel();
    Fixture f = MachineFixture();
    EXPECT_EQ(Build(f, version, "Logical View::Shop", "Logical View::Shop::Order"), ReadData("state_machine.golden"));
    // Reading the trace empties it, so the lines are stored once and used for the golden text and
    // the single checks alike.
    const auto lines = trace();
    std::string traceText;
    for (const auto& line : lines) traceText += line + "\n";
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(traceText.c_str(), stdout);
    EXPECT_EQ(traceText, ReadData("state_machine.trace"));
    EXPECT_TRUE(Contains(lines, "***No target for transition--skipped G.11"));
    EXPECT_EQ(CountOf(lines, "Create Signal: notify"), 1u);
    // The name "notify" is used three times, by two sends and one trigger event: the first use
    // creates the signal and the other two find it.
    EXPECT_EQ(CountOf(lines, "Use existing Signal: notify"), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot export  parameter value for trigger event ping in state Open due to limitations of UML 1.1"});
    // trigger events and signals are the model's
    const std::string modelText = DumpMachines(model_.modelNamespace());
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(modelText.c_str(), stdout);
    EXPECT_EQ(modelText, ReadData("state_machine_model.golden"));
  }
}

// A category with a class Order and one machine "Life" on it; `shape` adds the vertices.
template <class Shape>
Fixture OneMachine(Shape shape) {
  // The callback receives the fixture and the machine before the fixture is returned, so the
  // vertices it adds exist by the time the symbol pass runs.
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto m = shop.cls("Order").uid("k1").stateMachine("Life").uid("m1");
  shape(f, m);
  return f;
}

TEST_F(StateMachineTest, OwnersAndMachineKinds) {
  {
    SCOPED_TRACE("no state-machine owner");
    Fixture f;
    auto shop = f.logicalView().category("Shop").uid("c1");
    // Without a state-machine owner there is nothing to walk through, and that is no error: the
    // class is built alone and the trace has no complaint.
    shop.cls("Order").uid("k1").noStateMachineOwner();
    EXPECT_EQ(Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order"), "UMLClass 'Order' @S.10002\n");
    EXPECT_EQ(trace(), std::vector<std::string>{"Create UMLClass: Order"});
  }
  {
    SCOPED_TRACE("unnamed machines, an empty one, a category's machine");
    SetUp();
    model_ = UmlModel();
    Fixture f;
    auto shop = f.logicalView().category("Shop").uid("c1");
    // The category holds three machines: an unnamed one with a state, a named empty one and an
    // unnamed one with an activity. The contents decide between a state machine, no element at all
    // and an activity model.
    shop.stateMachine("").uid("m1").state("A").uid("v1");
    shop.stateMachine("Named").uid("m2");  // neither states nor activities
    shop.stateMachine("").uid("m3").activity("B").uid("v2");
    const std::string text = Build(f, 70, "Logical View::Shop");
    // The number in a made-up name is the machine's place in the collection, and the skipped one
    // counts: the third is StateMachine3. The ids run on the same way, with S.10003 taken by
    // "Named" although it is not exported.
    EXPECT_NE(text.find("UMLStateMachine 'StateMachine1' @S.10002 qn='Shop::StateMachine1' public context=Shop"),
              std::string::npos);
    EXPECT_NE(text.find("UMLActivityModel 'StateMachine3' @S.10004 qn='Shop::StateMachine3' public context=Shop"),
              std::string::npos);  // each unnamed machine is keyed by its unique id: an id of its own
    EXPECT_EQ(text.find("Named"), std::string::npos);
    EXPECT_TRUE(Contains(trace(), "StateChart/Activity Diagram with no states not exported: Logical View::Shop::Named"));
  }
  {
    SCOPED_TRACE("a machine without a symbol");
    SetUp();
    model_ = UmlModel();
    Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) { m.state("A").uid("v1"); });
    Attach(f, 70);
    // Wraps the node already in the fixture, so the second machine goes to the same class but
    // comes too late for the symbol pass.
    auto order = platform::rose::ClassRef(*f.find("Logical View::Shop::Order"));
    order.stateMachine("Late").uid("m9").state("B").uid("v9");
    const std::string text = BuildMachines(f, "Logical View::Shop", "Logical View::Shop::Order");
    EXPECT_NE(text.find("'Life'"), std::string::npos);
    EXPECT_EQ(text.find("'Late'"), std::string::npos);
    EXPECT_TRUE(Contains(trace(), "Error***Failed to find symbol table entry for state machine: Logical View::Shop::Order::Late"));
  }
}

// A "Normal" state holding only activities, decisions or synchronizations becomes a composite,
// so the vertices inside it exist and the transitions to them have a target that was built.
TEST_F(StateMachineTest, NormalStateWithNestedActivitiesIsComposite) {
  Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) {
    auto outer = m.state("Outer").uid("v1");
    // An activity and a decision are the only contents of Outer. No nested state is there to mark
    // it as a composite.
    auto work = m.activity("Work").uid("v2");
    auto pick = m.decision("Pick").uid("v3");
    outer.encloses(work).encloses(pick);
    auto start = m.initial("Start").uid("v4");
    start.to(work).uid("t1");
    work.to(pick).uid("t2");
  });
  const std::string text = Build(f, 61, "Logical View::Shop", "Logical View::Shop::Order");
  EXPECT_NE(text.find("    UMLCompositeState 'Outer' @G.2 public in=[] out=[]\n"
                      "      UMLActionState 'Work' @G.5 public in=[@G.4] out=[@G.6] entry=@G.9[] exit=@G.10[]\n"
                      "      UMLPseudoState 'Pick' @G.7 public kind=branch in=[@G.6] out=[]\n"),
            std::string::npos)
      << text;
  // The transition starts outside the composite and ends inside it, so its target has to be found
  // among the nested vertices.
  EXPECT_NE(text.find("  transition '' @G.4 Start -> Work"), std::string::npos);
  // Turning such a state into a composite is not reported, in contrast to an activity with nested
  // states.
  EXPECT_TRUE(Messages().empty());
}

// A composite state keeps its entry, exit and do actions and its internal events; one without
// any gets no action sequences.
TEST_F(StateMachineTest, CompositeStateKeepsItsActions) {
  Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) {
    auto outer = m.state("Outer").uid("v1").entry("log").exit("unlog").doing("serve").internal("audit", "count");
    // Here the nested state comes from a machine inside the state, not from "encloses" as with
    // Plain below. In the graph both end up directly under their composite.
    outer.machine("Detail").uid("m2").state("Inner").uid("v2");
    auto plain = m.state("Plain").uid("v3");
    plain.encloses(m.state("Deep").uid("v4"));
  });
  const std::string text = Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order");
  // G.2 to G.5 are the four states in the order of the symbol pass, and G.6 is the top state made
  // by the builder. Inner's sequences, G.7 and G.8, come before Outer's G.9 and G.10, so nested
  // states are finished first. The do action "serve" has no sequence of its own: it follows "log"
  // in the entry sequence.
  EXPECT_EQ(text,
            "UMLClass 'Order' @S.10002\n"
            "UMLStateMachine 'Life' @S.10003 qn='Shop::Order::Life' public context=Order\n"
            "  top concurrent=0\n"
            "  UMLCompositeState '' @G.6 public in=[] out=[]\n"
            "    UMLCompositeState 'Outer' @G.2 public in=[] out=[] entry=@G.9[UMLUninterpretedAction:log body='log' "
            "recurrence='1' UMLUninterpretedAction:serve body='serve' recurrence='1'] "
            "exit=@G.10[UMLUninterpretedAction:unlog body='unlog' recurrence='1']\n"
            "      internal transition '' @G.14 Outer -> Outer trigger=audit "
            "effect=@G.15[UMLUninterpretedAction:count body='count' recurrence='1']\n"
            "      UMLSimpleState 'Inner' @G.3 public in=[] out=[] entry=@G.7[] exit=@G.8[]\n"
            "    UMLCompositeState 'Plain' @G.4 public in=[] out=[]\n"
            "      UMLSimpleState 'Deep' @G.5 public in=[] out=[] entry=@G.19[] exit=@G.20[]\n");
}

// The package search stops where the namespace chain breaks and takes the model.
TEST_F(StateMachineTest, PackageSearchStopsAtAMissingNamespace) {
  Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) { m.state("A").uid("v1"); });
  Attach(f, 70);
  // The class is made by hand and is never put into a package or the model. It carries the id and
  // the qualified name that the symbol pass gave to Order, so its machines can still be matched.
  const auto cls = dovrett::NewUml<lissow::IUMLClass>(lissow::CLSID_UMLClass);
  dovrett::PutText(cls.Get(), &lissow::IUMLClass::put_name, u"Order");
  dovrett::PutText(cls.Get(), &lissow::IUMLClass::put_xid, u"S.10002");
  dovrett::PutText(cls.Get(), &lissow::IUMLClass::put_qualifiedName, u"Shop::Order");
  // No element has this id, so the search from the class outwards breaks at its first step.
  dovrett::PutText(cls.Get(), &lissow::IUMLClass::SetNamespaceRef, u"S.gone");
  dovrett::CreateStateMachines(Disp(*f.find("Logical View::Shop::Order")),
                               dovrett::Face<lissow::IUMLNamespace>(cls).Get(), u"S.10002");
  const std::string text = DumpMachines(model_.modelNamespace());
  // The machine lands in the model instead of a package. Its context is printed as "?", as the
  // hand-made class is not part of that model.
  EXPECT_NE(text.find("UMLStateMachine 'Life' @S.10003 qn='Shop::Order::Life' public context=?"), std::string::npos)
      << text;
  EXPECT_TRUE(Contains(trace(), "No enclosing package for Shop::Order; the state machines go into the model"));
}

// A transition the symbol pass did not see is traced, reported once and left out.
TEST_F(StateMachineTest, TransitionWithoutSymbolIsSkipped) {
  Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) {
    auto a = m.state("A").uid("v1");
    auto b = m.state("B").uid("v2");
    a.to(b).rename("known").uid("t1");
  });
  Attach(f, 70);
  VertexRef a(*f.find("Logical View::Shop::Order::Life::A"));
  VertexRef b(*f.find("Logical View::Shop::Order::Life::B"));
  // Added after Attach, so the builder meets it in the source state's transitions without an entry
  // in the symbol table.
  a.to(b).rename("late").uid("t2").event("go");
  const std::string text = BuildMachines(f, "Logical View::Shop", "Logical View::Shop::Order");
  EXPECT_NE(text.find("transition 'known'"), std::string::npos);
  EXPECT_EQ(text.find("'late'"), std::string::npos) << text;
  // The dump writes an id after "@", so "@ " would give away an element that was built without
  // one.
  EXPECT_EQ(text.find("@ "), std::string::npos);  // no element with an empty id
  EXPECT_TRUE(Contains(trace(), "****Error: Failed to find symbol table index for Transition late{t2}"));
  // The whole list is compared, so a second message about the same transition would fail the test.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Exception in export (CreateStateMachineTransitions): No symbol for "
                                                 "Transition late{t2}; the transition is not exported"});
}

TEST_F(StateMachineTest, ActivityWithNestedItemsIsCompositeWith87) {
  Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) {
    auto outer = m.activity("Outer").uid("v1");
    // The nested state is what changes the outcome: Outer becomes a composite with a message,
    // while Plain, without contents, stays an action state.
    outer.encloses(m.state("Inside").uid("v2"));
    m.activity("Plain").uid("v3");
  });
  const std::string text = Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order");
  // The machine is still an activity model, even though one of its activities has been turned into
  // a state.
  EXPECT_NE(text.find("UMLActivityModel 'Life'"), std::string::npos);
  EXPECT_NE(text.find("    UMLCompositeState 'Outer' @G.3 public in=[] out=[]\n      UMLSimpleState 'Inside'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    UMLActionState 'Plain'"), std::string::npos);
  EXPECT_EQ(Messages(), std::vector<std::string>{"An activity with embedded states has been found (Outer).  This is "
                                                 "not allowed in UML, and the Activity will be converted to a UML "
                                                 "CompositeState."});
}

// An object flow into `object` from `source`, delivering it in `state` (none: unspecified).
Node& FlowInto(Fixture& f, const VertexRef& source, const platform::rose::ObjectRef& object, const VertexRef* state,
               std::string uid) {
  // The source comes in as a constant, so the call goes through a copy of the reference, which
  // still points to the same node. A null state leaves the flow without one, which is the
  // unspecified case.
  Node& flow = VertexRef(source).flowTo(object, state ? &state->node() : nullptr).node();
  f.arena().setUid(flow, std::move(uid));
  return flow;
}

// Activity Write produces Doc in state Ready; Read consumes it; two swimlanes.
Fixture ActivityFixture(bool classed = true) {
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto order = shop.cls("Order").uid("k1");
  auto paper = shop.cls("Paper").uid("k2");
  auto m = order.stateMachine("Flow").uid("m1");
  auto ready = m.state("Ready").uid("v1");
  auto write = m.activity("Write").uid("v2");
  auto read = m.activity("Read").uid("v3");
  auto pick = m.decision("Pick").uid("v4");
  // The swimlanes and the vertices get their uids in different ways, because a lane is returned as
  // a plain node and has to be keyed through the arena.
  f.arena().setUid(m.swimLane("Clerk", {&ready, &write, &pick}), "l1");
  // The second lane has no name, so partitions are covered with and without one.
  f.arena().setUid(m.swimLane("", {&read}), "l2");
  // With "classed" false the object has no class, and the export has to fall back on the dummy
  // class before it can give the object a type.
  auto doc = m.object("Doc", classed ? &paper.node() : nullptr).uid("b1");
  FlowInto(f, write, doc, &ready, "f1");
  doc.flowTo(read).uid("f2").name("hand over").stereotype("paper");
  // A direct transition runs beside the path through the object, so control flow and object flow
  // between the same two activities both appear.
  write.to(read).uid("t1");
  return f;
}

TEST_F(StateMachineTest, ActivityModelWithObjectFlowsAt70) {
  Fixture f = ActivityFixture();
  // Paper is built first because Doc refers to it as its type.
  const std::string text = Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order", {"Logical View::Shop::Paper"});
  EXPECT_EQ(text, ReadData("activity_model.golden"));
  EXPECT_TRUE(Messages().empty());
  const auto lines = trace();
  EXPECT_TRUE(Contains(lines, "Process Activity Model: Shop::Order::Flow"));
  EXPECT_EQ(CountOf(lines, "Attempted to enter <DummyClass> twice -- skipping"), 0u);
}

// Before 7.0: partitions and body, no objects, no dummy class.
TEST_F(StateMachineTest, ActivityModelAt61HasNoObjectFlows) {
  // The object is left without a class on purpose. At 7.0 this would call for the dummy class; at
  // 6.1 objects are not looked at, so none may be made.
  Fixture f = ActivityFixture(false);
  const std::string text = Build(f, 61, "Logical View::Shop", "Logical View::Shop::Order");
  EXPECT_NE(text.find("  partition 'Clerk'"), std::string::npos) << text;
  EXPECT_EQ(text.find("ObjectFlowState"), std::string::npos);
  EXPECT_EQ(text.find("ClassifierInState"), std::string::npos);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.find("Logical View::<DummyClass>"), nullptr);
}

// A flow may deliver its object in a state of another machine that is built later: the
// classifier in state names it at once and the state lists it once it is built.
TEST_F(StateMachineTest, ObjectDeliveredInAStateBuiltLater) {
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto order = shop.cls("Order").uid("k1");
  auto ready = order.stateMachine("Life").uid("m1").state("Ready").uid("v1");
  auto flow = shop.stateMachine("Flow").uid("m2");
  auto write = flow.activity("Write").uid("v2");
  auto doc = flow.object("Doc", &order.node()).uid("b1");
  FlowInto(f, write, doc, &ready, "f1");
  // Without an owner only the machines of the category itself are built. Order and its state Ready
  // do not exist in the graph yet.
  const std::string before = Build(f, 70, "Logical View::Shop");
  // Builds Order together with its machine into the same package, which supplies both the missing
  // type and the missing state.
  dovrett::CreateClass(Disp(*f.find("Logical View::Shop::Order")), package_.Get());
  const std::string after = DumpMachines(package_.Get());
  // The references are stored as ids, and an id is fixed by the symbol pass before the element
  // exists. They are printed as "?" until the element is there.
  EXPECT_NE(before.find("UMLClassifierInState 'Doc' @G.7 inState=? type=?\n"), std::string::npos) << before;
  EXPECT_NE(before.find("  transition '' @G.9 Write -> {Logical View::Shop::Flow}Doc{b1}"), std::string::npos);
  EXPECT_NE(after.find("UMLClassifierInState 'Doc' @G.7 inState=Ready type=Order\n"), std::string::npos) << after;
  // The link back from the state to the classifier can be made only when the state is built, so
  // Ready must pick up the waiting Doc at that point.
  EXPECT_NE(after.find("UMLSimpleState 'Ready' @G.2 public in=[] out=[] entry=@G.11[] exit=@G.12[] "
                       "classifierInState=[Doc]\n"),
            std::string::npos);
  EXPECT_TRUE(Messages().empty());
}

// Objects without a class get the dummy class, made once per run.
TEST_F(StateMachineTest, DummyClassIsMadeOnce) {
  {
    const char* root = "Logical View";
    Fixture f = ActivityFixture(false);
    // The second class and machine are added before Attach, so they have symbols like the rest.
    auto shop = platform::rose::CategoryRef(*f.find(std::string(root) + "::Shop"));
    auto second = shop.cls("Clerk").uid("k3").stateMachine("Desk").uid("m2");
    auto act = second.activity("Sign").uid("v9");
    auto form = second.object("Form").uid("b9");
    // The object is delivered in the activity Sign itself, so an activity stands in the place of a
    // state and appears as inState below.
    FlowInto(f, act, form, &act, "f9");
    Attach(f, 70);
    BuildMachines(f, (std::string(root) + "::Shop").c_str(), (std::string(root) + "::Shop::Order").c_str());
    // This build needs the dummy class again, and the single message below shows that it used the
    // one made for the first machine.
    dovrett::CreateClass(Disp(*f.find(std::string(root) + "::Shop::Clerk")), package_.Get());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Warning: The class \"<DummyClass>\" has been added to the model to "
                                                   "serve as a base for objects with no class specified."});
    Node* dummy = f.find(std::string(root) + "::<DummyClass>");
    ASSERT_NE(dummy, nullptr);
    const auto modelText = DumpMachines(model_.modelNamespace());
    // The dummy class goes into the logical view and so into the model, not into the package of
    // Shop. That is why two different dumps are looked at.
    EXPECT_NE(modelText.find("UMLClass '<DummyClass>' @S."), std::string::npos) << modelText;
    // both objects now have it
    EXPECT_EQ(Utf8(com::Get(Disp(*f.find(std::string(root) + "::Shop::Order::Flow::Doc")), 415).AsObject() ? u"x" : u""), "x");
    const std::string text = DumpMachines(package_.Get());
    EXPECT_NE(text.find("UMLClassifierInState 'Doc' @G.17 inState=Ready type=<DummyClass>"), std::string::npos) << text;
    EXPECT_NE(text.find("UMLClassifierInState 'Form' @G.25 inState=Sign type=<DummyClass>"), std::string::npos) << text;
  }
}

TEST_F(StateMachineTest, RefusedDummyClassGives85) {
  Fixture f = ActivityFixture(false);
  // 421 is the call that adds a class to a category. Refusing it leaves the export without a dummy
  // class to assign.
  f.refuseCreate(Kind::Category, 421);
  const std::string text = Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order");
  // The activity model was entered before the refusal and stays as an empty element: no
  // partitions, no top state and no transitions.
  EXPECT_EQ(text, "UMLClass 'Order' @S.10002\nUMLActivityModel 'Flow' @S.10003 qn='Shop::Order::Flow' public context=Order\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"The Activity Model \"Logical View::Shop::Order::Flow\" will not be "
                                                 "exported; a dummy class for unspecified objects could not be created."});
}

// Objects whose flows cannot be exported: no incoming flow (86), a flow without a state (83),
// a producer that became a composite state (84).
TEST_F(StateMachineTest, ObjectFlowsThatCannotBeExported) {
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto paper = shop.cls("Paper").uid("k2");
  auto m = shop.cls("Order").uid("k1").stateMachine("Flow").uid("m1");
  auto ready = m.state("Ready").uid("v1");
  auto write = m.activity("Write").uid("v2");
  auto big = m.activity("Big").uid("v3");
  // The nested state turns Big into a composite, and a composite cannot be the source or target of
  // an object flow.
  big.encloses(m.state("Part").uid("v4"));
  // Nothing flows into this object, so there is neither a producer nor a state from which to build
  // its classifier in state.
  m.object("Idle", &paper.node()).uid("b1");
  FlowInto(f, write, m.object("Vague", &paper.node()).uid("b2"), nullptr, "f1");
  auto made = m.object("Made", &paper.node()).uid("b3");
  FlowInto(f, big, made, &ready, "f2");
  // Made has a flow from Big and one back to it, so the message about the converted activity is
  // expected twice, once for each direction.
  made.flowTo(big).uid("f3");
  const std::string text = Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order", {"Logical View::Shop::Paper"});
  const auto messages = Messages();
  EXPECT_TRUE(Contains(messages, "The Object Instance \"Idle\" and associated object flow cannot be exported from "
                                 "Activity Model \"Logical View::Shop::Order::Flow\" because it has no incoming object flow."));
  EXPECT_TRUE(Contains(messages, "The Object Instance \"Vague\" and associated object flows cannot be exported from "
                                 "Activity Model \"Logical View::Shop::Order::Flow\" because it has no specified state."));
  EXPECT_EQ(CountOf(messages, "The activity  \"Big\" in activity graph \"Logical View::Shop::Order::Flow\" was "
                              "converted to a UML composite state.  An object flow into or from it cannot be exported."),
            2u);
  EXPECT_EQ(text.find("UMLClassifierInState 'Idle'"), std::string::npos);
  EXPECT_EQ(text.find("UMLClassifierInState 'Vague'"), std::string::npos);
  // The flow into Made does name a state, so its classifier in state is built even though both
  // flows are dropped.
  EXPECT_NE(text.find("UMLClassifierInState 'Made'"), std::string::npos);
  EXPECT_EQ(text.find("  transition"), std::string::npos) << text;
}

// Two flows into one object: two object flow states with ids of their own; the flow out of the
// object leaves the first.
TEST_F(StateMachineTest, SeveralFlowsIntoOneObject) {
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto paper = shop.cls("Paper").uid("k2");
  auto m = shop.cls("Order").uid("k1").stateMachine("Flow").uid("m1");
  auto draft = m.state("Draft").uid("v1");
  auto done = m.state("Done").uid("v2");
  auto write = m.activity("Write").uid("v3");
  auto fix = m.activity("Fix").uid("v4");
  auto read = m.activity("Read").uid("v5");
  auto doc = m.object("Doc", &paper.node()).uid("b1");
  // The two flows deliver the object in different states, Draft and Done, so one object flow state
  // could not stand for both.
  FlowInto(f, write, doc, &draft, "f1");
  FlowInto(f, fix, doc, &done, "f2");
  doc.flowTo(read).uid("f3");
  const std::string text = Build(f, 70, "Logical View::Shop", "Logical View::Shop::Order", {"Logical View::Shop::Paper"});
  EXPECT_EQ(text, ReadData("object_flows.golden"));
  EXPECT_TRUE(Messages().empty());
}

// A failing Rose call is reported with the message and name of the procedure that met it; the
// rest of the machine is built.
TEST_F(StateMachineTest, FailuresNameTheirProcedure) {
  // "machineBuilt" is false only where the collection of machines itself cannot be read. Failures
  // further in cost a part of the machine, not the machine.
  struct Case {
    bool activity;
    const char* item;  // a qualified name, or null for every item of `kind`
    Kind kind;
    com::DISPID dispid;
    const char* message;
    bool machineBuilt;
  };
  const char* machine = "Logical View::Shop::Order::Life";
  const char* flow = "Logical View::Shop::Order::Flow";
  // A row with a name arms the failure on that item, and its kind is not used. A row with null
  // arms it on the whole kind, so several items may fail and the check asks only that the message
  // is among those reported.
  const Case cases[] = {
      {false, "Logical View::Shop::Order", Kind::Class, 12790, "Exception in export (CreateStateMachines): injected", false},
      {false, machine, Kind::StateMachine, 12778, "Exception in export (CreateStateMachine): injected", true},
      {false, "Logical View::Shop::Order::Life::Open", Kind::State, 12747,
       "Exception in export (CreateStateMachineStates): injected", true},
      {false, "Logical View::Shop::Order::Life::Open", Kind::State, 423,
       "Exception in export (CreateStateMachineState): injected", true},
      {false, "Logical View::Shop::Order::Life::Open", Kind::State, 422,
       "Exception in export (CreateStateMachineTransitions): injected", true},
      {false, "Logical View::Shop::Order::Life::Open", Kind::State, 12625,
       "Exception in export (CreateStateActions): injected", true},
      {false, nullptr, Kind::Event, 12668, "Exception in export (GetTriggerEvent): injected", true},
      {false, nullptr, Kind::Event, 12622, "Exception in export (CreateGuard): injected", true},
      {false, nullptr, Kind::Action, 12621, "Exception in export (CreateAction): injected", true},
      {true, flow, Kind::StateMachine, 12729, "Exception in export (CreateActivityModel): injected", true},
      {true, nullptr, Kind::Object, 414, "Error in Generate (ExportableMachine): injected", true},
      {true, "Logical View", Kind::Category, 421, "Error in Generate (MakeMachineExportable): injected", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    model_ = UmlModel();
    // The activity rows use objects without a class, because the dummy class has to be needed
    // before MakeMachineExportable can fail.
    Fixture f = c.activity ? ActivityFixture(false) : MachineFixture();
    // The symbol pass runs before the failure is armed, so it reads the model undisturbed and the
    // failure is met by the builders.
    Attach(f, 70);
    if (c.item)
      f.failOn(*f.find(c.item), c.dispid, {.description = "injected"});
    else
      f.failOn(c.kind, c.dispid, {.description = "injected"});
    const std::string text = BuildMachines(f, "Logical View::Shop", "Logical View::Shop::Order");
    EXPECT_TRUE(Contains(Messages(), c.message)) << ::testing::PrintToString(Messages());
    // Compares presence in the dump with the expectation of the row, so one line covers both
    // outcomes.
    EXPECT_EQ(text.find(c.activity ? "UMLActivityModel" : "UMLStateMachine") != std::string::npos, c.machineBuilt);
  }
}

// An automation object that answers some members itself and passes the rest to `target`.
class Overriding final : public dovrett_test::TestObject<com::IDispatch> {
 public:
  // The list of interfaces goes to the base, which answers queries for them. The target may be
  // null for an object that is made up entirely of its answers.
  Overriding(com::IDispatch* target, std::vector<const com::IID*> iids, std::map<com::DISPID, com::Variant> answers)
      : TestObject(std::move(iids)), target_(target), answers_(std::move(answers)) {}

  com::HRESULT Invoke(com::DISPID member, com::REFIID reserved, com::LCID lcid, com::WORD flags,
                      com::DISPPARAMS* params, com::VARIANT* result, com::EXCEPINFO* exception,
                      com::UINT* argumentError) override {
    // An answer is found by member number alone; arguments and flags are ignored. A collection
    // that answers 203 therefore returns the same item for any index. The stored value is copied
    // out, so it can be asked for again.
    const auto answer = answers_.find(member);
    if (answer != answers_.end()) return com::VariantCopy(result, &answer->second);
    // With no target, an unlisted member fails as it would on an automation object that does not
    // have it.
    if (!target_) return com::DISP_E_MEMBERNOTFOUND;
    return target_->Invoke(member, reserved, lcid, flags, params, result, exception, argumentError);
  }

 private:
  // Private, so the object cannot be put on the stack or deleted directly by a test; its life is
  // left to reference counting.
  ~Overriding() override = default;
  com::ComPtr<com::IDispatch> target_;
  std::map<com::DISPID, com::Variant> answers_;
};

template <class... A>
com::ComPtr<com::IDispatch> Override(A&&... arguments) {
  // Wraps the new object at once, so no test has to handle the bare pointer.
  return com::ComPtr<com::IDispatch>(new Overriding(std::forward<A>(arguments)...));
}

// A state kind outside the four Rose texts (the stand-in knows only those, so the kind object
// is stood in for) gives a simple state and a trace line, not a pseudostate without a kind.
TEST_F(StateMachineTest, UnknownStateKindIsSimpleState) {
  Fixture f = OneMachine([](Fixture&, platform::rose::StateMachineRef& m) { m.state("Odd").uid("v1"); });
  Attach(f, 70);
  const auto kind = Override(nullptr, std::vector<const com::IID*>{&com::IID_NamedValue},
                             std::map<com::DISPID, com::Variant>{{203, com::Variant(u"Sideways")}});
  // Only the kind is replaced. The name and the unique id still come from the real node, so its
  // symbol is found.
  const auto state = Override(Disp(*f.find("Logical View::Shop::Order::Life::Odd")),
                              std::vector<const com::IID*>{&com::IID_State, &com::IID_IRoseItem, &com::IID_IRoseVertex},
                              std::map<com::DISPID, com::Variant>{{423, com::Variant(kind.Get())}});
  // 202 is the count and 203 the item. The count must stay at 1, as a larger one would yield the
  // same state again.
  const auto states = Override(nullptr, std::vector<const com::IID*>{&com::IID_Collection},
                               std::map<com::DISPID, com::Variant>{{202, com::Variant(std::int16_t{1})},
                                                                   {203, com::Variant(state.Get())}});
  const auto machineItem = Override(Disp(*f.find("Logical View::Shop::Order::Life")),
                                    std::vector<const com::IID*>{&com::IID_StateMachine, &com::IID_IRoseItem},
                                    std::map<com::DISPID, com::Variant>{{222, com::Variant(states.Get())}});
  const auto machine = dovrett::NewUml<lissow::IUMLStateMachine>(lissow::CLSID_UMLStateMachine);
  // This is the id that the symbol pass gave to Life: Shop is S.10001, Order S.10002 and the
  // machine S.10003.
  dovrett::PutText(machine.Get(), &lissow::IUMLStateMachine::put_xid, u"S.10003");
  dovrett::CreateStateMachine(machineItem.Get(), machine.Get());
  const auto top = dovrett::Held(machine.Get(), &lissow::IUMLStateMachine::get_top);
  // An ASSERT, because the next check fetches item 1 and needs it to exist.
  ASSERT_EQ(dovrett::CountOf(top.Get(), &lissow::IUMLCompositeState::get_subStates), 1);
  EXPECT_EQ(Utf8(dovrett::TypeUMLOf(dovrett::ItemOf(top.Get(), &lissow::IUMLCompositeState::get_subStates, 1).Get())),
            "UMLSimpleState");
  EXPECT_TRUE(Contains(trace(), "Unknown state kind 'Sideways' for Odd{v1} -- exported as a simple state"));
  // An unknown kind leaves a trace line only; the user is shown no message.
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
