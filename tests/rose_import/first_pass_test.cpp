// The first pass over whole documents: result code, the objects and extension elements it
// leaves (as a dump), the messages it showed and the trace lines it wrote.
#include <platform/com/bstr.hpp>
#include <platform/win/message_box.hpp>

#include "dump.hpp"
#include "rose_import/pass1/load_symbols.hpp"
#include "rose_import/support/import_state.hpp"
#include "support.hpp"

namespace palmund_test {
namespace {

using FirstPassTest = Pass1Test;

// These two are the extenders handed to the pass. The extension blocks in this file's documents
// carry the extender Other, which is not among them, and the tests still expect their elements to
// be read.
const std::vector<std::u16string> kExtenders = {u"Corvan.Orlavane.1", u"Corvan.Orlavane.2"};

// What one run leaves, copied out so that a later run on the shared state cannot change it. The
// code starts at 1, which no test here expects: a document that fails to load returns with it and
// so fails its code check.
struct Outcome {
  std::int16_t code = 1;
  std::string dump;
  std::vector<std::string> boxes;
  std::string trace;
};

class FirstPass : public Pass1Test {
 protected:
  // Takes the children of the root element as XML text, adds the root, and goes through load, pass
  // and dump in that order. The pass writes into the shared import state and the dump reads it
  // from there, so the two calls belong together; tests may look at that state themselves once
  // this returns.
  Outcome Run(const std::string& body) {
    Outcome outcome;
    // Table tests call this many times within one test. The recorder is emptied first so that the
    // boxes of an earlier document are not counted with those of this one.
    platform::win::ui::Recorder::Clear();
    ComPtr<vendle::IXMLDOMDocument> document = Load("<XMI xmi.version='1.0'>" + body + "</XMI>");
    if (!document) return outcome;
    // One call gives two results: the lambda stores the return code while the surrounding function
    // collects the trace lines written meanwhile. The last argument becomes the qualified name of
    // a named top model: Sales is dumped with Logical View in brackets, and what it owns is
    // qualified from there.
    outcome.trace = Traced(
        [&] { outcome.code = palmund::pass1::LoadSymbols(palmund::State(), *document, kExtenders, u"Logical View"); });
    outcome.dump = DumpFirstPass();
    // Each box's message, without the question the box asks after it.
    for (const std::u16string& text : BoxTexts()) {
      // Only the text before the first CR LF is kept. A message without one stays whole, because
      // the search then gives npos and substr takes that as up to the end.
      outcome.boxes.push_back(platform::com::ToUtf8(text.substr(0, text.find(u"\r\n"))));
    }
    return outcome;
  }
};

// The builders from here on only join strings. Nothing is escaped, so a caller must pass text that
// is already valid XML, and ids and values must be free of single quotes. They nest: an element
// goes into Owned, that into Model, and the result into Run, which adds the root.
std::string Content(const std::string& elements) { return "<XMI.content>" + elements + "</XMI.content>"; }
std::string Model(const std::string& children) {
  // The top model has the fixed id m1, which expected dumps and traces repeat. Its name, if a test
  // wants one, is passed among the children like any other element.
  return Content("<Model_Management.Model xmi.id='m1'>" + children + "</Model_Management.Model>");
}
std::string Name(const std::string& name) {
  return "<Foundation.Core.ModelElement.name>" + name + "</Foundation.Core.ModelElement.name>";
}
std::string Owned(const std::string& elements) {
  return "<Foundation.Core.Namespace.ownedElement>" + elements + "</Foundation.Core.Namespace.ownedElement>";
}

// Tag prefixes with their closing dot, so that a prefix and a short name give a full tag. They
// must be defined above the tables that use them: objects in one source file are constructed in
// the order of their definitions, and a table built earlier would read strings that do not exist
// yet.
const std::string kSv = "Behavioral_Elements.State_Machines.";
const std::string kCb = "Behavioral_Elements.Common_Behavior.";

// An id of x gives the attribute xmi.id='x'. An empty id leaves the attribute out altogether,
// which is how the tests make an element without id, such as a Geometry or the class that must be
// refused.
std::string El(const std::string& tag, const std::string& id, const std::string& children = "") {
  return "<" + tag + (id.empty() ? "" : " xmi.id='" + id + "'") + ">" + children + "</" + tag + ">";
}
// The reference names its target by id alone, so the target may come later in the document, or not
// exist at all, as in the row with dangling ids.
std::string Ref(const std::string& tag, const std::string& id) {
  return "<" + tag + "><XMI.reference xmi.idref='" + id + "'/></" + tag + ">";
}
std::string Val(const std::string& tag, const std::string& value) { return "<" + tag + " xmi.value='" + value + "'/>"; }
// The text goes in with its blanks and line breaks, which lets a row show what the reader trims:
// an initial value of ' 5 ' is expected back as '5'.
std::string Txt(const std::string& tag, const std::string& text) { return "<" + tag + ">" + text + "</" + tag + ">"; }

// Each row is one document with the result it must give. The body goes inside the root element, so
// it holds the content and, in the last row, an extension block after it. The strings are built
// when the program starts, from the helpers and prefixes above.
const struct Case {
  const char* name;
  // With two classes c1 under one owner the first stays and the second is refused, while a third
  // c1 inside package p1 is accepted: an id is checked against the elements of its own owner. A
  // class without id is dropped with what it owns, so the inner class c9 leaves neither an object
  // nor a box.
  std::string body;
  // Zero does not mean that everything was imported: a refused element is reported by a box and
  // the pass can still give 0. The row with an attribute at the top of a partial model expects
  // -100, and even there the class and the interface on either side of it are in the dump.
  std::int16_t code;
  // A qualified name takes its owner's name as known when the element is read. In the first row
  // the class is Logical View::Pkg::Cls; in the row with the late name the package is named after
  // its class has been read, so the class is just Cls. Owners without a name add nothing, which is
  // why a class in an unnamed model has only its own name in brackets.
  std::string dump;
  // In the order shown. One refused element can cause two boxes, the inner one first: a class with
  // a wrong-case tag is reported as an unhandled owned element, and then the ownedElement tag
  // itself is reported for the Model.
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
                               Txt("Foundation.Extension_Mechanisms.TaggedValue.value", " v ")) +
                        El("Foundation.Extension_Mechanisms.TaggedValue", "") +
                        El("Foundation.Extension_Mechanisms.TaggedValue", "",
                           Txt("Foundation.Extension_Mechanisms.TaggedValue.tag", "laid") +
                               Txt("Foundation.Extension_Mechanisms.TaggedValue.value", "\n      out \n    ")) +
                        "</Foundation.Core.ModelElement.taggedValue><Foundation.Core.Dependency.subDependencies>" +
                        El("Foundation.Core.Dependency", "d2") + "</Foundation.Core.Dependency.subDependencies>"))),
     0,
     "UMLModel m1 '' []\n"
     "  ownedElements:\n"
     "    UMLDependency d1 '' [] stereotypes=st1 clients=c1 suppliers=c2\n"
     "      taggedValues:\n"
     "        doc= v \n"
     "        =\n"
     "        laid=out\n"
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

