// The XMI writer over UML objects built as the model builder leaves them: a golden document of
// every element kind with its features, and the failure paths that must still close every
// element: unresolvable references, missing types, a failing feature, unknown owned elements.
#include "dovrett_support.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/output_files.hpp"
#include "rose_export/xmi/xmi_document.hpp"
#include "rose_export/xmi/xmi_writer.hpp"
#include "uml_fixture.hpp"

#include <platform/com/bstr.hpp>



namespace {

namespace com = platform::com;
using namespace lissow;
using com::ComPtr;
using dovrett::AddOwned;
using dovrett::SetNamespaceRef;
using dovrett_test::Element;
using dovrett_test::Messages;
using dovrett_test::Refer;
using dovrett_test::Utf8;

// Runs the writer against a recording buffer instead of a file. TakeXml hands over what was
// written since it was last called, so a test can write, compare and write again without the
// earlier text getting in the way.
class XmiWriterTest : public dovrett_test::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    dovrett::RecordXml();
    dovrett::Data().exporter = u"Corvan.Orlavane.2";
  }
  void TearDown() override {
    // Drops whatever text a test left unread, before the base class takes down the rest of the
    // module state.
    dovrett::TakeXml();
    ModuleTest::TearDown();
  }

  std::string Written() { return Utf8(dovrett::TakeXml()); }

  // The model G.1 "Bank" and a registered holder for elements outside it.
  ComPtr<IUMLModel> NewModel() {
    auto model = Element<IUMLModel>(CLSID_UMLModel, u"G.1", u"Bank");
    // Kept in the fixture rather than in a local, so that the namespace outlives this call and
    // tests can add further elements beside the model.
    space_ = dovrett::NewUml<IUMLNamespace>(CLSID_UMLNamespace);
    AddOwned(space_.Get(), model.Get());
    // The writer code also reaches the model through the module data: an element whose namespace
    // cannot be found is expected to come out with this model as its namespace.
    dovrett::Data().umlModel = model;
    return model;
  }

  ComPtr<IUMLNamespace> space_;
};

