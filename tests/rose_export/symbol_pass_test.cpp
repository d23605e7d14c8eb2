// The symbol pass over stand-in models: a golden table and trace of every item kind it reads,
// the same ids on a second pass, no state machines before 6.1, and failures reported by the
// procedure that met them.
#include "dovrett_support.hpp"
#include "rose_export/symbols/symbol_pass.hpp"

#include <platform/com/dispatch_client.h>
#include <platform/rose/automation.hpp>
#include <platform/rose/fixture.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace com = platform::com;
using dovrett_test::Messages;
using dovrett_test::ReadData;
using dovrett_test::ModuleTest;
using dovrett_test::Utf8;
using platform::rose::Fixture;
using platform::rose::Kind;

// Every kind of item the pass reads.
Fixture BuildFixture() {
  // Uids are set by hand on the items so that the golden text can name them. Adding, removing or
  // reordering items here can change the ids and indexes in that text, and the failure test looks
  // some of these items up by qualified name.
  Fixture f;
  auto logical = f.logicalView();
  auto shop = logical.category("Shop").stereotype("subsystem").uid("c1");
  auto order = shop.cls("Order").stereotype("entity").uid("k1");
  auto item = shop.cls("Item").uid("k2");
  auto iface = shop.cls("IPriced").stereotype("Interface").uid("k3");
  shop.cls("Clerk").stereotype("ACTOR").uid("k4");
  order.attribute("total", "Money", "0").uid("a1");
  order.attribute("total", "Money", "0").uid("a2");  // a duplicate attribute
  order.op("add", "void").uid("o1");
  // Shares its name with the operation above and differs in its parameter, so the pass meets an
  // overload as well as the exact duplicate attribute.
  order.op("add", "void").param("n", "int").uid("o2").stereotype("query");
  auto line = order.nested("Line").uid("k5");
  item.realizes(iface).uid("r1");
  order.realizes(iface).uid("r2");
  line.dependsOn(item).uid("d1");
  item.dependsOn(order).name("uses").stereotype("call").uid("d2");
  auto base = shop.cls("Base").uid("k6");
  item.inherits(base).uid("g1");
  f.associate(order, item).roleA("order", "1").roleB("items", "0..*").uid("s1");
  f.associate(order, item).name("pricedBy").derived(true).uid("s2").stereotype("link");
  auto qualified = f.associate(order, base).uid("s3");
  qualified.role(1).qualifier("key", "int");
  // A role whose class and use case cannot be read.
  auto bad = f.associate(item, base).uid("s4").stereotype("weak");
  // Only the second role of this one association fails. The other associations stay readable, so
  // the golden text shows both outcomes side by side.
  f.failOn(bad.role(2).node(), 621, {}).failOn(bad.role(2).node(), 627, {});
  auto billing = logical.category("Billing").uid("c2");
  shop.dependsOn(billing).uid("d3");
  auto machine = order.stateMachine("Life").uid("m1");
  auto open = machine.state("Open").uid("v1").stereotype("busy");
  auto closed = machine.state("Closed").uid("v2");
  open.to(closed).rename("close").uid("t1").event("finish");
  closed.to(open).rename("reopen").uid("t2").event("finish");
  // A machine inside a state, so the pass has to descend from state to machine to state and not
  // stop at the first level.
  auto nested = open.machine("Inner").uid("m2");
  nested.state("Deep").uid("v3");
  auto choice = machine.decision("Which").uid("v4");
  choice.to(closed).uid("t3");
  // A second machine on the same class, with an empty name; only its uid identifies it.
  order.stateMachine("").uid("m3");
  auto scenario = shop.scenarioDiagram("Checkout").uid("q1");
  auto buyer = scenario.object("buyer", &order).uid("b1");
  auto seller = scenario.object("seller", &item).uid("b2");
  scenario.object("").uid("b3");  // unnamed, no class
  scenario.link(buyer, seller);
  scenario.message("pay", buyer, seller, 1);
  auto useCase = f.useCaseView().useCase("Buy").uid("u1");
  // This machine belongs to a use case, whereas the ones above hang off a class.
  useCase.stateMachine("Flow").uid("m4");
  auto sub = f.component().subsystem("Core").uid("y1");
  sub.module("main").stereotype("exe").uid("y2");
  return f;
}

// Writes one line per entry in index order, so the golden comparison fixes the order of entry as
// well as the content. Empty unique keys and empty related lists are left out entirely. Any change
// to a separator here makes the stored golden text differ.
std::string Dump(const dovrett::SymbolTables& t) {
  std::ostringstream out;
  // Related entries are printed as table indexes: a list of 3 and 7 becomes " related 3 7", and an
  // empty list adds nothing to the line.
  auto related = [](const std::vector<std::int32_t>& list) {
    std::string text;
    for (auto index : list) text += " " + std::to_string(index);
    return text.empty() ? std::string() : " related" + text;
  };
  for (std::int32_t i = 0; i < t.ScopedCount(); ++i) {
    const auto& s = t.Scoped(i);
    out << "scoped " << i << " " << Utf8(s.Kind) << " | " << Utf8(s.QualifiedName) << " | " << Utf8(s.Name) << " | "
        << Utf8(s.Id) << (s.UniqueKey.empty() ? "" : " key " + Utf8(s.UniqueKey)) << related(s.Related) << "\n";
  }
  for (std::int32_t i = 0; i < t.GlobalCount(); ++i) {
    const auto& g = t.Global(i);
    out << "global " << i << " " << Utf8(g.Kind) << " | " << Utf8(g.Key) << " | " << Utf8(g.Id)
        << (g.UniqueKey.empty() ? "" : " key " + Utf8(g.UniqueKey)) << related(g.Related) << "\n";
  }
  for (std::int32_t i = 0; i < t.StereotypeCount(); ++i) {
    const auto& s = t.Stereotype(i);
    out << "stereotype " << i << " " << Utf8(s.Name) << " | " << Utf8(s.BaseClass) << " | " << Utf8(s.Id) << " |";
    for (const auto& id : s.Elements) out << " " << Utf8(id);
    out << "\n";
  }
  return out.str();
}

