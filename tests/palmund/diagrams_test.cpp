// The diagram step over extension diagrams built directly: the driver's walk and gates, and each
// creator with its views, geometry, style, notes and trace lines.
#include "pass2_support.hpp"

#include "diagrams/diagram_import.hpp"
#include "pass2/activity_models.hpp"
#include "pass2/state_machines.hpp"

#include <sarnec/interfaces.hpp>

#include <algorithm>

namespace palmund_test {
namespace {

using platform::com::S_OK;
using platform::com::Variant;

// Three structures stand side by side: the Rose model of the base fixture, a UML model as the
// first pass leaves it, and a namespace of extension elements that own the diagrams. A test links
// UML elements to Rose nodes, hangs diagrams on them with Diagram and Show, and calls Run once. It
// then checks the trace lines, Messages and the Rose side through fixture_ or DumpOf.
class DiagramTest : public RoseImportTest {
 protected:
  // The base SetUp has to come first, because the Rose fixture is used right below it.
  void SetUp() override {
    RoseImportTest::SetUp();
    ASSERT_EQ(platform::com::CreateByProgId(u"Sarnec.YelNamespace", extensions_), S_OK);
    // AddDiagrams receives only the model element, so the extension namespace and the Rose model
    // reach it through the shared state.
    palmund::State().gYelNamespace = extensions_;
    model_ = Make<lissow::IUMLModel>(u"UMLModel", u"m", u"Model");
    // Ties the model to the logical view, which is why a class diagram owned by the model is later
    // looked up as "Logical View::Main".
    Link(*model_, fixture_.logicalView().node());
    palmund::State().gRoseModel = ComPtr<platform::com::IDispatch>(fixture_.modelObject());
  }
  // The state outlives a single test, so its Rose references are dropped here before the base
  // fixture is taken down.
  void TearDown() override {
    palmund::State().gRoseModel.Reset();
    palmund::State().gRoseComponentRoot.Reset();
    extensions_.Reset();
    RoseImportTest::TearDown();
  }

  // A first-pass element of the class, owned by the namespace, shown by the Rose item.
  template <class T = lissow::IUMLModelElement>
  ComPtr<T> Element(lissow::IUMLNamespace& owner, std::u16string_view umlClass, std::u16string_view xid,
                    std::u16string_view name, const rose::Node* item = nullptr) {
    auto element = Make<T>(umlClass, xid, name);
    // Without an item the element stays unlinked, which is how the tests get elements that have no
    // Rose counterpart.
    if (item) Link(*element, *item);
    Append(*Owned(owner), element);
    return element;
  }
  lissow::IUMLNamespace& Top() { return *Face<lissow::IUMLNamespace>(model_).Get(); }