// A model with an element of every kind the builder makes, with the features each writes.
ComPtr<IUMLModel> BuildModel(ComPtr<IUMLModel> model) {
  // References are given as ids and looked up when the document is written, so the order of
  // building is free: Order names stereotype G.5 and generalization X.1 long before they exist.
  // Ids that no element here has are put in on purpose, and the golden test expects a message or a
  // trace line for them. Changing an id, a name or the order of the AddOwned calls changes the
  // golden document or those expected lines.
  auto shop = Element<IUMLPackage>(CLSID_UMLPackage, u"S.10000", u"Shop");
  dovrett::PutText(shop.Get(), &IUMLModelElement::put_extensionId, u"G.9");
  SetNamespaceRef(shop.Get(), u"G.1");
  AddOwned(model.Get(), shop.Get());

  auto money = Element<IUMLDataType>(CLSID_UMLDataType, u"S.10003", u"Money");
  AddOwned(shop.Get(), money.Get());

  // The name holds markup signs as well as a brace span, and the documentation below holds an
  // ampersand. Written raw, either would make the document fail the parse at the end of the golden
  // test.
  auto order = Element<IUMLClass>(CLSID_UMLClass, u"S.10001", u"Order<{x}>");
  dovrett::PutFlag(order.Get(), &IUMLClass::put_isActive, true);
  dovrett::SetVisibility(order.Get(), u"public");
  SetNamespaceRef(order.Get(), u"S.10000");
  Refer(order.Get(), &IUMLModelElement::get_stereotypes, u"G.5");
  Refer(order.Get(), &IUMLGeneralizableElement::get_generalizations, u"X.1");
  dovrett_test::AddTagged(order.Get(), u"documentation", u"a&b");
  dovrett_test::AddTagged(order.Get(), u"persistence", u"");
  AddOwned(shop.Get(), order.Get());

  auto total = Element<IUMLAttribute>(CLSID_UMLAttribute, u"S.10002", u"total");
  dovrett::Check(total->SetTypeRef(com::Bstr(u"S.10003").Get()));
  dovrett::Check(total->SetMultiplicity(dovrett_test::Multiplicity(0, -1).Get()));
  dovrett::Check(total->SetInitialValue(dovrett_test::Expression(u"", u"0").Get()));
  auto add = Element<IUMLOperation>(CLSID_UMLOperation, u"S.10004", u"add");
  dovrett::PutText(add.Get(), &IUMLOperation::put_specification, u"x & y");
  auto amount = Element<IUMLParameter>(CLSID_UMLParameter, u"G.10", u"amount");
  // No element has this id. The missing type is expected to give a trace line naming the
  // parameter, and no message box.
  dovrett::Check(amount->SetTypeRef(com::Bstr(u"X.Notfound").Get()));
  // Features and parameters hang in collections of their own, not among the owned elements. Total
  // and add belong to the class, amount to the operation. These collections take the
  // IUMLModelElement interface, hence the Face calls.
  ComPtr<IUMLObjectCollection> features;
  dovrett::Check(order->get_features(features.Out()));
  dovrett::Check(features->Add(dovrett::Face<IUMLModelElement>(total.Get()).Get()));
  dovrett::Check(features->Add(dovrett::Face<IUMLModelElement>(add.Get()).Get()));
  ComPtr<IUMLObjectCollection> parameters;
  dovrett::Check(add->get_parameters(parameters.Out()));
  dovrett::Check(parameters->Add(dovrett::Face<IUMLModelElement>(amount.Get()).Get()));

  // The whole name lies in brace spans, so StripBraces would leave nothing of it; "{A-B}{17}" in
  // the StripBraces test is the same case.
  auto generalization = Element<IUMLGeneralization>(CLSID_UMLGeneralization, u"X.1", u"{Order->Money}{g1}");
  dovrett::Check(generalization->SetSubtypeRef(com::Bstr(u"S.10001").Get()));
  dovrett::Check(generalization->SetSupertypeRef(com::Bstr(u"S.10003").Get()));
  AddOwned(shop.Get(), generalization.Get());

  // The two ends differ on purpose: the first has navigability, aggregation, multiplicity and a
  // type that resolves, the second just a type id that does not. The second is expected in the
  // trace under its full name, "money{s1b}", braces included.
  auto owns = Element<IUMLAssociation>(CLSID_UMLAssociation, u"X.2", u"owns{s1}");
  auto end1 = Element<IUMLAssociationEnd>(CLSID_UMLAssociationEnd, u"X.3", u"order{s1a}");
  dovrett::PutFlag(end1.Get(), &IUMLAssociationEnd::put_isNavigable, true);
  dovrett::PutText(end1.Get(), &IUMLAssociationEnd::put_aggregation, u"composite");
  dovrett::Check(end1->SetMultiplicity(dovrett_test::Multiplicity(1, 1).Get()));
  dovrett::Check(end1->SetType2Ref(com::Bstr(u"S.10001").Get()));
  auto end2 = Element<IUMLAssociationEnd>(CLSID_UMLAssociationEnd, u"X.4", u"money{s1b}");
  dovrett::Check(end2->SetType2Ref(com::Bstr(u"X.NOTFOUND").Get()));
  ComPtr<IUMLObjectCollection> connections;
  dovrett::Check(owns->get_connections(connections.Out()));
  dovrett::Check(connections->Add(dovrett::Face<IUMLModelElement>(end1.Get()).Get()));
  dovrett::Check(connections->Add(dovrett::Face<IUMLModelElement>(end2.Get()).Get()));
  AddOwned(shop.Get(), owns.Get());

  // The client resolves and the supplier does not. Of the dead ids in this model, this is the one
  // that raises a message box; the others go to the trace.
  auto uses = Element<IUMLDependency>(CLSID_UMLDependency, u"X.5", u"{Order?Money}{d1}");
  Refer(uses.Get(), &IUMLDependency::get_clients, u"S.10001");
  Refer(uses.Get(), &IUMLDependency::get_suppliers, u"X.missing");
  AddOwned(shop.Get(), uses.Get());

  auto entity = Element<IUMLStereotype>(CLSID_UMLStereotype, u"G.5", u"entity");
  dovrett::PutText(entity.Get(), &IUMLStereotype::put_baseClass, u"Class");
  // The dead link X.gone sits between two live ones, so the writer has to get past it to reach
  // S.10003. The trace is expected to say "2/ 3" for this stereotype.
  Refer(entity.Get(), &IUMLStereotype::get_extendedElements, u"S.10001");
  Refer(entity.Get(), &IUMLStereotype::get_extendedElements, u"X.gone");
  Refer(entity.Get(), &IUMLStereotype::get_extendedElements, u"S.10003");
  AddOwned(model.Get(), entity.Get());

  // XML forbids "--" inside a comment, so this name would break the document if it were copied
  // into one unchanged.
  auto note = Element<IUMLComment>(CLSID_UMLComment, u"G.7", u"a -- note");
  AddOwned(model.Get(), note.Get());

  auto buy = Element<IUMLUseCase>(CLSID_UMLUseCase, u"S.10006", u"Buy");
  // Each location serves as both the xid and the body of its point, so the "<" of the second has
  // to be escaped wherever either is written.
  for (const char16_t* location : {u"start", u"end<"}) {
    auto point = dovrett::NewUml<IUMLExtensionPoint>(CLSID_UMLExtensionPoint);
    dovrett::SetXid(point.Get(), location);
    dovrett::Check(point->SetBody(dovrett_test::Expression(u"", location).Get()));
    dovrett::AddTo(buy.Get(), &IUMLUseCase::get_extensionPoints, point.Get());
  }
  AddOwned(model.Get(), buy.Get());

  // The ends of the transition are stated twice and must agree: start lists X.8 as outgoing and
  // open lists it as incoming, while go names X.6 as its source and X.7 as its target. The trigger
  // X.9 is an event owned by the model, not by the machine, and is added after it.
  auto life = Element<IUMLStateMachine>(CLSID_UMLStateMachine, u"S.10007", u"Life");
  dovrett::Check(life->SetContextRef(com::Bstr(u"S.10001").Get()));
  auto top = Element<IUMLCompositeState>(CLSID_UMLCompositeState, u"G.11", u"top");
  auto start = Element<IUMLPseudoState>(CLSID_UMLPseudoState, u"X.6", u"{start}");
  dovrett::PutText(start.Get(), &IUMLPseudoState::put_kind, u"initial");
  Refer(start.Get(), &IUMLStateVertex::get_outgoing, u"X.8");
  auto open = Element<IUMLSimpleState>(CLSID_UMLSimpleState, u"X.7", u"Open");
  Refer(open.Get(), &IUMLStateVertex::get_incoming, u"X.8");
  dovrett::AddTo(top.Get(), &IUMLCompositeState::get_subStates, start.Get());
  dovrett::AddTo(top.Get(), &IUMLCompositeState::get_subStates, open.Get());
  // The top state is set as a property of the machine; the two inner states hang below it in its
  // subStates collection, and the transition goes into the machine's own collection.
  dovrett::Check(life->put_top(dovrett::Face<IUMLState>(top.Get()).Get()));
  auto go = Element<IUMLTransition>(CLSID_UMLTransition, u"X.8", u"go");
  dovrett::Check(go->SetSourceRef(com::Bstr(u"X.6").Get()));
  dovrett::Check(go->SetTargetRef(com::Bstr(u"X.7").Get()));
  dovrett::Check(go->SetTriggerRef(com::Bstr(u"X.9").Get()));
  auto guard = Element<IUMLGuard>(CLSID_UMLGuard, u"G.12");
  dovrett::Check(guard->SetExpression(dovrett_test::Expression(u"", u"n > 0").Get()));
  dovrett::Check(go->put_guard(guard.Get()));
  // Builds the effect from the outside in: a sequence holding one call action, which in turn holds
  // one argument. The argument gets no id or name, just a value expression.
  auto effect = Element<IUMLActionSequence>(CLSID_UMLActionSequence, u"G.13");
  auto call = Element<IUMLCallAction>(CLSID_UMLCallAction, u"G.14", u"ring");
  dovrett::PutText(call.Get(), &IUMLCallAction::put_mode, u"synchronous");
  auto argument = dovrett::NewUml<IUMLArgument>(CLSID_UMLArgument);
  dovrett::Check(argument->SetValue(dovrett_test::Expression(u"", u"1").Get()));
  ComPtr<IUMLSimpleCollection> arguments;
  dovrett::Check(call->get_actualArguments(arguments.Out()));
  dovrett::Check(arguments->Add(argument.Get()));
  dovrett::AddTo(effect.Get(), &IUMLActionSequence::get_actions, call.Get());
  dovrett::Check(go->put_effect(effect.Get()));
  dovrett::AddTo(life.Get(), &IUMLStateMachine::get_transitions, go.Get());
  AddOwned(model.Get(), life.Get());
  auto finish = Element<IUMLSignalEvent>(CLSID_UMLSignalEvent, u"X.9", u"finish{e1}");
  AddOwned(model.Get(), finish.Get());

  auto kinds = Element<IUMLEnumeration>(CLSID_UMLEnumeration, u"S.10008", u"Kind");
  auto literal = dovrett::NewUml<IUMLEnumerationLiteral>(CLSID_UMLEnumerationLiteral);
  dovrett::PutText(literal.Get(), &IUMLEnumerationLiteral::put_name, u"big");
  // Like the arguments of the call action, literals go into a simple collection, which takes the
  // object itself without a Face call.
  ComPtr<IUMLSimpleCollection> literals;
  dovrett::Check(kinds->get_literals(literals.Out()));
  dovrett::Check(literals->Add(literal.Get()));
  AddOwned(model.Get(), kinds.Get());

  // A subsystem with a class inside, so that owned elements are also written below an owner that
  // is not a package.
  auto core = Element<IUMLSubsystem>(CLSID_UMLSubsystem, u"S.10009", u"Core");
  AddOwned(core.Get(), Element<IUMLClass>(CLSID_UMLClass, u"S.10010", u"Engine").Get());
  AddOwned(model.Get(), core.Get());

  // A transition has no owned-element row.
  AddOwned(model.Get(), Element<IUMLTransition>(CLSID_UMLTransition, u"X.10", u"stray").Get());
  return model;
}

