// The first pass over whole documents: result code, the objects and extension elements it
// leaves (as a dump), the messages it showed and the trace lines it wrote.
#include <platform/com/bstr.hpp>
#include <platform/win/message_box.hpp>

#include "dump.hpp"
#include "pass1/load_symbols.hpp"
#include "support.hpp"

namespace palmund_test {
namespace {

using FirstPassTest = Pass1Test;

// Passed to LoadSymbols on each run. The "diagram extensions" case uses the extender 'Other',
// which is not in this list, and still expects its elements in the dump, so a name missing here
// does not keep an extension block out.
const std::vector<std::u16string> kExtenders = {u"Corvan.Orlavane.1", u"Corvan.Orlavane.2"};

// What one run leaves behind, copied out so that a test can check it after the next document has
// been loaded.
struct Outcome {
  // 1 is a code that no test here expects (they expect 0 or -100), so a run that never reaches
  // LoadSymbols fails the check of the code instead of passing as a success.
  std::int16_t code = 1;
  std::string dump;
  std::vector<std::string> boxes;
  std::string trace;
};

class FirstPass : public Pass1Test {
 protected:
  // Wraps the body in the XMI root, loads it, runs the first pass and collects what it left. The
  // body must be well-formed XML and must bring its own XMI.content, because only the root is
  // added here; that leaves room for bodies with extensions beside the content, or with no content
  // at all.
  Outcome Run(const std::string& body) {
    Outcome outcome;
    // One test may run many documents, so the messages of the one before are dropped first;
    // otherwise they would count against this one.
    platform::win::ui::Recorder::Clear();
    ComPtr<vendle::IXMLDOMDocument> document = Load("<XMI xmi.version='1.0'>" + body + "</XMI>");
    // A body that does not parse into a document ends here with the defaults: code 1 and an empty
    // dump, message list and trace.
    if (!document) return outcome;
    // The code is set inside the callback while Traced collects the lines written during the call.
    // The last argument becomes the root of the qualified names in place of the model's own name:
    // class Cls in package Pkg of model Sales is expected as Logical View::Pkg::Cls, with no Sales
    // in it.
    outcome.trace = Traced([&] { outcome.code = palmund::LoadSymbols(*document, kExtenders, u"Logical View"); });
    // The dump is taken whatever the code is, so a document refused with -100 still shows the
    // objects that were made from it.
    outcome.dump = DumpFirstPass();
    // Each box's message, without the question the box asks after it.
    for (const std::u16string& text : BoxTexts()) {
      // A text without a line break is kept whole, since find then gives npos and substr takes
      // everything up to the end.
      outcome.boxes.push_back(platform::com::ToUtf8(text.substr(0, text.find(u"\r\n"))));
    }
    return outcome;
  }
};

std::string Content(const std::string& elements) { return "<XMI.content>" + elements + "</XMI.content>"; }
// The model's id is fixed at m1, which is why the expected dumps of these bodies start with
// UMLModel m1. The children go in as given, so the caller decides whether the name comes before or
// after the owned elements, and that order changes the qualified names.
std::string Model(const std::string& children) {
  return Content("<Model_Management.Model xmi.id='m1'>" + children + "</Model_Management.Model>");
}
// The text is put in untouched, so blanks and line breaks reach the reader. The first case relies
// on it: "\n  Cls \n" has to come out as 'Cls'.
std::string Name(const std::string& name) {
  return "<Foundation.Core.ModelElement.name>" + name + "</Foundation.Core.ModelElement.name>";
}
std::string Owned(const std::string& elements) {
  return "<Foundation.Core.Namespace.ownedElement>" + elements + "</Foundation.Core.Namespace.ownedElement>";
}

// These prefixes must stay above kCases. Strings at namespace scope are built in the order of
// their definitions, and the table joins them into its documents while it is being built. The
// expected messages and trace lines spell the tags out in full, so a wrong prefix shows up as a
// mismatch.
const std::string kSv = "Behavioral_Elements.State_Machines.";
const std::string kCb = "Behavioral_Elements.Common_Behavior.";

// An empty id leaves the xmi.id attribute out altogether: El("A", "1") gives <A xmi.id='1'></A>,
// but El("A", "", "x") gives <A>x</A>. The cases on missing ids depend on that. Nothing is
// escaped, so an apostrophe in an id, or a bare < or & in text, would make the document
// ill-formed.
std::string El(const std::string& tag, const std::string& id, const std::string& children = "") {
  return "<" + tag + (id.empty() ? "" : " xmi.id='" + id + "'") + ">" + children + "</" + tag + ">";
}
// The target does not have to exist in the document. Several cases refer to ids that are defined
// nowhere and expect no message, since the first pass records the id without needing the object.
std::string Ref(const std::string& tag, const std::string& id) {
  return "<" + tag + "><XMI.reference xmi.idref='" + id + "'/></" + tag + ">";
}
// For properties whose value sits in an attribute, such as the kind of a parameter or a
// pseudostate; Txt is for those that carry it as element text.
std::string Val(const std::string& tag, const std::string& value) { return "<" + tag + " xmi.value='" + value + "'/>"; }
// Blanks around the text are passed on, so cases can check how the reader trims it: " x > 1 " has
// to be dumped as 'x > 1'.
std::string Txt(const std::string& tag, const std::string& text) { return "<" + tag + ">" + text + "</" + tag + ">"; }

// One document per case with its full expected result. Ids have to be unique only under one owner:
// a second c1 beside the first is refused with a message, while a c1 inside package p1 is kept.
// Extension elements are stricter, as their ids are compared without regard to case, so X1 is
// refused after x1. A class without an id is dropped together with what it owns, and its next
// sibling is still read.
const struct Case {
  const char* name;
  // The order of the children matters. A qualified name is formed when the element is read, from
  // what its owner is called by then: with the package's name first the class is Logical
  // View::Pkg::Cls, but with the name after the owned elements it stays plain Cls. Splitting at
  // commas has its own rule: " a,,b, " gives the three extension points 'a', '' and 'b', so an
  // empty piece in the middle counts and the blank one at the end does not.
  std::string body;
  // 0 does not mean that there were no messages: unhandled tags, refused duplicates and content
  // after the top model are reported and still give 0. In this table -100 comes from the partial
  // model with an attribute at top level, where the interface after the attribute is still read.
  std::int16_t code;
  // Objects without an id of their own get X.1, X.2 and so on, counted from 1 in each document. An
  // upper bound of -1 stands for "no limit": " 0..* " gives 0..-1, "3" gives 3..3 and "2.." gives
  // 2..-1, while "" and "many" leave no multiplicity. A refused pseudostate kind is kept beside
  // the default, as kind=initial refusedKind=junction.
  std::string dump;
  // The first line of each message, in the order shown; an empty list means that no message may
  // appear. An unhandled owned element can be reported twice, first by the ownedElement container
  // and then by the element around it, because the refusal is passed up.
  std::vector<std::string> boxes;
} kCases[] = {
    {"top model, package and class",
     Model(Name("Sales") + Owned(El("Model_Management.Package", "p1",
                                    Name("Pkg") + Owned(El("Foundation.Core.Class", "c1", Name("\n  Cls \n")))))),
     0,
     "UMLModel m1 'Sales' [Logical View]\n"
     "  ownedElements:\n"
     "    UMLPackage p1 'Pkg' [Logical View::Pkg]\n"
     "      ownedElements:\n"
     "        UMLClass c1 'Cls' [Logical View::Pkg::Cls]\n",
     {}},
    {"a late package name",
     Model(Name("Sales") + Owned(El("Model_Management.Package", "p1",
                                    Owned(El("Foundation.Core.Class", "c1", Name("Cls"))) + Name("Pkg")))),
     0,
     "UMLModel m1 'Sales' [Logical View]\n"
     "  ownedElements:\n"
     "    UMLPackage p1 'Pkg' [Logical View::Pkg]\n"
     "      ownedElements:\n"
     "        UMLClass c1 'Cls' [Cls]\n",
     {}},
    {"a partial model",
     Content(El("Foundation.Core.Class", "c1", Name("A")) + El("Model_Management.Package", "p1", Name("P"))),
     0,
     "UMLModel X.DummyModel 'Dummy' []\n"
     "  ownedElements:\n"
     "    UMLClass c1 'A' [A]\n"
     "    UMLPackage p1 'P' [P]\n",
     {}},
    {"a partial model with a top-level attribute",
     Content(El("Foundation.Core.Class", "c1") + El("Foundation.Core.Attribute", "a1") +
             El("Foundation.Core.Interface", "i1")),
     -100,
     "UMLModel X.DummyModel 'Dummy' []\n"
     "  ownedElements:\n"
     "    UMLClass c1 '' []\n"
     "    UMLInterface i1 '' []\n",
     {"Error: Unhandled <ownedElement> element: Foundation.Core.Attribute",
      "Unhandled partial model element: <XMI.content>"}},
    {"a class without id",
     Model(Owned(El("Foundation.Core.Class", "", Name("Lost") + Owned(El("Foundation.Core.Class", "c9"))) +
                 El("Foundation.Core.Class", "c2", Name("Kept")))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLClass c2 'Kept' [Kept]\n",
     {"Error in first pass (ClassPass1): The parameter is incorrect.  Contact Support"}},
    {"duplicate ids under one owner",
     Model(Owned(El("Foundation.Core.Class", "c1", Name("First")) + El("Foundation.Core.Class", "c1", Name("Second")) +
                 El("Model_Management.Package", "p1", Owned(El("Foundation.Core.Class", "c1", Name("Elsewhere")))))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLClass c1 'First' [First]\n"
     "    UMLPackage p1 '' []\n"
     "      ownedElements:\n"
     "        UMLClass c1 'Elsewhere' [Elsewhere]\n",
     {"Error in first pass (ClassPass1): An element with the id c1 is already held by its owner.  Contact Support"}},
    {"an unhandled child and wrong-case tags",
     Model(Owned(El("Foundation.Core.Class", "c1",
                    "<foundation.core.modelelement.name>x</foundation.core.modelelement.name>" + Name("C") +
                        El("Foundation.Core.Classifier.structuralFeature", "")) +
                 El("Foundation.Core.class", "c2"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLClass c1 'C' [C]\n",
     {"Error: Unhandled <Class> element: foundation.core.modelelement.name",
      "Error: Unhandled <Class> element: Foundation.Core.Classifier.structuralFeature",
      "Error: Unhandled <ownedElement> element: Foundation.Core.class",
      "Error: Unhandled <Model> element: Foundation.Core.Namespace.ownedElement"}},
    {"features, parameters and methods",
     Model(Owned(
         El("Foundation.Core.Class", "c1",
            Name("C") + "<Foundation.Core.Classifier.feature>" +
                El("Foundation.Core.Attribute", "a1",
                   Name("x") + Txt("Foundation.Core.StructuralFeature.multiplicity", " 0..* ") +
                       "<Foundation.Core.Attribute.initialValue>" +
                       El("Foundation.Data_Types.Expression", "", Txt("Foundation.Data_Types.Expression.body", " 5 ")) +
                       "</Foundation.Core.Attribute.initialValue>") +
                El("Foundation.Core.Operation", "o1",
                   Name("f") + Ref("Foundation.Core.Operation.realization", "me1") +
                       "<Foundation.Core.BehavioralFeature.parameter>" +
                       El("Foundation.Core.Parameter", "pa1", Name("p") + Val("Foundation.Core.Parameter.kind", "in")) +
                       "</Foundation.Core.BehavioralFeature.parameter>") +
                El("Foundation.Core.Method", "me1", Name("f")) + "</Foundation.Core.Classifier.feature>"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLClass c1 'C' [C]\n"
     "      ownedElements:\n"
     "        UMLMethod me1 'f' [C::f]\n"
     "      features:\n"
     "        UMLAttribute a1 'x' [C::x] multiplicity=0..-1 initial='5'\n"
     "        UMLOperation o1 'f' [C::f] realizations=me1\n"
     "          parameters:\n"
     "            UMLParameter pa1 'p' [C::f::p] kind=in\n",
     {}},
    {"multiplicity texts",
     Model(Owned(
         El("Foundation.Core.Class", "c1",
            "<Foundation.Core.Classifier.feature>" +
                El("Foundation.Core.Attribute", "a1", Txt("Foundation.Core.StructuralFeature.multiplicity", "3")) +
                El("Foundation.Core.Attribute", "a2", Txt("Foundation.Core.StructuralFeature.multiplicity", "2..")) +
                El("Foundation.Core.Attribute", "a3", Txt("Foundation.Core.StructuralFeature.multiplicity", "")) +
                El("Foundation.Core.Attribute", "a4", Txt("Foundation.Core.StructuralFeature.multiplicity", "many")) +
                "</Foundation.Core.Classifier.feature>"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLClass c1 '' []\n"
     "      features:\n"
     "        UMLAttribute a1 '' [] multiplicity=3..3\n"
     "        UMLAttribute a2 '' [] multiplicity=2..-1\n"
     "        UMLAttribute a3 '' []\n"
     "        UMLAttribute a4 '' []\n",
     {"Error in first pass (AttributeSymbol): Type mismatch.  Contact Support"}},
    {"a state machine with every vertex and action tag",
     Model(Owned(El(kSv + "StateMachine", "sm1",
                    Name("SM") + "<" + kSv + "StateMachine.top>" +
                        El(kSv + "CompositeState", "top",
                           Name("Top") + "<" + kSv + "CompositeState.substate>" + El(kSv + "StateVertex", "v1") +
                               El(kSv + "PseudoState", "v2", Val(kSv + "PseudoState.kind", "junction")) +
                               El(kSv + "State", "v3",
                                  "<" + kSv + "State.entry>" + El(kCb + "ActionSequence", "en1") + "</" + kSv +
                                      "State.entry><" + kSv + "State.exit>" + El(kCb + "ActionSequence", "ex1") + "</" +
                                      kSv + "State.exit><" + kSv + "State.internalTransition>" +
                                      El(kSv + "Transition", "it1") + "</" + kSv + "State.internalTransition>") +
                               El(kSv + "CompositeState", "v4") + El(kSv + "SimpleState", "v5") +
                               El(kSv + "SubmachineState", "v6") + El(kSv + "ActivityState", "v7") +
                               El(kSv + "ActionState", "v8") + El(kSv + "ObjectFlowState", "v9") + "</" + kSv +
                               "CompositeState.substate>") +
                        "</" + kSv + "StateMachine.top><" + kSv + "StateMachine.transitions>" +
                        El(kSv + "Transition", "t1",
                           Ref(kSv + "Transition.source", "v1") + "<" + kSv + "Transition.guard>" +
                               El(kSv + "Guard", "g1",
                                  "<" + kSv + "Guard.expression>" +
                                      El("Foundation.Data_Types.BooleanExpression", "",
                                         Txt("Foundation.Data_Types.Expression.body", " x > 1 ")) +
                                      "</" + kSv + "Guard.expression>") +
                               "</" + kSv + "Transition.guard><" + kSv + "Transition.effect>" +
                               El(kCb + "ActionSequence", "ef1",
                                  "<" + kCb + "ActionSequence.action>" + El(kCb + "Action", "ac1") +
                                      El(kCb + "CreateAction", "ac2", Ref(kCb + "CallAction.instantiation", "c1")) +
                                      El(kCb + "CallAction", "ac3") + El(kCb + "LocalInvocation", "ac4") +
                                      El(kCb + "ReturnAction", "ac5") + El(kCb + "SendAction", "ac6") +
                                      El(kCb + "UninterpretedAction", "ac7") + El(kCb + "TerminateAction", "ac8") +
                                      El(kCb + "DestroyAction", "ac9",
                                         "<" + kCb + "Action.actualArgument>" +
                                             El(kCb + "Argument", "",
                                                "<" + kCb + "Argument.value>" +
                                                    El("Foundation.Data_Types.Expression", "",
                                                       Txt("Foundation.Data_Types.Expression.body", "arg")) +
                                                    "</" + kCb + "Argument.value>") +
                                             "</" + kCb + "Action.actualArgument>") +
                                      "</" + kCb + "ActionSequence.action>") +
                               "</" + kSv + "Transition.effect>") +
                        "</" + kSv + "StateMachine.transitions>"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLStateMachine sm1 'SM' [SM]\n"
     "      top:\n"
     "        UMLCompositeState top 'Top' [Top]\n"
     "          subStates:\n"
     "            UMLStateVertex v1 '' []\n"
     "            UMLPseudoState v2 '' [] kind=initial refusedKind=junction\n"
     "            UMLState v3 '' []\n"
     "              internalTransitions:\n"
     "                UMLTransition it1 '' []\n"
     "              entry:\n"
     "                UMLActionSequence en1 '' []\n"
     "              exit:\n"
     "                UMLActionSequence ex1 '' []\n"
     "            UMLCompositeState v4 '' []\n"
     "            UMLSimpleState v5 '' []\n"
     "            UMLSubmachineState v6 '' []\n"
     "            UMLActivityState v7 '' []\n"
     "            UMLActionState v8 '' []\n"
     "            UMLObjectFlowState v9 '' []\n"
     "      transitions:\n"
     "        UMLTransition t1 '' []\n"
     "          guard:\n"
     "            UMLGuard g1 '' [] expression='x > 1'\n"
     "          effect:\n"
     "            UMLActionSequence ef1 '' []\n"
     "              actions:\n"
     "                UMLAction ac1 '' []\n"
     "                UMLCreateAction ac2 '' []\n"
     "                UMLCallAction ac3 '' []\n"
     "                UMLLocalInvocation ac4 '' []\n"
     "                UMLReturnAction ac5 '' []\n"
     "                UMLSendAction ac6 '' []\n"
     "                UMLUninterpretedAction ac7 '' []\n"
     "                UMLTerminateAction ac8 '' []\n"
     "                UMLDestroyAction ac9 '' []\n"
     "                  actualArguments:\n"
     "                    UMLArgument value='arg'\n",
     {"Error in first pass (StateVertexSymbol): The parameter is incorrect.  Contact Support"}},
    {"a pseudostate as top",
     Model(Owned(El(kSv + "StateMachine", "sm1",
                    "<" + kSv + "StateMachine.top>" + El(kSv + "PseudoState", "ps1", Name("P")) + "</" + kSv +
                        "StateMachine.top>"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLStateMachine sm1 '' []\n",
     {"Error in first pass (StateVertexPass1): No such interface supported.  Contact Support"}},
    {"events and a send action among owned elements",
     Model(Owned(El(kSv + "Event", "e1") + El(kSv + "SignalEvent", "e2") + El(kSv + "CallEvent", "e3") +
                 El(kSv + "TimeEvent", "e4") + El(kSv + "ChangeEvent", "e5") + El(kCb + "SendAction", "s1") +
                 El(kCb + "CallAction", "ca1"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLEvent e1 '' []\n"
     "    UMLSignalEvent e2 '' []\n"
     "    UMLCallEvent e3 '' []\n"
     "    UMLTimeEvent e4 '' []\n"
     "    UMLChangeEvent e5 '' []\n"
     "    UMLCallAction ca1 '' []\n",
     {"Error: Unhandled <ownedElement> element: Behavioral_Elements.Common_Behavior.SendAction",
      "Error: Unhandled <Model> element: Foundation.Core.Namespace.ownedElement"}},
    {"interactions inside and outside a collaboration",
     Model(Owned(El("Behavioral_Elements.Collaborations.Collaboration", "co1",
                    Owned(El("Behavioral_Elements.Collaborations.Interaction", "in1"))) +
                 El("Behavioral_Elements.Collaborations.Interaction", "in2"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLCollaboration co1 '' []\n"
     "      interactions:\n"
     "        UMLInteraction in1 '' []\n",
     {"Error in first pass (OwnedElementComposition): No such interface supported.  Contact Support"}},
    {"extension points",
     Model(Owned(El("Behavioral_Elements.Use_Cases.UseCase", "u1",
                    Txt("Behavioral_Elements.Use_Cases.UseCase.extensionPoint", " a,,b, ")))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLUseCase u1 '' []\n"
     "      extensionPoints:\n"
     "        UMLExtensionPoint X.1 '' [] body='a'\n"
     "        UMLExtensionPoint X.2 '' [] body=''\n"
     "        UMLExtensionPoint X.3 '' [] body='b'\n",
     {}},
    {"dependencies, tagged values and stereotypes",
     Model(Owned(El("Foundation.Core.Dependency", "d1",
                    Ref("Foundation.Core.Dependency.client", "c1") + Ref("Foundation.Core.Dependency.supplier", "c2") +
                        Ref("Foundation.Core.ModelElement.stereotype", "st1") +
                        "<Foundation.Core.ModelElement.taggedValue>" +
                        El("Foundation.Extension_Mechanisms.TaggedValue", "",
                           Txt("Foundation.Extension_Mechanisms.TaggedValue.tag", " doc ") +
                               Txt("Foundation.Extension_Mechanisms.TaggedValue.value", "v")) +
                        El("Foundation.Extension_Mechanisms.TaggedValue", "") +
                        "</Foundation.Core.ModelElement.taggedValue><Foundation.Core.Dependency.subDependencies>" +
                        El("Foundation.Core.Dependency", "d2") + "</Foundation.Core.Dependency.subDependencies>"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLDependency d1 '' [] stereotypes=st1 clients=c1 suppliers=c2\n"
     "      taggedValues:\n"
     "        doc=v\n"
     "        =\n"
     "      subDependencies:\n"
     "        UMLDependency d2 '' []\n",
     {}},
    {"content after the top model",
     Content(El("Model_Management.Model", "m1") + El("Foundation.Core.Class", "c1") +
             El("Model_Management.Model", "m2")),
     0,
     "UMLModel m1 '' []\n",
     {"Warning: Loss of information.  The element Foundation.Core.Class after the first top model is not imported.", "Warning: Loss of information.  The element Model_Management.Model after the first top model is not imported."}},
    {"diagram extensions",
     Model("") + "<XMI.extensions xmi.extender='Other'>" +
         El("YelModelElement", "x1",
            Txt("documentation", "\n  two\n  lines") + "<yelOwnedDiagram>" +
                El("YelDiagram", "dg1",
                   Txt("yelDiagramName", "\n  Main  \n") + Txt("yelToolName", "Class") +
                       Txt("yelDiagramStyle", "class") + "<yelDiagramPresentation>" +
                       El("Foundation.Auxiliary_Elements.Presentation", "pr1",
                          Ref("Foundation.Auxiliary_Elements.Presentation.model", "m1") +
                              "<Foundation.Auxiliary_Elements.Presentation.geometry>" +
                              El("Foundation.Data_Types.Geometry", "",
                                 Txt("Foundation.Data_Types.Geometry.body", " 1, 2, 3, 4 ")) +
                              "</Foundation.Auxiliary_Elements.Presentation.geometry>") +
                       El("Foundation.Auxiliary_Elements.Presentation", "",
                          "<Foundation.Auxiliary_Elements.Presentation.style>" +
                              El("Foundation.Data_Types.GraphicMarker", "") +
                              "</Foundation.Auxiliary_Elements.Presentation.style>") +
                       "</yelDiagramPresentation>") +
                El("Other", "o1") + "</yelOwnedDiagram>" + El("unknown", "")) +
         El("YelPackage", "X1", "<yelOwnedDiagram>" + El("YelDiagram", "dg2") + "</yelOwnedDiagram>") +
         El("YelPackage", "x2") + "</XMI.extensions>",
     0,
     "UMLModel m1 '' []\n"
     "YelModelElement x1 documentation=\n"
     "  two\n"
     "  lines\n"
     "  YelDiagram dg1 'Main' tool=Class style=class\n"
     "    UMLPresentation pr1 geometry='1, 2, 3, 4' model=m1\n"
     "    UMLPresentation X.1 style=''\n"
     "YelPackage x2\n",
     {"Error: Unhandled <YelModelElement> element: unknown", "Warning: Loss of information.  The extension element X1 is not imported: its id is already held."}},
};

// The documents run one after another in the same fixture, and each expects just its own objects
// and ids, so a load must not carry anything over from the one before.
TEST_F(FirstPass, DocumentTable) {
  for (const Case& c : kCases) {
    // Adds the case's name to any failure below, which would otherwise point at the same few lines
    // for the whole table.
    SCOPED_TRACE(c.name);
    const Outcome o = Run(c.body);
    // These are EXPECT checks, so after a wrong code the dump and the messages are still compared
    // and the later cases still run.
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.dump, c.dump);
    EXPECT_EQ(o.boxes, c.boxes);
  }
}

// The nested model is read after the outer name. If it also set the file name, the state would end
// up holding Inner.
TEST_F(FirstPass, TopModelNamesTheModelFileAndNestedModelsDoNot) {
  const Outcome o = Run(Model(Name(" Sales\n") + Owned(El("Model_Management.Model", "m2", Name("Inner")))));
  EXPECT_EQ(o.code, 0);
  // The blank and the line break around the name in the document must be gone here, as they are in
  // the dump.
  EXPECT_EQ(palmund::State().gModelFileName, u"Sales");
  EXPECT_EQ(o.dump,
            "UMLModel m1 'Sales' [Logical View]\n"
            "  ownedElements:\n"
            "    UMLModel m2 'Inner' [Logical View::Inner]\n");
}

TEST_F(FirstPass, TraceLinesOfStartsCompletionsAndReferences) {
  // The dependency's client holds two forms of reference, an element of the target's own type with
  // xmi.idref and an XMI.reference, with an unrelated <x/> between them. The state machine has no
  // name and the two arguments have no id, so the lines that would show these have to do without.
  const Outcome o = Run(Model(
      Name("M") +
      Owned(El("Foundation.Core.Class", "c1", Name("C")) +
            El("Foundation.Core.Dependency", "d1",
               "<Foundation.Core.Dependency.client><Foundation.Core.Class xmi.idref='c1'/><x/>"
               "<XMI.reference xmi.idref='c2'/></Foundation.Core.Dependency.client>") +
            El(kSv + "StateMachine", "sm1",
               "<" + kSv + "StateMachine.top>" + El(kSv + "CompositeState", "s1", Name("S")) + "</" + kSv +
                   "StateMachine.top>") +
            El(kCb + "CallAction", "a1",
               "<" + kCb + "Action.actualArgument>" + El(kCb + "Argument", "") + El(kCb + "Argument", "") + "</" +
                   kCb + "Action.actualArgument>"))));
  // Start lines give the id and completion lines give the name, so the unnamed state machine
  // completes with nothing after the colon. An owner completes after its children, which puts the
  // model's completion last. The dependency and the action have no completion line of their own. A
  // reference line is the property's tag and the id, the same for both forms, and <x/> leaves no
  // line. The arguments are traced under the id of their action, a1.
  EXPECT_EQ(o.trace,
            "Pass 1 Processing Model: m1\n"
            "Pass 1 Processing Class: c1\n"
            "Completed Pass 1 Processing Class: C\n"
            "Pass 1 Processing Dependency: d1\n"
            "Foundation.Core.Dependency.client c1\n"
            "Foundation.Core.Dependency.client c2\n"
            "Pass 1 Processing StateMachine: sm1\n"
            "Pass 1 Processing Behavioral_Elements.State_Machines.CompositeState: s1\n"
            "Completed Pass 1 Processing of Behavioral_Elements.State_Machines.CompositeState: S\n"
            "Completed Pass 1 Processing State Machine: \n"
            "Pass 1 Processing Action: a1\n"
            "Pass 1 Processing ActualArgument of action @ a1\n"
            "Completed Pass 1 Processing Argument\n"
            "Pass 1 Processing ActualArgument of action @ a1\n"
            "Completed Pass 1 Processing Argument\n"
            "Completed Pass 1 Processing Model: M\n");
  // Neither the stray <x/> nor the reference to c2, which is not in the document, may raise a
  // message in this pass.
  EXPECT_TRUE(o.boxes.empty());
}

// Large, deep and odd documents. Only the code and the number of messages are checked, as the
// dumps would be too long to write out.
TEST_F(FirstPass, BadInputGivesMessagesAndACodeNeverACrash) {
  std::string classes;
  // 40000 is more than a signed 16-bit counter can hold (32767), and the loop gives each class an
  // id of its own, c0 to c39999, so that no duplicate is refused and no message is due.
  for (int index = 0; index < 40000; ++index) classes += "<Foundation.Core.Class xmi.id='c" + std::to_string(index) + "'/>";
  std::string longText(70000, 'x');
  // The comma cuts the text into two pieces, of 100 and 69899 characters, so the split runs on a
  // text longer than 65535 characters.
  longText[100] = ',';
  std::string nested;
  // Built from the inside out: each step wraps the previous text, so n0 is the innermost package,
  // with an empty ownedElement, and n99 is the outermost. The reader has to go 100 packages deep,
  // with an ownedElement level between each two.
  for (int level = 0; level < 100; ++level) nested = El("Model_Management.Package", "n" + std::to_string(level), Owned(nested));
  const struct {
    const char* name;
    std::string body;
    std::int16_t code;
    // How many messages the document should cause. The aggregation value "Shared" is refused with
    // one message and the load still gives 0, while a document without XMI.content gives -100 with
    // no message at all.
    std::size_t boxes;
  } cases[] = {
      {"40 000 children in one container", Model(Owned(classes)), 0, 0},
      {"a 70 000-character extension-point text",
       Model(Owned(El("Behavioral_Elements.Use_Cases.UseCase", "u1",
                      Txt("Behavioral_Elements.Use_Cases.UseCase.extensionPoint", longText)))),
       0, 0},
      {"out-of-set values", Model(Owned(El("Foundation.Core.Association", "as1",
                                           "<Foundation.Core.Association.connection>" +
                                               El("Foundation.Core.AssociationEnd", "e1",
                                                  Val("Foundation.Core.AssociationEnd.aggregation", "Shared")) +
                                               "</Foundation.Core.Association.connection>"))),
       0, 1},
      {"dangling ids", Model(Owned(El("Foundation.Core.Class", "c1", Ref("Foundation.Core.ModelElement.stereotype", "none")))),
       0, 0},
      {"deeply nested packages", Model(Owned(nested)), 0, 0},
      {"not XMI at all", "<a><b/>text</a>", -100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Run(c.body);
    EXPECT_EQ(o.code, c.code);
    // Compares the count and not the texts, so a change in wording does not fail here; the table
    // above pins the wording.
    EXPECT_EQ(o.boxes.size(), c.boxes);
  }
}

// Ties reader and writer together: a change to what the writer puts out, or to what the reader
// takes in, shows up here as a message or a missing object.
TEST_F(FirstPass, TheWritersGoldenModelReadsWithoutAMessage) {
  // The golden text is placed inside XMI.content, so the file has to be a fragment; an XML
  // declaration at its top would make the document ill-formed.
  const Outcome o = Run("<XMI.content>" + xmi_test::readFile(PALMUND_WRITER_GOLDEN) + "</XMI.content>");
  EXPECT_EQ(o.code, 0);
  // Reports each message as a failure of its own, so the output shows the text and not just a
  // count.
  for (const std::string& box : o.boxes) ADD_FAILURE() << box;
  EXPECT_TRUE(o.dump.starts_with("UMLModel G.1 'Bank' [Logical View]\n")) << o.dump;
  // A few lines picked from the dump, each matched as a substring, so the rest of the golden model
  // may change without touching this list. They cover an extension id, a template class within a
  // qualified name, an open upper bound, and a guard without a name, which appears as '' but as
  // <unnamed> in its qualified name.
  for (const char* object : {"UMLPackage S.10000 'Shop' [Logical View::Shop] ext=G.9",
                             "UMLAttribute S.10002 'total' [Logical View::Shop::Order<{x}>::total] multiplicity=0..-1",
                             "UMLGuard G.12 '' [<unnamed>] expression='n > 0'", "UMLClass S.10010 'Engine'"}) {
    // The dump is added to the message because a missing substring alone would not show what was
    // read instead.
    EXPECT_NE(o.dump.find(object), std::string::npos) << object << "\n" << o.dump;
  }
}

}  // namespace
}  // namespace palmund_test
