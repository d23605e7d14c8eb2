// State machines and activity models into Rose: vertices by kind, actions, internal events,
// nested machines, swimlanes and transitions across the version gates.
#include "pass2_support.hpp"

#include "rose_import/pass2/state_machines.hpp"

#include <platform/rose/automation.hpp>

#include <algorithm>

namespace palmund_test {
namespace {

using platform::com::S_OK;

// The exact tree that StateMachine2 must leave under Account for the model SetUp builds. The
// internal transition's effect holds two actions, so it gives two "tick" events, each with the
// guard "n > 0" and one action; the arguments stay with "count", which owns them. Both "again", a
// deepHistory, and "back", a shallowHistory, come out as History. "Order", "lost", "act1" and
// "act2" are in the model but not here. The first line has no indent and the last names the
// use-case view because MachineDump cuts the text that way.
constexpr const char* kLife70 = R"(StateMachine "Life"
        State "start"
          stateKind = Initial
          Transition ""
            target = @"Logical View::Account::Life::Idle"
        State "Idle"
          documentation = "waiting"
          Action "greet"
            when = "entry"
          Action "bye"
            when = "exit"
          Event "tick"
            arguments = ",x,y"
            guard = "n > 0"
            Action "count"
              when = "effect"
          Event "tick"
            guard = "n > 0"
            Action "log"
              when = "effect"
          Transition ""
            target = @"Logical View::Account::Life::Busy"
            Event "go"
              guard = "ready"
        State "Busy"
          StateMachine "BusyStates"
            State "Working"
            State "again"
              stateKind = History
          Transition ""
            target = @"Logical View::Account::Life::choice"
        Decision "choice"
        SyncItem "split"
        SyncItem "merge"
        State "end"
          stateKind = Final
        State "back"
          stateKind = History
        Activity "Compute"
  Category "Use Case View"
)";

// A class "Account" with the state machine "Life": every pseudostate kind, entry, exit and
// internal actions, a composite "Busy", an action state and an object flow state, and
// transitions between them.
class StateMachineTest : public RoseImportTest {
 protected:
  // Pairs a UML class with a Rose class node, then builds the machine whose context is that class.
  // UML objects refer to each other by xid strings such as "c1", so the xids given here and those
  // in the Ref calls must agree. The order in which vertices are appended is the order of the
  // items in kLife70.
  void SetUp() override {
    RoseImportTest::SetUp();
    account_ = &fixture_.logicalView().cls("Account").node();
    holder_ = Make<lissow::IUMLPackage>(u"UMLPackage", u"pkg", u"Holder");
    auto cls = Make<lissow::IUMLClass>(u"UMLClass", u"c1", u"Account");
    // The machine reaches Rose through this pair: its context names c1, and the Life item is
    // expected beneath the Account node.
    Link(*cls, *account_);
    Append(*Owned(*Face<lissow::IUMLNamespace>(holder_)), cls);

    machine_ = Make<lissow::IUMLStateMachine>(u"UMLStateMachine", u"sm1", u"Life");
    EXPECT_EQ(machine_->SetContextRef(Bstr(u"c1").Get()), S_OK);
    top_ = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"top", u"top");
    EXPECT_EQ(machine_->put_top(Face<lissow::IUMLState>(top_).Get()), S_OK);

    Pseudo(*top_, u"p1", u"start", u"initial");
    auto idle = Make<lissow::IUMLSimpleState>(u"UMLSimpleState", u"s1", u"Idle");
    Append(*SubStates(*top_), idle);
    auto busy = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"s2", u"Busy");
    Append(*SubStates(*top_), busy);
    // A vertex inside a composite state comes out in Rose within a state machine of its own, named
    // after the state: "Busy" holds "BusyStates".
    Append(*SubStates(*busy), Make<lissow::IUMLSimpleState>(u"UMLSimpleState", u"s3", u"Working"));
    Pseudo(*busy, u"p2", u"again", u"deepHistory");
    Pseudo(*top_, u"p3", u"choice", u"branch");
    Pseudo(*top_, u"p4", u"split", u"fork");
    Pseudo(*top_, u"p5", u"merge", u"join");
    Pseudo(*top_, u"p6", u"end", u"final");
    Pseudo(*top_, u"p7", u"back", u"shallowHistory");
    Append(*SubStates(*top_), Make<lissow::IUMLActionState>(u"UMLActionState", u"a1", u"Compute"));
    // An object flow state gets no Rose item. It is here as one end of t5 and t6, which are
    // reported in the trace and make no transition.
    Append(*SubStates(*top_), Make<lissow::IUMLObjectFlowState>(u"UMLObjectFlowState", u"o1", u"Order"));

