// The diagram step over extension diagrams built directly: the driver's walk and gates, and each
// creator with its views, geometry, style, notes and trace lines.
#include "pass2_support.hpp"

#include "rose_import/diagrams/diagram_import.hpp"
#include "rose_import/pass2/activity_models.hpp"
#include "rose_import/pass2/state_machines.hpp"

#include <sarnec/interfaces.hpp>

#include <algorithm>
#include <tuple>

namespace palmund_test {
namespace {

using platform::com::S_OK;
using platform::com::Variant;

// Base fixture that builds the three inputs of the diagram step side by side: the Rose tree in
// fixture_, the UML model in model_ and the extension namespace in extensions_. Link ties a UML
// element to its Rose node, and the extension id ties it to the extension element holding its
// diagrams. Tests fill all three with Element, Diagram and Show, call Run once, then compare the
// trace, Messages() and the Rose dump.
class DiagramTest : public RoseImportTest {
 protected:
  // The importer reads its input from the shared State(), so the namespace and the Rose model are
  // put there as well as in the fixture. The model is linked to the logical view, which is why a
  // class diagram owned by the model ends up directly under "Logical View".
  void SetUp() override {
    RoseImportTest::SetUp();
    ASSERT_EQ(platform::com::CreateByProgId(u"Sarnec.YelNamespace", extensions_), S_OK);
    palmund::State().yelNamespace = extensions_;
    model_ = Make<lissow::IUMLModel>(u"UMLModel", u"m", u"Model");
    Link(*model_, fixture_.logicalView().node());
    palmund::State().roseModel = ComPtr<platform::com::IDispatch>(fixture_.modelObject());
  }
  // State() outlives the single test, so its references to fixture objects are dropped before the
  // base class tears down. The component root is set by the module diagram test alone; resetting
  // it here keeps it from reaching the next test.
  void TearDown() override {
    palmund::State().roseModel.Reset();
    palmund::State().roseComponentRoot.Reset();
    extensions_.Reset();
    RoseImportTest::TearDown();
  }

  // A first-pass element of the class, owned by the namespace, shown by the Rose item.
  template <class T = lissow::IUMLModelElement>
  ComPtr<T> Element(lissow::IUMLNamespace& owner, std::u16string_view umlClass, std::u16string_view xid,
                    std::u16string_view name, const rose::Node* item = nullptr) {
    auto element = Make<T>(umlClass, xid, name);
    // Leaving out the item gives an element with no Rose counterpart. Tests use this on purpose to
    // reach the "Unable to locate Rose object" and "no tool object" branches.
    if (item) Link(*element, *item);
    Append(*Owned(owner), element);
    return element;
  }
  // The reference stays usable because model_ holds the model for the whole test.
  lissow::IUMLNamespace& Top() { return *Face<lissow::IUMLNamespace>(model_).Get(); }

