// Whole exports of small stand-in models, read back from the XMI: which presentations each view
// kind gives and which element each one shows, views of items that are not exported, and the
// collaboration diagram whose links name no association.
#include "dovrett_support.hpp"
#include "rose_export/controller/export_entry.hpp"
#include "uml_fixture.hpp"
#include "xmi_facts.hpp"

#include <platform/rose/fixture.hpp>

#include <functional>

namespace {

namespace com = platform::com;
namespace rose = platform::rose;
using dovrett_test::Messages;
using dovrett_test::XmiFacts;
using rose::Fixture;
using Strings = std::vector<std::string>;

class ExportedViewsTest : public dovrett_test::ModuleTest {
 protected:
  // Exports the model; the XMI read back, with the trace in `trace_`.
  XmiFacts Export(Fixture& f) {
    const auto xml = dir_ / "m.xml";
    EXPECT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16(xml.string()), 0), 0);
    trace_ = dovrett_test::Utf8(dovrett_test::FromUnicode(dovrett_test::ReadBytes(dir_ / "m.dvt")));
    XmiFacts facts = dovrett_test::ReadXmiFacts(dovrett_test::ReadBytes(xml));
    EXPECT_EQ(facts.parseErrors, "");
    EXPECT_EQ(facts.duplicateIds, Strings{});
    EXPECT_EQ(facts.unresolved, Strings{});
    return facts;
  }

  // The boxes shown, less the closing "see the log" box.
  static Strings Boxes() {
    Strings boxes = Messages();
    if (!boxes.empty() && boxes.back().starts_with("There are errors or warnings")) boxes.pop_back();
    return boxes;
  }

  dovrett_test::ScratchFolder scratch_{"dovrett_views_"};
  const std::filesystem::path& dir_ = scratch_.path();
  std::string trace_;
};