    auto idleState = Face<lissow::IUMLState>(idle);
    Tag(*Face<lissow::IUMLModelElement>(idle), u"documentation", u"waiting");
    EXPECT_EQ(idleState->put_entryActionSequence(Sequence(u"en", {u"greet"}).Get()), S_OK);
    EXPECT_EQ(idleState->put_exitActionSequence(Sequence(u"ex", {u"bye"}).Get()), S_OK);
    auto internal = Make<lissow::IUMLTransition>(u"UMLTransition", u"it1", u"");
    Event(u"e1", u"tick");
    EXPECT_EQ(internal->SetTriggerRef(Bstr(u"e1").Get()), S_OK);
    // Two actions in one effect show that an internal transition is split into one Rose event for
    // each action.
    auto effect = Sequence(u"ie", {u"count", u"log"});
    // Index 1 is "count", so "log" stays without arguments and its event has no arguments line.
    // Each argument is written after a comma, which makes ",x,y" of x and y.
    AddArgument(*effect, 1, u"x");
    AddArgument(*effect, 1, u"y");
    EXPECT_EQ(internal->put_effect(effect.Get()), S_OK);
    EXPECT_EQ(internal->put_guard(Guard(u"n > 0").Get()), S_OK);
    ComPtr<lissow::IUMLObjectCollection> internals;
    EXPECT_EQ(idleState->get_internalTransitions(internals.Out()), S_OK);
    Append(*internals, internal);
    // Without a trigger the internal transition is skipped whole.
    auto untriggered = Make<lissow::IUMLTransition>(u"UMLTransition", u"it2", u"");
    EXPECT_EQ(untriggered->put_effect(Sequence(u"ie2", {u"lost"}).Get()), S_OK);
    Append(*internals, untriggered);