class SymbolPassTest : public ModuleTest {
 protected:
  void Attach(Fixture& f, std::int16_t version) { AttachRose(f, version, u"shop.mdl"); }
  // Runs the pass on the attached model and returns tables, trace and messages as one text, so a
  // single comparison covers all three. Attach must have been called first.
  std::string Run() {
    dovrett::BuildSymbolTable(dovrett::Data());
    std::string text = Dump(tables());
    for (const auto& line : trace()) text += "trace " + line + "\n";
    for (const auto& message : Messages()) text += "message " + message + "\n";
    return text;
  }
};

TEST_F(SymbolPassTest, GoldenTableAndTraceAt70) {
  Fixture f = BuildFixture();
  Attach(f, 70);
  const std::string first = Run();
  // Setting the variable to any value prints the actual text before it is compared, which helps
  // when the golden data has to be renewed.
  if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(first.c_str(), stdout);
  EXPECT_EQ(first, ReadData("symbol_pass.golden"));
  // Run includes the messages in its text, so those recorded by the first pass must go before the
  // second. The tables are not emptied here; equality therefore also requires the pass to start
  // them afresh.
  platform::win::ui::Recorder::Clear();
  const std::string second = Run();
  EXPECT_EQ(second, first);  // a second pass gives the same ids
}

TEST_F(SymbolPassTest, NoStateMachinesBefore61) {
  Fixture f = BuildFixture();
  // The model still contains state machines, states and transitions, so their absence from the
  // tables can only come from the version. Machines would appear in the scoped table, states and
  // transitions in the global one, hence the two loops.
  Attach(f, 60);
  dovrett::BuildSymbolTable(dovrett::Data());
  for (std::int32_t i = 0; i < tables().ScopedCount(); ++i) EXPECT_NE(Utf8(tables().Scoped(i).Kind), "StateMachine");
  for (std::int32_t i = 0; i < tables().GlobalCount(); ++i) {
    EXPECT_NE(Utf8(tables().Global(i).Kind), "State");
    EXPECT_NE(Utf8(tables().Global(i).Kind), "Transition");
  }
}

TEST_F(SymbolPassTest, EmptyModelGetsFourSymbols) {
  Fixture f;
  Attach(f, 70);
  dovrett::BuildSymbolTable(dovrett::Data());
  // The counts are asserted because the lines after them index into the tables. Ids are numbered
  // separately per table: the global entry at index 0 is G.1, while scoped entries run from
  // S.10000 upward, so index 2 has S.10002.
  ASSERT_EQ(tables().GlobalCount(), 1);
  EXPECT_EQ(Utf8(tables().Global(0).Id), "G.1");
  ASSERT_EQ(tables().ScopedCount(), 3);
  EXPECT_EQ(Utf8(tables().Scoped(0).Id), "S.10000");
  EXPECT_EQ(Utf8(tables().Scoped(1).Id), "S.10001");
  EXPECT_EQ(Utf8(tables().Scoped(2).Id), "S.10002");
  EXPECT_EQ(Utf8(tables().Scoped(1).Kind), "Subsystem");
  EXPECT_TRUE(Messages().empty());
}

// A failing Rose call is reported with the name of the procedure that met it; the rest is entered.
TEST_F(SymbolPassTest, FailuresNameTheirProcedure) {
  struct Case {
    const char* item;
    com::DISPID dispid;
    const char* procedure;
  };
  // Each row makes one member of one item fail and names the procedure expected in the message.
  // The member decides the procedure as much as the item does: Order appears three times and is
  // reported by three different procedures.
  const Case cases[] = {
      {"Logical View::Shop::Order", 416, "EnterClassHierarchy"},
      {"Logical View::Shop", 413, "EnterCategoryHierarchy"},
      {"Logical View::Shop::Order", 12790, "EnterStateMachines"},
      {"Logical View::Shop::Order", 12662, "DoAClassDependency"},
      {"Logical View::Shop::Item", 12612, "DoClassRealizations"},
      {"Logical View", 420, "BuildSymbolTable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procedure);
    // The framework runs SetUp once before the test body, so the loop calls it again to give each
    // case the state a test normally begins with.
    SetUp();
    // A fresh model for each case keeps the failure injected in the previous turn from carrying
    // over.
    Fixture f = BuildFixture();
    // The result of find is dereferenced directly, so every item in the table above must be one
    // that BuildFixture creates.
    f.failOn(*f.find(c.item), c.dispid, {.description = "injected"});
    Attach(f, 70);
    dovrett::BuildSymbolTable(dovrett::Data());
    const auto messages = Messages();
    // Looks for the exact text, such as "Error Building Symbols(EnterClassHierarchy): injected",
    // anywhere in the list, so other messages from the same pass do not matter.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        std::string("Error Building Symbols(") + c.procedure + "): injected"),
              messages.end());
    // Core lies in the component view, away from the failing items in the logical view. Finding it
    // shows that the pass went on after reporting the failure.
    EXPECT_NE(tables().FindScopedSymbol(u"Component View::Core", u"Subsystem", u""), dovrett::kNotFound);
  }
}

}  // namespace
