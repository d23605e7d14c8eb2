// Scenario diagrams as collaborations through the model builder: a golden collaboration diagram
// with roles, association roles, an interaction and actions; a sequence diagram without
// association roles; collaboration diagrams skipped before 6.0; an unspecified link (107).
#include "dovrett_support.hpp"
#include "rose_export/controller/model_builder.hpp"
#include "rose_export/symbols/symbol_pass.hpp"
#include "uml_dump.hpp"

#include <platform/rose/fixture.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using dovrett_test::Messages;
using dovrett_test::ModuleTest;
using dovrett_test::ReadData;
using platform::rose::Fixture;
using platform::rose::Node;

// The type selects the diagram: 1 is a sequence diagram, 2 a collaboration diagram. The rest is
// the same for both, so differences in the output come from the type alone.
Fixture ScenarioFixture(int type) {
  Fixture f("t/Shop.mdl");
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto order = shop.cls("Order").uid("k1");
  auto item = shop.cls("Item").uid("k2");
  auto add = item.op("add", "void").uid("o1");
  auto sells = f.associate(order, item).uid("s1");
  auto diagram = shop.scenarioDiagram("Checkout", type).uid("q1");
  auto buyer = diagram.object("buyer", &order).uid("b1").multiple(true).persistence(1);
  auto seller = diagram.object("seller", &item).uid("b2").persistence(3);
  // This object has a class but no name, so it can be told from the others only by its uid.
  auto loose = diagram.object("", &order).uid("b3");
  diagram.link(buyer, seller, &sells);
  // The link names no association, which is the unspecified case that has to be reported when
  // links are exported.
  diagram.link(loose, seller);  // no association
  Node& pay = diagram.message("pay", buyer, seller, 1, &add);
  f.arena().set(pay, "synchronization", 1);
  Node& ship = diagram.message("ship", buyer, seller, 2, &add);
  f.arena().set(ship, "synchronization", 4);
  // This message has no operation behind it, unlike the two before it, which both call "add".
  Node& note = diagram.message("note", loose, seller, 3);
  f.arena().set(note, "synchronization", 9);
  return f;
}

class ScenarioTest : public ModuleTest {
 protected:
  // The trace is emptied after the symbol pass, and only lines with the prefixes of the scenario
  // export are added to the text. Trace lines from other parts of the build can change without
  // touching the golden file, but messages are added unfiltered.
  std::string Run(Fixture& f, std::int16_t version) {
    AttachRose(f, version, u"Shop");
    dovrett::BuildSymbolTable(dovrett::Data());
    trace();
    platform::win::ui::Recorder::Clear();
    dovrett::CreateModel(dovrett::Data());
    std::string text = dovrett_test::DumpGraph(dovrett::Data().umlModel.Get());
    for (const auto& line : trace())
      if (line.starts_with("Object: ") || line.starts_with("Link: ") || line.starts_with("Message: ") ||
          line.starts_with("Predecessor") || line.starts_with("Successor") || line.starts_with("****"))
        text += "trace " + line + "\n";
    for (const auto& message : Messages()) text += "message " + message + "\n";
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(text.c_str(), stdout);
    return text;
  }
};

TEST_F(ScenarioTest, CollaborationDiagramGolden) {
  Fixture f = ScenarioFixture(2);
  EXPECT_EQ(Run(f, 70), ReadData("collaboration.golden"));
}

TEST_F(ScenarioTest, SequenceDiagramHasNoAssociationRoles) {
  Fixture f = ScenarioFixture(1);
  const std::string text = Run(f, 70);
  EXPECT_NE(text.find("UMLCollaboration"), std::string::npos) << text;
  EXPECT_EQ(text.find("UMLAssociationRole"), std::string::npos);
  // Links are not exported for a sequence diagram, so the one without an association must not be
  // reported either.
  EXPECT_EQ(text.find("Link #"), std::string::npos);
  EXPECT_NE(text.find("UMLInteraction"), std::string::npos);
}

TEST_F(ScenarioTest, CollaborationDiagramsAreSkippedBefore60) {
  Fixture f = ScenarioFixture(2);
  // Versions are passed as ten times the Rose version, so 59 stands for anything just below 6.0.
  const std::string text = Run(f, 59);
  EXPECT_EQ(text.find("UMLCollaboration"), std::string::npos) << text;
  EXPECT_NE(text.find("trace **** Logical View::Shop::Checkout is a collaboration diagram, not supported in Rose "
                      "98--skipped"),
            std::string::npos);
  // A sequence diagram at the same version is still exported, which shows that the version check
  // looks at the diagram's type as well.
  Fixture g = ScenarioFixture(1);
  SetUp();
  EXPECT_NE(Run(g, 59).find("UMLCollaboration"), std::string::npos);
}

}  // namespace