    Transition(u"t1", u"p1", u"s1");
    // t2 is the one transition here with trigger, guard and effect together. The trigger and guard
    // become the event "go" with guard "ready".
    auto go = Transition(u"t2", u"s1", u"s2");
    Event(u"e2", u"go");
    EXPECT_EQ(go->SetTriggerRef(Bstr(u"e2").Get()), S_OK);
    EXPECT_EQ(go->put_guard(Guard(u"ready").Get()), S_OK);
    // Each effect action on an ordinary transition gives a warning instead of an item, so two
    // actions must give two messages.
    EXPECT_EQ(go->put_effect(Sequence(u"ge", {u"act1", u"act2"}).Get()), S_OK);
    // The target is a decision and not a state, which is what the version gate tells apart: Rose
    // 7.0 gets this transition and 6.4 does not.
    Transition(u"t3", u"s2", u"p3");
    // The empty target leaves the reference unset, for the trace line about a missing start or end
    // state.
    Transition(u"t4", u"s2", u"");
    Transition(u"t5", u"a1", u"o1");
    Transition(u"t6", u"o1", u"a1");
  }

  // Adds a pseudostate to the parent's substates. The kind must be one that put_kind accepts, or
  // the expectation fails; a case that needs another kind passes an accepted one here and enters
  // the other in State().refusedPseudostateKinds under the same xid.
  void Pseudo(lissow::IUMLCompositeState& parent, std::u16string_view xid, std::u16string_view name,
              std::u16string_view kind) {
    auto pseudo = Make<lissow::IUMLPseudoState>(u"UMLPseudoState", xid, name);
    EXPECT_EQ(pseudo->put_kind(Bstr(kind).Get()), S_OK);
    Append(*SubStates(parent), pseudo);
  }
  // Makes one action for each name and derives its xid from the sequence's: "ie" with two names
  // gives "ie.1" and "ie.2". The suffix is a single character counted up from '0', so it is a
  // digit for up to nine names. Sequences need different xids for their actions to have different
  // ones.
  ComPtr<lissow::IUMLActionSequence> Sequence(std::u16string_view xid, std::initializer_list<std::u16string_view> names) {
    auto sequence = Make<lissow::IUMLActionSequence>(u"UMLActionSequence", xid, u"");
    ComPtr<lissow::IUMLObjectCollection> actions;
    EXPECT_EQ(sequence->get_actions(actions.Out()), S_OK);
    int index = 0;
    for (auto name : names) {
      Append(*actions, Make<lissow::IUMLAction>(u"UMLAction", std::u16string(xid) + u"." + std::u16string(1, u'0' + ++index), name));
    }
    return sequence;
  }
  // Adds an argument to the action at a position counted from 1. The argument is created directly
  // by its ProgID, without an xid or name, and carries its text as an expression.
  void AddArgument(lissow::IUMLActionSequence& sequence, int index, std::u16string_view body) {
    ComPtr<lissow::IUMLObjectCollection> actions;
    EXPECT_EQ(sequence.get_actions(actions.Out()), S_OK);
    ComPtr<lissow::IUMLModelElement> action;
    EXPECT_EQ(actions->Item(platform::com::Variant(index), action.Out()), S_OK);
    ComPtr<lissow::IUMLSimpleCollection> arguments;
    EXPECT_EQ(Face<lissow::IUMLAction>(action)->get_actualArguments(arguments.Out()), S_OK);
    ComPtr<lissow::IUMLArgument> argument;
    EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLArgument", argument), S_OK);
    EXPECT_EQ(argument->SetValue(Expression(body).Get()), S_OK);
    EXPECT_EQ(arguments->Add(argument.Get()), S_OK);
  }
  // The xid is built from the text, so "ready" gives "g.ready"; two guards with the same text
  // would share an xid.
  ComPtr<lissow::IUMLGuard> Guard(std::u16string_view body) {
    auto guard = Make<lissow::IUMLGuard>(u"UMLGuard", u"g." + std::u16string(body), u"");
    EXPECT_EQ(guard->SetExpression(Expression(body).Get()), S_OK);
    return guard;
  }
  // Puts the event in the holder package beside the class. A transition takes it as its trigger by
  // naming the xid in SetTriggerRef.
  void Event(std::u16string_view xid, std::u16string_view name) {
    Append(*Owned(*Face<lissow::IUMLNamespace>(holder_)), Make<lissow::IUMLEvent>(u"UMLEvent", xid, name));
  }
  // Appends the transition to machine_'s own collection, not to a state. An empty source or target
  // leaves that reference unset. The caller may go on filling the returned object, as SetUp does
  // with t2, as long as that happens before Run.
  ComPtr<lissow::IUMLTransition> Transition(std::u16string_view xid, std::u16string_view source,
                                            std::u16string_view target) {
    auto transition = Make<lissow::IUMLTransition>(u"UMLTransition", xid, u"");
    if (!source.empty()) {
      EXPECT_EQ(transition->SetSourceRef(Bstr(source).Get()), S_OK);
    }
    if (!target.empty()) {
      EXPECT_EQ(transition->SetTargetRef(Bstr(target).Get()), S_OK);
    }
    ComPtr<lissow::IUMLObjectCollection> transitions;
    EXPECT_EQ(machine_->get_transitions(transitions.Out()), S_OK);
    Append(*transitions, transition);
    return transition;
  }
  // Looks in machine_'s transitions, so the xid must be that of a transition made by Transition,
  // not of a vertex or an event. The string key selects by xid, where AddArgument's integer key
  // selects by position.
  ComPtr<lissow::IUMLModelElement> Element(std::u16string_view xid) {
    ComPtr<lissow::IUMLObjectCollection> transitions;
    EXPECT_EQ(machine_->get_transitions(transitions.Out()), S_OK);
    ComPtr<lissow::IUMLModelElement> element;
    EXPECT_EQ(transitions->Item(platform::com::Variant(xid), element.Out()), S_OK);
    return element;
  }
  // Runs the procedure under test on Life and returns the trace text. A case must set its version,
  // failures and extra vertices before this call.
  std::string Run() {
    return Traced([&] { palmund::StateMachine2(machine_.Get()); });
  }
  // The dump from the machine to the use-case view's root.
  std::string MachineDump() {
    const std::string dump = fixture_.dump();
    // The text is cut from the word StateMachine, after its indent. An empty result means that
    // Life was not made.
    const std::size_t at = dump.find("StateMachine \"Life\"");
    if (at == std::string::npos) return {};
    const std::string end = "  Category \"Use Case View\"\n";
    // The length runs to the end of the marker, so the marker's line is part of the result. With
    // the machine at 100 and the 27-character marker at 900, 827 characters are taken.
    return dump.substr(at, dump.find(end) + end.size() - at);
  }

  // A borrowed pointer into fixture_'s tree; nothing here releases it.
  rose::Node* account_ = nullptr;
  ComPtr<lissow::IUMLPackage> holder_;
  ComPtr<lissow::IUMLStateMachine> machine_;
  // Kept so that a case can add vertices to Life after SetUp and before Run.
  ComPtr<lissow::IUMLCompositeState> top_;
};

