// Collaborations into Rose scenario diagrams: objects for classifier roles, then the scenario
// step's object views, links and numbered messages.
#include "import_support.hpp"

#include "rose_import/controller/load_data.hpp"
#include "rose_import/pass2/relationship_steps.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/import_state.hpp"

namespace palmund_test {
namespace {

using platform::com::Bstr;
using platform::com::S_OK;

// Writes an element that carries only an id, such as <T xmi.id='r1'></T>. Names, types and
// references are left out because the second pass takes them from the first-pass objects with the
// same ids, so an id here has to match one given to a Uml builder.
std::string Element(const std::string& tag, const std::string& id, const std::string& children = {}) {
  return "<" + tag + " xmi.id='" + id + "'>" + children + "</" + tag + ">";
}
std::string Container(const std::string& tag, const std::string& children) {
  return "<" + tag + ">" + children + "</" + tag + ">";
}

ComPtr<IUMLModelElement> Role(IUMLModelElement* collaboration, const char* id, const char* name) {
  return Uml::Owned(collaboration, "UMLClassifierRole", id, name);
}

ComPtr<IUMLModelElement> Message(IUMLModelElement* interaction, const char* id, const char* name, const char* sender,
                                 const char* receiver) {
  const ComPtr<IUMLModelElement> message = Uml::Make("UMLMessage", id, name);
  const ComPtr<lissow::IUMLMessage> sent = Uml::As<lissow::IUMLMessage>(message);
  // An empty sender or receiver leaves that reference unset, which is how a case describes a
  // damaged message. Otherwise the text is the id of a classifier role, not its name.
  if (*sender) {
    EXPECT_EQ(sent->SetSenderRef(Bstr(platform::com::ToUtf16(sender)).Get()), S_OK);
  }
  if (*receiver) {
    EXPECT_EQ(sent->SetReceiverRef(Bstr(platform::com::ToUtf16(receiver)).Get()), S_OK);
  }
  ComPtr<lissow::IUMLObjectCollection> messages;
  EXPECT_EQ(Uml::As<lissow::IUMLInteraction>(ComPtr<IUMLModelElement>(interaction))->get_messages(messages.Out()), S_OK);
  EXPECT_EQ(messages->Add(message.Get()), S_OK);
  return message;
}

ComPtr<IUMLModelElement> Interaction(IUMLModelElement* collaboration, const char* id) {
  // The id doubles as the name, since no case looks at an interaction's name.
  const ComPtr<IUMLModelElement> interaction = Uml::Make("UMLInteraction", id, id);
  ComPtr<lissow::IUMLObjectCollection> interactions;
  EXPECT_EQ(Uml::As<lissow::IUMLCollaboration>(ComPtr<IUMLModelElement>(collaboration))->get_interactions(interactions.Out()),
            S_OK);
  EXPECT_EQ(interactions->Add(interaction.Get()), S_OK);
  return interaction;
}

// Adds the way from a document to a dump. A case calls StartSecondPass, builds its objects under
// Model(), then calls Run with a document that names their ids, and last reads Boxes and Dump.
class ScenariosTest : public ImportTest {
 protected:
  // Parses the content, runs the three steps and returns what they traced. Model() is null until
  // StartSecondPass has been called, so that has to come first.
  std::string Run(const std::string& content) {
    const ComPtr<vendle::IXMLDOMDocument> document = Load("<XMI><XMI.content>" + content + "</XMI.content></XMI>");
    if (!document) return {};
    const ComPtr<vendle::IXMLDOMElement> root = palmund::dom::DocumentElement(*document);
    // Child 0 is XMI.content because the text above puts nothing, not even white space, between
    // the two opening tags.
    const ComPtr<vendle::IXMLDOMElement> contentElement =
        palmund::dom::AsElement(*palmund::dom::Item(*palmund::dom::ChildNodes(*root), 0));
    ComPtr<lissow::IUMLNamespace> ns;
    EXPECT_EQ(ComPtr<IUMLModelElement>(Model()).As(ns), S_OK);
    return Traced([&] {
      // The order matters: the first step creates the Rose objects for classes and roles, and the
      // links and messages added afterwards refer to them. Only this step is handed the document;
      // the other two are given the namespace.
      palmund::ProcessData(palmund::State(), *contentElement);
      palmund::AddAssociations(ns.Get());
      palmund::AddScenarios(ns.Get());
    });
  }
  std::string Dump() const {
    const std::string dump = rose_->dump();
    // Drops the first line of the dump so that the expected text starts at the model. If there
    // were no newline, npos + 1 wraps to 0 and the whole text is kept.
    return dump.substr(dump.find('\n') + 1);
  }
};

// Sends one collaboration through every step and compares the complete dump, so an extra or
// misplaced item fails as surely as a missing one. Each role carries a different trait, and the
// dump shows each trait on its own object.
TEST_F(ScenariosTest, ACollaborationDiagramWithObjectsLinksAndNumberedMessages) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  Uml::Owned(model, "UMLClass", "cb", "Till");
  const auto checkout = Uml::Owned(model, "UMLCollaboration", "co", "Checkout");
  // Selects the diagram kind, seen as type = 2 in the dump. Without the tag the type is 1, as the
  // use case test further down shows.
  Uml::Tag(checkout.Get(), "DiagramType", "CollaborationDiagram");
  const auto clerk = Role(checkout.Get(), "r1", "clerk");
  // The role's base is given by class id, and the dump resolves it to the path of Till. The two
  // other roles have no base and get no class line.
  ASSERT_EQ(Uml::As<lissow::IUMLClassifierRole>(clerk)->SetBaseRef(Bstr(u"cb").Get()), S_OK);
  Uml::Multiplicity(clerk.Get(), 1, 1);
  const auto tills = Role(checkout.Get(), "r2", "tills");
  // An upper bound of -1 comes out as multiple = true, while the 1 to 1 of clerk adds no line.
  Uml::Multiplicity(tills.Get(), 0, -1);
  const auto single = Role(checkout.Get(), "r3", "single");
  Uml::Tag(single.Get(), "persistence", "static");
  const auto talks = Uml::Owned(checkout.Get(), "UMLAssociationRole", "ar", "talks");
  // These ends are built by hand because Uml::End makes a plain association end and looks for its
  // owner's IUMLAssociation interface, whereas this owner is reached as an association role. Their
  // order decides the link: r1 becomes first and r2 becomes second.
  for (const auto& [id, type] : {std::pair{"ar.1", "r1"}, {"ar.2", "r2"}}) {
    const auto end = Uml::Make("UMLAssociationEndRole", id);
    ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(end)->SetType2Ref(Bstr(platform::com::ToUtf16(type)).Get()), S_OK);
    ComPtr<lissow::IUMLObjectCollection> connections;
    ASSERT_EQ(Uml::As<lissow::IUMLAssociationRole>(talks)->get_connections(connections.Out()), S_OK);
    ASSERT_EQ(connections->Add(end.Get()), S_OK);
  }
  const auto first = Interaction(checkout.Get(), "i1");
  const auto pay = Message(first.Get(), "m1", "pay", "r1", "r2");
  // This stereotype appears as synchronization = 4 on pay. The call stereotype on close, further
  // down, adds no such line, and neither does print, which has no stereotype.
  Uml::Stereotype(model, pay.Get(), "Asynchronous");
  Message(first.Get(), "m2", "print", "r2", "r3");
  const auto second = Interaction(checkout.Get(), "i2");
  const auto call = Message(second.Get(), "m3", "close", "r2", "r1");
  Uml::Stereotype(model, call.Get(), "call");
  const std::string roles = Element("Behavioral_Elements.Collaborations.ClassifierRole", "r1") +
                            Element("Behavioral_Elements.Collaborations.ClassifierRole", "r2") +
                            Element("Behavioral_Elements.Collaborations.ClassifierRole", "r3") +
                            Element("Behavioral_Elements.Collaborations.AssociationRole", "ar");
  // The document names m1 and m2 inside i1, but neither i2 nor m3. The message close is still
  // expected with sequence 3, because the scenario step works from the first-pass objects and not
  // from the document.
  const std::string messages = Element("Behavioral_Elements.Collaborations.Message", "m1") +
                               Element("Behavioral_Elements.Collaborations.Message", "m2");
  const std::string interaction =
      Element("Behavioral_Elements.Collaborations.Interaction", "i1",
              Container("Behavioral_Elements.Collaborations.Interaction.message", messages));
  const std::string collaboration =
      Element("Behavioral_Elements.Collaborations.Collaboration", "co",
              Container("Foundation.Core.Namespace.ownedElement", roles) +
                  Container("Behavioral_Elements.Collaborations.Collaboration.interaction", interaction));
  const std::string trace = Run(Element(
      "Model_Management.Model", "model",
      Container("Foundation.Core.Namespace.ownedElement", Element("Foundation.Core.Class", "cb") + collaboration)));
  // Nothing traced and no box shown means that every part of the collaboration was taken over
  // without a warning.
  EXPECT_EQ(trace, "");
  EXPECT_EQ(Boxes(), "");
  // One link for the association role, from the scenario step; messages numbered across interactions.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Class \"Till\"\n"
            "      access = PrivateAccess\n"
            "    ScenarioDiagram \"Checkout\"\n"
            "      type = 2\n"
            "      Object \"clerk\"\n"
            "        class = @\"Logical View::Till\"\n"
            "      Object \"tills\"\n"
            "        multiple = true\n"
            "      Object \"single\"\n"
            "        persistence = 1\n"
            "      ItemView item=@\"Logical View::Checkout::clerk\"\n"
            "      ItemView item=@\"Logical View::Checkout::tills\"\n"
            "      ItemView item=@\"Logical View::Checkout::single\"\n"
            "      Link \"talks\"\n"
            "        first = @\"Logical View::Checkout::clerk\"\n"
            "        second = @\"Logical View::Checkout::tills\"\n"
            "      Message \"pay\"\n"
            "        sender = @\"Logical View::Checkout::clerk\"\n"
            "        receiver = @\"Logical View::Checkout::tills\"\n"
            "        sequence = 1\n"
            "        synchronization = 4\n"
            "      Message \"print\"\n"
            "        sender = @\"Logical View::Checkout::tills\"\n"
            "        receiver = @\"Logical View::Checkout::single\"\n"
            "        sequence = 2\n"
            "      Message \"close\"\n"
            "        sender = @\"Logical View::Checkout::tills\"\n"
            "        receiver = @\"Logical View::Checkout::clerk\"\n"
            "        sequence = 3\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n");
}