  // A diagram of the element's extension element (made on first use under the extension id).
  ComPtr<sarnec::_YelDiagram> Diagram(lissow::IUMLModelElement& element, std::u16string_view name,
                                      std::u16string_view style, std::u16string_view tool = u"Rational Rose 98") {
    Bstr extId;
    EXPECT_EQ(element.get_extensionId(extId.Out()), S_OK);
    if (extId.View().empty()) {
      Bstr xid;
      EXPECT_EQ(element.get_xid(xid.Out()), S_OK);
      // The id is derived from the xid and written back to the element, so "m" becomes "ext.m" and
      // later diagrams of the same element find the same extension. An element that never passes
      // through here keeps an empty extension id.
      extId = Bstr(u"ext." + std::u16string(xid.View()));
      EXPECT_EQ(element.put_extensionId(extId.Get()), S_OK);
    }
    ComPtr<sarnec::_YelModelElement> extension;
    Variant key(extId.View());
    // An unknown key still has to return S_OK and leaves the pointer null, so the pointer and not
    // the result decides whether an extension is created.
    EXPECT_EQ(extensions_->GetOwnedElement(&key, extension.Out()), S_OK);
    if (!extension) {
      EXPECT_EQ(platform::com::CreateByProgId(u"Sarnec.YelModelElement", extension), S_OK);
      EXPECT_EQ(extension->put_extId(extId.Get()), S_OK);
      sarnec::_YelModelElement* added = extension.Get();
      EXPECT_EQ(extensions_->AddOwnedElement(&added), S_OK);
    }
    ComPtr<sarnec::_YelDiagram> diagram;
    EXPECT_EQ(platform::com::CreateByProgId(u"Sarnec.YelDiagram", diagram), S_OK);
    EXPECT_EQ(diagram->put_extId(Bstr(u"d" + Str(std::to_string(++diagrams_))).Get()), S_OK);
    EXPECT_EQ(diagram->put_diagramName(Bstr(name).Get()), S_OK);
    EXPECT_EQ(diagram->put_toolName(Bstr(tool).Get()), S_OK);
    EXPECT_EQ(diagram->put_style(Bstr(style).Get()), S_OK);
    sarnec::_YelDiagram* added = diagram.Get();
    EXPECT_EQ(extension->AddOwnedDiagram(&added), S_OK);
    return diagram;
  }
  // A presentation of the model element with that id ("" for none).
  void Show(sarnec::_YelDiagram& diagram, std::u16string_view modelId, std::u16string_view geometry,
            std::u16string_view style) {
    auto presentation = Make<lissow::IUMLPresentation>(u"UMLPresentation", u"pr" + Str(std::to_string(++presentations_)));
    // An empty id leaves the model reference unset, which is not the same as a reference to an
    // unknown element.
    if (!modelId.empty()) {
      EXPECT_EQ(presentation->SetModelRef(Bstr(modelId).Get()), S_OK);
    }
    ComPtr<lissow::IUMLGeometry> body;
    EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLGeometry", body), S_OK);
    EXPECT_EQ(body->put_body(Bstr(geometry).Get()), S_OK);
    EXPECT_EQ(presentation->SetGeometry(body.Get()), S_OK);
    ComPtr<lissow::IUMLGraphicMarker> marker;
    EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLGraphicMarker", marker), S_OK);
    EXPECT_EQ(marker->put_body(Bstr(style).Get()), S_OK);
    EXPECT_EQ(presentation->SetStyle(marker.Get()), S_OK);
    lissow::IUMLPresentation* added = presentation.Get();
    EXPECT_EQ(diagram.AddPresentation(&added), S_OK);
  }
  // Runs the whole diagram step from the model downwards and returns what it traced, in order.
  // Errors are checked apart from this, through Messages.
  std::vector<std::string> Run() {
    return Lines(Traced([&] { palmund::AddDiagrams(Face<lissow::IUMLModelElement>(model_).Get()); }));
  }
  // The dump lines of the node and everything below it.
  std::string DumpOf(std::string_view heading) {
    const std::string dump = fixture_.dump();
    const std::size_t at = dump.find(heading);
    if (at == std::string::npos) return {};
    // Counts the blanks before the heading: with the preceding newline at 99 and the first other
    // character at 106, 106 - 99 - 1 gives 6. On the first line rfind returns npos, and the
    // unsigned wrap-around of npos + 1 to 0 still gives the right count.
    const std::size_t indent = dump.find_first_not_of(' ', dump.rfind('\n', at) + 1) - dump.rfind('\n', at) - 1;
    std::size_t end = dump.find('\n', at);
    while (end != std::string::npos && end + 1 < dump.size()) {
      // The blanks of the following line are next - end - 1. The first line indented no deeper
      // than the heading ends the block, so siblings and parents stay out.
      const std::size_t next = dump.find_first_not_of(' ', end + 1);
      if (next - end - 1 <= indent) break;
      end = dump.find('\n', end + 1);
    }
    // Starts at the heading's own indentation and includes the last newline: at 106, indent 6 and
    // end 250 give 151 characters from 100. This holds only if the heading is the first text on
    // its line.
    return dump.substr(at - indent, end - at + indent + 1);
  }

  static std::u16string Str(std::string_view text) { return platform::com::ToUtf16(text); }

