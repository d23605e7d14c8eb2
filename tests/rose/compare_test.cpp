// Compare lists exactly the differences, by path.
#include <platform/rose/compare.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

namespace {

using namespace platform::rose;

// Compares pairs of small models built in memory and checks the returned list of Difference
// values, each holding a path, a kind, a field and the left and right values. The tests start from
// models that should match, change one side through its arena, and compare again. Options then
// narrow the list until it is empty, which shows what each option hides.
TEST(CompareTest, ReportsExactlyTheThreeChanges) {
  Fixture left = rose_test::BuildSample();
  Fixture right = rose_test::BuildSample();
  EXPECT_TRUE(Compare(left.arena(), right.arena()).empty());

  Node* persistent = right.find("Logical View::Banking::Customer");
  right.arena().set(*persistent, "persistent", false);
  Node* diagram = right.find("Logical View::Banking::Main");
  DiagramRef(*diagram).hide(*right.find("Logical View::Banking::Account"));
  right.arena().rename(*right.find("Logical View::Banking::IAudit"), "IAuditing");

  // The list is compared in order, and that is not the order of the edits above: the rename comes
  // last there but first here. A renamed class goes under its left name, and a hidden diagram item
  // under the diagram's path with the class in brackets, an empty field and "present" on the left.
  const std::vector<Difference> expected = {
      {"Logical View::Banking::IAudit", "Class", "name", "\"IAudit\"", "\"IAuditing\""},
      {"Logical View::Banking::Customer", "Class", "persistent", "true", "false"},
      {"Logical View::Banking::Main[Logical View::Banking::Account]", "ClassView", "", "present", ""},
  };
  EXPECT_EQ(Compare(left.arena(), right.arena()), expected);
}

TEST(CompareTest, OptionsSkipUidsDocumentationAndExpectedLosses) {
  Fixture left = rose_test::BuildSample();
  Fixture right;
  // Same content, other uids: the first category is built later.
  right.arena().create(right.arena().logicalView(), Kind::Class, "Spare");
  // Ignoring uids must not hide missing content: the right model holds little more than the class
  // Spare.
  EXPECT_FALSE(Compare(left.arena(), right.arena(), {.ignoreUids = true}).empty());

  Fixture a = rose_test::BuildSample();
  Fixture b = rose_test::BuildSample();
  Node* banking = b.find("Logical View::Banking");
  b.arena().setUid(*banking, "FFFF00000001");
  b.arena().set(*banking, "documentation", std::string("changed"));
  EXPECT_EQ(Compare(a.arena(), b.arena()).size(), 2u);  // removed and added
  // Without uids the two categories pair up again, so the removed and added entries give way to
  // one for the changed documentation.
  EXPECT_EQ(Compare(a.arena(), b.arena(), {.ignoreUids = true}).size(), 1u);
  EXPECT_TRUE(Compare(a.arena(), b.arena(), {.ignoreUids = true, .ignoreDocumentation = true}).empty());

  Fixture c = rose_test::BuildSample();
  for (Node* lane : AllNodes(c.model()))
    if (lane->kind() == Kind::SwimLane) c.arena().set(*lane, "vertices", RefList{});
  EXPECT_EQ(Compare(a.arena(), c.arena()).size(), 1u);
  // An expected loss can name a kind with one field, or, as in the next check, the kind alone.
  EXPECT_TRUE(Compare(a.arena(), c.arena(), {.expectedLosses = {"SwimLane.vertices"}}).empty());
  EXPECT_TRUE(Compare(a.arena(), c.arena(), {.expectedLosses = {"SwimLane"}}).empty());
}

TEST(CompareTest, UnnamedAssociationsAreMatchedByTheirEnds) {
  // The same two unnamed associations, built in the other order.
  const auto build = [](bool historyFirst) {
    Fixture f;
    auto bank = f.logicalView().category("Bank");
    auto account = bank.cls("Account");
    auto customer = bank.cls("Customer");
    auto history = bank.cls("History");
    if (historyFirst) f.associate(account, history).roleA("", "1");
    f.associate(account, customer).roleA("holder", "1");
    if (!historyFirst) f.associate(account, history).roleA("", "1");
    return f;
  };
  const Fixture left = build(false);
  Fixture right = build(true);
  EXPECT_TRUE(Compare(left.arena(), right.arena(), {.ignoreUids = true}).empty());

  // The history association was built first on this side, so it is the front child here but the
  // second one on the left. A match by position would report more than the one multiplicity.
  Node* historyFirst = right.find("Logical View::Bank")->childrenOf(Kind::Association).front();
  right.arena().set(AssociationRole(*historyFirst, 1), "multiplicity", std::string("0..1"));
  // Association and role both have empty names, so the path is "Logical View::Bank" followed by
  // two separators with nothing after either.
  const std::vector<Difference> expected = {
      {"Logical View::Bank::::", "Role", "multiplicity", "\"1\"", "\"0..1\""},
  };
  EXPECT_EQ(Compare(left.arena(), right.arena(), {.ignoreUids = true}), expected);
}

}  // namespace
