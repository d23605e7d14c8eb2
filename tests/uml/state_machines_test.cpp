// State machines and activity graphs: both models through both naming styles, the
// pseudostate kinds and synch bounds as read from documents, and how deep a document's
// states may nest.
#include "support/model_builder.hpp"

#include <climits>

namespace kestrom_test {
namespace {

// The test parameter is the naming style handed to the writer: 1 writes the short form with "UML:"
// names and attributes, 0 writes fully qualified element names.
class StateMachineModel : public StyleTest {};

// The 17 counts the classes that the metamodel description lists for the package, not the objects
// built. A class added to the description needs both a new count here and an object in
// buildStateMachineModel, since each listed class must occur in the document.
TEST_P(StateMachineModel, WritesReadsAndWritesTheSameBytes) {
  expectPackageRoundTrip(buildStateMachineModel, GetParam(), "Behavioral_Elements.State_Machines", 17);
}

TEST_P(StateMachineModel, ReadsBackWhatWasBuilt) {
  const ScratchDir dir;
  // Only the written text is taken from the round trip; its objects are already destroyed. The
  // model examined here is therefore read anew, and findById looks up the ids that the builder
  // gave.
  KestromObject* package = readText(dir, roundTrip(buildStateMachineModel, GetParam()).written);
  ASSERT_NE(package, nullptr);
  // The position in this list is the expected enumeration value, so "initial" is 0 and "final" is
  // 7. The builder holds the same list in the same order and forms the ids from it; both must
  // change together.
  static const char* const kinds[] = {"initial", "deepHistory", "shallowHistory", "join",
                                      "fork",    "branch",      "junction",       "final"};
  for (std::int32_t kind = 0; kind < 8; ++kind) {
    KestromObject* pseudostate = findById((std::string("sm.ps.") + kinds[kind]).c_str());
    ASSERT_NE(pseudostate, nullptr) << kinds[kind];
    EXPECT_EQ(getKind_Pseudostate(pseudostate), kind);
    EXPECT_EQ(getContainer(pseudostate), findById("sm.top"));
  }
  KestromObject* machine = findById("sm.m");
  EXPECT_EQ(getContext_StateMachine(machine), findById("sm.c1"));
  ASSERT_EQ(Count_Object(getTop(machine)), 1);
  KestromObject* open = findById("sm.open");
  EXPECT_EQ(isConcurrent(open), 1);
  // Collection items count from 1. Item 1 of the open state is sm.open.a, and item 2 of that is
  // sm.open.a.b, because the builder adds the state "ajar" before it.
  KestromObject* wide = Item_Object_inx(getSubvertex(Item_Object_inx(getSubvertex(open), 1)), 2);
  EXPECT_STREQ(getXid(wide), "sm.open.a.b");
  EXPECT_STREQ(getClassType(Item_Object_inx(getSubvertex(wide), 1)), "FinalState");
  EXPECT_EQ(getBound(findById("sm.sync")), 3);
  EXPECT_STREQ(getReferenceState(findById("sm.stub")), "open::swinging");
  EXPECT_EQ(getSubmachine(findById("sm.sub")), findById("sm.m2"));

  KestromObject* closed = findById("sm.closed");
  EXPECT_STREQ(getClassType(Item_Object_inx(getEntry(closed), 1)), "UninterpretedAction");
  EXPECT_STREQ(getClassType(Item_Object_inx(getDoActivity(closed), 1)), "CallAction");
  // The builder stores this back reference as an id. Comparing object pointers shows that the id
  // resolves to the very state that owns the transition.
  EXPECT_EQ(getState_Transition(Item_Object_inx(getInternalTransition(closed), 1)), closed);
  EXPECT_EQ(ReferencedItem(getDeferrableEvent(closed), 1), findById("sm.ev.sig"));
  // The builder lists sm.t0 and then sm.t2 as incoming, so the second reference proves that the
  // order survives as well as the content.
  EXPECT_EQ(ReferencedItem(getIncoming(closed), 2), findById("sm.t2"));

  // The six are sm.t0 to sm.t5. The second machine, sm.m2, has no transitions of its own.
  ASSERT_EQ(Count_Object(getTransitions(machine)), 6);
  KestromObject* opening = findById("sm.t1");
  EXPECT_EQ(getSource_Transition(opening), closed);
  EXPECT_EQ(getTarget_Transition(opening), open);
  EXPECT_EQ(getStateMachine_Transition(opening), machine);
  EXPECT_EQ(getTrigger(opening), findById("sm.ev.call"));
  KestromObject* guard = Item_Object_inx(getGuard(opening), 1);
  EXPECT_STREQ(getBody(getExpression(guard)), "door.isUnlocked");
  EXPECT_EQ(getTransition_Guard(guard), opening);
  EXPECT_STREQ(getClassType(Item_Object_inx(getEffect(opening), 1)), "SendAction");

  EXPECT_EQ(getOperation_CallEvent(findById("sm.ev.call")), findById("sm.c1.o1"));
  EXPECT_EQ(getSignal_SignalEvent(findById("sm.ev.sig")), findById("sm.sig"));
  EXPECT_STREQ(getBody(getChangeExpression(findById("sm.ev.change"))), "lock.isOpen");
  EXPECT_STREQ(getBody(getWhen(findById("sm.ev.time"))), "after 5 s");
  EXPECT_EQ(Count_Object(getParameter_Event(findById("sm.ev.plain"))), 1);
  UMLDestroy(package);
}

// Both styles are needed: the check that each writable role has its element runs only for style 0,
// while style 1 covers the attribute form.
INSTANTIATE_TEST_SUITE_P(Styles, StateMachineModel, ::testing::Values(1, 0));

class ActivityModel : public StyleTest {};

// Seven is the number of classes described for the activity graph package. The state machine
// classes used in the same model belong to another package and are not counted.
TEST_P(ActivityModel, WritesReadsAndWritesTheSameBytes) {
  expectPackageRoundTrip(buildActivityModel, GetParam(), "Behavioral_Elements.Activity_Graphs", 7);
}

TEST_P(ActivityModel, ReadsBackWhatWasBuilt) {
  const ScratchDir dir;
  KestromObject* package = readText(dir, roundTrip(buildActivityModel, GetParam()).written);
  ASSERT_NE(package, nullptr);
  KestromObject* graph = findById("ag.g");
  ASSERT_EQ(Count_Object(getPartition(graph)), 2);
  KestromObject* store = Item_Object_inx(getPartition(graph), 2);
  // The warehouse partition refers to ag.of and then ag.sa, so its second entry is the subactivity
  // state.
  EXPECT_EQ(ReferencedItem(getContents(store), 2), findById("ag.sa"));
  EXPECT_EQ(getActivityGraph(store), graph);
  KestromObject* receive = findById("ag.a1");
  EXPECT_EQ(isDynamic_ActionState(receive), 1);
  EXPECT_STREQ(getBody(getDynamicArguments_ActionState(receive)), "(order), (rush)");
  // The builder gives this state one range from 1 to -1. The negative upper bound has to come back
  // as a number, neither clamped to 0 nor dropped.
  EXPECT_EQ(getUpper(Item_Object_inx(getRange(getDynamicMultiplicity_ActionState(receive)), 1)), -1);
  // The builder never sets the flag on this call state, so 0 shows that a true flag on one state
  // does not spread to another.
  EXPECT_EQ(isDynamic_ActionState(findById("ag.call")), 0);
  KestromObject* flow = findById("ag.of");
  EXPECT_EQ(isSynch(flow), 1);
  EXPECT_EQ(getType_ObjectFlowState(flow), findById("ag.cis"));
  EXPECT_EQ(ReferencedItem(getParameter_ObjectFlowState(flow), 1), findById("ag.c1.o1.p1"));
  KestromObject* ship = findById("ag.sa");
  // A subactivity state answers through the functions without a suffix, while action and call
  // states need those ending in _ActionState. Exchanging the two sets would read nothing from the
  // object.
  EXPECT_EQ(isDynamic(ship), 1);
  EXPECT_EQ(isConcurrent(ship), 1);
  EXPECT_EQ(Count_Object(getRange(getDynamicMultiplicity(ship))), 2);
  EXPECT_EQ(getSubmachine(ship), findById("ag.g2"));
  KestromObject* filled = findById("ag.cis");
  EXPECT_EQ(getType_ClassifierInState(filled), findById("ag.c1"));
  EXPECT_EQ(ReferencedItem(getInState(filled), 1), findById("ag.call"));
  UMLDestroy(package);
}

INSTANTIATE_TEST_SUITE_P(Styles, ActivityModel, ::testing::Values(1, 0));

// ---- pseudostate kinds ------------------------------------------------------------------------

class KindOutOfRange : public KestromTest, public ::testing::WithParamInterface<std::int32_t> {};

// A kind outside 0 to 7 has no literal. It is kept in memory as set, is written as an empty value
// in both styles, and is read back as 0.
TEST_P(KindOutOfRange, IsWrittenWithoutALiteralAndReadsBackAsInitial) {
  // The two text pieces are what must occur in the short and in the qualified document. They
  // include the line break and indentation, so a change in the writer's layout breaks them too.
  expectWrittenWithoutALiteral({"Pseudostate", setKind_Pseudostate, getKind_Pseudostate, "\n  kind = '' />",
                                "  <Behavioral_Elements.State_Machines.Pseudostate.kind/>\n"},
                               GetParam());
}

// 8 is the first value past the last literal, 7, and -1 the first below 0. The two extremes would
// expose a table lookup that checks only one side.
INSTANTIATE_TEST_SUITE_P(Values, KindOutOfRange, ::testing::Values(8, 9, -1, INT32_MAX, INT32_MIN));

struct KindText {
  const char* text;
  std::int32_t kind;  // -1: not a literal
};

// The rows with -1 differ from a literal by case, by a trailing blank, by being a number or by
// being empty. Reading must neither trim nor fold case for them.
const KindText kindTexts[] = {
    {"initial", 0},  {"deepHistory", 1}, {"fork", 4},   {"junction", 6}, {"final", 7},
    {"Initial", -1}, {"FINAL", -1},      {"fork ", -1}, {"8", -1},       {"", -1},
};

class PseudostateKind : public KestromTest, public ::testing::WithParamInterface<KindText> {};

TEST_P(PseudostateKind, IsReadOnlyFromAnExactLiteral) {
  const ScratchDir dir;
  const std::string text = GetParam().text;
  const std::int32_t kind = GetParam().kind;
  KestromObject* fromAttribute = readText(dir, documentWith("<UML:Pseudostate xmi.id = 'p' kind = '" + text + "'/>"));
  ASSERT_NE(fromAttribute, nullptr);
  // Text that is no literal leaves the kind of a new object, which is 0. "Initial" and "initial"
  // thus give the same number here; the second half of the test tells them apart.
  EXPECT_EQ(getKind_Pseudostate(fromAttribute), kind < 0 ? 0 : kind);
  // The attribute is read first; an element without a literal leaves what the attribute gave.
  KestromObject* fromElement =
      readText(dir, documentWith("<UML:Pseudostate xmi.id = 'p' kind = 'join'>"
                                 "<Behavioral_Elements.State_Machines.Pseudostate.kind xmi.value = '" +
                                 text + "'/></UML:Pseudostate>"));
  ASSERT_NE(fromElement, nullptr);
  // The attribute says 'join', which is 3, a value that no row of the table expects. A result of 3
  // can therefore only come from the attribute: "fork" in the element gives 4, while "FINAL"
  // leaves 3.
  EXPECT_EQ(getKind_Pseudostate(fromElement), kind < 0 ? 3 : kind);
  UMLDestroy(fromAttribute);
  UMLDestroy(fromElement);
}

INSTANTIATE_TEST_SUITE_P(Texts, PseudostateKind, ::testing::ValuesIn(kindTexts));

// ---- synch bounds -----------------------------------------------------------------------------

struct BoundCase {
  const char* what;
  const char* element;
  std::int32_t bound;
};

// Empty text differs by form: an empty attribute is passed over, while an empty element sets 0
// even after an attribute gave 4. The value 4294967296 is 2 to the power 32, which cut to 32 bits
// would be 0; expecting INT32_MAX shows that it is clamped instead.
const BoundCase synchBounds[] = {
    {"negative attribute", "<UML:SynchState xmi.id = 's' bound = '-5'/>", -5},
    {"empty attribute leaves it", "<UML:SynchState xmi.id = 's' bound = ''/>", 0},
    {"element wins",
     "<UML:SynchState xmi.id = 's' bound = '4'><UML:SynchState.bound>6</UML:SynchState.bound></UML:SynchState>", 6},
    {"empty element clears it",
     "<UML:SynchState xmi.id = 's' bound = '4'><Behavioral_Elements.State_Machines.SynchState.bound>"
     "</Behavioral_Elements.State_Machines.SynchState.bound></UML:SynchState>",
     0},
    {"too large saturates", "<UML:SynchState xmi.id = 's' bound = '4294967296'/>", INT32_MAX},
    {"too small saturates", "<UML:SynchState xmi.id = 's' bound = '-4294967296'/>", INT32_MIN},
};

class SynchBound : public KestromTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(SynchBound, IsRead) {
  const ScratchDir dir;
  KestromObject* read = readText(dir, documentWith(GetParam().element));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(getBound(read), GetParam().bound);
  UMLDestroy(read);
}

INSTANTIATE_TEST_SUITE_P(Cases, SynchBound, ::testing::ValuesIn(synchBounds));

// A zero bound is not treated as a default to be left out, in the attribute form or in the element
// form. Both writes use one path, which works because writeDocument returns the text before the
// next write replaces the file.
TEST_F(KestromTest, ASynchBoundIsWrittenAlsoWhenZero) {
  const ScratchDir dir;
  KestromObject* synch = UMLCreate("SynchState");
  EXPECT_NE(writeDocument(dir.path("s.xmi"), synch, 1).find("\n  bound = '0' />"), std::string::npos);
  EXPECT_NE(writeDocument(dir.path("s.xmi"), synch, 0).find("<Behavioral_Elements.State_Machines.SynchState.bound>0</"),
            std::string::npos);
  // A synch state is a vertex without being a state.
  EXPECT_EQ(isA(synch, "StateVertex"), 1);
  EXPECT_EQ(isA(synch, "State"), 0);
  UMLDestroy(synch);
}

// ---- nesting ----------------------------------------------------------------------------------

// levels composite states inside each other: the innermost role element is 4 + 2 * levels
// elements deep.
std::string nestedStates(int levels) {
  // With one level the innermost role element has depth 6: XMI, XMI.content, StateMachine,
  // StateMachine.top, CompositeState and its subvertex. Each further level adds two more.
  std::string open;
  std::string close;
  for (int i = 0; i < levels; ++i) {
    open += "<UML:CompositeState xmi.id = 's" + std::to_string(i) + "'><UML:CompositeState.subvertex>";
    close = "</UML:CompositeState.subvertex></UML:CompositeState>" + close;
  }
  return documentWith("<UML:StateMachine xmi.id = 'm'><UML:StateMachine.top>" + open + close +
                      "</UML:StateMachine.top></UML:StateMachine>");
}

struct NestingCase {
  int levels;
  bool readable;
};

class StateNesting : public KestromTest, public ::testing::WithParamInterface<NestingCase> {};

// The reader is driven directly here because readText would report the expected parse failure as a
// test failure.
TEST_P(StateNesting, IsBoundedByTheReader) {
  const ScratchDir dir;
  const std::string path = dir.path("nested.xmi");
  writeFile(path, nestedStates(GetParam().levels));
  KestromReader* reader = initializeImport(path.c_str(), nullptr, 0);
  // A document that fails to parse still yields a reader. The failure shows only in importParseOK,
  // and the reader has to be finalized in either case.
  ASSERT_NE(reader, nullptr);
  if (!GetParam().readable) {
    EXPECT_EQ(importParseOK(reader), 0);
    char message[128] = "";
    // The length goes in as the capacity of the buffer and comes back as the length of the
    // message, so it must be set before the call. Null stands for the details not asked for.
    std::int32_t length = sizeof message;
    std::int32_t severity = 0;
    getImportErrorInfo(reader, nullptr, nullptr, message, &length, &severity, nullptr, nullptr);
    EXPECT_STREQ(message, "Element nesting too deep");
    EXPECT_EQ(severity, 2);
    // After a failed parse no content is offered, although the document was well formed up to the
    // limit.
    EXPECT_EQ(countImportableContents(reader), 0);
    finalizeImport(reader);
    return;
  }
  ASSERT_NE(importParseOK(reader), 0);
  // Content items are numbered from 0 here, unlike the members of collections. The imported
  // machine stays usable after its reader is finalized.
  KestromObject* machine = importContentItem(reader, 0, CreateRefTable(nullptr, ""));
  finalizeImport(reader);
  ASSERT_NE(machine, nullptr);
  int depth = 0;
  // Each level holds exactly one state, so the loop steps down until the innermost, empty
  // collection ends it. The number of steps must equal the levels written.
  for (KestromObjectColl* states = getTop(machine); Count_Object(states) == 1;
       states = getSubvertex(Item_Object_inx(states, 1))) {
    ++depth;
  }
  EXPECT_EQ(depth, GetParam().levels);
  // Writing and destroying have to cope with the same depth that the reader accepts.
  const std::string document = writeDocument(dir.path("again.xmi"), machine, 1);
  EXPECT_EQ(occurrences(document, "<UML:CompositeState xmi.id"), static_cast<std::size_t>(GetParam().levels));
  EXPECT_EQ(UMLDestroy(machine), 1);
}

// 254 levels put the innermost element at depth 4 + 508 = 512, which is still read; 255 levels
// reach 514 and are refused. 2000 shows that a document far past the limit is refused in the same
// orderly way.
INSTANTIATE_TEST_SUITE_P(Levels, StateNesting,
                         ::testing::Values(NestingCase{254, true}, NestingCase{255, false}, NestingCase{2000, false}));

// ---- compositions and read-only roles ---------------------------------------------------------

TEST_F(KestromTest, StateCompositionsTakeAnyClassAndAnyNumber) {
  const ScratchDir dir;
  KestromObject* machine =
      readText(dir, documentWith("<UML:StateMachine xmi.id = 'm'><UML:StateMachine.top>"
                                 "<UML:CompositeState xmi.id = 'a'><UML:CompositeState.subvertex>"
                                 "<UML:Transition xmi.id = 'inside'/><UML:NoSuchClass/><UML:Pseudostate xmi.id = 'p'/>"
                                 "</UML:CompositeState.subvertex></UML:CompositeState>"
                                 "<Behavioral_Elements.State_Machines.SimpleState xmi.id = 'b'/>"
                                 "</UML:StateMachine.top><UML:StateMachine.transitions>"
                                 "<UML:Transition xmi.id = 't'><UML:Transition.effect><UML:Class xmi.id = 'c'/>"
                                 "<UML:CallAction xmi.id = 'e'/></UML:Transition.effect><UML:Transition.guard>"
                                 "<UML:Guard xmi.id = 'g1'/><UML:Guard xmi.id = 'g2'/></UML:Transition.guard>"
                                 "</UML:Transition></UML:StateMachine.transitions></UML:StateMachine>"));
  ASSERT_NE(machine, nullptr);
  ASSERT_EQ(Count_Object(getTop(machine)), 2);
  KestromObjectColl* vertices = getSubvertex(Item_Object_inx(getTop(machine), 1));
  // Of the three children only two arrive: the element of an unknown class is dropped without
  // failing the read, while the transition is kept although it is no vertex.
  ASSERT_EQ(Count_Object(vertices), 2);
  EXPECT_STREQ(getClassType(Item_Object_inx(vertices, 1)), "Transition");
  EXPECT_STREQ(getClassType(Item_Object_inx(getTop(machine), 2)), "SimpleState");
  KestromObject* transition = findById("t");
  ASSERT_EQ(Count_Object(getEffect(transition)), 2);
  EXPECT_STREQ(getClassType(Item_Object_inx(getEffect(transition), 1)), "Class");
  EXPECT_EQ(Count_Object(getGuard(transition)), 2);
  // Nesting alone does not set the back reference. The guard lies inside its transition, yet its
  // reference stays null because the document does not state it.
  EXPECT_EQ(getTransition_Guard_ref(findById("g1")), nullptr);
  UMLDestroy(machine);
}

TEST_F(KestromTest, ClassifiersInAStateAreReadButNeverWritten) {
  const ScratchDir dir;
  KestromObject* state = readText(dir, documentWith("<UML:SimpleState xmi.id = 's' classifierInState = 'c1 c2'>"
                                                    "<UML:State.classifierInState>"
                                                    "<UML:ClassifierInState xmi.idref = 'c3'/>"
                                                    "</UML:State.classifierInState></UML:SimpleState>"));
  ASSERT_NE(state, nullptr);
  KestromReferenceColl* classifiers = getClassifierInState_State(state);
  // The attribute contributes c1 and c2, and the element then appends c3 instead of replacing
  // them.
  ASSERT_EQ(Count_Reference(classifiers), 3);
  // None of the three ids exists in the document. References are kept as text, with "anid=" before
  // the id, whether or not they lead anywhere.
  EXPECT_STREQ(ItemRef(classifiers, 3), "anid=c3");
  EXPECT_EQ(getClassifierInState(state), nullptr);
  for (const std::int32_t style : {1, 0}) {
    EXPECT_EQ(writeDocument(dir.path("again.xmi"), state, style).find("classifierInState"), std::string::npos);
  }
  UMLDestroy(state);
}

TEST_F(KestromTest, EventsWriteTheirExpressionsAlsoWhenEmpty) {
  const ScratchDir dir;
  KestromObject* change = UMLCreate("ChangeEvent");
  const std::string document = writeDocument(dir.path("e.xmi"), change, 1);
  // A new change event already holds its expression. Its language and body are unset and are
  // written as empty attributes.
  EXPECT_NE(document.find("  <UML:ChangeEvent.changeExpression>\n    <UML:BooleanExpression \n"
                          "      language = '' body = '' />\n  </UML:ChangeEvent.changeExpression>\n"),
            std::string::npos)
      << document;
  KestromObject* read = readText(dir, document);
  ASSERT_NE(read, nullptr);
  // Empty attributes come back as null, not as empty strings, so an unset value stays unset over a
  // round trip.
  EXPECT_EQ(getLanguage(getChangeExpression(read)), nullptr);
  EXPECT_EQ(getBody(getChangeExpression(read)), nullptr);
  UMLDestroy(read);
  UMLDestroy(change);
  KestromObject* time = UMLCreate("TimeEvent");
  EXPECT_NE(
      writeDocument(dir.path("t.xmi"), time, 0)
          .find("<Behavioral_Elements.State_Machines.TimeEvent.when>\n    <Foundation.Data_Types.TimeExpression >"),
      std::string::npos);
  UMLDestroy(time);
}

// Each case calls flat functions on an object of a class they may not serve. The expected answer
// is null, 0 or no effect, never the similar feature of another class.
const FlatCase flatCases[] = {
    {"partitions belong to activity graphs",
     [] {
       const Fresh machine("StateMachine");
       const Fresh graph("ActivityGraph");
       // An activity graph is also a state machine, so it has a top. Its own partitions and those
       // it has as a model element are reached by separate functions.
       return getPartition(machine) == nullptr && getPartition(graph) != nullptr &&
              getPartition_ModelElement(graph) != nullptr && getTop(graph) != nullptr;
     }},
    {"a submachine state holds no dynamic values",
     [] {
       const Fresh submachine("SubmachineState");
       const Fresh call("CallState");
       setIsDynamic_ActionState(call, 1);
       return getDynamicArguments(submachine) == nullptr && getDynamicArguments(call) == nullptr &&
              isDynamic_ActionState(call) == 1 && isDynamic(call) == 0 &&
              getDynamicArguments_ActionState(call) != nullptr;
     }},
    {"a pseudostate's kind is not a parameter's",
     [] {
       const Fresh pseudostate("Pseudostate");
       // The setter without a suffix belongs to another class and must change nothing here; the
       // kind stays 0.
       setKind(pseudostate, 2);
       return getKind_Pseudostate(pseudostate) == 0 && getKind(pseudostate) == 0;
     }},
    {"event parameters are owned, object flow parameters referred to",
     [] {
       const Fresh event("CallEvent");
       const Fresh flow("ObjectFlowState");
       const bool held = getParameter_Event(event) != nullptr && getParameter(event) == nullptr &&
                         getParameter_ObjectFlowState(flow) != nullptr && getParameter_Event(flow) == nullptr &&
                         getOperation(event) == nullptr;
       char buffer[4] = {'x', 'x', 'x', 'x'};
       // An unset reference answers 0 and leaves the buffer alone, without even a terminator. The
       // caller has to test the result before using the text.
       const bool untouched = VBgetType_ObjectFlowState_ref(flow, buffer, 4) == 0 && buffer[0] == 'x';
       return held && untouched;
     }},
    {"a final state is a state but no simple state",
     [] {
       const Fresh final("FinalState");
       const Fresh stub("StubState");
       return isA(final, "State") == 1 && isA(final, "SimpleState") == 0 && isA(stub, "State") == 0 &&
              isA(stub, "StateVertex") == 1 && getEntry(stub) == nullptr && getContainer_ref(stub) == nullptr;
     }},
    {"a machine's context is not a signal's",
     [] {
       const Fresh machine("StateMachine");
       // A bare id is stored as a reference to an id, so "c" reads back as "anid=c".
       setContext_StateMachine_ref(machine, "c");
       return getContext(machine) == nullptr && std::string(getContext_StateMachine_ref(machine)) == "anid=c";
     }},
};

TEST_P(FlatFunctions, ServeTheirOwnClass) { EXPECT_TRUE(GetParam().holds()) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(Cases, FlatFunctions, ::testing::ValuesIn(flatCases));

}  // namespace
}  // namespace kestrom_test