TEST_F(XmiWriterTest, EveryElementKindMatchesTheGoldenDocument) {
  auto model = BuildModel(NewModel());
  dovrett::WriteModel(model.Get(), 4);
  const std::string text = Written();
  dovrett_test::ExpectGolden(text, "xmi_writer.golden");
  // The unresolvable supplier is reported once, by the dependency's references.
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Error writing UML Object: Associations of Dependency.  File will not be usable."});
  // The lines come in the order in which the elements were added: the parameter inside Order, the
  // association end in the same package, then the stereotype and the stray transition in the
  // model. Moving an AddOwned call in BuildModel therefore reorders this list.
  EXPECT_EQ(trace(), (std::vector<std::string>{
                         "Unable to find type for Parameter: amount",
                         "Unable to find type for AssociationEnd: money{s1b}",
                         "**** Bad Extended Element Link for stereotype: entity 2/ 3",
                         "<!-- Unknown ownedElement: UMLTransition -->",
                     }));
  // The written text is a fragment without a document element, so it is wrapped in one before
  // being parsed.
  const std::u16string document = u"<XMI>\n" + platform::com::ToUtf16(text) + u"</XMI>\n";
  EXPECT_EQ(dovrett_test::ParseErrors(document), "");
}

}  // namespace

namespace {

// A writer that reports its failures closes its element and goes on; one that passes them on
// closes its element before the failure leaves it.
TEST_F(XmiWriterTest, FailingFeaturesStillCloseTheirElements) {
  // Called for what it sets up, not for its result: space_ is needed below, and the model goes
  // into the module data.
  NewModel();
  auto cls = Element<IUMLClass>(CLSID_UMLClass, u"S.1", u"C");
  AddOwned(space_.Get(), cls.Get());
  // The first argument picks the writer, whatever the object is. The name and visibility can still
  // be written because a class is a model element; the expression is what fails. The call returns
  // true all the same.
  ASSERT_TRUE(dovrett::WriteElement(u"Guard", cls.Get(), 0));  // a class is no guard
  // The expression's start and end tags both appear with nothing between them, which shows that
  // the inner element is closed as well as the outer one. The visibility is 'private' although the
  // test set none.
  EXPECT_EQ(Written(),
            "<Behavioral_Elements.State_Machines.Guard xmi.id = 'S.1'>\n"
            "  <Foundation.Core.ModelElement.name>C</Foundation.Core.ModelElement.name>\n"
            "  <Foundation.Core.ModelElement.visibility xmi.value = 'private'/>\n"
            "  <Behavioral_Elements.State_Machines.Guard.expression>\n"
            "  </Behavioral_Elements.State_Machines.Guard.expression>\n"
            "</Behavioral_Elements.State_Machines.Guard>\n");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Error writing UML Object: Guard.  File will not be usable.");

  auto guard = Element<IUMLGuard>(CLSID_UMLGuard, u"G.2", u"g");
  // The reverse mismatch, with the writer for classes, which lets the failure out to the caller.
  // The text recorded up to then can still be taken.
  EXPECT_THROW(dovrett::WriteElement(u"Class", guard.Get(), 0), std::exception);
  const std::string text = Written();
  // Cuts out the last line. Starting at size - 2 skips the final newline, so rfind finds the one
  // before it: for "a\nb\n" it starts at 2, finds 1, and substr(2) is "b\n".
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "</Foundation.Core.Class>\n");
}