TEST_F(StateMachineTest, BuildsEveryVertexKindWithActionsAndTransitionsAt70) {
  const std::string trace = Run();
  // The model has one transition for each line: t4 lacks a target, t5 leads to the object flow
  // state o1 and t6 leaves it.
  EXPECT_EQ(Lines(trace), (std::vector<std::string>{"*** Transition @ t4 has missing start and/or end state",
                                                    "*** Transition @ t5 target is Object Flow State",
                                                    "*** Transition @ t6 source is Object Flow State"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Warning: Rose does not support setting transition actions.  Action \"act1\" from \"Idle\" to \"Busy\" is ignored.",
                            "Warning: Rose does not support setting transition actions.  Action \"act2\" from \"Idle\" to \"Busy\" is ignored."}));
  // Comparing the whole text also proves absences: an item for "Order" or for the untriggered
  // action "lost" would make it differ.
  EXPECT_EQ(MachineDump(), kLife70);
  // The UML machine must be tied to the Rose item made for it, not merely have one of the same
  // name.
  EXPECT_EQ(ToolNode(*machine_), fixture_.find("Logical View::Account::Life"));
}


TEST_F(StateMachineTest, BelowSixFiveMakesTransitionsOnlyIntoStatesAndReportsNothingElse) {
  // Versions are ten times the major number plus the minor, so 64 stands for Rose 6.4, just below
  // the gate at 6.5.
  Version(64);
  Run();
  const std::string dump = MachineDump();
  EXPECT_NE(dump.find("target = @\"Logical View::Account::Life::Idle\""), std::string::npos);
  EXPECT_NE(dump.find("target = @\"Logical View::Account::Life::Busy\""), std::string::npos);
  // t3 is the transition that leads to "choice". The decision is not a state, so nothing is made
  // for it, and the message count below shows that it is dropped without a message.
  EXPECT_EQ(dump.find("target = @\"Logical View::Account::Life::choice\""), std::string::npos);
  EXPECT_EQ(Messages().size(), 2u);  // message 115 for the two effect actions only
  EXPECT_EQ(ToolNode(*Face<lissow::IUMLTransition>(Element(u"t3"))), nullptr);
}

// Four machines stop at different points. Lost names no context and Dangling names an xid that no
// element has, and both give the same kind of trace line. Empty has a context but no top state,
// and Flat's top state is a simple state. Life is built by SetUp but not run here.
TEST_F(StateMachineTest, MissingContextAndTopStateStopWithTheirTraceLines) {
  auto lost = Make<lissow::IUMLStateMachine>(u"UMLStateMachine", u"sm2", u"Lost");
  auto dangling = Make<lissow::IUMLStateMachine>(u"UMLStateMachine", u"sm3", u"Dangling");
  EXPECT_EQ(dangling->SetContextRef(Bstr(u"nowhere").Get()), S_OK);
  auto empty = Make<lissow::IUMLStateMachine>(u"UMLStateMachine", u"sm4", u"Empty");
  EXPECT_EQ(empty->SetContextRef(Bstr(u"c1").Get()), S_OK);
  auto flat = Make<lissow::IUMLStateMachine>(u"UMLStateMachine", u"sm5", u"Flat");
  EXPECT_EQ(flat->SetContextRef(Bstr(u"c1").Get()), S_OK);
  Tag(*Face<lissow::IUMLModelElement>(flat), u"documentation", u"flat");
  EXPECT_EQ(flat->put_top(Make<lissow::IUMLState>(u"UMLSimpleState", u"flatTop", u"top").Get()), S_OK);
  const std::string trace = Traced([&] {
    for (auto* machine : {lost.Get(), dangling.Get(), empty.Get(), flat.Get()}) palmund::StateMachine2(machine);
  });
  EXPECT_EQ(Lines(trace), (std::vector<std::string>{"Failed to find context for state machine @ sm2",
                                                    "Failed to find context for state machine @ sm3",
                                                    "****Activity Model: Empty has no top state",
                                                    "****Activity Model: Flat Top state is not composite"}));
  ASSERT_EQ(Messages().size(), 1u);
  // A search from position 0 backwards matches at the start or not at all, so this tests the
  // prefix and leaves the rest of the text open.
  EXPECT_EQ(Messages()[0].rfind("Error in second pass (StateMachine2): ", 0), 0u) << Messages()[0];
  EXPECT_EQ(fixture_.find("Logical View::Account::Lost"), nullptr);
  // The Rose item is made before the top state is examined, so Empty and Flat exist in Rose
  // although their vertices are never reached.
  ASSERT_NE(fixture_.find("Logical View::Account::Empty"), nullptr);
  EXPECT_TRUE(fixture_.find("Logical View::Account::Flat")->children().empty());
  // The documentation is carried over even though the top state is refused.
  EXPECT_EQ(fixture_.find("Logical View::Account::Flat")->text("documentation"), "flat");
}