  // A diagram of the element's extension element (made on first use under the extension id).
  ComPtr<sarnec::_YelDiagram> Diagram(lissow::IUMLModelElement& element, std::u16string_view name,
                                      std::u16string_view style, std::u16string_view tool = u"Rational Rose 98") {
    // The id is derived from the xid only if the element has none yet, so the model with xid "m"
    // gets "ext.m" and keeps it for later diagrams. Elements that are never passed here stay
    // without an extension id, a case the driver test relies on.
    Bstr extId;
    EXPECT_EQ(element.get_extensionId(extId.Out()), S_OK);
    if (extId.View().empty()) {
      Bstr xid;
      EXPECT_EQ(element.get_xid(xid.Out()), S_OK);
      extId = Bstr(u"ext." + std::u16string(xid.View()));
      EXPECT_EQ(element.put_extensionId(extId.Get()), S_OK);
    }
    ComPtr<sarnec::_YelModelElement> extension;
    Variant key(extId.View());
    // A missing key is expected to return S_OK with a null pointer, so the pointer and not the
    // result decides whether to create the extension element. In the driver test the first diagram
    // of the model creates "ext.m" and the next four are added to that same element.
    EXPECT_EQ(extensions_->GetOwnedElement(&key, extension.Out()), S_OK);
    if (!extension) {
      EXPECT_EQ(platform::com::CreateByProgId(u"Sarnec.YelModelElement", extension), S_OK);
      EXPECT_EQ(extension->put_extId(extId.Get()), S_OK);
      // The call takes the address of an interface pointer, so it gets a raw local copy and the
      // ComPtr keeps its own reference untouched.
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
    // Ids run pr1, pr2 and so on over all Show calls of a test, not per diagram. Expected trace
    // lines quote them: "pr14" in the class diagram test is its fourteenth Show. Inserting a call
    // earlier in a test shifts these numbers.
    auto presentation = Make<lissow::IUMLPresentation>(u"UMLPresentation", u"pr" + Str(std::to_string(++presentations_)));
    // With an empty id no model reference is set at all, which is how the "no model element"
    // branch and the free notes of state diagrams are reached. An id that is given is stored as
    // text and not checked here against the model.
    if (!modelId.empty()) {
      EXPECT_EQ(presentation->SetModelRef(Bstr(modelId).Get()), S_OK);
    }
    // Geometry and style objects are attached even when their text is empty, so the importer meets
    // an empty body rather than a missing object.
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
  // Walks from the model down and returns the trace lines of that walk only. User messages are
  // collected separately, so tests read Messages() after this call.
  std::vector<std::string> Run() {
    return Lines(Traced([&] { palmund::AddDiagrams(palmund::State(), Face<lissow::IUMLModelElement>(model_).Get()); }));
  }
  // The dump lines of the node and everything below it.
  std::string DumpOf(std::string_view heading) {
    const std::string dump = fixture_.dump();
    const std::size_t at = dump.find(heading);
    if (at == std::string::npos) return {};
    // Counts the blanks before the heading's line. If the heading is on the very first line, rfind
    // gives npos, and the unsigned arithmetic still works: npos + 1 is 0, and subtracting npos and
    // then 1 subtracts nothing.
    const std::size_t indent = dump.find_first_not_of(' ', dump.rfind('\n', at) + 1) - dump.rfind('\n', at) - 1;
    std::size_t end = dump.find('\n', at);
    while (end != std::string::npos && end + 1 < dump.size()) {
      const std::size_t next = dump.find_first_not_of(' ', end + 1);
      // The difference is the indent of the following line. With a heading indented by 4, a line
      // indented by 6 belongs to the subtree and the loop goes on, while one indented by 4 or less
      // is a sibling or an outer node and ends it.
      if (next - end - 1 <= indent) break;
      end = dump.find('\n', end + 1);
    }
    // Starts at the heading's leading blanks and includes the last newline, so expected texts must
    // carry their indentation and end with a line break.
    return dump.substr(at - indent, end - at + indent + 1);
  }

  static std::u16string Str(std::string_view text) { return platform::com::ToUtf16(text); }

  // The same namespace object that State().yelNamespace refers to, so diagrams added here are what
  // the driver finds.
  ComPtr<sarnec::_YelNamespace> extensions_;
  ComPtr<lissow::IUMLModel> model_;
  // Both counters start at 0 for each test, because GoogleTest constructs a new fixture object per
  // test.
  int diagrams_ = 0;
  int presentations_ = 0;
};

TEST_F(DiagramTest, DriverKeepsTheSupportedToolAndDispatchesOnTheStyleInAnyCase) {
  Version(60);
  auto& model = *Face<lissow::IUMLModelElement>(model_);
  Diagram(model, u"Tools", u"ClassDiagram", u"Other Tool");
  // The tool name is matched without regard to case, so this diagram is processed, while "Other
  // Tool" and the empty name of the last one are reported and dropped.
  Diagram(model, u"Main", u"ClassDiagram", u"RATIONAL rose 98");
  Diagram(model, u"Odd", u"Weird");
  // The version is 60 here and the expected trace has no line for this diagram, neither a start
  // nor an "unexpected type". At version 64 the state diagram tests do get trace lines.
  Diagram(model, u"Life", u"StateDiagram");
  Diagram(model, u"Nameless", u"", u"");
  // An element without extension id still has its owned elements walked.
  auto inner = Element(Top(), u"UMLPackage", u"p1", u"Inner", &fixture_.logicalView().category("Inner").node());
  Diagram(*Element(*Face<lissow::IUMLNamespace>(inner), u"UMLClass", u"c1", u"Deep"), u"Deep", u"classDIAGRAM");
  // The order shows the walk: the diagrams of the model come first, in the order they were added,
  // and then those of its owned elements. Deep still gets its start and finish lines although no
  // Rose diagram results from it.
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
  // Builds the Rose side first, because each UML element is linked to its Rose node as it is
  // created. Lost, none, the comments and the dependency have no node. "Main" already exists in
  // Rose but is empty, so a test can tell finding a diagram by name from creating one.
  void SetUp() override {
    DiagramTest::SetUp();
    auto bank = fixture_.logicalView().category("Banking");
    auto account = bank.cls("Account"), customer = bank.cls("Customer"), ledger = bank.cls("Ledger");
    auto holds = fixture_.associate(account, customer).name("holds");
    auto books = fixture_.associate(account, ledger).name("books");
    bank.classDiagram("Main");
    auto retail = bank.category("Retail");
    auto browse = bank.useCase("Browse");
    banking_ = Element<lissow::IUMLPackage>(Top(), u"UMLPackage", u"pBank", u"Banking", &bank.node());
    auto& ns = *Face<lissow::IUMLNamespace>(banking_);
    Element(ns, u"UMLClass", u"cAccount", u"Account", &account.node());
    Element(ns, u"UMLClass", u"cCustomer", u"Customer", &customer.node());
    Element(ns, u"UMLClass", u"cLedger", u"Ledger", &ledger.node());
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
  // The second presentation of a class is traced and ignored: the view keeps x=120 y=340 from the
  // first and does not move to 1, 1.
  Show(*main, u"cAccount", u" 1, 1, 1, 1,", u"");
  Show(*main, u"cCustomer", u" 400, 340, 100, 60,", u"");
  Show(*main, u"cLedger", u" 400, 40, 100, 60,", u"");
  Show(*main, u"aHolds", u"", u"Association:Font.Italic=1,FillColor.Red= 1,");
  Show(*main, u"aNone", u"", u"Association:");
  // Only the geometry of a package shows up in the expected dump; its bold style does not.
  Show(*main, u"pRetail", u" 10, 20, 30, 40,", u"Font.Bold=1,");
  Show(*main, u"uBrowse", u" 50, 60, 70, 80,", u"");
  Show(*main, u"cLost", u"", u"");
  Show(*main, u"n1", u" 600, 10, 80, 40,", u"Note:FillColor.Blue= 7,");
  // A label's x is halved while a note's is kept: 301 becomes 150 here, but the note at 600 stays
  // at 600. The y, width and height are taken over as given in both cases.
  Show(*main, u"n2", u" 301, 10, 80, 40,", u"Label:Font.Size= 8,");
  // A comment with empty text produces no note view and no report. The dependency shown next is
  // passed over just as silently.
  Show(*main, u"n3", u" 0, 0, 0, 0,", u"Note:");
  Show(*main, u"dep", u"", u"");
  Show(*main, u"", u"", u"");
  EXPECT_EQ(Run(), (std::vector<std::string>{"Start Processing Class Diagram: Main",
                                             "Did not add class--already in diagram: Account",
                                             "Class diagram presentation skipped -- no model element: pr14",
                                             "Finish Processing Class Diagram: Main"}));
  // The error for cLost comes before the one for aNone although cLost is shown later. The list
  // follows the order in which the importer works, not the order of the Show calls, so the two
  // must not be swapped to match the setup.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Error: Unable to locate Rose object for class of type UMLClass",
                            "Exception in Diagram Import (ClassAssociations): Object variable or With block variable not set",
                            "Association found with no tool object: aNone"}));
  // "books" is absent although both its classes are on the diagram, because no presentation shows
  // it. "holds" is listed before Ledger although it is shown after it, so its view is there once
  // its second class is added. It sits midway between its classes: (120 + 400) / 2 = 260 at y=340.
  // The two lines below it are its roles, whose names are empty.
  EXPECT_EQ(DumpOf("ClassDiagram \"Main\""), R"(      ClassDiagram "Main"
        ClassView item=@"Logical View::Banking::Account" x=120 y=340 h=90 fillRed=9 bold=true suppressOperations=true
        ClassView item=@"Logical View::Banking::Customer" x=400 y=340 w=100 h=60
        ItemView item=@"Logical View::Banking::holds" x=260 y=340 fillRed=1 italic=true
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
  rose::AssociationRef(*fixture_.find("Logical View::Banking::holds")).associationClass(cls);
  Element(*Face<lissow::IUMLNamespace>(banking_), u"UMLAssociationClass", u"acTerms", u"Terms", &cls.node());
  // Rose has no "Fresh" in Banking, so this also covers creating the diagram instead of finding
  // it.
  auto main = Diagram(*Face<lissow::IUMLModelElement>(banking_), u"Fresh", u"ClassDiagram");
  Show(*main, u"cAccount", u"", u"");
  Show(*main, u"cCustomer", u"", u"");
  Show(*main, u"acTerms", u" 200, 100, 80, 50,", u"Font.Underline=1,");
  // Same model id as the line before; the "Association:" prefix alone decides that this style goes
  // to the association "holds" and not to the class view of Terms.
  Show(*main, u"acTerms", u"", u"Association:Font.Bold=1,");
  // Halving an odd negative x pins the rounding: -301 gives -150, so the result is cut toward zero
  // and not rounded down to -151.
  Show(*main, u"n2", u"-301, 10, 80, 40,", u"Label:");
  const auto trace = Run();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Association role of AssociationClass --skipped"), trace.end());
  // Indexing the list in the failure text is fine, because GoogleTest evaluates the streamed part
  // only when the check fails, and then the list has an entry.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const std::string fresh = DumpOf("ClassDiagram \"Fresh\"");
  // The line break at the end of the searched text matters: it proves that nothing follows, so the
  // association's bold did not leak into the class view. The search for "holds" below does the
  // same for the underline.
  EXPECT_NE(fresh.find("ClassView item=@\"Logical View::Banking::Terms\" x=200 y=100 w=80 h=50 underline=true\n"),
            std::string::npos)
      << fresh;
  EXPECT_NE(fresh.find("ItemView item=@\"Logical View::Banking::holds\" bold=true\n"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("NoteView x=-150 "), std::string::npos) << fresh;
}

TEST_F(DiagramTest, ModuleDiagramsGoUnderTheComponentRootOrTheirSubsystem) {
  auto root = fixture_.component();
  // Diagrams owned by the model are placed under this root, so it has to be set before Run.
  // TearDown releases it.
  palmund::State().roseComponentRoot = ComPtr<platform::com::IDispatch>(&root.node());
  auto core = root.subsystem("Core");
  auto main = core.module("core_main");
  auto iface = fixture_.logicalView().cls("IFace").stereotype("Interface");
  auto bank = fixture_.logicalView().category("Banking");
  auto subsystem = Element(Top(), u"UMLSubsystem", u"sCore", u"Core", &core.node());
  Element(Top(), u"UMLComponent", u"mMain", u"core_main", &main.node());
  Element(Top(), u"UMLComponent", u"mLost", u"lost");
  Element(Top(), u"UMLInterface", u"iFace", u"IFace", &iface.node());
  auto banking = Element(Top(), u"UMLPackage", u"pBank", u"Banking", &bank.node());
  auto top = Diagram(*Face<lissow::IUMLModelElement>(model_), u"Top Modules", u"ModuleDiagram");
  Show(*top, u"mMain", u" 20, 30, 40, 50,", u"Font.Bold=1,");
  Show(*top, u"mMain", u"", u"");
  Show(*top, u"sCore", u" 60, 70, 80, 90,", u"");
  // An interface on a module diagram adds no view and is not reported, unlike the component
  // without a Rose object on the next line, which gives an error message.
  Show(*top, u"iFace", u" 1, 2, 3, 4,", u"");
  Show(*top, u"mLost", u"", u"");
  Diagram(*subsystem, u"Core Modules", u"moduleDiagram");
  // A category cannot own a module diagram. The owner is checked before the start line is traced,
  // so this one leaves only the "Subsystem expected" message.
  Diagram(*banking, u"Stray", u"ModuleDiagram");
  EXPECT_EQ(Run(), (std::vector<std::string>{"Start Processing Module Diagram: Top Modules",
                                             "Did not add module--already in diagram: core_main",
                                             "Finish Processing Module Diagram: Top Modules",
                                             "Start Processing Module Diagram: Core Modules",
                                             "Finish Processing Module Diagram: Core Modules"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: Unable to locate Rose object for class of type UMLComponent",
                                                  "Subsystem expected: Banking"}));
  EXPECT_EQ(DumpOf("ModuleDiagram \"Top Modules\""), R"(    ModuleDiagram "Top Modules"
      ItemView item=@"Component View::Core::core_main" x=20 y=30 w=40 h=50
      ItemView item=@"Component View::Core" x=60 y=70 w=80 h=90
)");
  EXPECT_NE(fixture_.find("Component View::Core::Core Modules"), nullptr);
  EXPECT_EQ(fixture_.find("Logical View::Banking::Stray"), nullptr);
}

TEST_F(DiagramTest, ScenarioDiagramsPlaceTheObjectViewsOfTheirRoles) {
  // The Rose diagram and the view of its object are prepared here because the import only places
  // views that already exist; it finds "Flow" by name and moves the teller's view.
  auto scenario = fixture_.logicalView().scenarioDiagram("Flow", 1);
  auto object = scenario.object("teller");
  scenario.diagram().show(object);
  auto collaboration = Element(Top(), u"UMLCollaboration", u"col", u"Flow");
  auto& roles = *Face<lissow::IUMLNamespace>(collaboration);
  Element(roles, u"UMLClassifierRole", u"r1", u"r", &object.node());
  // Without a Rose object there is no view to place, so this role is traced as unavailable. The
  // message that follows is skipped without a line, while a class is named as an unhandled type.
  Element(roles, u"UMLClassifierRole", u"r2", u"ghost");
  Element(roles, u"UMLMessage", u"msg", u"hello");
  Element(roles, u"UMLClass", u"cls", u"Odd");
  auto flow = Diagram(*Face<lissow::IUMLModelElement>(model_), u"Flow", u"SequenceDiagram");
  Show(*flow, u"r1", u" 120, 340, 100, 60,", u"FillColor.Green= 4,");
  Show(*flow, u"r2", u"", u"");
  Show(*flow, u"msg", u"", u"");
  Show(*flow, u"cls", u"", u"");
  Show(*flow, u"", u"", u"");
  Diagram(*Face<lissow::IUMLModelElement>(model_), u"Talk", u"CollaborationDiagram");
  EXPECT_EQ(Run(), (std::vector<std::string>{"Start Processing Scenario Diagram: Flow",
                                             "Placed view for r at ( 120, 340)",
                                             "Object instance is unavailable in diagram: ghost",
                                             "The UML model element needs to be further handled as: UMLClass",
                                             "Scenario diagram presentation skipped -- no model element: pr5",
                                             "Finish Processing Scenario Diagram: Flow",
                                             "Start Processing Scenario Diagram: Talk",
                                             "Finish Processing Scenario Diagram: Talk"}));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // Position and fill colour are taken over, but the 100 by 60 size from the presentation does not
  // appear. The trace line above names the UML role "r", whereas the view belongs to the Rose
  // object "teller".
  EXPECT_EQ(DumpOf("ItemView item=@\"Logical View::Flow::teller\""),
            "      ItemView item=@\"Logical View::Flow::teller\" x=120 y=340 fillGreen=4\n");
  const rose::Node* talk = fixture_.find("Logical View::Talk");
  ASSERT_NE(talk, nullptr);
  // "Talk" did not exist, so the import creates it, and a collaboration diagram gets type 2. The
  // sequence diagram "Flow" was prepared with type 1.
  EXPECT_EQ(talk->number("type"), 2);
}

TEST_F(DiagramTest, DeploymentDiagramsAddNodeViewsAndTheirConnections) {
  auto deployment = fixture_.deployment();
  auto printer = deployment.device("Printer");
  auto host = deployment.processor("Host");
  // Printer and Host are on the deployment diagram from the start: Printer's only Show is reported
  // as a duplicate, and Host has a view without being shown. Scanner is created with false, so its
  // view can come only from the import.
  auto scanner = deployment.device("Scanner", false);
  auto odd = fixture_.logicalView().cls("Odd");
  Element(Top(), u"UMLNode", u"nPrinter", u"Printer", &printer.node());
  Element(Top(), u"UMLNode", u"nHost", u"Host", &host.node());
  auto node = Element(Top(), u"UMLNode", u"nScanner", u"Scanner", &scanner.node());
  Element(Top(), u"UMLNode", u"nOdd", u"Odd", &odd.node());
  auto& owned = *Face<lissow::IUMLNamespace>(node);
  // Connections are carried as comments owned by the node, with the target's name after the colon.
  // The wording is matched in any case, as the next comment shows, and a name without a Rose
  // counterpart, such as Nowhere, is dropped without a message.
  Element(owned, u"UMLComment", u"k1", u"Connected to device: Printer");
  Element(owned, u"UMLComment", u"k2", u"connected to PROCESSOR: Host");
  Element(owned, u"UMLComment", u"k3", u"Connected to device: Nowhere");
  Element(Top(), u"UMLComment", u"k4", u"Racks");
  auto view = Diagram(*Face<lissow::IUMLModelElement>(model_), u"Any name", u"DeploymentDiagram");
  Show(*view, u"nPrinter", u" 1, 1, 1, 1,", u"");
  Show(*view, u"nScanner", u" 300, 40, 90, 50,", u"Font.Italic=1,");
  Show(*view, u"nOdd", u"", u"");
  Show(*view, u"k4", u" 5, 6, 7, 8,", u"Note:");
  // The comment k4 is traced as an unexpected type and yet becomes a note view in the dump below,
  // so that trace line does not mean the presentation was lost.
  EXPECT_EQ(Run(), (std::vector<std::string>{"Start Processing Deployment Diagram: Any name",
                                             "Did not add device--already in diagram: Printer",
                                             "Unexpected class type for Node: Class",
                                             "**** unexpected type for DeploymentPresentation2: UMLComment",
                                             "Finish Processing Deployment Diagram: Any name"}));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // The UML diagram's name "Any name" is not used: its views go to the existing diagram
  // "Deployment View". Printer has no coordinates because its presentation was refused as a
  // duplicate.
  EXPECT_EQ(DumpOf("DeploymentDiagram \"Deployment View\""), R"(  DeploymentDiagram "Deployment View"
    ItemView item=@"Printer"
    ItemView item=@"Host"
    ItemView item=@"Scanner" x=300 y=40 w=90 h=50 italic=true
    NoteView x=5 y=6 w=7 h=8 text="Racks" noteType=2
)");
  EXPECT_EQ(DumpOf("Device \"Scanner\""), "  Device \"Scanner\"\n    connections = @\"Printer\",@\"Host\"\n");
}

// A class "Account" whose machine "Life" has start, Idle, split (a fork), an activity state, an
// object flow state and the transitions start -> Idle -> split.
class StateDiagramTest : public DiagramTest {
 protected:
  // Works in two stages: it builds the UML machine and lets pass 2 create the Rose machine from
  // it, then describes the diagram "Life" over the result. Tests therefore start with Rose states
  // and transitions in place but with none of the diagram step done. Besides the states named
  // above there is a composite "Busy" holding "Deep", for diagrams on nested states.
  void SetUp() override {
    DiagramTest::SetUp();
    auto account = fixture_.logicalView().cls("Account");
    Element(Top(), u"UMLClass", u"c1", u"Account", &account.node());
    machine_ = Element<lissow::IUMLStateMachine>(Top(), u"UMLStateMachine", u"sm1", u"Life");
    // The context makes the class the owner of the Rose machine, which gives the path "Logical
    // View::Account::Life" used in the tests.
    EXPECT_EQ(machine_->SetContextRef(Bstr(u"c1").Get()), S_OK);
    auto top = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"top", u"top");
    EXPECT_EQ(machine_->put_top(Face<lissow::IUMLState>(top).Get()), S_OK);
    auto& subStates = *SubStates(*top);
    auto start = Make<lissow::IUMLPseudoState>(u"UMLPseudoState", u"p1", u"start");
    Append(subStates, start);
    Append(subStates, Make<lissow::IUMLSimpleState>(u"UMLSimpleState", u"s1", u"Idle"));
    auto split = Make<lissow::IUMLPseudoState>(u"UMLPseudoState", u"p2", u"split");
    EXPECT_EQ(split->put_kind(Bstr(u"fork").Get()), S_OK);
    Append(subStates, split);
    Append(subStates, Make<lissow::IUMLActivityState>(u"UMLActivityState", u"as1", u"Sub"));
    busy_ = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"s2", u"Busy");
    Append(subStates, busy_);
    Append(*SubStates(*busy_), Make<lissow::IUMLSimpleState>(u"UMLSimpleState", u"s3", u"Deep"));
    ComPtr<lissow::IUMLObjectCollection> transitions;
    EXPECT_EQ(machine_->get_transitions(transitions.Out()), S_OK);
    // The literals decay to pointers when the tuples are deduced, so both have the same type, as a
    // braced list requires.
    for (auto [xid, source, target] : {std::tuple{u"t1", u"p1", u"s1"}, std::tuple{u"t2", u"s1", u"p2"}}) {
      auto transition = Make<lissow::IUMLTransition>(u"UMLTransition", xid, u"");
      EXPECT_EQ(transition->SetSourceRef(Bstr(source).Get()), S_OK);
      EXPECT_EQ(transition->SetTargetRef(Bstr(target).Get()), S_OK);
      Append(*transitions, transition);
    }
    // Has to run after the vertices and transitions are complete and before any Run, since the
    // diagram step needs the Rose items created here. Its trace is thrown away so that it does not
    // mix with the lines a test expects.
    Traced([&] { palmund::StateMachine2(machine_.Get()); });
    life_ = Diagram(*Face<lissow::IUMLModelElement>(machine_), u"Life", u"StateDiagram");
    Show(*life_, u"p1", u" 10, 20, 30, 40,", u"FillColor.Red= 5,");
    Show(*life_, u"s1", u" 100, 20, 120, 60,", u"FillColor.Red= 6,");
    Show(*life_, u"p2", u" 300, 20, 80, 8,", u"SyncItem, Horizontal=0,");
    Show(*life_, u"t1", u"", u"");
    Show(*life_, u"t2", u"", u"");
    Show(*life_, u"as1", u"", u"");
    // In state diagrams a note has no model element; its text is in the style after the prefix. Of
    // the four presentations without an id, this one becomes a note view, the last is reported as
    // pr10, and the two between add no view and together one "unknown style" line.
    Show(*life_, u"", u" 5, 5, 50, 20,", u"Note:Remember This");
    Show(*life_, u"", u"", u"Label:gone");
    Show(*life_, u"", u"", u"Other:thing");
    Show(*life_, u"", u"", u"");
  }
  std::string LifeDump() { return DumpOf("StateDiagram \"Life\""); }