// One diagram of a small model per view kind, and the presentations it gives: each shows the
// element the view's item became; labels give none.
TEST_F(ExportedViewsTest, EachViewKindShowsItsElement) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> build;
    const char* diagram;
    Strings shown;
  };
  const Case cases[] = {
      {"class views",
       [](Fixture& f) {
         auto order = f.logicalView().cls("Order");
         auto item = f.logicalView().cls("Item");
         auto main = f.logicalView().classDiagram("Main");
         main.show(order);
         main.show(item);
       },
       "Main",
       {"Class Order", "Class Item"}},
      {"notes and labels",
       [](Fixture& f) {
         auto main = f.logicalView().classDiagram("Main");
         main.note("first note");
         main.note("a label", 1);
         main.note("first note");
       },
       "Main",
       {"Comment first note", "Comment first note"}},
      {"message views of a sequence diagram",
       [](Fixture& f) {
         auto order = f.logicalView().cls("Order");
         auto run = order.op("run", "void");
         auto scenario = f.logicalView().scenarioDiagram("Buying", 1);
         auto buyer = scenario.object("buyer", &order);
         auto seller = scenario.object("seller", &order);
         rose::Node& ask = scenario.message("ask", buyer, seller, 1, &run);
         rose::Node& answer = scenario.message("answer", seller, buyer, 2);
         for (rose::Node* shown : {&buyer.node(), &seller.node(), &ask, &answer}) scenario.diagram().show(*shown);
       },
       "Buying",
       {"ClassifierRole buyer", "ClassifierRole seller", "Message ask", "Message answer"}},
      {"module dependency views",
       [](Fixture& f) {
         auto root = f.component();
         auto main = root.module("main");
         auto util = root.module("util");
         auto uses = main.dependsOn(util);
         auto modules = root.moduleDiagram("Modules");
         modules.show(main);
         modules.show(util);
         modules.show(uses.node());
       },
       "Modules",
       {"Component main", "Component util", "Dependency"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dovrett::ResetModuleData();
    platform::win::ui::Recorder::Clear();
    Fixture f;
    f.version("7.0");
    c.build(f);
    const XmiFacts facts = Export(f);
    EXPECT_EQ(facts.Shown(c.diagram), c.shown);
    EXPECT_EQ(Boxes(), Strings{});
  }
}

// An association with an end in a unit that is not loaded is not exported: its view and its
// role views give no presentation and no box, and one trace line says why.
TEST_F(ExportedViewsTest, ViewsOfItemsThatAreNotExportedGiveNoPresentation) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order");
  auto item = logical.cls("Item");
  auto owns = f.associate(order, item).roleA("order", "1").roleB("items", "0..*");
  f.arena().set(owns.role(2).node(), "item", rose::Ref{nullptr, "Logical View::java::lang::Object"});
  auto main = logical.classDiagram("Main");
  main.show(order);
  main.show(owns.node());
  const XmiFacts facts = Export(f);
  EXPECT_EQ(facts.Shown("Main"), Strings{"Class Order"});
  EXPECT_EQ(Boxes(), Strings{});
  std::size_t lines = 0;
  for (std::size_t at = trace_.find("is not exported"); at != std::string::npos; at = trace_.find("is not exported", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << trace_;
}

// A collaboration diagram whose link names no association: the link is left out (107 says so),
// the objects and the messages on the link are exported with their senders and receivers.
TEST_F(ExportedViewsTest, CollaborationDiagramWithAnUnspecifiedLink) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order");
  auto scenario = logical.scenarioDiagram("Paying", 2);
  auto buyer = scenario.object("buyer", &order);
  auto seller = scenario.object("seller", &order);
  rose::Node& link = scenario.link(buyer, seller);
  rose::Node& pay = scenario.message("pay", buyer, seller, 1);
  rose::Node& thanks = scenario.message("thanks", seller, buyer, 2);
  for (rose::Node* shown : {&buyer.node(), &seller.node(), &link, &pay, &thanks}) scenario.diagram().show(*shown);
  const XmiFacts facts = Export(f);
  EXPECT_EQ(facts.Shown("Paying"),
            (Strings{"ClassifierRole buyer", "ClassifierRole seller", "Message pay", "Message thanks"}));
  EXPECT_EQ(Boxes(), Strings{"Link #1 of object 'buyer:Order' in diagram 'Logical View::Paying' is unspecified.  "
                             "It cannot be exported."});
  const std::string xml = dovrett_test::Utf8(dovrett_test::FromUnicode(dovrett_test::ReadBytes(dir_ / "m.xml")));
  EXPECT_EQ(xml.find("Behavioral_Elements.Collaborations.AssociationRole xmi.id"), std::string::npos);
  for (const char* end : {"Message.sender", "Message.receiver"}) {
    std::size_t count = 0;
    for (std::size_t at = xml.find(std::string("<Behavioral_Elements.Collaborations.") + end + ">");
         at != std::string::npos; at = xml.find(std::string("<Behavioral_Elements.Collaborations.") + end + ">", at + 1))
      ++count;
    EXPECT_EQ(count, 2u) << end;
  }
}

// A message whose sender is not one of its diagram's objects is a fault of the model: the box
// names that object, and the rest of the message is still exported.
TEST_F(ExportedViewsTest, MessageFromAnObjectOfAnotherDiagramIsNamed) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order");
  auto other = logical.scenarioDiagram("Other", 1);
  auto stranger = other.object("stranger", &order);
  auto scenario = logical.scenarioDiagram("Buying", 1);
  auto seller = scenario.object("seller", &order);
  rose::Node& ask = scenario.message("ask", stranger, seller, 1);
  scenario.diagram().show(ask);
  const XmiFacts facts = Export(f);
  EXPECT_EQ(facts.Shown("Buying"), Strings{"Message ask"});
  EXPECT_EQ(Boxes(), Strings{"Error in Generate (CreateScenario): the object 'stranger' is not one of the diagram's "
                             "objects"});
}

}  // namespace