// Every writer that reports its failures: an object without the writer's interfaces gives
// message 124 with the writer's word (or its references chain's word) each time a step fails,
// and the element still closes, so the written text is well-formed. (The event writer's own
// features all depend on the event's kind, so a wrong object cannot fail them.)
TEST_F(XmiWriterTest, ReportingWritersReportTheirWordAndCloseTheirElement) {
  NewModel();
  // The referencesWord is null for writers from which no second message is accepted. To cover
  // another reporting writer, add a row with its metaclass and the word its message uses.
  struct Case {
    const char16_t* metaclass;
    const char* word;
    const char* referencesWord;
  } cases[] = {
      {u"Collaboration", "Collaboration", nullptr},
      {u"ClassifierRole", "ClassifierRole", nullptr},
      {u"AssociationRole", "AssociationRole", nullptr},
      {u"Message", "Message", "Associations of Message"},
      {u"Interaction", "Interaction", nullptr},
      {u"Action", "Action", nullptr},
      {u"ActionSequence", "ActionSequence", nullptr},
      {u"StateMachine", "StateMachine", nullptr},
      {u"ActivityModel", "ActivityModel", nullptr},
      {u"StateVertex", "StateVertex", nullptr},
      {u"Transition", "Transition", "Associations of Transition"},
      {u"Guard", "Guard", nullptr},
      {u"Signal", "Signal", nullptr},
      {u"Exception", "Exception", nullptr},
      {u"Reception", "Reception", "Associations of Reception"},
      {u"Argument", "Argument", nullptr},
  };
  // One comment object serves all the rows. It has the interface of a model element, so the common
  // part can be written, but not the special interface that a row's writer asks for.
  auto comment = Element<IUMLComment>(CLSID_UMLComment, u"S.1", u"C");
  AddOwned(space_.Get(), comment.Get());
  const auto text = [](const char* word) {
    return "Error writing UML Object: " + std::string(word) + ".  File will not be usable.";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Clears the boxes of the previous row; otherwise its words would be compared with this row's.
    platform::win::ui::Recorder::Clear();
    ASSERT_TRUE(dovrett::WriteElement(c.metaclass, comment.Get(), 0));
    // The text stays in UTF-16 for ParseErrors and needs no wrapper here, because the single
    // element written is itself the document element.
    const std::u16string written = dovrett::TakeXml();
    EXPECT_EQ(dovrett_test::ParseErrors(written), "") << Utf8(written);
    const auto messages = Messages();
    EXPECT_FALSE(messages.empty());
    // The number of messages is left open since a writer may fail in several steps, but there must
    // be at least one, and each must carry a word of this row.
    for (const std::string& message : messages) {
      // The null test has to come first, as building a std::string from a null pointer is
      // undefined.
      EXPECT_TRUE(message == text(c.word) || (c.referencesWord && message == text(c.referencesWord))) << message;
    }
  }
}

