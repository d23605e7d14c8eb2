// Items by name for `resolve`: through renames and removals among many items of one name, the
// first made of those that have it is found, and an item leaves the index at once, not after a
// walk of every item that shares its name.
#include <platform/rose/fixture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace platform::rose;

constexpr Kind kClasses[] = {Kind::Class};

// The first made of the live classes whose name or qualified name is the text.
Node* FirstByScan(const std::vector<Node*>& classes, const std::string& text) {
  Node* first = nullptr;
  for (Node* node : classes)
    if ((node->qualifiedName() == text || node->name() == text) && (!first || node->serial() < first->serial()))
      first = node;
  return first;
}

TEST(NamedNodesTest, ResolveFindsTheFirstOfOneNameThroughRenamesAndRemovals) {
  Fixture fixture;
  Arena& arena = fixture.arena();
  std::vector<Node*> packages;
  for (int i = 0; i < 8; ++i) packages.push_back(&arena.create(arena.logicalView(), Kind::Category, "P" + std::to_string(i)));
  std::vector<Node*> classes;
  std::mt19937 random(51);
  const auto pick = [&random](const std::vector<Node*>& from) { return from[random() % from.size()]; };
  for (int step = 0; step < 4000; ++step) {
    switch (classes.empty() ? 0 : random() % 6) {
      case 0:
      case 1: classes.push_back(&arena.create(*pick(packages), Kind::Class, "Impl")); break;
      case 2: arena.rename(*pick(classes), step % 3 == 0 ? "Other" : "Impl"); break;
      case 3: arena.rename(*pick(packages), "P" + std::to_string(random() % 12)); break;
      case 4:
      case 5: {
        Node* removed = pick(classes);
        arena.remove(*removed);
        std::erase(classes, removed);
        break;
      }
    }
    if (step % 40 != 0) continue;
    for (const std::string text : {"Impl", "Other", "Logical View::P3::Impl", "Logical View::P9::Other"})
      ASSERT_EQ(arena.resolve(text, kClasses), FirstByScan(classes, text)) << text << " at step " << step;
  }
}

// Renaming every one of many classes of one name, in no order, takes about as long as renaming
// as many classes of names of their own: no rename walks the other items of its name.
TEST(NamedNodesTest, ItemsOfOneNameLeaveTheIndexAtOnce) {
  constexpr int kCount = 20'000;
  const auto bestRenaming = [](bool oneName) {
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < 3; ++round) {
      Fixture fixture;
      Arena& arena = fixture.arena();
      std::vector<Node*> classes;
      for (int i = 0; i < kCount; ++i)
        classes.push_back(&arena.create(arena.logicalView(), Kind::Class, oneName ? "Impl" : "Impl" + std::to_string(i)));
      const char* const first = oneName ? "Impl" : "Impl0";
      EXPECT_EQ(arena.resolve(first, kClasses), classes.front());
      std::shuffle(classes.begin(), classes.end(), std::mt19937(51));
      const auto start = std::chrono::steady_clock::now();
      for (Node* node : classes) arena.rename(*node, "Renamed");
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      EXPECT_EQ(arena.resolve(first, kClasses), nullptr);
    }
    return best;
  };
  const double distinct = bestRenaming(false);
  const double one = bestRenaming(true);
  EXPECT_LT(one / distinct, 5.0) << distinct << " s with names of their own, " << one << " s with one name";
}

}  // namespace
