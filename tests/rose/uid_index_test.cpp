// Nodes by uid: every node stays found through uid changes, whose erased entries leave holes in
// the middle of the index's runs, and a taken uid is refused.
#include <platform/rose/fixture.hpp>

#include <gtest/gtest.h>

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

}  // namespace