  ComPtr<sarnec::_YelNamespace> extensions_;
  ComPtr<lissow::IUMLModel> model_;
  int diagrams_ = 0;
  // Presentation ids appear in trace lines, so an extra Show shifts the later ones. GoogleTest
  // builds a new fixture object for each test, so both counters restart from zero.
  int presentations_ = 0;
};

// The expected trace follows the order in which the diagrams were added, the model's own first and
// then those of nested elements.
TEST_F(DiagramTest, DriverKeepsTheSupportedToolAndDispatchesOnTheStyleInAnyCase) {
  Version(60);
  auto& model = *Face<lissow::IUMLModelElement>(model_);
  // The style is a known one, so this diagram is turned away for its tool alone.
  Diagram(model, u"Tools", u"ClassDiagram", u"Other Tool");
  Diagram(model, u"Main", u"ClassDiagram", u"RATIONAL rose 98");
  Diagram(model, u"Odd", u"Weird");
  // A state diagram adds no line to the expected trace, neither a start nor an unexpected type.
  Diagram(model, u"Life", u"StateDiagram");
  // Both tool and style are empty, and only the tool is reported, which shows that the tool is
  // checked before the style.
  Diagram(model, u"Nameless", u"", u"");
  // An element without extension id still has its owned elements walked.
  auto inner = Element(Top(), u"UMLPackage", u"p1", u"Inner", &fixture_.logicalView().category("Inner").node());
  Diagram(*Element(*Face<lissow::IUMLNamespace>(inner), u"UMLClass", u"c1", u"Deep"), u"Deep", u"classDIAGRAM");
  EXPECT_EQ(Run(), (std::vector<std::string>{
                       "Unhandled diagram tool type: Other Tool", "Start Processing Class Diagram: Main",
                       "Finish Processing Class Diagram: Main", "**** Unexpected diagram type: Weird",
                       "Unhandled diagram tool type: ", "Start Processing Class Diagram: Deep",
                       "Finish Processing Class Diagram: Deep"}));
  EXPECT_NE(fixture_.find("Logical View::Main"), nullptr);
  // The class owner is neither a category nor a use case: no diagram, its calls reported.
  EXPECT_EQ(fixture_.find("Logical View::Inner::Deep"), nullptr);
}


// Banking with Account, Customer and Ledger; Account-Customer and Account-Ledger associations.
class ClassDiagramTest : public DiagramTest {
 protected:
  // The Rose items are built first because the UML elements are linked to their nodes as they are
  // made.
  void SetUp() override {
    DiagramTest::SetUp();
    auto bank = fixture_.logicalView().category("Banking");
    auto account = bank.cls("Account"), customer = bank.cls("Customer"), ledger = bank.cls("Ledger");
    auto holds = fixture_.associate(account, customer).name("holds");
    auto books = fixture_.associate(account, ledger).name("books");
    // This diagram exists before the import, so one shown as "Main" must be filled and not added
    // again.
    bank.classDiagram("Main");
    auto retail = bank.category("Retail");
    auto browse = bank.useCase("Browse");
    banking_ = Element<lissow::IUMLPackage>(Top(), u"UMLPackage", u"pBank", u"Banking", &bank.node());
    auto& ns = *Face<lissow::IUMLNamespace>(banking_);
    Element(ns, u"UMLClass", u"cAccount", u"Account", &account.node());
    Element(ns, u"UMLClass", u"cCustomer", u"Customer", &customer.node());
    Element(ns, u"UMLClass", u"cLedger", u"Ledger", &ledger.node());
    // Has no Rose item, and neither does the association "none" below. They lead to the two
    // messages about objects that cannot be found.
    Element(ns, u"UMLClass", u"cLost", u"Lost");
    Element(ns, u"UMLAssociation", u"aHolds", u"holds", &holds.node());
    Element(ns, u"UMLAssociation", u"aBooks", u"books", &books.node());
    Element(ns, u"UMLAssociation", u"aNone", u"none");
    Element(ns, u"UMLPackage", u"pRetail", u"Retail", &retail.node());
    Element(ns, u"UMLUseCase", u"uBrowse", u"Browse", &browse.node());
    Element(ns, u"UMLComment", u"n1", u"Remember");
    Element(ns, u"UMLComment", u"n2", u"Left");
    Element(ns, u"UMLComment", u"n3", u"");
    Element(ns, u"UMLDependency", u"dep", u"");
  }
  ComPtr<lissow::IUMLPackage> banking_;
};

TEST_F(ClassDiagramTest, FillsTheDiagramFoundByNameAndKeepsOnlyTheAssociationsShown) {
  auto main = Diagram(*Face<lissow::IUMLModelElement>(banking_), u"Main", u"ClassDiagram");
  Show(*main, u"cAccount", u" 120, 340, 160, 90,", u"Font.Bold=1,FillColor.Red= 9,SuppressOperations=1,");
  // A second presentation of the same class is traced and otherwise ignored: Account keeps
  // position 120, 340 and the style of the first one.
  Show(*main, u"cAccount", u" 1, 1, 1, 1,", u"");
  Show(*main, u"cCustomer", u" 400, 340, 100, 60,", u"");
  // Puts both ends of "books" on the diagram. That association has no presentation of its own, so
  // it must be absent from the dump.
  Show(*main, u"cLedger", u" 400, 40, 100, 60,", u"");
  Show(*main, u"aHolds", u"", u"Association:Font.Italic=1,FillColor.Red= 1,");
  Show(*main, u"aNone", u"", u"Association:");
  Show(*main, u"pRetail", u" 10, 20, 30, 40,", u"Font.Bold=1,");
  Show(*main, u"uBrowse", u" 50, 60, 70, 80,", u"");
  Show(*main, u"cLost", u"", u"");
  Show(*main, u"n1", u" 600, 10, 80, 40,", u"Note:FillColor.Blue= 7,");
  // A label's x is halved while y, width and height stay: 301 becomes 150, and -301 in the next
  // test becomes -150, so the result is not rounded down to -151. The note above keeps its x of
  // 600.
  Show(*main, u"n2", u" 301, 10, 80, 40,", u"Label:Font.Size= 8,");
  // A note with neither text nor size must leave no view in the dump.
  Show(*main, u"n3", u" 0, 0, 0, 0,", u"Note:");
  Show(*main, u"dep", u"", u"");
  // The fourteenth presentation of this test, hence "pr14" in the trace below.
  Show(*main, u"", u"", u"");
  EXPECT_EQ(Run(), (std::vector<std::string>{"Start Processing Class Diagram: Main",
                                             "Did not add class--already in diagram: Account",
                                             "Class diagram presentation skipped -- no model element: pr14",
                                             "Finish Processing Class Diagram: Main"}));
  // The lost class is reported before the association "aNone", although it was shown after it.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Error: Unable to locate Rose object for class of type UMLClass",
                            "Exception in Diagram Import (ClassAssociations): Object variable or With block variable not set",
                            "Association found with no tool object: aNone"}));
  // The whole block is compared, so view order counts too. "holds" comes right after Customer, its
  // second end, and not after Ledger, where its presentation was added.
  EXPECT_EQ(DumpOf("ClassDiagram \"Main\""), R"(      ClassDiagram "Main"
        ClassView item=@"Logical View::Banking::Account" x=120 y=340 h=90 fillRed=9 bold=true suppressOperations=true
        ClassView item=@"Logical View::Banking::Customer" x=400 y=340 w=100 h=60
        ItemView item=@"Logical View::Banking::holds" fillRed=1 italic=true
          ItemView item=@"Logical View::Banking::holds::"
          ItemView item=@"Logical View::Banking::holds::"
        ClassView item=@"Logical View::Banking::Ledger" x=400 y=40 w=100 h=60
        ItemView item=@"Logical View::Banking::Retail" x=10 y=20 w=30 h=40
        ItemView item=@"Logical View::Banking::Browse" x=50 y=60 w=70 h=80
        NoteView x=600 y=10 w=80 h=40 fillBlue=7 text="Remember" noteType=2
        NoteView x=150 y=10 w=80 h=40 fontSize=8 text="Left" noteType=1
)");
}