// Some rows turn on how a text is split. The extension-point text ' a,,b, ' gives three points, a,
// an empty one and b: an empty part between commas counts, one after the last comma does not. As
// multiplicities, 3 gives 3..3 and 2.. gives 2..-1; an empty text sets none without a box, and the
// word many sets none with one.
TEST_F(FirstPass, DocumentTable) {
  for (const Case& c : kCases) {
    // The rows share one test, and EXPECT lets the loop go on after a failed row, so one run
    // reports all failing rows; the scoped trace puts the row's name in each report.
    SCOPED_TRACE(c.name);
    const Outcome o = Run(c.body);
    EXPECT_EQ(o.code, c.code);
    // The dump is compared whole, so an extra object fails as well as a missing one. It also shows
    // what was kept as written: a tagged value with blanks on one line stays ' v ', while one laid
    // out with line breaks around it is trimmed to out.
    EXPECT_EQ(o.dump, c.dump);
    // Boxes are compared by text, number and order. In the extension row X1 is refused since x1 is
    // already held, so ids of extension elements match without regard to case; in the same row the
    // tag unknown causes a box and the element Other among the diagrams does not.
    EXPECT_EQ(o.boxes, c.boxes);
  }
}

// The nested model's name comes after the outer name in the document, so if a nested model could
// set the file name, it would be Inner in the end. The nested model is also qualified like an
// ordinary element, as Logical View::Inner.
TEST_F(FirstPass, TopModelNamesTheModelFileAndNestedModelsDoNot) {
  const Outcome o = Run(Model(Name(" Sales\n") + Owned(El("Model_Management.Model", "m2", Name("Inner")))));
  EXPECT_EQ(o.code, 0);
  // Run returns no file name, so it is read from the shared state the pass has filled. The blank
  // and the line break around the name in the document are gone.
  EXPECT_EQ(palmund::State().modelFileName, u"Sales");
  EXPECT_EQ(o.dump,
            "UMLModel m1 'Sales' [Logical View]\n"
            "  ownedElements:\n"
            "    UMLModel m2 'Inner' [Logical View::Inner]\n");
}

