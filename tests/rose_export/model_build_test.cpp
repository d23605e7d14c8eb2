// The second pass over stand-in models: golden graph dumps with trace and messages, the order
// of the model's elements, the text helpers, and the faults built soundly.
#include "dovrett/dummy_class.hpp"
#include "dovrett/model_builder.hpp"
#include "dovrett/symbol_pass.hpp"
#include "dovrett/text_helpers.hpp"
#include "dovrett_support.hpp"
#include "uml_dump.hpp"

#include <platform/com/dispatch_client.h>
#include <platform/rose/automation.hpp>
#include <platform/rose/fixture.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace com = platform::com;
using dovrett_test::Messages;
using dovrett_test::ModuleTest;
using dovrett_test::Utf8;
using platform::rose::Access;
using platform::rose::Fixture;

std::string ReadData(const std::string& name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "data" / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Classes with features, relations, associations, templates and properties.
Fixture LogicalFixture() {
  Fixture f("t/Bank.mdl");
  auto logical = f.logicalView();
  auto bank = logical.category("Banking").uid("c1").doc("the bank").global(true).stereotype("layer");
  auto accounts = bank.category("Accounts").uid("c2");
  auto customer = bank.cls("Customer").uid("k1").stereotype("entity").persistent(true).access(Access::Public);
  auto account = accounts.cls("Account").uid("k2").abstract(true);
  auto iface = accounts.cls("IAudited").stereotype("Interface").uid("k3");
  auto money = bank.cls("Money").stereotype("type").uid("k4");
  customer.attribute("name", "String", "\"x\"").uid("a1").access(Access::Protected);
  customer.attribute("count", "int").uid("a2").derived(true);
  customer.attribute("/size", "INT").uid("a3").classifierScope(true);
  customer.attribute("notype", "").uid("a4");
  customer.op("open", "Account").uid("o1").param("amount", "Money", "0").param("note", "")
      .concurrency("Guarded").exceptions("E1, E2,,E3").precondition("ready").access(Access::Private);
  account.op("close", "").uid("o2").exceptions("E2").concurrency("Synchronous");
  money.attribute("cents", "long").uid("a5");
  account.realizes(iface).uid("r1");
  auto savings = accounts.cls("Savings").uid("k5");
  savings.inherits(account).uid("g1");
  customer.dependsOn(account).uid("d1").stereotype("use").access(Access::Public);
  bank.dependsOn(accounts).uid("d2");
  auto inner = customer.nested("Inner").uid("k6");
  inner.nested("Deeper").uid("k7").dependsOn(account).uid("d3");
  f.associate(customer, account).roleA("owner", "1").roleB("accounts", "0..*").uid("s1");
  auto ordered = f.associate(account, iface).name("audits").uid("s2").stereotype("link");
  ordered.role(1).constraints("ordered").aggregate(true);
  ordered.role(2).containment("ByValue").constraints("ordered").navigable(true);
  auto reflexive = f.associate(customer, customer).name("refers").uid("s3");
  reflexive.role(2).navigable(true);
  auto templ = bank.cls("List").uid("k8").classKind("ParameterizedClass").formal("T", "class");
  auto inst = bank.cls("Accounts_List").uid("k9").classKind("InstantiatedClass");
  inst.instantiates(templ).uid("i1");
  f.property(customer, "cg", "GenerateGet", "True");
  f.property(customer, "TaggedValues", "owner", "ops");
  f.property(account, "cg", "Inline", "False");
  return f;
}

class ModelBuildTest : public ModuleTest {
 protected:
  void Attach(Fixture& f, std::int16_t version = 70) {
    auto& data = dovrett::Data();
    data.gRoseModel = com::Get(f.app(), 211).AsObject();
    data.gRoseVersion = version;
    data.gModelFileName = u"Bank";
  }
  std::string Run() {
    dovrett::BuildSymbolTable();
    trace();
    platform::win::ui::Recorder::Clear();
    dovrett::CreateModel();
    std::string text = dovrett_test::DumpGraph(dovrett::Data().gUMLModel.Get());
    for (const auto& line : trace()) text += "trace " + line + "\n";
    for (const auto& message : Messages()) text += "message " + message + "\n";
    return text;
  }
  void ExpectGolden(const std::string& text, const std::string& name) {
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(text.c_str(), stdout);
    EXPECT_EQ(text, ReadData(name));
  }
};

TEST_F(ModelBuildTest, LogicalViewGolden) {
  Fixture f = LogicalFixture();
  Attach(f);
  ExpectGolden(Run(), "model_logical.golden");
}

// Subsystems, components and their dependencies; the use-case model with an actor and a
// use-case package; a module whose symbol the symbol pass could not read.
Fixture ComponentFixture() {
  Fixture f("t/Bank.mdl");
  auto top = f.component();
  auto core = top.subsystem("Core").uid("y1").stereotype("layer").doc("core part");
  auto deep = core.subsystem("Deep").uid("y2");
  auto ui = top.subsystem("UI").uid("y3");
  ui.dependsOn(core).uid("v1");
  ui.dependsOn(top).uid("v2");  // towards the top-level subsystem: nothing
  auto main = top.module("main").uid("m1").language("C++").stereotype("exe");
  auto lib = core.module("lib").uid("m2");
  auto util = deep.module("util").uid("m3");
  main.dependsOn(lib).uid("w1");
  main.dependsOn(util).uid("w2").stereotype("link");
  auto cls = f.logicalView().cls("Engine").uid("k1");
  cls.assignTo(lib);
  auto useCases = f.useCaseView();
  useCases.cls("Clerk").stereotype("Actor").uid("k2");
  auto sales = useCases.category("Sales").uid("c1").doc("selling").stereotype("area");
  sales.cls("Buyer").stereotype("actor").uid("k3");
  auto nested = sales.category("Returns").uid("c2");
  nested.cls("Refund").uid("k4");
  auto orphan = top.module("orphan").uid("m4");
  f.failOn(orphan.node(), 12555, {.times = 1});  // the symbol pass cannot read it
  return f;
}

TEST_F(ModelBuildTest, ComponentAndUseCaseViewsGolden) {
  Fixture f = ComponentFixture();
  Attach(f);
  ExpectGolden(Run(), "model_components.golden");
}

TEST_F(ModelBuildTest, EmptyUseCaseViewMakesNoModelAndTopLevelModulesAreLeaves) {
  Fixture f;
  f.component().module("solo").uid("m1");
  Attach(f);
  const std::string text = Run();
  EXPECT_EQ(text.find("name='Use Case View'"), std::string::npos);
  EXPECT_NE(text.find("UMLComponent S.10002 name='solo' elementVisibility='private' qualifiedName='::solo' isLeaf"),
            std::string::npos)
      << text;
}

// The texts of XmlEscape and XmlEscapeComment, and multiplicities both ways.
TEST(TextHelpers, EscapesAndMultiplicities) {
  using dovrett::XmlEscape;
  using dovrett::XmlEscapeComment;
  EXPECT_EQ(Utf8(XmlEscape(u"a<b & c>d 'q' \"d\"")), "a&lt;b &amp; c&gt;d 'q' \"d\"");
  EXPECT_EQ(Utf8(XmlEscape(u"t\tl\nr\r")), "t\tl\nr\r");
  EXPECT_EQ(Utf8(XmlEscape(u"\b\v\f")), "%bs;%vt;%ff;");
  // Control characters that XML cannot carry become "?", never a character reference.
  EXPECT_EQ(Utf8(XmlEscape(std::u16string(u"a") + char16_t(27) + char16_t(0) + char16_t(31) + u"b")), "a???b");
  EXPECT_EQ(Utf8(XmlEscape(u"\u00e9\u4e2d")), "\u00e9\u4e2d");
  EXPECT_EQ(Utf8(XmlEscapeComment(u"a--b")), "a-&#45;b");
  EXPECT_EQ(Utf8(XmlEscapeComment(u"a-b-c")), "a-b-c");
  EXPECT_EQ(Utf8(XmlEscapeComment(u"---")), "-&#45;-");
  EXPECT_EQ(Utf8(XmlEscapeComment(u"----<")), "-&#45;-&#45;&lt;");

  struct Case {
    const char16_t* text;
    std::int32_t lower;
    std::int32_t upper;
  };
  const Case cases[] = {{u"", 0, -1},     {u"*", 0, -1},      {u"n", 0, -1},     {u"N", 0, -1},
                        {u"1", 1, 1},     {u"0..*", 0, -1},   {u"0.. n", 0, -1}, {u"1..5", 1, 5},
                        {u"*..*", -1, -1}, {u"..7", 0, 7},     {u"0..* ", 0, -1}, {u" * ", 0, -1},
                        {u"2 ..n ", 2, -1}, {u"x", 0, 0},      {u"99999999999", 2147483647, 2147483647}};
  for (const Case& c : cases) {
    const auto bounds = dovrett::MultiplicityBounds(c.text);
    EXPECT_EQ(bounds.lower, c.lower) << Utf8(c.text);
    EXPECT_EQ(bounds.upper, c.upper) << Utf8(c.text);
  }
  EXPECT_EQ(Utf8(dovrett::MultiplicityText(nullptr)), "");
}

// Only the two writes of the export reach Rose; scenario repairs of two diagrams make one
// dummy class and message 96 once.
TEST_F(ModelBuildTest, DummyClassIsMadeOnceAndOnlyTwoWritesReachRose) {
  Fixture f;
  auto logical = f.logicalView();
  auto first = logical.scenarioDiagram("First");
  first.object("a").uid("b1");
  auto second = logical.scenarioDiagram("Second", 2);
  second.object("b").uid("b2");
  Attach(f);
  dovrett::BuildSymbolTable();
  dovrett::CreateModel();
  platform::win::ui::Recorder::Clear();
  f.logCalls();
  com::IDispatch* d1 = f.find("Logical View::First");
  com::IDispatch* d2 = f.find("Logical View::Second");
  EXPECT_FALSE(dovrett::ExportableDiagram(d1));
  EXPECT_TRUE(dovrett::MakeDiagramExportable(d1));
  EXPECT_TRUE(dovrett::MakeDiagramExportable(d2));
  EXPECT_TRUE(dovrett::ExportableDiagram(d1));
  EXPECT_TRUE(dovrett::ExportableDiagram(d2));
  std::vector<std::string> written;
  for (const auto& call : f.writes()) written.push_back(std::to_string(call.dispid));
  EXPECT_EQ(written, (std::vector<std::string>{"421", "412", "412"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Warning: The class \"<DummyClass>\" has been added to the model to serve as a base for "
                            "objects with no class specified."}));
  const std::string graph = dovrett_test::DumpGraph(dovrett::Data().gUMLModel.Get());
  EXPECT_NE(graph.find("UMLClass S.10003 name='<DummyClass>'"), std::string::npos) << graph;
}

}  // namespace