TEST_F(XmiWriterTest, UnresolvableReferencesAreWrittenAsEmptyReferences) {
  NewModel();
  auto cls = Element<IUMLClass>(CLSID_UMLClass, u"S.1", u"C");
  // Two constraints, one dead and one pointing back at the class itself, show that a dead
  // reference does not stop the ones after it.
  Refer(cls.Get(), &IUMLModelElement::get_constraints, u"X.none");
  Refer(cls.Get(), &IUMLModelElement::get_constraints, u"S.1");
  // This namespace id is dead too, yet the expected text has the model G.1 in its place instead of
  // an empty reference.
  SetNamespaceRef(cls.Get(), u"X.nowhere");
  AddOwned(space_.Get(), cls.Get());
  dovrett::WriteElement(u"Comment", cls.Get(), 0);
  // The outer tag follows the metaclass passed in, Comment, while the reference to S.1 is tagged
  // Foundation.Core.Class after the object's real type. The two dead ids together lead to a single
  // message.
  EXPECT_EQ(Written(),
            "<Foundation.Auxiliary_Elements.Comment xmi.id = 'S.1'>\n"
            "  <Foundation.Core.ModelElement.name>C</Foundation.Core.ModelElement.name>\n"
            "  <Foundation.Core.ModelElement.visibility xmi.value = 'private'/>\n"
            "  <Foundation.Core.ModelElement.constraint>\n"
            "    <UNKNOWN.UML.TYPE.EMPTYREFERENCE xmi.idref = ''/> <!--  -->\n"
            "    <Foundation.Core.Class xmi.idref = 'S.1'/> <!-- C -->\n"
            "  </Foundation.Core.ModelElement.constraint>\n"
            "  <Foundation.Core.ModelElement.namespace>\n"
            "    <Model_Management.Model xmi.idref = 'G.1'/> <!-- Bank -->\n"
            "  </Foundation.Core.ModelElement.namespace>\n"
            "</Foundation.Auxiliary_Elements.Comment>\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Error writing UML Object: Associations of ModelElement.  File will not be usable."});
}

TEST_F(XmiWriterTest, ReferencesNameTheirTargetsType) {
  NewModel();
  // The rows cover the ways a reference can be labelled: a comment is shown by type and id instead
  // of its name, a partition falls back to the ModelElement tag, a send action gets an UNKNOWN tag
  // with its type, and a state vertex has a tag of its own. In "a--b<" the second hyphen becomes
  // &#45;, so the name cannot put "--" into the XML comment.
  struct Case {
    const com::CLSID* clsid;
    const char* line;
  } cases[] = {
      {&CLSID_UMLComment, "<Foundation.Auxiliary_Elements.Comment xmi.idref = 'G.7'/> <!-- Comment @ G.7 -->\n"},
      {&CLSID_UMLPartition, "<Foundation.Core.ModelElement xmi.idref = 'G.7'/> <!-- a-&#45;b&lt; -->\n"},
      {&CLSID_UMLSendAction, "<UNKNOWN.UML.TYPE.UMLSendAction xmi.idref = 'G.7'/> <!-- a-&#45;b&lt; -->\n"},
      {&CLSID_UMLStateVertex,
       "<Behavioral_Elements.State_Machines.StateVertex xmi.idref = 'G.7'/> <!-- a-&#45;b&lt; -->\n"},
  };
  for (const Case& c : cases) {
    // The shared IUMLModelElement interface is enough here, so one line can make a target of
    // whichever class the row names.
    auto target = Element<IUMLModelElement>(*c.clsid, u"G.7", u"a--b<");
    dovrett::WriteReference(target.Get(), 2);
    // The indent of 2 passed above comes out as two leading spaces, which the rows leave out.
    EXPECT_EQ(Written(), std::string("  ") + c.line);
  }
  // A null target is allowed and gives the same empty reference as an id that cannot be resolved.
  dovrett::WriteReference(nullptr, 0);
  EXPECT_EQ(Written(), "<UNKNOWN.UML.TYPE.EMPTYREFERENCE xmi.idref = ''/> <!--  -->\n");
}