TEST_F(FirstPass, TraceLinesOfStartsCompletionsAndReferences) {
  // The client list holds two spellings of a reference, a Class element with xmi.idref and an
  // XMI.reference, with an unknown element between them. Both references are traced and the
  // unknown element leaves neither a line nor a box. The two arguments have no ids, so their lines
  // name the action that holds them, a1.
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
  // Lines of held elements stand between the start and the completion of their holder, so the
  // order shows the nesting. Some readers write no completion: the dependency and the action have
  // a start line only. The completion of a class, state, machine or model gives the name instead
  // of the id, and nothing follows the colon when there is none, as for the state machine.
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
  EXPECT_TRUE(o.boxes.empty());
}

// Where a row of the trace table stands: among the model's owned elements, as a sub-state of a
// state machine's top state, as an action of a transition's effect, or in the extension block.
enum class Place { Owned, Substate, Action, Extension };

// Builds the document around one element. The ids it uses on the way, m1, sm1, top, t1 and as1,
// come back in the lines Framed writes, so the two functions must be changed together.
std::string Placed(Place place, const std::string& element) {
  switch (place) {
    case Place::Owned: return Model(Owned(element));
    case Place::Substate:
      return Model(Owned(El(kSv + "StateMachine", "sm1",
                            "<" + kSv + "StateMachine.top>" +
                                El(kSv + "CompositeState", "top",
                                   "<" + kSv + "CompositeState.substate>" + element + "</" + kSv +
                                       "CompositeState.substate>") +
                                "</" + kSv + "StateMachine.top>")));
    // An action goes into a sequence, which is the effect of a transition, which a machine holds.
    // Four start lines, from model, machine, transition and sequence, therefore come before the
    // row's own.
    case Place::Action:
      return Model(Owned(El(kSv + "StateMachine", "sm1",
                            "<" + kSv + "StateMachine.transitions>" +
                                El(kSv + "Transition", "t1",
                                   "<" + kSv + "Transition.effect>" +
                                       El(kCb + "ActionSequence", "as1",
                                          "<" + kCb + "ActionSequence.action>" + element + "</" + kCb +
                                              "ActionSequence.action>") +
                                       "</" + kSv + "Transition.effect>") +
                                "</" + kSv + "StateMachine.transitions>")));
    // The element stands in an extension block after the content, beside an empty model, so its
    // lines follow the model's completion line.
    case Place::Extension: return Model("") + "<XMI.extensions xmi.extender='Other'>" + element + "</XMI.extensions>";
  }
  return {};
}

