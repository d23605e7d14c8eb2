// Nodes by uid: every node stays found through uid changes, whose erased entries leave holes in
// the middle of the index's runs, and a taken uid is refused; nodes made while the index is
// paused are indexed at once, and a uid given twice stays with the node made first.
#include <platform/rose/fixture.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform::rose;

TEST(UidIndexTest, EveryNodeStaysFoundThroughUidChanges) {
  Fixture fixture;
  Arena& arena = fixture.arena();
  std::vector<Node*> nodes;
  for (int i = 0; i < 3000; ++i) nodes.push_back(&arena.create(arena.logicalView(), Kind::Class, "C" + std::to_string(i)));
  std::vector<std::string> movedFrom;
  for (std::size_t i = 0; i < nodes.size(); i += 3) {
    movedFrom.push_back(nodes[i]->uid());
    arena.setUid(*nodes[i], "moved-" + std::to_string(i));
  }
  for (const Node* node : nodes) EXPECT_EQ(arena.findUid(node->uid()), node) << node->name();
  for (const std::string& uid : movedFrom) EXPECT_EQ(arena.findUid(uid), nullptr) << uid;
  EXPECT_EQ(arena.findUid("moved-1"), nullptr);

  EXPECT_THROW(arena.setUid(*nodes[1], nodes[2]->uid()), ModelError);
  EXPECT_EQ(arena.findUid(nodes[1]->uid()), nodes[1]);
  EXPECT_EQ(arena.findUid(nodes[2]->uid()), nodes[2]);
}

TEST(UidIndexTest, NodesMadeWhilePausedAreIndexedAtOnceAndTheFirstKeepsAUid) {
  Fixture fixture;
  Arena& arena = fixture.arena();
  Node& parent = arena.logicalView();
  Node& before = arena.createKeepingUid(parent, Kind::Class, "before", "B0");
  arena.pauseUidIndex();
  std::vector<Node*> nodes;
  for (int i = 0; i < 3000; ++i)
    nodes.push_back(&arena.createKeepingUid(parent, Kind::Class, "C" + std::to_string(i), "U" + std::to_string(i % 2000)));
  Node& taken = arena.createKeepingUid(parent, Kind::Class, "taken", "B0");
  Node& fresh = arena.create(parent, Kind::Class, "fresh");
  EXPECT_EQ(arena.findUid("U1"), nullptr);
  EXPECT_EQ(arena.findUid("B0"), &before);
  // A uid change checks against every node, waiting or not.
  EXPECT_THROW(arena.setUid(before, "U1"), ModelError);
  Node& late = arena.createKeepingUid(parent, Kind::Class, "late", "U3");
  arena.resumeUidIndex();

  EXPECT_EQ(arena.findUid("B0"), &before);
  EXPECT_NE(taken.uid(), "B0");
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(arena.findUid("U" + std::to_string(i)), nodes[static_cast<std::size_t>(i)]);
  std::set<std::string> uids;
  for (const Node* node : nodes) {
    EXPECT_EQ(arena.findUid(node->uid()), node) << node->name();
    uids.insert(node->uid());
  }
  for (const Node* node : {&taken, &fresh, &late}) {
    EXPECT_EQ(arena.findUid(node->uid()), node) << node->name();
    uids.insert(node->uid());
  }
  EXPECT_EQ(uids.size(), nodes.size() + 3);
}

}  // namespace