// A message that names no sender or no receiver (a damaged document) is left out with a warning
// that names it; the messages after it keep their numbers.
TEST_F(ScenariosTest, AMessageWithoutAnEndIsLeftOutAndNamed) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  const auto talk = Uml::Owned(model, "UMLCollaboration", "co", "Talk");
  Uml::Tag(talk.Get(), "DiagramType", "SequenceDiagram");
  Role(talk.Get(), "r1", "a");
  Role(talk.Get(), "r2", "b");
  const auto interaction = Interaction(talk.Get(), "i1");
  // The two damaged messages come first on purpose. They still use up numbers 1 and 2, so kept is
  // expected with sequence 3 and not 1.
  Message(interaction.Get(), "m1", "unsent", "", "r2");
  Message(interaction.Get(), "m2", "unheard", "r1", "");
  Message(interaction.Get(), "m3", "kept", "r2", "r1");
  const std::string roles = Element("Behavioral_Elements.Collaborations.ClassifierRole", "r1") +
                            Element("Behavioral_Elements.Collaborations.ClassifierRole", "r2");
  const std::string collaboration =
      Element("Behavioral_Elements.Collaborations.Collaboration", "co",
              Container("Foundation.Core.Namespace.ownedElement", roles));
  Run(Element("Model_Management.Model", "model", Container("Foundation.Core.Namespace.ownedElement", collaboration)));
  // One warning per dropped message, in message order, each naming the missing end and the
  // collaboration.
  EXPECT_EQ(Boxes(),
            "Warning: Loss of information.  The message \"unsent\" of \"Talk\" names no sender and is not imported.\n"
            "Warning: Loss of information.  The message \"unheard\" of \"Talk\" names no receiver and is not imported.\n");
  const std::string dump = Dump();
  EXPECT_EQ(dump.find("Message \"unsent\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Message \"unheard\""), std::string::npos) << dump;
  // Searching for the block as one string ties sender, receiver and number to this message. The
  // sender is b because m3 goes from r2 to r1.
  EXPECT_NE(dump.find("      Message \"kept\"\n"
                      "        sender = @\"Logical View::Talk::b\"\n"
                      "        receiver = @\"Logical View::Talk::a\"\n"
                      "        sequence = 3\n"),
            std::string::npos)
      << dump;
}