// The whole trace: the lines of the places around the row's own lines.
std::string Framed(Place place, const std::string& lines) {
  const std::string model = "Pass 1 Processing Model: m1\n";
  const std::string modelEnd = "Completed Pass 1 Processing Model: \n";
  switch (place) {
    case Place::Owned: return model + lines + modelEnd;
    // The row's lines go between the start and completion of the top state, since a holder
    // completes only after its sub-states. The state's lines use the full tag with its prefix,
    // where the machine's own lines have short words.
    case Place::Substate:
      return model + "Pass 1 Processing StateMachine: sm1\nPass 1 Processing " + kSv + "CompositeState: top\n" +
             lines + "Completed Pass 1 Processing of " + kSv +
             "CompositeState: \nCompleted Pass 1 Processing State Machine: \n" + modelEnd;
    // Completions come in the reverse order of the starts: sequence, transition, machine, model.
    // The sequence writes its id after an at sign where the others here use a colon.
    case Place::Action:
      return model +
             "Pass 1 Processing StateMachine: sm1\nPass 1 Processing Transition: t1\n"
             "Pass 1 Processing ActionSequence @ as1\n" +
             lines +
             "Completed Pass 1 Processing ActionSequence: \nCompleted Pass 1 Processing of Transition: \n"
             "Completed Pass 1 Processing State Machine: \n" +
             modelEnd;
    case Place::Extension: return model + modelEnd + lines;
  }
  return {};
}

// Rows are filled by position, so the order of the fields matters. The text in lines is only what
// the element itself adds; Framed supplies the rest, so a row need not repeat the lines of its
// surroundings.
struct TraceRow {
  std::string name;
  Place place;
  std::string element;
  std::string lines;
};

// One row per vertex, action and event tag; traced references write "tag id", the others nothing.
std::vector<TraceRow> TagRows() {
  std::vector<TraceRow> rows;
  for (const char* tag : {"StateVertex", "PseudoState", "State", "CompositeState", "SimpleState", "SubmachineState",
                          "ActivityState", "ActionState", "ObjectFlowState"}) {
    // The reference to t1 is traced as tag and id, while the stereotype reference is in the
    // document but not in the expected lines: reading it must write nothing. For the tag State the
    // start line is Pass 1 Processing Behavioral_Elements.State_Machines.State: v1.
    rows.push_back({tag, Place::Substate,
                    El(kSv + tag, "v1",
                       Name("V") + Ref(kSv + "StateVertex.incoming", "t1") +
                           Ref("Foundation.Core.ModelElement.stereotype", "st1")),
                    "Pass 1 Processing " + kSv + tag + ": v1\n" + kSv + "StateVertex.incoming t1\n" +
                        "Completed Pass 1 Processing of " + kSv + tag + ": V\n"});
  }
  for (const char* tag : {"Action", "CreateAction", "CallAction", "LocalInvocation", "ReturnAction", "SendAction",
                          "UninterpretedAction", "TerminateAction", "DestroyAction"}) {
    // The start line says Action for each of these tags, so the trace does not tell a CallAction
    // from a SendAction. There is no completion line, and the name A appears nowhere.
    rows.push_back({tag, Place::Action, El(kCb + tag, "a1", Name("A") + Ref(kCb + "Action.request", "r1")),
                    "Pass 1 Processing Action: a1\n" + kCb + "Action.request r1\n"});
  }
  for (const char* tag : {"Event", "SignalEvent", "CallEvent", "TimeEvent", "ChangeEvent"}) {
    // Events likewise share one word and write a start line only, so the name E is absent.
    rows.push_back({tag, Place::Owned, El(kSv + tag, "e1", Name("E")), "Pass 1 Processing Event: e1\n"});
  }
  return rows;
}

const std::string kCo = "Behavioral_Elements.Collaborations.";

