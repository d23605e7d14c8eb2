// A model built by the fixture builder, saved as petal and loaded again, is the same model.
#include <platform/rose/compare.hpp>
#include <platform/rose/petal_file.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::rose;

TEST(PetalSave, TheSampleComesBackEqual) {
  Fixture f = rose_test::BuildSample();
  const std::string path = testing::TempDir() + "/rose_petal_sample.mdl";
  SavePetal(f.arena(), path);
  PetalLoaded loaded = LoadPetal(path);
  ASSERT_TRUE(loaded.arena);
  for (const std::string& error : loaded.errors) ADD_FAILURE() << error;
  loaded.arena->rename(*loaded.arena->model(), f.arena().model()->name());
  for (const Difference& d : Compare(f.arena(), *loaded.arena, {.ignoreUids = false}))
    ADD_FAILURE() << d.path << " " << d.kind << " " << d.field << ": " << d.left << " / " << d.right;
}

// A file keeps messages on links only: messages whose objects no link joins come back, each
// direction kept, on one unnamed link per pair of objects, held by the pair's first object.
TEST(PetalSave, MessagesWithoutALinkComeBackOnOne) {
  Fixture f;
  auto scenario = f.logicalView().scenarioDiagram("Talk", 1);
  auto a = scenario.object("a");
  auto b = scenario.object("b");
  auto c = scenario.object("c");
  scenario.message("back", b, a, 1);
  scenario.message("forth", a, b, 2);
  scenario.message("on", b, c, 3);
  const std::string path = testing::TempDir() + "/rose_petal_messages.mdl";
  SavePetal(f.arena(), path);
  PetalLoaded loaded = LoadPetal(path);
  ASSERT_TRUE(loaded.arena);
  loaded.arena->rename(*loaded.arena->model(), f.arena().model()->name());
  std::vector<std::string> differences;
  for (const Difference& d : Compare(f.arena(), *loaded.arena, {.ignoreUids = true}))
    differences.push_back(d.path + " " + d.kind + " " + d.field + ": " + d.left + " / " + d.right);
  EXPECT_EQ(differences, (std::vector<std::string>{"Logical View::Talk::<Link 1> Link :  / present",
                                                   "Logical View::Talk::<Link 2> Link :  / present"}));
  std::vector<std::string> links;
  for (const Node* link : loaded.arena->model()->childrenOf(Kind::Category).front()->children())
    for (const Node* l : link->childrenOf(Kind::Link))
      links.push_back(l->ref("first").target->name() + "-" + l->ref("second").target->name());
  EXPECT_EQ(links, (std::vector<std::string>{"a-b", "b-c"}));
}

// Object flows both ways: from an object to an activity and from an activity to an object.
TEST(PetalSave, ObjectFlowsOfBothDirectionsComeBack) {
  Fixture f;
  auto flow = f.logicalView().stateMachine("Flow");
  auto pick = flow.activity("Pick");
  auto pack = flow.activity("Pack");
  auto parcel = flow.object("Parcel");
  Relate(Kind::ObjectFlow, pick.node(), parcel.node());
  parcel.flowTo(pack);
  const std::string path = testing::TempDir() + "/rose_petal_flows.mdl";
  SavePetal(f.arena(), path);
  PetalLoaded loaded = LoadPetal(path);
  ASSERT_TRUE(loaded.arena);
  loaded.arena->rename(*loaded.arena->model(), f.arena().model()->name());
  for (const Difference& d : Compare(f.arena(), *loaded.arena, {.ignoreUids = true}))
    ADD_FAILURE() << d.path << " " << d.kind << " " << d.field << ": " << d.left << " / " << d.right;
}

}  // namespace