  ComPtr<lissow::IUMLStateMachine> machine_;
  ComPtr<lissow::IUMLCompositeState> busy_;
  ComPtr<sarnec::_YelDiagram> life_;
};

TEST_F(StateDiagramTest, VerticesNotesAndThenTransitionsOnTheDiagramFoundByName) {
  rose::Node* machine = fixture_.find("Logical View::Account::Life");
  ASSERT_NE(machine, nullptr);
  auto existing = rose::StateMachineRef(*machine).stateDiagram("Life");
  // The view is set at 1, 1 beforehand so the test can tell moving it from adding a second one.
  // Because it is older than the import, Idle comes first in the dump, ahead of start.
  existing.show(*fixture_.find("Logical View::Account::Life::Idle")).at(1, 1);
  EXPECT_EQ(Run(), (std::vector<std::string>{"Start Processing State/Activity Diagram: Life",
                                             "Unhandled UML type for State/Activity diagram: UMLActivityState",
                                             "Scenario diagram presentation skipped -- unknown style",
                                             "State/Activity diagram presentation skipped -- no model element: pr10",
                                             "Finish Processing State/Activity Diagram: Life"}));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // Idle keeps its view, moved; the transitions come last.
  EXPECT_EQ(LifeDump(), R"(        StateDiagram "Life"
          ItemView item=@"Logical View::Account::Life::Idle" x=100 y=20 w=120 fillRed=6
          ItemView item=@"Logical View::Account::Life::start" x=10 y=20 w=30 h=40
          ItemView item=@"Logical View::Account::Life::split" x=300 y=20 w=80 h=8
          NoteView x=5 y=5 w=50 h=20 text="Remember This" noteType=2
          ItemView item=@"Logical View::Account::Life::start::"
          ItemView item=@"Logical View::Account::Life::Idle::"
)");
  const rose::Node* split = fixture_.find("Logical View::Account::Life::split");
  const rose::Node* diagram = fixture_.find("Logical View::Account::Life::Life");
  ASSERT_NE(diagram, nullptr);
  // The orientation is read from the view itself, as the dump line for split says nothing about
  // it. The dump comparison above has already proved that split has a view here.
  for (const rose::Node* view : diagram->children()) {
    if (view->ref("item").target == split) {
      EXPECT_FALSE(view->flag("horizontal")) << "\"Horizontal=0,\"";
    }
  }
}

TEST_F(StateDiagramTest, BelowSixFiveNoTransitionViewsAndOwnersThatCannotHoldTheDiagram) {
  // Set after SetUp, so the Rose machine was still built under the fixture's default version and
  // only the diagram step runs at 64.
  Version(64);
  auto bank = fixture_.logicalView().category("Banking");
  auto package = Element(Top(), u"UMLPackage", u"pBank", u"Banking", &bank.node());
  Diagram(*package, u"Flows", u"ActivityDiagram");
  auto attribute = fixture_.logicalView().cls("Other").attribute("size", "int");
  Diagram(*Element(Top(), u"UMLAttribute", u"at1", u"size", &attribute.node()), u" Odd ", u"StateDiagram");
  Diagram(*Face<lissow::IUMLModelElement>(busy_), u"Deep", u"StateDiagram");
  ComPtr<lissow::IUMLModelElement> deep;
  // The nested state is not kept in a member, so it is fetched from its collection by xid. As a
  // simple state it has no machine of its own, which leads to the "does not have a single state
  // machine" line.
  EXPECT_EQ(SubStates(*busy_)->Item(Variant(u"s3"), deep.Out()), S_OK);
  Diagram(*deep, u"Deeper", u"StateDiagram");
  // The walk goes down through the machine into Busy and then Deep before it reaches the package
  // and the attribute. An owner that is refused gets one line and no start or finish. The package
  // and the simple state lack a single machine, while an attribute is rejected by its kind, with
  // its path and class named.
  EXPECT_EQ(Run(), (std::vector<std::string>{
                       "Start Processing State/Activity Diagram: Life",
                       "Unhandled UML type for State/Activity diagram: UMLActivityState",
                       "Scenario diagram presentation skipped -- unknown style",
                       "State/Activity diagram presentation skipped -- no model element: pr10",
                       "Finish Processing State/Activity Diagram: Life",
                       "Start Processing State/Activity Diagram: Deep",
                       "Finish Processing State/Activity Diagram: Deep",
                       "The rose item, Logical View::Account::Life::Busy::BusyStates::Deep does not have a single state "
                       "machine.  No further process.",
                       "The rose item, Logical View::Banking does not have a single state machine.  No further process.",
                       "State Diagram Odd is not processed for this Rose item: Logical View::Other::size, Attribute"}));
  // "::start::" is the path of the unnamed transition leaving start, so its absence shows that no
  // view was made for it.
  EXPECT_EQ(LifeDump().find("::start::"), std::string::npos) << "no transition views below 6.5";
  EXPECT_NE(fixture_.find("Logical View::Account::Life::Busy::BusyStates::Deep"), nullptr);
}

TEST_F(StateDiagramTest, ObjectFlowStatesGiveMessage101BelowSevenAndObjectViewsFromSeven) {
  Element(Top(), u"UMLObjectFlowState", u"o1", u"");
  Show(*life_, u"o1", u" 7, 8, 9, 10,", u"");
  Version(65);
  Run();
  // Only the messages are compared. The path names Life twice: first the machine, then the diagram
  // inside it.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "An Activity Model diagram has object flow states (Logical View::Account::Life::Life).  "
                            "These are not supported in this version of Rose and will be discarded."}));
}

TEST_F(StateDiagramTest, FromSevenAnObjectFlowStateShowsItsOwnRoseObject) {
  auto flow = Element(Top(), u"UMLObjectFlowState", u"o1", u"");
  const rose::Node& paid = rose::StateMachineRef(*fixture_.find("Logical View::Account::Life")).object("Paid").node();
  // The UML element has an empty name, so the Rose object "Paid" can be reached only through this
  // link. It is created by hand because the state was added after pass 2 had already run in SetUp.
  Link(*flow, paid);
  Show(*life_, u"o1", u" 7, 8, 9, 10,", u"FillColor.Blue= 3,");
  Run();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NE(LifeDump().find("ItemView item=@\"Logical View::Account::Life::Paid\" x=7 y=8 w=9 h=10 fillBlue=3\n"),
            std::string::npos)
      << LifeDump();
}

}  // namespace
}  // namespace palmund_test