// The other constructors' start and completion lines, and every traced reader once.
const TraceRow kConstructorRows[] = {
    {"package", Place::Owned, El("Model_Management.Package", "p1", Name("P")),
     "Pass 1 Processing Package: p1\nCompleted Pass 1 Processing Package: P\n"},
    {"subsystem", Place::Owned, El("Model_Management.Subsystem", "s1", Name("S")), "Pass 1 Processing Subsystem: s1\n"},
    {"class and its features",
     Place::Owned,
     El("Foundation.Core.Class", "c1",
        Name("C") + "<Foundation.Core.Classifier.feature>" + El("Foundation.Core.Attribute", "a1", Name("x")) +
            El("Foundation.Core.Operation", "o1",
               "<Foundation.Core.BehavioralFeature.parameter>" + El("Foundation.Core.Parameter", "pa1") +
                   "</Foundation.Core.BehavioralFeature.parameter>") +
            El("Foundation.Core.Method", "me1") + "</Foundation.Core.Classifier.feature>"),
     "Pass 1 Processing Class: c1\nPass 1 Processing Attribute: a1\nPass 1 Processing Operation: o1\n"
     "Pass 1 Processing Parameter: pa1\nPass 1 Processing Method: me1\nCompleted Pass 1 Processing Class: C\n"},
    {"interface", Place::Owned, El("Foundation.Core.Interface", "i1"), "Pass 1 Processing Interface: i1\n"},
    {"data type", Place::Owned, El("Foundation.Core.DataType", "dt1"), "Pass 1 Processing DataType: dt1\n"},
    {"node", Place::Owned, El("Foundation.Auxiliary_Elements.Node", "n1", Name("N")),
     "Pass 1 Processing Node: n1\nCompleted Pass 1 Processing Node: N\n"},
    {"association and its end",
     Place::Owned,
     El("Foundation.Core.Association", "as1",
        "<Foundation.Core.Association.connection>" +
            El("Foundation.Core.AssociationEnd", "e1", Ref("Foundation.Core.AssociationEnd.type", "c1")) +
            "</Foundation.Core.Association.connection>"),
     "Pass 1 Processing Association: as1\nPass 1 Processing AssociationEnd: e1\n"
     "Foundation.Core.AssociationEnd.type c1\n"},
    {"association class", Place::Owned, El("Foundation.Core.AssociationClass", "ac1"),
     "Pass 1 Processing AssociationClass: ac1\n"},
    {"generalization", Place::Owned,
     El("Foundation.Core.Generalization", "g1",
        Ref("Foundation.Core.Generalization.subtype", "c1") + Ref("Foundation.Core.Generalization.supertype", "c2")),
     "Pass 1 Processing Generalization: g1\nFoundation.Core.Generalization.subtype c1\n"
     "Foundation.Core.Generalization.supertype c2\n"},
    {"use case", Place::Owned, El("Behavioral_Elements.Use_Cases.UseCase", "u1"), "Pass 1 Processing Use Case: u1\n"},
    {"actor", Place::Owned, El("Behavioral_Elements.Use_Cases.Actor", "ar1"), "Pass 1 Processing Actor: ar1\n"},
    {"component", Place::Owned,
     El("Foundation.Auxiliary_Elements.Component", "cp1",
        Ref("Foundation.Auxiliary_Elements.Component.implements", "c1")),
     "Pass 1 Processing Component: cp1\n"},
    {"stereotype", Place::Owned, El("Foundation.Extension_Mechanisms.Stereotype", "st1"),
     "Pass 1 Processing Stereotype: st1\n"},
    {"enumeration", Place::Owned, El("Foundation.Data_Types.Enumeration", "en1"),
     "Pass 1 Processing Enumeration: en1\n"},
    {"binding", Place::Owned, El("Foundation.Auxiliary_Elements.Binding", "b1"), "Pass 1 Processing Binding: b1\n"},
    {"comment", Place::Owned, El("Foundation.Auxiliary_Elements.Comment", "k1"), "Pass 1 Processing Comment @ k1\n"},
    {"constraint", Place::Owned,
     El("Foundation.Core.Constraint", "cn1", Ref("Foundation.Core.Constraint.constrainedElement", "c1")),
     "Pass 1 Processing Constraint: cn1\nFoundation.Core.Constraint.constrainedElement c1\n"},
    {"collaboration, interaction and message",
     Place::Owned,
     El(kCo + "Collaboration", "co1",
        Ref(kCo + "Collaboration.representedClassifier", "c1") + "<" + kCo + "Collaboration.interaction>" +
            El(kCo + "Interaction", "in1",
               "<" + kCo + "Interaction.message>" + El(kCo + "Message", "ms1", Ref(kCo + "Message.sender", "cr1")) +
                   "</" + kCo + "Interaction.message>") +
            "</" + kCo + "Collaboration.interaction>"),
     "Pass 1 Processing Collaboration: co1\n" + kCo + "Collaboration.representedClassifier c1\n" +
         "Pass 1 Processing Interaction: in1\nPass 1 Processing Message: ms1\n" + kCo + "Message.sender cr1\n"},
    {"classifier role", Place::Owned, El(kCo + "ClassifierRole", "cr1", Ref(kCo + "ClassifierRole.base", "c1")),
     "Pass 1 Processing ClassifierRole: cr1\n" + kCo + "ClassifierRole.base c1\n"},
    {"association role and its end",
     Place::Owned,
     El(kCo + "AssociationRole", "ar1",
        Ref(kCo + "AssociationRole.base", "as1") + "<Foundation.Core.Association.connection>" +
            El(kCo + "AssociationEndRole", "er1", Ref(kCo + "AssociationEndRole.base", "e1")) +
            "</Foundation.Core.Association.connection>"),
     "Pass 1 Processing AssociationRole: ar1\n" + kCo + "AssociationRole.base as1\n" +
         "Pass 1 Processing AssociationEndRole: er1\n" + kCo + "AssociationEndRole.base e1\n"},
    {"signal", Place::Owned, El(kCb + "Signal", "sg1", Name("S")),
     "Pass 1 Processing Signal @ sg1\nCompleted Pass 1 Processing Signal: S\n"},
    {"exception", Place::Owned, El(kCb + "Exception", "x1", Name("X")),
     "Pass 1 Processing Exception @ x1\nCompleted Pass 1 Processing Exception: X\n"},
    {"activity model and partition",
     Place::Owned,
     El(kSv + "ActivityModel", "am1",
        Name("Flow") + "<" + kSv + "ActivityModel.partition>" + El(kSv + "Partition", "pt1", Name("Lane")) + "</" +
            kSv + "ActivityModel.partition>"),
     "Pass 1 Processing ActivityModel: am1\nPass 1 Processing Partition @ pt1\n"
     "Completed Pass 1 Processing Partition: Lane\nCompleted Pass 1 Processing ActivityModel: Flow\n"},
    {"classifier in state", Place::Owned, El(kSv + "ClassifierInState", "cs1", Name("CS")),
     "Pass 1 Processing ClassifierInState: cs1\nCompleted Pass 1 Processing ClassifierInState: CS\n"},
    {"signal and call events", Place::Owned,
     El(kSv + "SignalEvent", "e1", Ref(kSv + "SignalEvent.signal", "sg1")) +
         El(kSv + "CallEvent", "e2", Ref(kSv + "CallEvent.operation", "o1")),
     "Pass 1 Processing Event: e1\n" + kSv + "SignalEvent.signal sg1\nPass 1 Processing Event: e2\n" + kSv +
         "CallEvent.operation o1\n"},
    {"a create action's instantiation, both spellings", Place::Action,
     El(kCb + "CreateAction", "a1", Ref(kCb + "CreateAction.instantiation", "c1")) +
         El(kCb + "CreateAction", "a2", Ref(kCb + "CallAction.instantiation", "c2")),
     "Pass 1 Processing Action: a1\n" + kCb + "CreateAction.instantiation c1\nPass 1 Processing Action: a2\n" + kCb +
         "CallAction.instantiation c2\n"},
    {"a state's sequences, internal transition and guard",
     Place::Substate,
     El(kSv + "State", "s1",
        Name("S") + "<" + kSv + "State.entry>" + El(kCb + "ActionSequence", "en1") + "</" + kSv + "State.entry><" +
            kSv + "State.exit>" + El(kCb + "ActionSequence", "ex1") + "</" + kSv + "State.exit><" + kSv +
            "State.internalTransition>" +
            El(kSv + "Transition", "it1",
               "<" + kSv + "Transition.guard>" + El(kSv + "Guard", "g1") + "</" + kSv + "Transition.guard>") +
            "</" + kSv + "State.internalTransition>" + Ref(kSv + "State.deferredEvent", "e1")),
     "Pass 1 Processing " + kSv + "State: s1\nPass 1 Processing ActionSequence @ en1\n" +
         "Completed Pass 1 Processing ActionSequence: \nPass 1 Processing ActionSequence @ ex1\n" +
         "Completed Pass 1 Processing ActionSequence: \nPass 1 Processing Transition: it1\n" +
         "Pass 1 Processing Guard @ g1\nCompleted Pass 1 Processing Guard: \n" +
         "Completed Pass 1 Processing of Transition: \n" + kSv + "State.deferredEvent e1\n" +
         "Completed Pass 1 Processing of " + kSv + "State: S\n"},
    {"extension elements and a presentation's model", Place::Extension,
     El("YelModelElement", "x1",
        "<yelOwnedDiagram>" +
            El("YelDiagram", "dg1",
               "<yelDiagramPresentation>" +
                   El("Foundation.Auxiliary_Elements.Presentation", "pr1",
                      Ref("Foundation.Auxiliary_Elements.Presentation.model", "c1")) +
                   "</yelDiagramPresentation>") +
            "</yelOwnedDiagram>") +
         El("YelPackage", "x2"),
     "Pass 1 Processing YelModelElement: x1\nFoundation.Auxiliary_Elements.Presentation.model c1\n"
     "Pass 1 Processing YelPackage: x2\n"},
};

