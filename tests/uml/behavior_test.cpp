// Common Behavior: one object of every class with every feature set, through both naming
// styles; the read-only roles, the shared ancestors of a link object, and the cycles a
// composition must refuse.
#include "support/model_builder.hpp"

namespace kestrom_test {
namespace {

class BehaviorModel : public StyleTest {};

TEST_P(BehaviorModel, WritesReadsAndWritesTheSameBytes) {
  expectPackageRoundTrip(buildBehaviorModel, GetParam(), "Behavioral_Elements.Common_Behavior", 23);
}

TEST_P(BehaviorModel, ReadsBackWhatWasBuilt) {
  const ScratchDir dir;
  KestromObject* package = readText(dir, roundTrip(buildBehaviorModel, GetParam()).written);
  ASSERT_NE(package, nullptr);
  KestromObject* sequence = findById("cb.seq");
  ASSERT_EQ(Count_Object(getAction(sequence)), 7);
  KestromObject* send = Item_Object_inx(getAction(sequence), 5);
  EXPECT_STREQ(getClassType(send), "SendAction");
  EXPECT_EQ(getSignal(send), findById("cb.sig"));
  EXPECT_EQ(getActionSequence(send), sequence);
  EXPECT_EQ(isAsynchronous(send), 1);
  EXPECT_STREQ(getBody(getRecurrence(send)), "*[i := 1..n]");
  EXPECT_STREQ(getBody(getTarget_Action(send)), "self.account");
  EXPECT_STREQ(getLanguage(getScript(send)), "C++");
  KestromObject* argument = Item_Object_inx(getActualArgument(send), 1);
  EXPECT_STREQ(getBody(getValue_Argument(argument)), "100");
  EXPECT_EQ(getAction_Argument(argument), send);
  EXPECT_EQ(getOperation(findById("cb.seq.call")), findById("cb.c1.o1"));
  EXPECT_EQ(getInstantiation(findById("cb.seq.create")), findById("cb.c1"));

  KestromObject* linkObject = findById("cb.lo1");
  EXPECT_EQ(Count_Object(getSlot(linkObject)), 1);
  EXPECT_EQ(Count_Object(getConnection_Link(linkObject)), 1);
  EXPECT_EQ(getAssociation_Link(linkObject), findById("cb.as"));
  KestromObject* end = findById("cb.l1.e2");
  EXPECT_EQ(getInstance_LinkEnd(end), findById("cb.o1"));
  EXPECT_EQ(getLink(end), findById("cb.l1"));
  EXPECT_EQ(getAssociationEnd_LinkEnd(end), findById("cb.as.e2"));
  KestromObject* qualifier = Item_Object_inx(getQualifiedValue(end), 1);
  EXPECT_EQ(getAttribute(qualifier), findById("cb.c1.a1"));
  EXPECT_EQ(getValue_AttributeLink(qualifier), findById("cb.dv1"));
  EXPECT_EQ(getLinkEnd_AttributeLink(qualifier), end);
  EXPECT_EQ(getComponentInstance(findById("cb.i1")), findById("cb.ci1"));
  EXPECT_EQ(getNodeInstance(findById("cb.ci1")), findById("cb.ni1"));
  EXPECT_EQ(ReferencedItem(getResident_NodeInstance(findById("cb.ni1")), 1), findById("cb.ci1"));

  KestromObject* reception = findById("cb.c1.r1");
  EXPECT_STREQ(getSpecification_Reception(reception), "when the balance is below 0");
  EXPECT_EQ(isRoot_Reception(reception), 1);
  EXPECT_EQ(isLeaf_Reception(reception), 0);
  EXPECT_EQ(isAbstract_Reception(reception), 1);
  EXPECT_EQ(getSignal_Reception(reception), findById("cb.sig"));
  EXPECT_EQ(ReferencedItem(getReception(findById("cb.exc")), 1), reception);

  KestromObject* stimulus = findById("cb.st1");
  EXPECT_EQ(Count_Reference(getArgument_Stimulus(stimulus)), 2);
  EXPECT_EQ(getSender(stimulus), findById("cb.i1"));
  EXPECT_EQ(getReceiver(stimulus), findById("cb.o1"));
  EXPECT_EQ(getCommunicationLink(stimulus), findById("cb.l1"));
  EXPECT_EQ(getDispatchAction(stimulus), send);
  UMLDestroy(package);
}

INSTANTIATE_TEST_SUITE_P(Styles, BehaviorModel, ::testing::Values(1, 0));

// ---- read-only roles --------------------------------------------------------------------------

struct ReadOnlyRole {
  const char* className;
  const char* attribute;  // the start-tag form
  const char* element;    // the role-element form
  const char* (*read)(KestromObject*);
};

const char* state1(KestromObject* o) { return getState1_ref(o); }
const char* state2(KestromObject* o) { return getState2_ref(o); }
const char* transitionOf(KestromObject* o) { return getTransition_Action_ref(o); }
const char* state3(KestromObject* o) { return getState3_ref(o); }
const char* firstMessage(KestromObject* o) { return ItemRef(getMessage_Action(o), 1); }
const char* firstOccurrence(KestromObject* o) { return ItemRef(getOccurrence(o), 1); }

const ReadOnlyRole readOnlyRoles[] = {
    {"UninterpretedAction", "state1", "UML:Action.state1", state1},
    {"CallAction", "state2", "Behavioral_Elements.Common_Behavior.Action.state2", state2},
    {"Action", "transition", "UML:Action.transition", transitionOf},
    {"ActionSequence", "state3", "UML:Action.state3", state3},
    {"SendAction", "message", "UML:Action.message", firstMessage},
    {"Signal", "occurrence", "UML:Signal.occurrence", firstOccurrence},
    {"Exception", "occurrence", "Behavioral_Elements.Common_Behavior.Signal.occurrence", firstOccurrence},
};

class ReadOnly : public KestromTest, public ::testing::WithParamInterface<ReadOnlyRole> {};

TEST_P(ReadOnly, IsReadInBothFormsAndNeverWritten) {
  const ReadOnlyRole& c = GetParam();
  const ScratchDir dir;
  const std::string tag = std::string("UML:") + c.className;
  KestromObject* fromAttribute =
      readText(dir, documentWith("<" + tag + " xmi.id = 'x' " + c.attribute + " = 'first second'/>"));
  ASSERT_NE(fromAttribute, nullptr);
  EXPECT_STREQ(c.read(fromAttribute), "anid=first");
  KestromObject* fromElement =
      readText(dir, documentWith("<" + tag + " xmi.id = 'x'><" + c.element + "><UML:State xmi.idref = 'other'/></" +
                                 c.element + "></" + tag + ">"));
  ASSERT_NE(fromElement, nullptr);
  EXPECT_STREQ(c.read(fromElement), "anid=other");
  for (const std::int32_t style : {1, 0}) {
    const std::string document = writeDocument(dir.path("again.xmi"), fromElement, style);
    EXPECT_EQ(document.find(std::string(" ") + c.attribute + " = '"), std::string::npos) << document;
    EXPECT_EQ(document.find(std::string(".") + c.attribute + ">"), std::string::npos) << document;
  }
  UMLDestroy(fromAttribute);
  UMLDestroy(fromElement);
}

INSTANTIATE_TEST_SUITE_P(Roles, ReadOnly, ::testing::ValuesIn(readOnlyRoles));

// ---- values -----------------------------------------------------------------------------------

struct FlagCase {
  const char* what;
  const char* content;  // after "<UML:Action xmi.id = 'a'"
  std::int16_t value;
};

const FlagCase asynchronousCases[] = {
    {"attribute true", " isAsynchronous = 'true'/>", 1},
    {"attribute TRUE", " isAsynchronous = 'TRUE'/>", 0},
    {"attribute 1", " isAsynchronous = '1'/>", 0},
    {"element true", "><UML:Action.isAsynchronous xmi.value = 'true'/></UML:Action>", 1},
    {"element without value",
     " isAsynchronous = 'true'><Behavioral_Elements.Common_Behavior.Action.isAsynchronous/></UML:Action>", 0},
};

class Asynchronous : public KestromTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Asynchronous, IsTrueOnlyForTheTextTrue) {
  const ScratchDir dir;
  KestromObject* action = readText(dir, documentWith(std::string("<UML:Action xmi.id = 'a'") + GetParam().content));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(isAsynchronous(action), GetParam().value);
  UMLDestroy(action);
}

INSTANTIATE_TEST_SUITE_P(Cases, Asynchronous, ::testing::ValuesIn(asynchronousCases));

// An action always has content: its three expressions are written whatever they hold.
TEST_F(KestromTest, AFreshActionWritesItsThreeExpressions) {
  const ScratchDir dir;
  KestromObject* action = UMLCreate("DestroyAction");
  const std::string document = writeDocument(dir.path("a.xmi"), action, 1);
  EXPECT_NE(document.find("<UML:DestroyAction \n  name = '' visibility = 'public' isSpecification = 'false' \n"
                          "  isAsynchronous = 'false' >\n"
                          "  <UML:Action.recurrence>\n"
                          "    <UML:IterationExpression \n      language = '' body = '' />\n"
                          "  </UML:Action.recurrence>\n"),
            std::string::npos)
      << document;
  EXPECT_NE(document.find("<UML:Action.target>\n    <UML:ObjectSetExpression "), std::string::npos);
  EXPECT_NE(document.find("<UML:Action.script>\n    <UML:ActionExpression "), std::string::npos);
  UMLDestroy(action);
}

// ---- shared ancestors and cycles --------------------------------------------------------------

TEST_F(KestromTest, ALinkObjectWritesItsSharedAncestorsOnce) {
  const ScratchDir dir;
  KestromObject* linkObject = make("LinkObject", "lo", "both");
  add(getSlot(linkObject), "AttributeLink", "lo.s", "slot");
  add(getConnection_Link(linkObject), "LinkEnd", "lo.e", "end");
  EXPECT_EQ(isA(linkObject, "Object"), 1);
  EXPECT_EQ(isA(linkObject, "Link"), 1);
  EXPECT_EQ(isA(linkObject, "Instance"), 1);
  const std::string document = writeDocument(dir.path("lo.xmi"), linkObject, 0);
  EXPECT_EQ(occurrences(document, "<Foundation.Core.ModelElement.name>"), 3u);
  EXPECT_EQ(occurrences(document, "<Foundation.Core.ModelElement.name>both<"), 1u);
  EXPECT_EQ(occurrences(document, "<Foundation.Core.ModelElement.isSpecification"), 3u);
  EXPECT_LT(document.find("Behavioral_Elements.Common_Behavior.Instance.slot>"),
            document.find("Behavioral_Elements.Common_Behavior.Link.connection>"));
  KestromObject* read = readText(dir, document);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(getClassType(read), "LinkObject");
  EXPECT_EQ(Count_Object(getSlot(read)), 1);
  EXPECT_EQ(Count_Object(getConnection_Link(read)), 1);
  UMLDestroy(read);
  UMLDestroy(linkObject);
}

TEST_F(KestromTest, ACompositionRefusesItsHolderAndTheHoldersAncestors) {
  KestromObject* outer = make("ActionSequence", "outer");
  KestromObject* inner = add(getAction(outer), "ActionSequence", "inner");
  EXPECT_EQ(Add_Object(getAction(outer), outer), 0);
  EXPECT_EQ(Add_Object(getAction(inner), outer), 0);
  EXPECT_EQ(Add_Object(getAction(inner), inner), 0);
  EXPECT_EQ(Add_Object(getActualArgument(inner), outer), 0);
  KestromObject* linkObject = make("LinkObject", "lo");
  EXPECT_EQ(Add_Object(getConnection_Link(linkObject), linkObject), 0);
  EXPECT_EQ(Add_Object(getSlot(linkObject), linkObject), 0);
  KestromObject* end = add(getConnection_Link(linkObject), "LinkEnd", "lo.e");
  EXPECT_EQ(Add_Object(getQualifiedValue(end), linkObject), 0);
  EXPECT_EQ(UMLDestroy(inner), 0);
  EXPECT_EQ(UMLDestroy(end), 0);
  EXPECT_EQ(Count_Object(getAction(outer)), 1);
  EXPECT_EQ(UMLDestroy(outer), 1);
  EXPECT_EQ(UMLDestroy(linkObject), 1);
}

// ---- naming styles and flat names -------------------------------------------------------------

// Every name a negative style writes is package-qualified, target names of references included.
TEST_F(KestromTest, ANegativeStyleWritesWhatStyleZeroWrites) {
  const ScratchDir dir;
  KestromRefTable* table = CreateRefTable(nullptr, "");
  KestromObject* package = buildBehaviorModel();
  setRefTable(package, table);
  const std::string qualified = writeDocument(dir.path("zero.xmi"), package, 0);
  EXPECT_EQ(firstDifference(qualified, writeDocument(dir.path("minus.xmi"), package, -1)), "");
  EXPECT_EQ(qualified.find("<UML:"), std::string::npos);
  EXPECT_NE(qualified.find("<Behavioral_Elements.Common_Behavior.Signal.reception>\n"
                           "        <Behavioral_Elements.Common_Behavior.Reception xmi.idref = 'cb.c1.r1'/>"),
            std::string::npos);
  EXPECT_NE(qualified.find("<Behavioral_Elements.Common_Behavior.Stimulus.argument>\n"
                           "        <Behavioral_Elements.Common_Behavior.Instance xmi.idref = 'cb.dv1'/>"),
            std::string::npos);
  UMLDestroy(package);
}

const FlatCase flatCases[] = {
    {"a send action has no operation",
     [] {
       const Fresh send("SendAction");
       setOperation_ref(send, "o");
       const bool held = getOperation_ref(send) == nullptr && getOperation(send) == nullptr;
       setSignal_ref(send, "s");
       const bool signal = std::string(getSignal_ref(send)) == "anid=s";
       return held && signal;
     }},
    {"an argument's action is not a sequence's actions",
     [] {
       const Fresh argument("Argument");
       const Fresh sequence("ActionSequence");
       return getAction(argument) == nullptr && getAction(sequence) != nullptr &&
              getAction_Argument(sequence) == nullptr && getValue_Argument(sequence) == nullptr;
     }},
    {"a link end's instance is not an attribute link's",
     [] {
       const Fresh end("LinkEnd");
       setInstance_ref(end, "i");
       setInstance_LinkEnd_ref(end, "j");
       return getInstance_ref(end) == nullptr && std::string(getInstance_LinkEnd_ref(end)) == "anid=j";
     }},
    {"residents belong to component and node instances",
     [] {
       const Fresh component("ComponentInstance");
       const Fresh node("NodeInstance");
       return getResident_ComponentInstance(component) != nullptr && getResident_ComponentInstance(node) == nullptr &&
              getResident_NodeInstance(component) == nullptr && getResident(node) == nullptr;
     }},
    {"an exception is a signal",
     [] {
       const Fresh exception("Exception");
       return isA(exception, "Signal") == 1 && isA(exception, "Classifier") == 1 &&
              getReception(exception) != nullptr && getOccurrence(exception) != nullptr;
     }},
    {"a reception's flags are its own",
     [] {
       const Fresh reception("Reception");
       setIsRoot(reception, 1);
       setIsRoot_Reception(reception, 1);
       return isRoot_Reception(reception) == 1 && isRoot(reception) == 0 && isQuery(reception) == 0;
     }},
};

TEST_P(FlatFunctions, ServeTheirOwnClass) { EXPECT_TRUE(GetParam().holds()) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(Cases, FlatFunctions, ::testing::ValuesIn(flatCases));

}  // namespace
}  // namespace kestrom_test