// Object views come from two places with different version limits, so the count depends on the
// version. At 45 only the role builder adds one, at 55 both do, which makes two, and at 60 only
// the scenario step does. The rows 45 and 60 sit exactly on the limits.
TEST_F(ScenariosTest, AUseCaseCollaborationAndTheObjectViewGates) {
  const struct {
    std::int16_t version;
    std::size_t views;  // 419 from the role builder below 60, from the scenario step above 45
  } cases[] = {{45, 1}, {55, 2}, {60, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Gives each version a fresh fixture and import state, so views from one row cannot be counted
    // in the next. The calls stay paired: the first TearDown answers the framework's own SetUp,
    // and the framework's TearDown answers the last SetUp here.
    TearDown();
    SetUp();
    StartSecondPass(c.version);
    const auto withdraw = Uml::Owned(Model(), "UMLUseCase", "uc", "Withdraw");
    // The collaboration belongs to the use case rather than to the model, and the document names
    // only the use case. The diagram and its object are still expected, nested below it.
    const auto flow = Uml::Owned(withdraw.Get(), "UMLCollaboration", "co", "Flow");
    Role(flow.Get(), "r1", "teller");
    Interaction(flow.Get(), "i1");
    EXPECT_EQ(Run(Element("Model_Management.Model", "model",
                          Container("Foundation.Core.Namespace.ownedElement",
                                    Element("Behavioral_Elements.Use_Cases.UseCase", "uc")))),
              "");
    EXPECT_EQ(Boxes(), "");
    const std::string dump = Dump();
    // A sequence diagram (type 1, the default) under the Rose use case.
    EXPECT_NE(dump.find("    UseCase \"Withdraw\"\n      ScenarioDiagram \"Flow\"\n        Object \"teller\""),
              std::string::npos)
        << dump;
    std::size_t views = 0;
    // Counts the views by searching again one character past each hit. The word stands once on
    // each view's line, so hits equal views.
    for (std::size_t at = dump.find("ItemView"); at != std::string::npos; at = dump.find("ItemView", at + 1)) ++views;
    EXPECT_EQ(views, c.views) << dump;
  }
}

}  // namespace
}  // namespace palmund_test