// Runs each row as a document of its own. The rows differ in small ways that the trace has to
// keep: a package writes a completion line and a subsystem does not, and a create action's
// instantiation is traced under the tag as the document spells it, CreateAction or CallAction.
TEST_F(FirstPass, TraceTableOfEveryConstructorAndTracedReader) {
  std::vector<TraceRow> rows = TagRows();
  rows.insert(rows.end(), std::begin(kConstructorRows), std::end(kConstructorRows));
  for (const TraceRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = Run(Placed(row.place, row.element));
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.trace, Framed(row.place, row.lines));
    // Compared with an empty list instead of asked whether it is empty, so a failure prints the
    // messages.
    EXPECT_EQ(o.boxes, std::vector<std::string>{});
  }
}

// Looks at the return code and the number of boxes, not at texts or the tree. The dump is still
// made for each document, so the dumper meets the same sizes and depths.
TEST_F(FirstPass, BadInputGivesMessagesAndACodeNeverACrash) {
  std::string classes;
  // Ids run from c0 to c39999. The number of children is above 32767, the largest value of a
  // signed 16-bit integer, so an index of that width could not reach the last ones.
  for (int index = 0; index < 40000; ++index) classes += "<Foundation.Core.Class xmi.id='c" + std::to_string(index) + "'/>";
  // Longer than 65535 characters, the most a 16-bit length can hold. The comma at index 100 splits
  // it into points of 100 and 69899 characters, and the row expects neither a box nor an error
  // code.
  std::string longText(70000, 'x');
  longText[100] = ',';
  std::string nested;
  // Each turn puts what exists so far into a new package, so n0 is innermost and empty and n99
  // outermost. With the ownedElement tag inside each package that is 200 nested elements below the
  // model's own list.
  for (int level = 0; level < 100; ++level) nested = El("Model_Management.Package", "n" + std::to_string(level), Owned(nested));
  // The codes tell two kinds apart. Faults in single values or references keep 0: an aggregation
  // of Shared is out of the set and gives one box, and a stereotype id that nothing bears gives
  // none. A body without content gives -100 and no box; Run still adds the XMI root in that last
  // row.
  const struct {
    const char* name;
    std::string body;
    std::int16_t code;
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
    EXPECT_EQ(o.boxes.size(), c.boxes);
  }
}

