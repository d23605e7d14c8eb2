// Whole exports of small stand-in models, read back from the XMI: which presentations each view
// kind gives and which element each one shows, views of items that are not exported, and the
// collaboration diagram whose links name no association.
#include "whole_export.hpp"

#include <functional>
#include <tuple>

namespace {

namespace rose = platform::rose;
using dovrett_test::Messages;
using dovrett_test::XmiFacts;
using rose::Fixture;
using Strings = std::vector<std::string>;

using ExportedViewsTest = dovrett_test::WholeExportTest;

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
  EXPECT_EQ(Occurrences(trace_, "is not exported"), 1u) << trace_;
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
  EXPECT_EQ(facts.CountDefined("Behavioral_Elements.Collaborations.AssociationRole"), 0u);
  for (const auto& [message, sender, receiver] : {std::tuple{"pay", "buyer", "seller"}, {"thanks", "seller", "buyer"}}) {
    const auto& references = facts.references.at(facts.idOfName.at(message));
    EXPECT_EQ(references.at("Behavioral_Elements.Collaborations.Message.sender"), Strings{facts.idOfName.at(sender)});
    EXPECT_EQ(references.at("Behavioral_Elements.Collaborations.Message.receiver"),
              Strings{facts.idOfName.at(receiver)});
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
