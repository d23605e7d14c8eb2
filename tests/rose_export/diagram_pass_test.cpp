// The diagram pass through whole exports of stand-in models: one model per diagram family with
// golden XMI and trace files, and the presentation texts the import reads back.
#include "dovrett/export_entry.hpp"
#include "dovrett_support.hpp"
#include "uml_fixture.hpp"

#include <platform/rose/fixture.hpp>

#include <filesystem>

namespace {

namespace com = platform::com;
namespace fs = std::filesystem;
using dovrett_test::ExpectGolden;
using dovrett_test::FromUnicode;
using dovrett_test::Messages;
using dovrett_test::ReadBytes;
using dovrett_test::Utf8;
using platform::rose::Fixture;

class DiagramPassTest : public dovrett_test::ModuleTest {
 protected:

  // Exports the model and compares both files with their golden copies; the XMI file parses.
  void ExportAndCompare(Fixture& f, const std::string& name) {
    ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / (name + ".xml")).string()), 0), 0);
    ExpectGolden(ReadBytes(dir_ / (name + ".xml")), name + ".xml");
    ExpectGolden(ReadBytes(dir_ / (name + ".dvt")), name + ".dvt");
    EXPECT_EQ(dovrett_test::ParseErrors(FromUnicode(ReadBytes(dir_ / (name + ".xml")))), "");
  }

  dovrett_test::ScratchFolder scratch_{"dovrett_diagrams_"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(DiagramPassTest, ClassDiagramWithClassesNotesAndRelations) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  auto item = logical.cls("Item<&>").uid("k2");
  auto base = logical.cls("Base").uid("k3");
  item.inherits(base).uid("g1");
  f.associate(order, item).roleA("order", "1").roleB("items", "0..*").uid("s1");
  order.realizes(base).uid("r1");
  auto main = logical.classDiagram("Main & more").uid("d1");
  main.show(order).at(100, -20).size(150, 60).fill(255, 255, 255).line(0, 0, 0).font("Arial, Bold=", 10);
  main.show(item).at(300, 40).size(120, 50);
  main.show(base);
  main.note("a <note>");
  main.note("label", 1);
  main.note("a <note>");
  ExportAndCompare(f, "class_diagram");
}

TEST_F(DiagramPassTest, ScenarioDiagramsOfBothTypes) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  auto item = logical.cls("Item").uid("k2");
  auto owns = f.associate(order, item).uid("s1");
  for (int type : {1, 2}) {
    auto scenario = logical.scenarioDiagram(type == 1 ? "Checkout" : "Paying", type).uid(type == 1 ? "q1" : "q2");
    auto buyer = scenario.object("buyer", &order).uid(type == 1 ? "b1" : "b3");
    auto seller = scenario.object("seller", &item).uid(type == 1 ? "b2" : "b4");
    scenario.link(buyer, seller, &owns);
    scenario.message("pay", buyer, seller, 1);
    scenario.message("ship", seller, buyer, 2);
    auto diagram = scenario.diagram();
    diagram.show(buyer.node());
    diagram.show(seller.node());
  }
  ExportAndCompare(f, "scenario_diagrams");
}

TEST_F(DiagramPassTest, ModuleAndDeploymentDiagrams) {
  Fixture f;
  f.version("7.0");
  auto root = f.component();
  auto core = root.subsystem("Core").uid("y1");
  auto main = root.module("main").uid("y2");
  auto util = root.module("util").uid("y3");
  main.dependsOn(util).uid("v1");
  auto modules = root.moduleDiagram("Modules").uid("md1");
  modules.show(main);
  modules.show(util);
  modules.show(core);
  auto server = f.deployment().device("Server").uid("n1");
  auto cpu = f.deployment().processor("Cpu").uid("n2");
  server.connect(cpu);
  ExportAndCompare(f, "module_deployment");
}

// Collaboration diagrams are drawn from version 6.0 on, as their model part is built.
TEST_F(DiagramPassTest, CollaborationDiagramsFromVersion60) {
  for (const char* version : {"4.6", "5.9", "6.0"}) {
    Fixture f;
    f.version(version);
    auto logical = f.logicalView();
    auto order = logical.cls("Order").uid("k1");
    auto scenario = logical.scenarioDiagram("Paying", 2).uid("q2");
    scenario.diagram().show(scenario.object("buyer", &order).uid("b1").node());
    ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / "m.xml").string()), 0), 0);
    const std::string xml = Utf8(FromUnicode(ReadBytes(dir_ / "m.xml")));
    EXPECT_EQ(xml.find("<yelDiagramStyle>CollaborationDiagram</yelDiagramStyle>") != std::string::npos,
              std::string(version) == "6.0")
        << version;
  }
}

}  // namespace

namespace {

std::vector<std::string> MessagesStartingWith(const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& message : Messages()) {
    if (message.starts_with(prefix)) found.push_back(message);
  }
  return found;
}

// Realize relations of two diagrams refer to one placeholder comment; a view whose item cannot
// be read is reported by its presentation procedure and the walk goes on.
TEST_F(DiagramPassTest, RelationPlaceholderAndFailingViews) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  auto base = logical.cls("Base").uid("k2");
  auto broken = logical.cls("Broken").uid("k3");
  auto realize = order.realizes(base).uid("r1");
  for (const char* name : {"One", "Two"}) {
    auto diagram = logical.classDiagram(name);
    diagram.show(realize.node());
  }
  auto third = logical.classDiagram("Three");
  third.show(broken);
  third.show(order);
  f.failOn(broken.node(), 12555, {.description = "no name today"});
  ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / "m.xml").string()), 0), 0);
  const std::string xml = Utf8(FromUnicode(ReadBytes(dir_ / "m.xml")));
  std::size_t placeholders = 0;
  for (std::size_t at = xml.find(">Placeholder for relation presentations<"); at != std::string::npos;
       at = xml.find(">Placeholder for relation presentations<", at + 1)) {
    ++placeholders;
  }
  EXPECT_EQ(placeholders, 1u);
  const std::string dvt = Utf8(FromUnicode(ReadBytes(dir_ / "m.dvt")));
  std::size_t realizes = 0;
  for (std::size_t at = dvt.find("Create UMLPresentation for Realize Rel # "); at != std::string::npos;
       at = dvt.find("Create UMLPresentation for Realize Rel # ", at + 1)) {
    ++realizes;
  }
  EXPECT_EQ(realizes, 2u);
  EXPECT_FALSE(MessagesStartingWith("Exception in diagram export (AddPresentationForClass) : no name today").empty());
  // The next view of the same diagram still gets its presentation.
  EXPECT_NE(dvt.find("** Class model id is S.10001"), std::string::npos);
  EXPECT_EQ(dovrett_test::ParseErrors(FromUnicode(ReadBytes(dir_ / "m.xml"))), "");
}

}  // namespace