// Names are cut where they enter, with a box that says so: nothing below a long name copies all
// of it into its qualified name or the trace.
TEST_F(FirstPass, LongNamesAreCutWhereTheyEnter) {
  // The first name is far over the limit of 4096 characters and the second is exactly at it. Only
  // the first may cause a box, so the limit itself still counts as allowed.
  const std::string longName(70000, 'n');
  const Outcome o = Run(Model(Owned(El("Foundation.Core.Class", "c1", Name(longName)) +
                                    El("Foundation.Core.Class", "c2", Name(std::string(4096, 'k'))))));
  EXPECT_EQ(o.code, 0);
  // Stops the test when the number is wrong, since the next check reads the first box and would
  // have none to read from an empty list.
  ASSERT_EQ(o.boxes.size(), 1u);
  EXPECT_EQ(o.boxes[0],
            "Warning: Loss of information.  The name of the element c1 has 70000 characters: only its first 4096 are "
            "imported.");
  // A run of 4096 is found and one of 4097 is not, so the name was kept at exactly the limit. The
  // plain name and the qualified name cannot run together into a longer match, as the dump writes
  // a quote and a bracket between them.
  EXPECT_NE(o.dump.find(std::string(4096, 'n')), std::string::npos);
  EXPECT_EQ(o.dump.find(std::string(4097, 'n')), std::string::npos);
  EXPECT_NE(o.dump.find(std::string(4096, 'k')), std::string::npos);
}