TEST_F(ClassDiagramTest, AnAssociationClassIsStyledAsClassAndAsAssociationApart) {
  auto bank = rose::CategoryRef(*fixture_.find("Logical View::Banking"));
  auto cls = bank.cls("Terms");
  // Makes Terms the association class of "holds", so one UML element stands for both a class view
  // and an association view.
  rose::AssociationRef(*fixture_.find("Logical View::Banking::holds")).associationClass(cls);
  Element(*Face<lissow::IUMLNamespace>(banking_), u"UMLAssociationClass", u"acTerms", u"Terms", &cls.node());
  auto main = Diagram(*Face<lissow::IUMLModelElement>(banking_), u"Fresh", u"ClassDiagram");
  Show(*main, u"cAccount", u"", u"");
  Show(*main, u"cCustomer", u"", u"");
  Show(*main, u"acTerms", u" 200, 100, 80, 50,", u"Font.Underline=1,");
  // The same element again, told apart only by the "Association:" prefix. The bold style must land
  // on "holds", which has no presentation of its own here.
  Show(*main, u"acTerms", u"", u"Association:Font.Bold=1,");
  Show(*main, u"n2", u"-301, 10, 80, 40,", u"Label:");
  const auto trace = Run();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Association role of AssociationClass --skipped"), trace.end());
  // The streamed part is evaluated only when the expectation fails, so element 0 is not read from
  // an empty list.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const std::string fresh = DumpOf("ClassDiagram \"Fresh\"");
  // The newline in the searched text pins the end of the line, so a bold attribute leaking over
  // from the association style would fail the test.
  EXPECT_NE(fresh.find("ClassView item=@\"Logical View::Banking::Terms\" x=200 y=100 w=80 h=50 underline=true\n"),
            std::string::npos)
      << fresh;
  EXPECT_NE(fresh.find("ItemView item=@\"Logical View::Banking::holds\" bold=true\n"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("NoteView x=-150 "), std::string::npos) << fresh;
}

}  // namespace
}  // namespace palmund_test