// An activity model goes through the same procedure as a state machine, by way of its
// IUMLStateMachine interface. Its partitions are the addition.
TEST_F(StateMachineTest, ActivityModelPartitionsBecomeSwimlanes) {
  auto flow = Make<lissow::IUMLActivityModel>(u"UMLActivityModel", u"am1", u"Flow");
  EXPECT_EQ(flow->SetContextRef(Bstr(u"c1").Get()), S_OK);
  auto top = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"amTop", u"top");
  EXPECT_EQ(flow->put_top(Face<lissow::IUMLState>(top).Get()), S_OK);
  Append(*SubStates(*top), Make<lissow::IUMLActionState>(u"UMLActionState", u"a9", u"Ship"));
  ComPtr<lissow::IUMLObjectCollection> partitions;
  EXPECT_EQ(flow->get_ownedPartitions(partitions.Out()), S_OK);
  auto sales = Make<lissow::IUMLPartition>(u"UMLPartition", u"lane1", u"Sales");
  Append(*partitions, sales);
  Append(*partitions, Make<lissow::IUMLPartition>(u"UMLPartition", u"lane2", u"Stock"));
  Traced([&] { palmund::StateMachine2(Face<lissow::IUMLStateMachine>(flow).Get()); });
  const std::string dump = fixture_.dump();
  // The lines must follow each other directly, which fixes the order: vertices first, then the
  // swimlanes in the order of the partitions.
  EXPECT_NE(dump.find("StateMachine \"Flow\"\n        Activity \"Ship\"\n        SwimLane \"Sales\"\n"
                      "        SwimLane \"Stock\"\n"),
            std::string::npos)
      << dump;
  EXPECT_EQ(ToolNode(*sales), fixture_.find("Logical View::Account::Flow::Sales"));
  EXPECT_TRUE(Messages().empty());
}

// A vertex that Rose refuses must not end the run. The error is reported, "choice" is still made,
// and transitions that need the absent state report their own error.
TEST_F(StateMachineTest, AFailedVertexIsReportedAndItsTransitionsFailReported) {
  fixture_.failOn(rose::Kind::StateMachine, 217, {.description = "No room"});
  Run();
  const auto messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error in second pass (StateVertex2): No room.  Contact support.");
  // The position of the transition error is not fixed, since several vertices or transitions may
  // report before it; the vertex error above must come first.
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Error in second pass (Transition2): Object variable or With block variable not set.  Contact support."),
            messages.end());
  const std::string dump = MachineDump();
  EXPECT_NE(dump.find("Decision \"choice\""), std::string::npos);
  EXPECT_EQ(dump.find("State \"Idle\""), std::string::npos);
}

TEST_F(StateMachineTest, AJunctionBecomesADecisionAndAnotherRefusedKindMakesNothing) {
  Pseudo(*top_, u"pj", u"meet", u"initial");
  Pseudo(*top_, u"px", u"odd", u"initial");
  // The entry is keyed by the pseudostate's xid and wins over the kind stored on the object:
  // "meet" is stored as initial, yet it must become a decision.
  palmund::State().refusedPseudostateKinds[u"pj"] = u"junction";
  palmund::State().refusedPseudostateKinds[u"px"] = u"shared";
  Run();
  // The entries live in the import's state, not in this fixture, so they are removed here lest
  // they reach a later case.
  palmund::State().refusedPseudostateKinds.clear();
  const std::string dump = MachineDump();
  EXPECT_NE(dump.find("        Decision \"meet\"\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\"odd\""), std::string::npos) << dump;
  const auto messages = Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Error in second pass (StateVertex2): Rose has no item for the pseudostate px of kind shared.  "
                      "Contact support."),
            messages.end());
}

}  // namespace
}  // namespace palmund_test