// The ids the first pass makes pass over every xmi.id of the document, also those of elements
// read after them: a look-up of the class's id finds the class, not an extension point.
TEST_F(FirstPass, MadeIdsNameNoElementOfTheDocument) {
  // The made ids have the form X.n, and the classes that already use X.1 and X.3 come after the
  // use case. Counting up and passing over those two, the points get X.2 for a and X.4 for b. Ids
  // made without looking ahead would have given the first point X.1.
  const Outcome o = Run(Model(Owned(El("Behavioral_Elements.Use_Cases.UseCase", "u1",
                                       Txt("Behavioral_Elements.Use_Cases.UseCase.extensionPoint", "a,b")) +
                                    El("Foundation.Core.Class", "X.1", Name("First")) +
                                    El("Foundation.Core.Class", "X.3", Name("Third")))));
  EXPECT_EQ(o.code, 0);
  EXPECT_NE(o.dump.find("        UMLExtensionPoint X.2 '' [] body='a'\n"
                        "        UMLExtensionPoint X.4 '' [] body='b'\n"),
            std::string::npos)
      << o.dump;
  // The pairs give the id looked up and the name its class must have. If an extension point bore
  // the same id, the look-up could find it instead, and the name would tell, since the points have
  // none.
  for (const auto& [id, name] : {std::pair{u"X.1", "First"}, std::pair{u"X.3", "Third"}}) {
    ComPtr<lissow::IUMLModelElement> found;
    ASSERT_EQ(palmund::State().umlModel->FindById(platform::com::Bstr(id).Get(), found.Out()), 0);
    ASSERT_TRUE(found);
    platform::com::Bstr text;
    ASSERT_EQ(found->get_name(text.Out()), 0);
    EXPECT_EQ(platform::com::ToUtf8(text.View()), name);
  }
}

TEST_F(FirstPass, TheWritersGoldenModelReadsWithoutAMessage) {
  // The file's text is put inside a content element, so the file must hold just what stands in
  // there, without root or content tags of its own. Its path comes from a macro.
  const Outcome o = Run("<XMI.content>" + xmi_test::readFile(PALMUND_WRITER_GOLDEN) + "</XMI.content>");
  EXPECT_EQ(o.code, 0);
  // Each message becomes a failure with its own text, so all of them are seen at once.
  for (const std::string& box : o.boxes) ADD_FAILURE() << box;
  EXPECT_TRUE(o.dump.starts_with("UMLModel G.1 'Bank' [Logical View]\n")) << o.dump;
  // Samples searched for as parts of the dump: they cover an extension id, a multiplicity without
  // upper limit and the expression of a guard without a name. The last one stops after the name
  // Engine, so its qualified name and values are left open. Changes to other lines of the dump
  // pass here.
  for (const char* object : {"UMLPackage S.10000 'Shop' [Logical View::Shop] ext=G.9",
                             "UMLAttribute S.10002 'total' [Logical View::Shop::Order<{x}>::total] multiplicity=0..-1",
                             "UMLGuard G.12 '' [<unnamed>] expression='n > 0'", "UMLClass S.10010 'Engine'"}) {
    EXPECT_NE(o.dump.find(object), std::string::npos) << object << "\n" << o.dump;
  }
}

}  // namespace
}  // namespace palmund_test