// The span runs from the first "{" to the first "}", and the search then starts over. In
// "a{b{c}d}e" that removes "{b{c}" and leaves "ad}e", with no "{" left to go on with. In "a}b{c}"
// the first "}" comes before the first "{", so the text stays as it is, as does "{x", which has no
// end.
TEST(StripBraces, RemovesSpansUntilNoneIsLeft) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Order{S.12}", u"Order"}, {u"a{x}b{y}c", u"abc"}, {u"{A-B}{17}", u""},
      {u"a{b{c}d}e", u"ad}e"},    {u"a}b{c}", u"a}b{c}"}, {u"{x", u"{x"},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(dovrett::StripBraces(text), stripped) << Utf8(text);
  // No length limit: a span far past 32767 characters goes too.
  EXPECT_EQ(dovrett::StripBraces(std::u16string(40000, u'a') + u"{id}"), std::u16string(40000, u'a'));
}

}  // namespace

namespace {

// Sets the id and the name and nothing else, which is why the tool name and the style show up as
// empty elements in the expected texts below.
ComPtr<sarnec::_YelDiagram> Diagram(std::u16string_view id, std::u16string_view name) {
  auto diagram = dovrett::NewUml<sarnec::_YelDiagram>(com::CLSID_YelDiagram);
  dovrett::PutText(diagram.Get(), &sarnec::_YelModelElement::put_extId, id);
  dovrett::PutText(diagram.Get(), &sarnec::_YelDiagram::put_diagramName, name);
  return diagram;
}

// The extension block: an element without diagrams, two diagrams of one owner in their order, a
// diagram without presentations, and a presentation whose model cannot be resolved (message 122,
// no model element, the presentation still closed).
TEST_F(XmiWriterTest, ExtensionBlockOfElementsDiagramsAndPresentations) {
  NewModel();
  auto root = dovrett::NewUml<sarnec::_YelNamespace>(com::CLSID_YelNamespace);
  auto bare = dovrett::NewUml<sarnec::_YelModelElement>(com::CLSID_YelModelElement);
  dovrett::PutText(bare.Get(), &sarnec::_YelModelElement::put_extId, u"G.2");
  auto owner = dovrett::NewUml<sarnec::_YelModelElement>(com::CLSID_YelModelElement);
  dovrett::PutText(owner.Get(), &sarnec::_YelModelElement::put_extId, u"G.3");
  for (auto* element : {bare.Get(), owner.Get()}) {
    // The call takes the address of a pointer, so it gets a local copy; whatever it may write
    // there does not reach the ComPtr that owns the object. The diagrams and presentations below
    // are added in the same way.
    sarnec::_YelModelElement* added = element;
    dovrett::Check(root->AddOwnedElement(&added));
  }
  auto first = Diagram(u"S.1", u"a<b");
  auto second = Diagram(u"S.2", u"second");
  auto presentation = Element<IUMLPresentation>(CLSID_UMLPresentation, u"G.4");
  dovrett::Check(presentation->SetModelRef(com::Bstr(u"X.gone").Get()));
  IUMLPresentation* shown = presentation.Get();
  dovrett::Check(first->AddPresentation(&shown));
  for (auto* diagram : {first.Get(), second.Get()}) {
    sarnec::_YelDiagram* added = diagram;
    dovrett::Check(owner->AddOwnedDiagram(&added));
  }
  dovrett::OutputExtensions(root.Get(), u"Corvan.Orlavane.2", 2);
  // Containers appear when they have something to hold: G.2 has no yelOwnedDiagram and S.2 no
  // yelDiagramPresentation. Texts and the geometry and style of a presentation are written even
  // when empty. G.4 has no model element because X.gone cannot be resolved.
  EXPECT_EQ(Written(),
            "  <XMI.extensions xmi.extender = 'Corvan.Orlavane.2'>\n"
            "    <YelModelElement xmi.id = 'G.2'>\n"
            "    </YelModelElement>\n"
            "    <YelModelElement xmi.id = 'G.3'>\n"
            "      <yelOwnedDiagram>\n"
            "        <YelDiagram xmi.id = 'S.1'>\n"
            "          <yelDiagramName>a&lt;b</yelDiagramName>\n"
            "          <yelToolName></yelToolName>\n"
            "          <yelDiagramStyle></yelDiagramStyle>\n"
            "          <yelDiagramPresentation>\n"
            "            <Foundation.Auxiliary_Elements.Presentation xmi.id='G.4'>\n"
            "              <Foundation.Auxiliary_Elements.Presentation.geometry>\n"
            "                <Foundation.Data_Types.Geometry>\n"
            "                  <Foundation.Data_Types.Geometry.body>\n"
            "                  </Foundation.Data_Types.Geometry.body>\n"
            "                </Foundation.Data_Types.Geometry>\n"
            "              </Foundation.Auxiliary_Elements.Presentation.geometry>\n"
            "              <Foundation.Auxiliary_Elements.Presentation.style>\n"
            "                <Foundation.Data_Types.GraphicMarker>\n"
            "                  <Foundation.Data_Types.GraphicMarker.body>\n"
            "                  </Foundation.Data_Types.GraphicMarker.body>\n"
            "                </Foundation.Data_Types.GraphicMarker>\n"
            "              </Foundation.Auxiliary_Elements.Presentation.style>\n"
            "            </Foundation.Auxiliary_Elements.Presentation>\n"
            "          </yelDiagramPresentation>\n"
            "        </YelDiagram>\n"
            "        <YelDiagram xmi.id = 'S.2'>\n"
            "          <yelDiagramName>second</yelDiagramName>\n"
            "          <yelToolName></yelToolName>\n"
            "          <yelDiagramStyle></yelDiagramStyle>\n"
            "        </YelDiagram>\n"
            "      </yelOwnedDiagram>\n"
            "    </YelModelElement>\n"
            "  </XMI.extensions>\n");
  ASSERT_EQ(Messages().size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this checks a prefix. The
  // error text after the colon is left out of the comparison.
  EXPECT_EQ(Messages()[0].rfind("Exception in Extension Output (OutputPresentation) : ", 0), 0u) << Messages()[0];
  // No extension element: no block at all.
  dovrett::OutputExtensions(dovrett::NewUml<sarnec::_YelNamespace>(com::CLSID_YelNamespace).Get(), u"x", 2);
  // The block above was already taken by the earlier Written, so the empty text speaks for this
  // second call alone.
  EXPECT_EQ(Written(), "");
}

// A diagram that fails one read once armed; everything else is the real diagram's. The writer
// calls it through its interface only.
class FailingDiagram final : public dovrett_test::TestObject<sarnec::_YelDiagram> {
 public:
  // One value for each text the writer reads, in the order in which the expected lines show them
  // being written.
  enum class Read { Id, Name, Tool, Style };
  FailingDiagram(ComPtr<sarnec::_YelDiagram> real, Read failing)
      : TestObject({&_YelDiagram::iid}), real_(std::move(real)), failing_(failing) {}
  // Until this is called every read goes through to the real diagram, so a test can attach the
  // diagram to its owner before the failure begins.
  void Arm() { armed_ = true; }

  com::HRESULT get_diagramName(com::BSTR* value) override { return Fails(Read::Name, &_YelDiagram::get_diagramName, value); }
  com::HRESULT put_diagramName(com::BSTR value) override { return real_->put_diagramName(value); }
  com::HRESULT get_style(com::BSTR* value) override { return Fails(Read::Style, &_YelDiagram::get_style, value); }
  com::HRESULT put_style(com::BSTR value) override { return real_->put_style(value); }
  com::HRESULT get_toolName(com::BSTR* value) override { return Fails(Read::Tool, &_YelDiagram::get_toolName, value); }
  com::HRESULT put_toolName(com::BSTR value) override { return real_->put_toolName(value); }
  com::HRESULT AddPresentation(IUMLPresentation** presentation) override { return real_->AddPresentation(presentation); }
  com::HRESULT CountPresentations(com::LONG* count) override { return real_->CountPresentations(count); }
  com::HRESULT GetPresentation(com::VARIANT* index, IUMLPresentation** result) override {
    return real_->GetPresentation(index, result);
  }
  com::HRESULT RemovePresentation(com::VARIANT* index) override { return real_->RemovePresentation(index); }
  com::HRESULT GetModelPresentation(com::BSTR id, IUMLPresentation** result) override {
    return real_->GetModelPresentation(id, result);
  }
  com::HRESULT get_extId(com::BSTR* value) override { return Fails(Read::Id, &_YelDiagram::get_extId, value); }
  com::HRESULT put_extId(com::BSTR value) override { return real_->put_extId(value); }
  com::HRESULT get_documentation(com::BSTR* value) override { return real_->get_documentation(value); }
  com::HRESULT put_documentation(com::BSTR value) override { return real_->put_documentation(value); }
  com::HRESULT TypeUML(com::BSTR* value) override { return real_->TypeUML(value); }
  com::HRESULT IsUMLType(com::BSTR type, com::VARIANT_BOOL* result) override { return real_->IsUMLType(type, result); }
  com::HRESULT AddOwnedDiagram(_YelDiagram** diagram) override { return real_->AddOwnedDiagram(diagram); }
  com::HRESULT CountOwneddiagrams(com::LONG* count) override { return real_->CountOwneddiagrams(count); }
  com::HRESULT GetOwnedDiagram(com::VARIANT* index, _YelDiagram** result) override {
    return real_->GetOwnedDiagram(index, result);
  }

 private:
  using Getter = com::HRESULT (_YelDiagram::*)(com::BSTR*);
  // Passes the call on unless the object is armed and this is the chosen read. In that case it
  // returns E_FAIL without touching *value, so the caller gets no string to use or free.
  com::HRESULT Fails(Read read, Getter getter, com::BSTR* value) {
    return armed_ && read == failing_ ? com::E_FAIL : (real_.Get()->*getter)(value);
  }
  // Private, so that a test cannot put the object on the stack or delete it by hand; its life is
  // governed by its references.
  ~FailingDiagram() override = default;
  ComPtr<sarnec::_YelDiagram> real_;
  Read failing_;
  bool armed_ = false;
};

// A diagram whose id, name, tool name or style cannot be read: message 122 for the block, the
// diagram element (when its start tag was written) is closed, and the next diagram is written.
TEST_F(XmiWriterTest, DiagramWhoseTextsCannotBeReadIsClosed) {
  using Read = FailingDiagram::Read;
  // Each text is read just before its own element is written, so a failure leaves the lines of the
  // earlier texts in place. With Read::Tool, the start tag and the name are there and the end tag
  // follows at once. With Read::Id there is not even a start tag, hence no end tag and no lines.
  const std::pair<Read, const char*> cases[] = {
      {Read::Id, ""},
      {Read::Name, "      <YelDiagram xmi.id = 'S.1'>\n"
                   "      </YelDiagram>\n"},
      {Read::Tool, "      <YelDiagram xmi.id = 'S.1'>\n"
                   "        <yelDiagramName>first</yelDiagramName>\n"
                   "      </YelDiagram>\n"},
      {Read::Style, "      <YelDiagram xmi.id = 'S.1'>\n"
                    "        <yelDiagramName>first</yelDiagramName>\n"
                    "        <yelToolName></yelToolName>\n"
                    "      </YelDiagram>\n"},
  };
  for (const auto& [failing, lines] : cases) {
    SCOPED_TRACE(lines);
    platform::win::ui::Recorder::Clear();
    auto root = dovrett::NewUml<sarnec::_YelNamespace>(com::CLSID_YelNamespace);
    auto owner = dovrett::NewUml<sarnec::_YelModelElement>(com::CLSID_YelModelElement);
    dovrett::PutText(owner.Get(), &sarnec::_YelModelElement::put_extId, u"G.3");
    sarnec::_YelModelElement* element = owner.Get();
    dovrett::Check(root->AddOwnedElement(&element));
    // The raw pointer is kept because Arm is not part of the diagram interface; the ComPtr below
    // holds the reference that keeps the object alive while it is used.
    auto* failingDiagram = new FailingDiagram(Diagram(u"S.1", u"first"), failing);
    ComPtr<sarnec::_YelDiagram> first(failingDiagram);
    sarnec::_YelDiagram* added = first.Get();
    dovrett::Check(owner->AddOwnedDiagram(&added));
    auto second = Diagram(u"S.2", u"second");
    added = second.Get();
    dovrett::Check(owner->AddOwnedDiagram(&added));
    // Arming comes last, after both diagrams are attached, so that the failure can hit nothing but
    // the reads made by OutputExtensions.
    failingDiagram->Arm();
    dovrett::OutputExtensions(root.Get(), u"x", 0);
    // The second diagram is complete in all four cases, and the containers around it are closed,
    // so a failed diagram costs no more than its own remaining lines.
    EXPECT_EQ(Written(), std::string("<XMI.extensions xmi.extender = 'x'>\n"
                                     "  <YelModelElement xmi.id = 'G.3'>\n"
                                     "    <yelOwnedDiagram>\n") +
                             lines +
                             "      <YelDiagram xmi.id = 'S.2'>\n"
                             "        <yelDiagramName>second</yelDiagramName>\n"
                             "        <yelToolName></yelToolName>\n"
                             "        <yelDiagramStyle></yelDiagramStyle>\n"
                             "      </YelDiagram>\n"
                             "    </yelOwnedDiagram>\n"
                             "  </YelModelElement>\n"
                             "</XMI.extensions>\n");
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The prefix names OutputExtensions, where the unresolved presentation in the earlier test
    // gave OutputPresentation: a failed diagram text is reported one level further out.
    EXPECT_EQ(messages[0].rfind("Exception in Extension Output (OutputExtensions) : ", 0), 0u) << messages[0];
  }
}

}  // namespace
