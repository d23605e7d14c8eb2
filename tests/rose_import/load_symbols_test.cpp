// The first-pass driver over documents loaded by the DOM server: result codes, header trace
// lines, the partial model, and the state each run sets up.
#include "dump.hpp"
#include "support.hpp"

#include "rose_import/pass1/load_symbols.hpp"

#include <platform/com/bstr.hpp>

namespace palmund_test {
namespace {

using platform::com::Bstr;
using platform::com::S_OK;

using LoadSymbolsTest = Pass1Test;

const std::vector<std::u16string> kExtenders = {u"Corvan.Orlavane.1", u"Corvan.Orlavane.2"};

std::string Document(const std::string& body) { return "<XMI xmi.version='1.0'>" + body + "</XMI>"; }

const std::string kModel = "<XMI.content><Model_Management.Model xmi.id='m1'/></XMI.content>";
// The model has an id but no name, so the opening line shows m1 while the closing line ends right
// after its colon.
const std::string kModelLines = "Pass 1 Processing Model: m1\nCompleted Pass 1 Processing Model: \n";
const std::string kModelDump = "UMLModel m1 '' []\n";
// The dump when no model element has been read: a model object exists all the same, with an empty
// id. A refused run is therefore told apart from a successful one by the missing m1.
const std::string kUnreadModel = "UMLModel  '' []\n";

// Runs the whole driver once per row and checks the trace, the result code, the model left behind
// and that no box was shown. The rows tie 0 to success, -100 to content that yields no model, -102
// to a refused documentation tag, -103 to a metamodel name other than UML and -104 to a refused
// version. Sections are handled in document order, so content placed before a refused header still
// leaves its trace lines and its model, and a later empty content turns the result into -100
// although m1 was read.
TEST_F(LoadSymbolsTest, CodesAndHeaderTraceLines) {
  const struct {
    const char* name;
    std::string body;
    std::int16_t code;
    // The trace also shows where a run stopped. MOF ends after the name line, version 1.3 ends
    // after the version line with no href line, and the documentation row stops at XMI.comment, so
    // the XMI.owner behind it leaves no line.
    std::string trace;
    // Rows whose model was read leave this out; the others name kUnreadModel.
    std::string dump = kModelDump;
  } cases[] = {
      {"no content", "<XMI.header/>", -100, "", kUnreadModel},
      {"content without elements", "<XMI.content>\n  <!-- none -->\n</XMI.content>", -100, "", kUnreadModel},
      {"a later empty content", kModel + "<XMI.content/>", -100, kModelLines},
      {"header without documentation or metamodel", "<XMI.header><other/></XMI.header>" + kModel, 0, kModelLines},
      {"UML 1.1 in any case",
       "<XMI.header><XMI.metamodel xmi.name='uMl' xmi.version='1.1' href='UML.xml'><x/>t<y/></XMI.metamodel>"
       "</XMI.header>" + kModel,
       0,
       "Metamodel Name: uMl\nMetamodel Version: 1.1\nMetamodel href: UML.xml\n"
       "XMI.metamodel element present: x\nXMI.metamodel element present: y\n" + kModelLines},
      {"MOF", "<XMI.header><XMI.metamodel xmi.name='MOF' xmi.version='1.1'/></XMI.header>" + kModel, -103,
       "Metamodel Name: MOF\n", kUnreadModel},
      {"no metamodel name", "<XMI.header><XMI.metamodel/></XMI.header>" + kModel, -103, "Metamodel Name: \n",
       kUnreadModel},
      {"version 1.3", "<XMI.header><XMI.metamodel xmi.name='UML' xmi.version='1.3'/></XMI.header>" + kModel, -104,
       "Metamodel Name: UML\nMetamodel Version: 1.3\n", kUnreadModel},
      {"a comment in the documentation",
       "<XMI.header><XMI.documentation>\n  Made by hand \n<XMI.exporter>\n Exporter 1.0\n</XMI.exporter>"
       "<XMI.exporterVersion/><XMI.comment/><XMI.owner/></XMI.documentation>"
       "<XMI.metamodel xmi.name='UML' xmi.version='1.1'/></XMI.header>" + kModel,
       -102,
       "XMI.Documentation: Made by hand\nXMI.exporter present\nExporter information: Exporter 1.0\n"
       "XMI.exporterVersion present\n", kUnreadModel},
      {"all eight documentation tags",
       "<XMI.header><XMI.documentation><XMI.owner/><XMI.contact/><XMI.longDescription/>"
       "<XMI.shortDescription/><XMI.exporter/><XMI.exporterVersion/><XMI.exporterID/><XMI.notice/>"
       "</XMI.documentation></XMI.header>" + kModel,
       0,
       "XMI.owner present\nXMI.contact present\nXMI.longDescription present\nXMI.shortDescription present\n"
       "XMI.exporter present\nXMI.exporterVersion present\nXMI.exporterID present\nXMI.notice present\n" +
           kModelLines},
      {"content before a refused header",
       kModel + "<XMI.header><XMI.metamodel xmi.name='UML' xmi.version='1.3'/></XMI.header>", -104,
       kModelLines + "Metamodel Name: UML\nMetamodel Version: 1.3\n"},
      {"content before a refused documentation",
       kModel + "<XMI.header><XMI.documentation><XMI.comment/></XMI.documentation></XMI.header>", -102, kModelLines},
      {"wrong-case tags are passed over", "<xmi.content><Model_Management.Model/></xmi.content>", -100, "",
       kUnreadModel},
  };
  // All rows share one import state with no set-up between them, so each run has to start from a
  // fresh model. The MOF row shows it: it expects an empty id straight after a row that read m1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<vendle::IXMLDOMDocument> document = Load(Document(c.body));
    ASSERT_TRUE(document);
    // Starts at a value that no row expects, so a code that was never assigned cannot pass.
    std::int16_t code = 1;
    // Traced returns the trace text, so the result code comes out through the captured variable
    // and can be checked only after this statement.
    EXPECT_EQ(
        Traced([&] { code = palmund::pass1::LoadSymbols(palmund::State(), *document, kExtenders, u"Logical View"); }),
        c.trace);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(DumpFirstPass(), c.dump);
    EXPECT_TRUE(BoxTexts().empty());
  }
}

// Runs the driver twice on one document. Between the runs the counter is moved to 9, and the
// second run gets no extenders, so values left over from the first run would show.
TEST_F(LoadSymbolsTest, EachRunSetsUpTheFirstPassState) {
  palmund::ImportState& state = palmund::State();
  ComPtr<vendle::IXMLDOMDocument> document = Load(Document(kModel));
  ASSERT_EQ(palmund::pass1::LoadSymbols(palmund::State(), *document, kExtenders, u"Logical View"), 0);
  EXPECT_EQ(state.extenders, kExtenders);
  EXPECT_EQ(state.openDelim, u"{");
  EXPECT_EQ(state.closeDelim, u"}");
  EXPECT_EQ(state.idCounter, 1);
  ASSERT_TRUE(state.umlNamespace);
  ASSERT_TRUE(state.umlModel);
  // Holding this reference keeps the first model alive, so the second one cannot be given the same
  // address and the comparison at the end means what it says.
  const ComPtr<lissow::IUMLModel> firstModel = state.umlModel;

  state.idCounter = 9;
  ASSERT_EQ(palmund::pass1::LoadSymbols(palmund::State(), *document, {}, u"Logical View"), 0);
  EXPECT_EQ(state.idCounter, 1);
  EXPECT_TRUE(state.extenders.empty());
  EXPECT_FALSE(state.umlModel == firstModel);
}

// A class and an operation stand directly in the content with no model around them. The run
// returns -100 but still leaves a model, the dummy one. The operation is reported first, as an
// element that cannot be owned there, and then the content as a whole; the class draws no box of
// its own.
TEST_F(LoadSymbolsTest, PartialModelGoesIntoTheDummyModel) {
  ComPtr<vendle::IXMLDOMDocument> document = Load(Document(
      "<XMI.content><Foundation.Core.Class xmi.id='c1'/><Foundation.Core.Operation xmi.id='o1'/></XMI.content>"));
  EXPECT_EQ(palmund::pass1::LoadSymbols(palmund::State(), *document, kExtenders, u"Logical View"), -100);
  ASSERT_TRUE(palmund::State().umlModel);
  Bstr xid, name;
  ASSERT_EQ(palmund::State().umlModel->get_xid(xid.Out()), S_OK);
  ASSERT_EQ(palmund::State().umlModel->get_name(name.Out()), S_OK);
  EXPECT_EQ(xid.View(), u"X.DummyModel");
  EXPECT_EQ(name.View(), u"Dummy");
  const std::vector<std::u16string> boxes = BoxTexts();
  // Has to be an ASSERT, since the lines below index both boxes. They compare only the beginnings
  // because a box's text goes on after the message.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].starts_with(u"Error: Unhandled <ownedElement> element: Foundation.Core.Operation"))
      << platform::com::ToUtf8(boxes[0]);
  EXPECT_TRUE(boxes[1].starts_with(u"Unhandled partial model element: <XMI.content>")) << platform::com::ToUtf8(boxes[1]);
}

// Covers three outcomes. In link, the white space and the other element are passed over although
// the latter has an xmi.idref, and the first of two references wins, giving id.7. An element with
// no reference child gives "0", and a reference without the attribute gives an empty string.
TEST_F(LoadSymbolsTest, ReferenceIdOfTheFirstReferenceChild) {
  ComPtr<vendle::IXMLDOMDocument> document = Load(
      "<r><link>\n <other xmi.idref='no'/><XMI.reference xmi.idref='id.7'/><XMI.reference xmi.idref='id.8'/></link>"
      "<empty/><bare><XMI.reference/></bare></r>");
  ComPtr<vendle::IXMLDOMElement> root;
  ASSERT_EQ(document->get_documentElement(root.Out()), S_OK);
  ComPtr<vendle::IXMLDOMNodeList> children;
  ASSERT_EQ(root->get_childNodes(children.Out()), S_OK);
  const std::u16string expected[] = {u"id.7", u"0", u""};
  // The document has no white space between the root's children, so node 0, 1 and 2 line up with
  // the expected entries.
  for (platform::com::LONG index = 0; index < 3; ++index) {
    ComPtr<vendle::IXMLDOMNode> node;
    ASSERT_EQ(children->item(index, node.Out()), S_OK);
    ComPtr<vendle::IXMLDOMElement> element = node.As<vendle::IXMLDOMElement>();
    ASSERT_TRUE(element);
    EXPECT_EQ(palmund::pass1::XMI_Reference(*element), expected[index]);
  }
}

}  // namespace
}  // namespace palmund_test
