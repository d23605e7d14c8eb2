// A whole import through the controller once the first pass reads the document: the trace file,
// the boxes and the saved model of a small document.
#include "import_support.hpp"

#include "rose_import/controller/controller.hpp"

#include <platform/rose/automation.hpp>
#include <platform/win/text.hpp>

#include <filesystem>

namespace palmund_test {
namespace {

namespace com = platform::com;

// Builds small XMI documents from nested string helpers, writes them to the scratch folder and
// runs palmund::DoImport on them. The checks then cover the return value, the message boxes, the
// files left in the folder and the model as rose_ dumps it. One test passes null model and
// application pointers and registers a class to supply the application; the other hands in objects
// that already exist. The helpers escape nothing, so names and values must already be valid inside
// XML, and El leaves out xmi.id when the id is empty.
std::string El(const std::string& tag, const std::string& id, const std::string& children = {}) {
  return "<" + tag + (id.empty() ? "" : " xmi.id='" + id + "'") + ">" + children + "</" + tag + ">";
}
std::string Txt(const std::string& tag, const std::string& text) { return "<" + tag + ">" + text + "</" + tag + ">"; }
std::string Name(const std::string& name) { return Txt("Foundation.Core.ModelElement.name", name); }
std::string Val(const std::string& tag, const std::string& value) { return "<" + tag + " xmi.value='" + value + "'/>"; }
// The link is made by the id alone: the inner tag is ModelElement whatever kind of element the id
// belongs to.
std::string Ref(const std::string& tag, const std::string& id) {
  return "<" + tag + "><Foundation.Core.ModelElement xmi.idref='" + id + "'/></" + tag + ">";
}
std::string Owned(const std::string& elements) {
  return "<Foundation.Core.Namespace.ownedElement>" + elements + "</Foundation.Core.Namespace.ownedElement>";
}

using WholeImportTest = ImportTest;

TEST_F(WholeImportTest, ASmallModelIsSavedUnderItsName) {
  // The composite mark sits on this end, yet the saved model spreads it over both roles: "orders"
  // gets aggregate = true and "items" gets containment = ByValue.
  const std::string end1 =
      El("Foundation.Core.AssociationEnd", "e1",
         Name("orders") + Val("Foundation.Core.AssociationEnd.aggregation", "composite") +
             Txt("Foundation.Core.AssociationEnd.multiplicity", "0..*") + Ref("Foundation.Core.AssociationEnd.type", "c1"));
  // Has no multiplicity, and the saved role "items" accordingly has no multiplicity line.
  const std::string end2 = El("Foundation.Core.AssociationEnd", "e2",
                              Name("items") + Ref("Foundation.Core.AssociationEnd.type", "c2"));
  // Order names its generalization g1, and through it Base, before either has been read, so the
  // parent can only be set once the whole document is known. The slash in "/total" marks a derived
  // attribute: it is saved as "total" with derived = true.
  const std::string document =
      "<XMI xmi.version='1.0'><XMI.header><XMI.metamodel xmi.name='UML' xmi.version='1.1'/></XMI.header>"
      "<XMI.content>" +
      El("Model_Management.Model", "m1",
         Name("Sales") +
             Owned(El("Model_Management.Package", "p1",
                      Name("Orders") +
                          Owned(El("Foundation.Core.Class", "c1",
                                   Name("Order") + Ref("Foundation.Core.GeneralizableElement.generalization", "g1") +
                                       "<Foundation.Core.Classifier.feature>" +
                                       El("Foundation.Core.Attribute", "a1", Name("/total")) +
                                       "</Foundation.Core.Classifier.feature>") +
                                El("Foundation.Core.Class", "c2", Name("Item")) +
                                El("Foundation.Core.Class", "c3", Name("Base")) +
                                El("Foundation.Core.Generalization", "g1",
                                   Ref("Foundation.Core.Generalization.subtype", "c1") +
                                       Ref("Foundation.Core.Generalization.supertype", "c3")) +
                                El("Foundation.Core.Association", "as1",
                                   Name("holds") + "<Foundation.Core.Association.connection>" + end1 + end2 +
                                       "</Foundation.Core.Association.connection>"))))) +
      "</XMI.content></XMI>";
  xmi_test::writeFile(scratch_.path("sales.xml"), document);
  // Hands out the test's own application when the import asks for one, so that what it builds can
  // be read from rose_ afterwards.
  platform::rose::RegisterApplicationClass([this] { return rose_->share(); });
  // Both start as null, which leaves the import to obtain the application itself.
  com::IDispatch* model = nullptr;
  com::IDispatch* app = nullptr;
  EXPECT_EQ(palmund::DoImport(&model, &app, com::ToUtf16(scratch_.path("sales.xml")), 1, false), 0);
  // A pointer that comes back set carries a reference that the caller has to release.
  if (model) model->Release();
  if (app) app->Release();
  EXPECT_EQ(Boxes(), "");
  // The trace takes its name from the input file, sales.xml, while the model below is saved as
  // Sales.mdl after the model element. The text is compared whole, so the order of the steps
  // counts too: "Processing" lines give ids, "Completed" lines give names, and the parent of Order
  // is set only after pass 1 has completed the model.
  EXPECT_EQ(xmi_test::readFile(scratch_.path("sales.pmt")),
            "Rose Version: 7.0.9420.17\n"
            "Metamodel Name: UML\n"
            "Metamodel Version: 1.1\n"
            "Pass 1 Processing Model: m1\n"
            "Pass 1 Processing Package: p1\n"
            "Pass 1 Processing Class: c1\n"
            "Pass 1 Processing Attribute: a1\n"
            "Completed Pass 1 Processing Class: Order\n"
            "Pass 1 Processing Class: c2\n"
            "Completed Pass 1 Processing Class: Item\n"
            "Pass 1 Processing Class: c3\n"
            "Completed Pass 1 Processing Class: Base\n"
            "Pass 1 Processing Generalization: g1\n"
            "Foundation.Core.Generalization.subtype c1\n"
            "Foundation.Core.Generalization.supertype c3\n"
            "Pass 1 Processing Association: as1\n"
            "Pass 1 Processing AssociationEnd: e1\n"
            "Foundation.Core.AssociationEnd.type c1\n"
            "Pass 1 Processing AssociationEnd: e2\n"
            "Foundation.Core.AssociationEnd.type c2\n"
            "Completed Pass 1 Processing Package: Orders\n"
            "Completed Pass 1 Processing Model: Sales\n"
            "Pass 2 Adding Rose Category: Orders\n"
            "Setting parent of class Order to Logical View::Orders::Base\n"
            "For Association as1, the ends are: e1(UMLClass:Order), e2(UMLClass:Item)\n"
            "Association: 'holds' added to class Order\n"
            "    Role 1 set to orders\n"
            "    Role 2 set to items\n"
            "class/interface Orderimplementation Count =  0\n"
            "class/interface Itemimplementation Count =  0\n"
            "class/interface Baseimplementation Count =  0\n");
  ASSERT_TRUE(std::filesystem::exists(scratch_.path("Sales.mdl")));
  // The saved model, after its first two lines (the file's header and the model named by its path).
  const std::string dump = rose_->dump();
  // The inner find gives the first line feed, the outer one the second, and adding 1 steps to the
  // start of the third line. For "a\nb\nc" these are 1, 3 and 4. The skipped lines include a path
  // in the scratch folder, which differs from run to run.
  const std::size_t header = dump.find('\n', dump.find('\n') + 1) + 1;
  EXPECT_EQ(dump.substr(header),
            "  Category \"Logical View\"\n"
            "    Category \"Orders\"\n"
            "      Class \"Order\"\n"
            "        access = PrivateAccess\n"
            "        Attribute \"total\"\n"
            "          derived = true\n"
            "        InheritRelation \"\"\n"
            "          client = @\"Logical View::Orders::Order\"\n"
            "          supplier = @\"Logical View::Orders::Base\"\n"
            "          access = PrivateAccess\n"
            "      Class \"Item\"\n"
            "        access = PrivateAccess\n"
            "      Class \"Base\"\n"
            "        access = PrivateAccess\n"
            "      Association \"holds\"\n"
            "        Role \"orders\"\n"
            "          item = @\"Logical View::Orders::Order\"\n"
            "          aggregate = true\n"
            "          multiplicity = \"0..*\"\n"
            "          access = PrivateAccess\n"
            "        Role \"items\"\n"
            "          item = @\"Logical View::Orders::Item\"\n"
            "          access = PrivateAccess\n"
            "          containment = ByValue\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n");
}

TEST_F(WholeImportTest, APartialModelGoesUnderTheLogicalViewAndTheTimeStamp) {
  // Holds the time still, since the saved file is named after it and the test has to know that
  // name.
  platform::win::testing::SetClock([] { return platform::win::Clock::time_point{}; });
  // Formatted with the platform's own function rather than written out, so the test does not
  // depend on the stamp's layout.
  const std::string stamp = Utf8(platform::win::FormatStamp(platform::win::Clock::time_point{}));
  // No header, model or package here: the elements stand directly in the content, so there is
  // neither a name for the file nor a category to put them in.
  const std::string document =
      "<XMI xmi.version='1.0'><XMI.content>" +
      El("Behavioral_Elements.Use_Cases.UseCase", "u1", Name("Withdraw")) +
      El("Behavioral_Elements.Use_Cases.Actor", "a1", Name("Clerk")) +
      El("Foundation.Core.Association", "as1",
         "<Foundation.Core.Association.connection>" +
             El("Foundation.Core.AssociationEnd", "e1", Ref("Foundation.Core.AssociationEnd.type", "a1")) +
             El("Foundation.Core.AssociationEnd", "e2", Ref("Foundation.Core.AssociationEnd.type", "u1")) +
             "</Foundation.Core.Association.connection>") +
      "</XMI.content></XMI>";
  xmi_test::writeFile(scratch_.path("part.xml"), document);
  com::IDispatch* model = rose_->modelObject();
  com::IDispatch* app = rose_->app();
  // The pointers are passed in and out, so the test holds a reference of its own on each during
  // the call and releases it through the same variables.
  model->AddRef();
  app->AddRef();
  EXPECT_EQ(palmund::DoImport(&model, &app, com::ToUtf16(scratch_.path("part.xml")), 1, true), 0);
  model->Release();
  app->Release();
  // Replaces the fixed clock, which would otherwise outlast this test and reach later ones in the
  // same process.
  platform::win::testing::SetClock({});
  EXPECT_EQ(Boxes(), "");
  EXPECT_TRUE(std::filesystem::exists(scratch_.path(stamp + ".mdl")));
  const std::string dump = rose_->dump();
  // An actor has no kind of its own in the saved model: it becomes a class with the stereotype
  // "Actor", while the use case stays a UseCase.
  EXPECT_NE(dump.find("  Category \"Logical View\"\n    UseCase \"Withdraw\"\n    Class \"Clerk\"\n"
                      "      stereotype = \"Actor\"\n"),
            std::string::npos)
      << dump;
  // The association and its ends have no names and are still saved, with empty ones; the first
  // role is the end that refers to the actor.
  EXPECT_NE(dump.find("Association \"\"\n      Role \"\"\n        item = @\"Logical View::Clerk\""), std::string::npos)
      << dump;
}

}  // namespace
}  // namespace palmund_test
