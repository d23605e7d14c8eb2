// Faults of whole exports, each with the smallest model that shows it: machines without names,
// realizations by nested classes, presentations of state and activity views, collections past
// the 16-bit range, and items that share a name (modules, attributes, classes).
#include "rose_common/rose_automation/members.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "whole_export.hpp"

namespace {

namespace com = platform::com;
namespace rose = platform::rose;
using dovrett_test::Messages;
using dovrett_test::XmiFacts;
using rose::Fixture;
using Strings = std::vector<std::string>;

using ExportFaultsTest = dovrett_test::WholeExportTest;

// Two machines of one owner without names are two machines with ids of their own, and each
// keeps its diagram; no duplicate is reported.
TEST_F(ExportFaultsTest, UnnamedStateMachinesOfOneOwnerKeepTheirOwnIds) {
  Fixture f;
  f.version("7.0");
  auto order = f.logicalView().cls("Order");
  for (const char* state : {"Open", "Closed"}) {
    auto machine = order.stateMachine("");
    auto vertex = machine.state(state);
    machine.stateDiagram(std::string(state) + " chart").show(vertex);
  }
  const XmiFacts facts = Export(f);
  EXPECT_EQ(facts.CountDefined("Behavioral_Elements.State_Machines.StateMachine"), 2u);
  EXPECT_EQ(facts.Shown("Open chart"), Strings{"SimpleState Open"});
  EXPECT_EQ(facts.Shown("Closed chart"), Strings{"SimpleState Closed"});
  EXPECT_EQ(Messages(), Strings{});
}

// A nested class that realizes an interface is among the interface's realizations, as a class of
// the package is.
TEST_F(ExportFaultsTest, NestedClassesAreAmongTheRealizationsOfTheirInterface) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto printable = logical.cls("Printable").stereotype("Interface");
  auto order = logical.cls("Order");
  auto line = order.nested("Line");
  order.realizes(printable);
  line.realizes(printable);
  const XmiFacts facts = Export(f);
  const std::string interface = facts.idOfName.at("Printable");
  ASSERT_EQ(facts.tagOfId.at(interface), "Foundation.Core.Interface");
  auto realizations = facts.references.at(interface).at("Foundation.Core.Classifier.realization");
  std::sort(realizations.begin(), realizations.end());
  Strings expected = {facts.idOfName.at("Order"), facts.idOfName.at("Line")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(realizations, expected);
  EXPECT_EQ(facts.references.at(facts.idOfName.at("Line")).at("Foundation.Core.Classifier.specification"),
            Strings{interface});
}

// Every view of a statechart and an activity diagram shows the element its item became.
TEST_F(ExportFaultsTest, StateAndActivityViewsShowTheirElements) {
  Fixture f;
  f.version("7.0");
  auto order = f.logicalView().cls("Order");
  auto paper = f.logicalView().cls("Paper");
  auto life = order.stateMachine("Life");
  auto start = life.initial("Start");
  auto open = life.state("Open");
  auto done = life.final("Done");
  auto opening = start.to(open);
  auto closing = open.to(done).rename("close");
  auto chart = life.stateDiagram("Life chart");
  for (const rose::Node* shown : {&start.node(), &open.node(), &done.node(), &opening.node(), &closing.node()})
    chart.show(*shown);
  auto flow = order.stateMachine("Flow");
  auto write = flow.activity("Write");
  auto pick = flow.decision("Pick");
  auto fork = flow.sync("Fork");
  rose::Node& clerk = flow.swimLane("Clerk", {&write});
  auto ready = flow.state("Ready");
  auto doc = flow.object("Doc", &paper.node());
  auto produced = write.flowTo(doc, &ready.node());
  auto decide = write.to(pick);
  auto split = pick.to(fork);
  auto activities = flow.activityDiagram("Flow chart");
  for (const rose::Node* shown : {&clerk, &write.node(), &pick.node(), &fork.node(), &doc.node(), &produced.node(),
                                  &decide.node(), &split.node()})
    activities.show(*shown);
  const XmiFacts facts = Export(f);
  EXPECT_EQ(facts.Shown("Life chart"), (Strings{"PseudoState Start", "SimpleState Open", "PseudoState Done",
                                                "Transition", "Transition close"}));
  EXPECT_EQ(facts.Shown("Flow chart"), (Strings{"Partition Clerk", "ActionState Write", "PseudoState Pick",
                                                "PseudoState Fork", "ObjectFlowState Doc", "Transition",
                                                "Transition", "Transition"}));
}

// A stand-in collection of more members than 16 bits count is walked whole.
TEST_F(ExportFaultsTest, CollectionsPastSixteenBitsAreWalkedWhole) {
  constexpr int kClasses = 40000;
  Fixture f;
  for (int i = 0; i < kClasses; ++i) f.logicalView().cls("C" + std::to_string(i));
  std::int32_t visited = 0;
  std::int32_t last = 0;
  dovrett::ForEachOf(dovrett::Procedure{dovrett::kSymbolBuildFailed, u"Walk"},
                     static_cast<com::IDispatch*>(&f.logicalView().node()),
                     rose_common::rose_automation::dispid::Category::Classes, com::IID_IDispatch,
                     [&](com::IDispatch*, std::int32_t index) {
                       ++visited;
                       last = index;
                     });
  EXPECT_EQ(visited, kClasses);
  EXPECT_EQ(last, kClasses);
  EXPECT_EQ(Messages(), Strings{});
}

// Rose pairs a specification and a body module under one name: two components with ids of their
// own and no duplicate warning, each with its own dependencies, classes and view; so are two
// modules of one name without a type and part (a model saved without them).
TEST_F(ExportFaultsTest, SpecificationAndBodyOfOneNameAreTwoComponents) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "with type and part" : "without type and part");
    Fixture f;
    f.version("7.0");
    auto root = f.component();
    auto specification = root.module("Queue");
    auto body = root.module("Queue");
    if (typed) {
      specification.type("Package").part("Specification");
      body.type("Package").part("Body");
    }
    auto uses = body.dependsOn(specification);
    f.logicalView().cls("Queue").assignTo(body);
    auto modules = root.moduleDiagram("Modules");
    modules.show(specification);
    modules.show(body);
    modules.show(uses.node());
    const XmiFacts facts = Export(f);
    EXPECT_EQ(Boxes(), Strings{});
    EXPECT_EQ(facts.duplicateIds, Strings{});
    ASSERT_EQ(facts.CountDefined("Foundation.Auxiliary_Elements.Component"), 2u);
    const auto& shown = facts.diagrams.at("Modules");
    ASSERT_EQ(facts.Shown("Modules"), (Strings{"Component Queue", "Component Queue", "Dependency"}));
    const std::string specificationId = shown[0].id;
    const std::string bodyId = shown[1].id;
    EXPECT_NE(specificationId, bodyId);
    const auto& dependency = facts.references.at(shown[2].id);
    EXPECT_EQ(dependency.at("Foundation.Core.Dependency.client"), Strings{bodyId});
    EXPECT_EQ(dependency.at("Foundation.Core.Dependency.supplier"), Strings{specificationId});
    EXPECT_EQ(facts.references.at(bodyId).at("Foundation.Auxiliary_Elements.Component.implements"),
              Strings{facts.idOfName.at("Queue")});
    EXPECT_FALSE(
        facts.references.at(specificationId).contains("Foundation.Auxiliary_Elements.Component.implements"));
  }
}

// Items that share a key (two attributes of one name in one class, two classes of one name in
// one package) are warned of, and the document defines each id once: the second is left out.
TEST_F(ExportFaultsTest, ItemsUnderOneKeyGiveOneElement) {
  Fixture f;
  f.version("7.0");
  auto shop = f.logicalView().category("Shop");
  auto order = shop.cls("Order");
  order.attribute("total", "int");
  order.attribute("total", "long");
  shop.cls("Order");
  const XmiFacts facts = Export(f);
  EXPECT_EQ(facts.duplicateIds, Strings{});
  EXPECT_EQ(facts.CountDefined("Foundation.Core.Attribute"), 1u);
  EXPECT_EQ(facts.CountDefined("Foundation.Core.Class"), 1u);
  const Strings boxes = Boxes();
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const std::string& box) { return box.find("is a duplicate") != std::string::npos; }),
            2);
}

}  // namespace
