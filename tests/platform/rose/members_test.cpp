// The member table: every row answers on an object of its kind, and the rows callers rely on
// keep the model's rules.
#include <platform/rose/load.hpp>
#include <platform/rose/members.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/operations.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using namespace platform::rose;

// The application is not a node, so its target carries the arena's application and a null node.
// The target holds a pointer into the arena and must not outlive it.
Target App(Arena& arena) { return Target{Kind::Application, &arena.application(), nullptr, 0, {}}; }
Target As(Node& node) { return std::get<Target>(Of(&node)); }

// The target comes by value here and in Call, so a member that changes the target itself, as 210
// does with a collection, leaves the caller's copy as it was. Tests that need such a change call
// Invoke on their own variable.
Value Get(Target target, DISPID dispid, std::vector<Value> args = {}) {
  return Invoke(target, dispid, kGet, std::move(args));
}
Value Call(Target target, DISPID dispid, std::vector<Value> args = {}) {
  return Invoke(target, dispid, kMethod, std::move(args));
}
// Throws when the value is no object, which ends the test; NodeOf is the one to use where an empty
// answer is a valid outcome.
Target Obj(const Value& value) { return std::get<Target>(value); }
// Gives null both for an empty answer and for a target without a node, so a refused creation can
// be tested without a throw.
Node* NodeOf(const Value& value) {
  return std::holds_alternative<Target>(value) ? std::get<Target>(value).node : nullptr;
}
std::vector<Node*> Members(const Value& value) { return std::get<Target>(value).members.nodes(); }

// The first of the holder's child views that shows the item, found by a scan.
Node* FirstViewByScan(const Node& holder, const Node& item) {
  // Child order decides which of several views of one item is the answer, and ViewOf has to agree
  // with that choice.
  for (Node* child : holder.children())
    if (IsView(child->kind()) && child->ref("item").target == &item) return child;
  return nullptr;
}

// 0 means that the call raised no CallError, whatever it answered. Other exceptions pass through
// and fail the test.
std::int32_t ErrorOf(auto&& call) {
  try {
    call();
  } catch (const CallError& error) {
    return error.hr;
  }
  return 0;
}

TEST(MemberTableTest, EveryRowHasItsHandlerAndEveryHandlerItsRow) {
  const auto problems = MemberTableProblems();
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

// Short and Long share one representation, so a row's choice between them cannot be told from the
// value. An Object row may answer nothing, for instance the parent of the top category.
bool HasKind(const Value& value, ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return std::holds_alternative<std::monostate>(value);
    case ValueKind::Text: return std::holds_alternative<std::string>(value);
    case ValueKind::Bool: return std::holds_alternative<bool>(value);
    case ValueKind::Short:
    case ValueKind::Long: return std::holds_alternative<std::int32_t>(value);
    case ValueKind::Double: return std::holds_alternative<double>(value);
    case ValueKind::Object:
      return std::holds_alternative<Target>(value) || std::holds_alternative<std::monostate>(value);
  }
  return false;
}

// One object of every kind, read from the sample as callers would reach it.
std::map<Kind, Target> TargetsOf(Fixture& f) {
  std::map<Kind, Target> targets;
  // emplace keeps the first node met of each kind, so later nodes do not replace it, and neither
  // do the entries added below.
  for (Node* node : AllNodes(f.model())) targets.emplace(node->kind(), As(*node));
  Arena& arena = f.arena();
  Node& account = *f.find("Logical View::Banking::Account");
  // The kinds from here on are not nodes of the model tree, or not found by walking it, so each is
  // obtained through the member that answers it.
  targets.emplace(Kind::Application, App(arena));
  targets.emplace(Kind::Collection, Obj(Get(As(arena.logicalView()), 414)));
  targets.emplace(Kind::NamedValue, Obj(Get(As(account), 418)));
  targets.emplace(Kind::StateMachineOwner, Obj(Get(As(account), 12790)));
  // Properties are reached in two steps: 122 on the class answers the collection, and 203 with the
  // 1-based index 1 answers its first property.
  targets.emplace(Kind::Property, Obj(Get(Obj(Get(As(account), 122)), 203, {std::int32_t{1}})));
  Node& view = *f.find("Logical View::Banking::Main")->children().front();
  targets.emplace(Kind::FillColor, Obj(Get(As(view), 206)));
  targets.emplace(Kind::LineColor, Obj(Get(As(view), 208)));
  targets.emplace(Kind::Font, Obj(Get(As(view), 12493)));
  return targets;
}

TEST(MemberTableTest, EveryRowAnswersOnAnObjectOfItsKind) {
  std::size_t called = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(Kind::AnyItem); ++k) {
    const auto kind = static_cast<Kind>(k);
    if (kind == Kind::PropertyDefinition || kind == Kind::PropertyOverride) continue;  // no members
    // The calls below change the model, removals included, so each kind starts with a sample of
    // its own and cannot disturb the next one.
    Fixture f = rose_test::BuildSample();
    auto targets = TargetsOf(f);
    ASSERT_TRUE(targets.contains(kind)) << KindText(kind);
    // Only targets that are nodes can be object arguments; collections and other transient objects
    // are refused as such.
    std::vector<Target> candidates;
    for (auto& [candidateKind, target] : targets)
      if (target.isNode()) candidates.push_back(target);
    for (const MemberRow& row : MemberTable()) {
      // Several rows may carry the same number for a kind. Only the row that the lookup picks is
      // called, since Invoke could not reach the others through this kind.
      if (!RowApplies(row, kind) || FindMember(kind, row.dispid, row.access & kPut ? kPut : kGet) != &row)
        continue;
      if (kind == Kind::Application && row.dispid == 212) continue;  // closes; checked below
      if (kind == Kind::Application && row.dispid == 215) continue;  // writes a file; checked below
      // A row that can be both read and written is called twice, once for each direction, and a
      // direction that its access flags lack is skipped.
      for (const bool put : {false, true}) {
        if (put ? !(row.access & kPut) : !(row.access & (kGet | kMethod))) continue;
        const std::string where = std::string(KindText(kind)) + " " + std::to_string(row.dispid) + (put ? " put" : "");
        std::vector<Value> args;
        // A put takes one argument, the new value, whose kind is the row's result kind; otherwise
        // the row's own argument list counts.
        const std::size_t count = put ? 1 : row.argCount;
        for (std::size_t i = 0; i < count; ++i) {
          switch (put ? row.result : row.args[i]) {
            case ValueKind::Text: args.emplace_back(std::string(row.result == ValueKind::Object && put ? "x" : "PublicAccess")); break;
            case ValueKind::Bool: args.emplace_back(true); break;
            case ValueKind::Short:
            case ValueKind::Long:
            // A Double argument is given as a whole number too, so the call has to widen it; a
            // refusal would end as a type mismatch and fail below.
            case ValueKind::Double: args.emplace_back(std::int32_t{1}); break;
            case ValueKind::Object: args.emplace_back(candidates.front()); break;
            case ValueKind::None: break;
          }
        }
        // Object arguments: the first candidate the member accepts.
        Value result;
        std::int32_t hr = 0;
        // Each type mismatch names its argument, which is then given the next candidate. The first
        // call used candidate 0, so with three candidates the tries go on with 1, 2 and 0 again.
        // The limit of candidates times arguments ends the loop when nothing fits, and the
        // mismatch is left in hr.
        for (std::size_t attempt = 0;; ++attempt) {
          // A fresh copy for each try, so what an earlier call did to the target does not carry
          // over.
          Target target = targets.at(kind);
          try {
            result = Invoke(target, row.dispid, put ? kPut : (row.access & kGet ? kGet : kMethod), args);
            hr = 0;
            break;
          } catch (const CallError& error) {
            hr = error.hr;
            // Other errors end the search at once, as does a mismatch that names no argument,
            // because changing a candidate could not help.
            if (error.hr != status::kTypeMismatch || error.argument < 0 ||
                attempt >= candidates.size() * count)
              break;
            args[static_cast<std::size_t>(error.argument)] = candidates[(attempt + 1) % candidates.size()];
          }
        }
        ++called;
        // Only errors that contradict the table fail the test. A kException is allowed, since the
        // model may refuse these made-up arguments for reasons of its own.
        EXPECT_NE(hr, status::kMemberNotFound) << where;
        EXPECT_NE(hr, status::kBadParamCount) << where;
        EXPECT_NE(hr, status::kTypeMismatch) << where;
        // A result is checked only when the call succeeded; a put must answer nothing, whatever
        // kind the row names.
        if (hr == 0) {
          EXPECT_TRUE(HasKind(result, put ? ValueKind::None : row.result)) << where;
        }
      }
    }
  }
  // Guards against a loop that skips nearly everything: rows shared by several kinds and rows with
  // two directions must bring the calls above the number of rows.
  EXPECT_GT(called, MemberTable().size());
}

TEST(MemberTableTest, BadCallsGiveTheirErrors) {
  Fixture f = rose_test::BuildSample();
  Fixture other;
  Target account = As(*f.find("Logical View::Banking::Account"));
  Target list = Obj(Get(As(f.arena().logicalView()), 413));
  EXPECT_EQ(ErrorOf([&] { Get(account, 9999); }), status::kMemberNotFound);
  // Writing a member that can only be read answers the same error as a number that does not exist.
  EXPECT_EQ(ErrorOf([&] { Invoke(account, 102, kPut, {std::string("x")}); }), status::kMemberNotFound);
  EXPECT_EQ(ErrorOf([&] { Call(account, 427, {std::string("op")}); }), status::kBadParamCount);
  try {
    Call(account, 427, {std::string("op"), true});
    ADD_FAILURE();
  } catch (const CallError& error) {
    EXPECT_EQ(error.hr, status::kTypeMismatch);
    // The argument index counts from 0, so 1 is the second argument, the Bool given where a text
    // belongs.
    EXPECT_EQ(error.argument, 1);
  }
  // Indexes run from 1 to the count, so 0 and count + 1 are the two nearest misses. They raise an
  // exception of the member, not a dispatch error.
  for (std::int32_t index : {0, static_cast<std::int32_t>(Members(Value(list)).size()) + 1})
    EXPECT_EQ(ErrorOf([&] { Get(list, 203, {index}); }), status::kException);
  // No pointer crosses applications; transient objects are no arguments either.
  Target module = As(*f.find("Component View::Core::core_main"));
  EXPECT_EQ(ErrorOf([&] { Call(account, 12522, {As(other.arena().logicalView())}); }), status::kTypeMismatch);
  // The list is an object of the right application but not a node, the empty value is no object at
  // all, and the class is a node of the wrong kind; each gives the same mismatch, and only the
  // module is taken.
  EXPECT_EQ(ErrorOf([&] { Call(account, 12522, {list}); }), status::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { Call(account, 12522, {Value{}}); }), status::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { Call(account, 12522, {account}); }), status::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { Call(account, 12522, {module}); }), 0);
  // A count past 16 bits answers 32 bits, and the members past 32767 are reached by a 32-bit index.
  Fixture big;
  // The names run from C0 to C32767, so the count is 32768, one more than a signed 16-bit number
  // holds, and the 1-based index 32768 reaches C32767.
  for (int i = 0; i < 32768; ++i) big.arena().create(big.arena().logicalView(), Kind::Class, "C" + std::to_string(i));
  const Target classes = Obj(Get(As(big.arena().logicalView()), 413));
  EXPECT_EQ(Get(classes, 202), Value(std::int32_t{32768}));
  EXPECT_EQ(Get(Obj(Get(classes, 203, {std::int32_t{32768}})), 100), Value(std::string("C32767")));
}

TEST(MemberTableTest, CollectionsKeepIdentityAndFindByNameOrQualifiedName) {
  Fixture f = rose_test::BuildSample();
  Node& banking = *f.find("Logical View::Banking");
  Node& inner = *f.find("Logical View::Banking::Inner");
  // 415 answers the very node the parent's 414 lists.
  EXPECT_EQ(NodeOf(Get(As(inner), 415)), &banking);
  // The logical view is the top category, so it has no parent and the member answers nothing.
  EXPECT_EQ(NodeOf(Get(As(f.arena().logicalView()), 415)), nullptr);
  Target categories = Obj(Get(As(f.arena().logicalView()), 414));
  EXPECT_EQ(NodeOf(Get(categories, 203, {std::int32_t{1}})), &banking);
  // Positions count from 1 and Core is the second category; 0 tells that no member matches. A
  // qualified name and a plain name lead to the same position.
  EXPECT_EQ(Call(categories, 205, {std::string("Logical View::Core")}), Value(std::int32_t{2}));
  EXPECT_EQ(Call(categories, 205, {std::string("Core")}), Value(std::int32_t{2}));
  EXPECT_EQ(Call(categories, 205, {std::string("Nothing")}), Value(std::int32_t{0}));
  EXPECT_EQ(Call(categories, 207, {As(banking)}), Value(std::int32_t{1}));
  EXPECT_EQ(NodeOf(Call(categories, 213, {banking.uid()})), &banking);
  // 210 changes the snapshot only.
  Invoke(categories, 210, kMethod, {As(banking)});
  EXPECT_EQ(Get(categories, 202), Value(std::int32_t{1}));
  EXPECT_EQ(Get(Obj(Get(As(f.arena().logicalView()), 414)), 202), Value(std::int32_t{2}));
  // C4: 414 is direct, 420 any depth.
  EXPECT_EQ(Members(Get(As(f.arena().logicalView()), 420)).size(), 3u);
}

// A collection asked again answers through an index of its members; it answers as a scan of
// them would, first of equals included, through removals (210) between the questions, renames
// and uid changes of its members, and renames of their owners.
TEST(MemberTableTest, ACollectionAskedAgainAnswersAsAScanThroughRemovalsAndRenames) {
  Fixture f;
  Arena& arena = f.arena();
  std::vector<Node*> categories;
  for (int c = 0; c < 4; ++c) categories.push_back(&f.logicalView().category("P" + std::to_string(c)).node());
  std::vector<Node*> classes;
  // 30 names over 120 classes and 4 categories make equals on purpose: K0 falls to classes 0, 30,
  // 60 and 90, in P0, P2, P0 and P2, so plain names occur four times and qualified names twice.
  for (int i = 0; i < 120; ++i)
    classes.push_back(&arena.create(*categories[static_cast<std::size_t>(i % 4)], Kind::Class, "K" + std::to_string(i % 30)));
  Node& diagram = arena.create(*categories[0], Kind::ClassDiagram, "D");
  // 7 and 120 have no common factor, so the first 120 views show each class once and the other 40
  // show classes that already have a view.
  for (int i = 0; i < 160; ++i) AddView(diagram, classes[static_cast<std::size_t>(i * 7 % 120)], Kind::ClassView);
  // A fixed seed repeats the same steps in each run, so the step number in a failure message is
  // enough to find it again.
  std::mt19937 random(7);
  const auto pick = [&random](const auto& from) { return from[random() % from.size()]; };
  const auto number = [](std::size_t position) { return Value(static_cast<std::int32_t>(position)); };

  // 419 is asked of the logical view, whose classes all lie one level down in P0 to P3, and 416 of
  // the diagram, so both sorts of holder are covered.
  for (DISPID collection : {419, 416}) {
    Target members = Obj(Get(As(collection == 419 ? f.arena().logicalView() : diagram), collection));
    // A copy kept in step by hand: what is removed from the collection below is erased here too,
    // and each answer is compared with a scan of it.
    std::vector<Node*> expected = members.members.nodes();
    ASSERT_FALSE(expected.empty());
    // Gives the 1-based position of the first match or 0, the form in which 205 and 207 answer.
    const auto scanFor = [&expected](auto matches) -> std::size_t {
      const auto it = std::find_if(expected.begin(), expected.end(), matches);
      return it == expected.end() ? 0 : static_cast<std::size_t>(it - expected.begin()) + 1;
    };
    for (int step = 0; step < 600; ++step) {
      Node& node = *pick(classes);
      // Two steps in three ask by qualified name and one by plain name, so both ways of finding a
      // member are used between the changes.
      const std::string text = step % 3 ? node.qualifiedName() : node.name();
      // A qualified match wins wherever it stands; only when there is none does the first plain
      // name count. One pass testing both would pick an earlier member that merely has the name.
      std::size_t byText = scanFor([&](const Node* m) { return m->qualifiedName() == text; });
      if (byText == 0) byText = scanFor([&](const Node* m) { return m->name() == text; });
      ASSERT_EQ(Invoke(members, 205, kMethod, {text}), number(byText)) << collection << " step " << step;
      ASSERT_EQ(Invoke(members, 207, kMethod, {As(node)}), number(scanFor([&](const Node* m) { return m == &node; })));
      // The node may have been removed in an earlier step, and then the uid must find nothing even
      // though the class still exists in the model.
      const std::size_t byUid = scanFor([&](const Node* m) { return m->uid() == node.uid(); });
      ASSERT_EQ(NodeOf(Invoke(members, 213, kMethod, {node.uid()})), byUid ? expected[byUid - 1] : nullptr);
      // Changes come after the questions, so each one meets an index that has already been used.
      // In ten steps there are two removals, a rename, a uid change and a category rename.
      switch (step % 10) {
        case 0:
        case 4:
          Invoke(members, 210, kMethod, {As(node)});
          // Drops each entry equal to the node, and nothing when an earlier step already took it
          // out.
          std::erase(expected, &node);
          break;
        case 7: arena.rename(node, "K" + std::to_string(random() % 40)); break;
        case 8: arena.setUid(node, "U" + std::to_string(collection) + "-" + std::to_string(step)); break;
        // Renaming a category changes the qualified names of its classes without touching the
        // classes themselves, so an index that watched only its members would go stale here.
        case 9: arena.rename(*pick(categories), "P" + std::to_string(step)); break;
        default: break;
      }
    }
    EXPECT_EQ(members.members.nodes(), expected);
  }
}

TEST(MemberTableTest, RelationEndsAnswerUnderEveryNumber) {
  Fixture f = rose_test::BuildSample();
  Node& account = *f.find("Logical View::Banking::Account");
  for (Node* relation : account.children()) {
    // A class also has children such as attributes and operations, which do not have these ends.
    if (!InGroup(relation->kind(), Kind::AnyRelation)) continue;
    for (DISPID client : {12608, 12600}) EXPECT_EQ(NodeOf(Get(As(*relation), client)), &account);
    Node* supplier = relation->ref("supplier").target;
    // Three numbers name the supplier end and two the client end; callers may use any of them, so
    // they must agree.
    for (DISPID id : {12609, 12601, 12604}) EXPECT_EQ(NodeOf(Get(As(*relation), id)), supplier);
    EXPECT_EQ(Get(As(*relation), 12607), Value(true));
  }
  // This relation names a supplier that the model does not hold: 12607 tells so, and the end
  // answers nothing instead of raising an error.
  Node* dangling = f.find("Logical View::Banking::Inner::Detail")->childrenOf(Kind::InheritRelation).front();
  EXPECT_EQ(Get(As(*dangling), 12607), Value(false));
  EXPECT_EQ(NodeOf(Get(As(*dangling), 12609)), nullptr);
}

TEST(MemberTableTest, VertexSetsOfAMachineAndItsNestedMachines) {
  Fixture f;
  auto lifeRef = f.logicalView().category("Banking").cls("Account").stateMachine("Life");
  auto startRef = lifeRef.initial("start");
  auto openRef = lifeRef.state("Open");
  startRef.to(openRef);
  lifeRef.final("Closed");
  auto detail = openRef.machine("Detail");
  detail.state("Active").to(detail.state("Frozen"));
  // Held is enclosed by Open but made in Life, so it counts as a vertex of Life itself as well as
  // one below Open.
  openRef.encloses(lifeRef.state("Held"));
  Node& life = *f.find("Logical View::Banking::Account::Life");
  auto names = [](const Value& list) {
    std::vector<std::string> out;
    for (Node* node : Members(list)) out.push_back(node->name());
    return out;
  };
  // C1: 220 reaches into the nested machine, 222 keeps to this one.
  EXPECT_EQ(names(Get(As(life), 220)), (std::vector<std::string>{"start", "Open", "Closed", "Active", "Frozen", "Held"}));
  EXPECT_EQ(names(Get(As(life), 222)), (std::vector<std::string>{"start", "Open", "Closed", "Held"}));
  Node& open = *f.find("Logical View::Banking::Account::Life::Open");
  EXPECT_EQ(names(Get(As(open), 444)), (std::vector<std::string>{"Active", "Frozen", "Held"}));
  Node& active = *f.find("Logical View::Banking::Account::Life::Open::Detail::Active");
  // The answer passes over the nested machine Detail and gives the state that holds it.
  EXPECT_EQ(NodeOf(Get(As(active), 12747)), &open);
}

// The class on which 429 is called lands at 413 for versions 6.5 and 7.0 but at 414 for 7.1, and
// the other class takes the other role. Code that reads the roles of a new association cannot
// assume one order.
TEST(MemberTableTest, AssociationsFromTheCreatorPutItsRoleByVersion) {
  for (const auto& [version, creatorRole] : {std::pair{"7.0.9420.17", 413}, std::pair{"7.1.0.1", 414},
                                              std::pair{"6.5.9232.10", 413}}) {
    Fixture f;
    f.version(version);
    auto cat = f.logicalView().category("P");
    Node& a = cat.cls("A").node();
    Node& b = cat.cls("B").node();
    Value association = Call(As(a), 429, {std::string(), std::string("Logical View::P::B")});
    ASSERT_NE(NodeOf(association), nullptr);
    const DISPID other = creatorRole == 413 ? 414 : 413;
    // 621 turns a role into its class, so the comparison is with the class node and not with the
    // role.
    EXPECT_EQ(NodeOf(Get(Obj(Get(Obj(association), creatorRole)), 621)), &a) << version;
    EXPECT_EQ(NodeOf(Get(Obj(Get(Obj(association), other)), 621)), &b) << version;
    // The builder's associate always puts its first class at 413.
    Value built = Of(&Associate(a, b));
    EXPECT_EQ(NodeOf(Get(Obj(Get(Obj(built), 413)), 621)), &a);
  }
}

TEST(MemberTableTest, ClassDiagramsShowAssociationsOnceBothEndsAre) {
  Fixture f;
  auto cat = f.logicalView().category("P");
  auto a = cat.cls("A");
  auto b = cat.cls("B");
  Node& association = f.associate(a, b).node();
  Target diagram = As(cat.classDiagram("D").node());
  // The answer tells whether the diagram changed: true for the first A, false for the second.
  EXPECT_EQ(Call(diagram, 412, {As(a.node())}), Value(true));
  // One end alone shows no association; its view appears with B, the second end, without a call of
  // its own.
  EXPECT_EQ(Members(Get(diagram, 422)).size(), 0u);
  EXPECT_EQ(Call(diagram, 412, {As(a.node())}), Value(false));
  EXPECT_EQ(Call(diagram, 412, {As(b.node())}), Value(true));
  EXPECT_EQ(Members(Get(diagram, 422)), std::vector<Node*>{&association});
  // On a diagram 207 answers the view of an item, whereas on a collection the same number answers
  // a position.
  Node* view = NodeOf(Call(diagram, 207, {As(association)}));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Members(Get(As(*view), 219)).size(), 2u);  // the two role views
  // Removes the association's view only: the association stays in the model and its classes stay
  // on the diagram.
  EXPECT_EQ(Call(diagram, 421, {As(association)}), Value(true));
  EXPECT_EQ(Members(Get(diagram, 422)).size(), 0u);
  EXPECT_EQ(NodeOf(Call(diagram, 427, {As(a.node())})), ViewOf(*diagram.node, a.node()));
  // The removal persists: loading never adds the view again.
  Loaded loaded = ReadModel(WriteModel(f.arena()));
  // Stops here because the next line follows the arena pointer, which is of use only after a load
  // without error.
  ASSERT_FALSE(loaded.error);
  EXPECT_EQ(WriteModel(*loaded.arena), WriteModel(f.arena()));
}

// Rose draws an association view it added between the views it joins, and keeps it there as
// a script moves them; a view moved by itself stays where it is put.
TEST(MemberTableTest, AnAddedAssociationViewSitsBetweenTheViewsItJoins) {
  Fixture f;
  auto cat = f.logicalView().category("P");
  auto a = cat.cls("A");
  auto b = cat.cls("B");
  auto c = cat.cls("C");
  Node& ab = f.associate(a, b).node();
  Node& bc = f.associate(b, c).node();
  Target diagram = As(cat.classDiagram("D").node());
  // Shows the class, or leaves it when it is shown already, then sets x through 203 and y through
  // 202. The two writes move the view one coordinate at a time, and the association views have to
  // follow both.
  const auto place = [&](const ClassRef& cls, std::int32_t x, std::int32_t y) {
    Call(diagram, 412, {As(cls.node())});
    Target view = Obj(Call(diagram, 427, {As(cls.node())}));
    Invoke(view, 203, kPut, {x});
    Invoke(view, 202, kPut, {y});
  };
  const auto at = [&](Node& association) {
    const Target view = Obj(Call(diagram, 207, {As(association)}));
    return std::pair{std::get<std::int32_t>(Get(view, 203)), std::get<std::int32_t>(Get(view, 202))};
  };
  place(a, 100, 100);
  place(b, 300, 500);
  // The middle of (100, 100) and (300, 500) is (200, 300).
  EXPECT_EQ(at(ab), std::pair(200, 300));
  place(c, 700, 500);
  // The middle of (300, 500) and (700, 500) is (500, 500).
  EXPECT_EQ(at(bc), std::pair(500, 500));
  place(b, 300, 100);  // both associations follow B
  // With B at (300, 100) the middle towards A is (200, 100) and towards C, at (700, 500), it is
  // (500, 300).
  EXPECT_EQ(at(ab), std::pair(200, 100));
  EXPECT_EQ(at(bc), std::pair(500, 300));
  Target abView = Obj(Call(diagram, 207, {As(ab)}));
  // Only x is written, so y keeps the 100 that it had from the last move of B, and the other
  // association view does not move.
  Invoke(abView, 203, kPut, {std::int32_t{250}});
  EXPECT_EQ(at(ab), std::pair(250, 100));
  EXPECT_EQ(at(bc), std::pair(500, 300));
}

// An item's properties are the definitions of its class and its own values of properties that
// no definition names (a tool's set the model file does not hold).
TEST(MemberTableTest, PropertiesListValuesWithoutADefinition) {
  Fixture f;
  auto cls = f.logicalView().cls("A");
  // Gives the class a property through the fixture, while the override made next has its tool,
  // name and value set by hand and no definition behind it.
  f.property(cls, "Java", "Final", "TRUE");
  Node& own = f.arena().create(cls.node(), Kind::PropertyOverride, "");
  f.arena().set(own, "tool", std::string("Java"));
  f.arena().set(own, "name", std::string("Enum Code"));
  f.arena().set(own, "value", std::string("x"));
  const Target properties = Obj(Get(As(cls.node()), 122));
  ASSERT_EQ(Members(Value(properties)).size(), 2u);
  // The map makes the comparison independent of the order in which the collection lists the two
  // properties.
  std::map<std::string, std::string> seen;
  for (std::int32_t i = 1; i <= 2; ++i) {
    const Target property = Obj(Get(properties, 203, {i}));
    seen[std::get<std::string>(Get(property, 202))] = std::get<std::string>(Get(property, 203));
    EXPECT_EQ(Get(property, 205), Value(std::string("Java")));
  }
  EXPECT_EQ(seen, (std::map<std::string, std::string>{{"Final", "TRUE"}, {"Enum Code", "x"}}));
  // The query by tool and name has to find the value without a definition too, not only the list.
  EXPECT_EQ(Call(As(cls.node()), 124, {std::string("Java"), std::string("Enum Code")}), Value(true));
}

TEST(MemberTableTest, StateMachineOwnerIsThereUntilTheFixtureRemovesIt) {
  Fixture f;
  auto cls = f.logicalView().cls("A");
  Value owner = Get(As(cls.node()), 12790);
  ASSERT_TRUE(std::holds_alternative<Target>(owner));
  // The owner is there before any machine exists, and its collection of machines is then empty,
  // not missing.
  EXPECT_EQ(Get(Obj(Get(Obj(owner), 12744)), 202), Value(std::int32_t{0}));
  Node* machine = NodeOf(Call(Obj(owner), 12745, {std::string("Life")}));
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(Members(Get(Obj(owner), 12744)), std::vector<Node*>{machine});
  cls.noStateMachineOwner();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Get(As(cls.node()), 12790)));
}

TEST(MemberTableTest, UnresolvedDependenciesAndUnknownNamedValuesAreRefused) {
  Fixture f;
  auto cat = f.logicalView().category("P");
  auto a = cat.cls("A");
  // The count is compared after the refusals, so a relation made first and then given up would be
  // noticed.
  const std::size_t before = a.node().children().size();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Call(As(a.node()), 12663, {std::string("d"), std::string("Missing")})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Call(As(cat.node()), 12659, {std::string("d"), std::string("Missing")})));
  EXPECT_EQ(a.node().children().size(), before);
  // The category depends on itself here, which is allowed; it shows that the refusal above came
  // from the missing name and not from the member.
  EXPECT_NE(NodeOf(Call(As(cat.node()), 12659, {std::string("d"), std::string("Logical View::P")})), nullptr);

  Target access = Obj(Get(As(a.node()), 418));
  try {
    Invoke(access, 203, kPut, {std::string("FriendAccess")});
    ADD_FAILURE();
  } catch (const CallError& error) {
    EXPECT_EQ(error.hr, status::kException);
    // The HRESULT only says that the member raised an exception; the cause is in scode, and the
    // description names the attribute.
    EXPECT_EQ(error.scode, status::kInvalidArg);
    EXPECT_NE(error.description.find("access"), std::string::npos);
  }
  // A refused write must leave the old value in place, so it is read back before a valid one is
  // written.
  EXPECT_EQ(Get(access, 203), Value(std::string("PublicAccess")));
  Invoke(access, 203, kPut, {std::string("PrivateAccess")});
  EXPECT_EQ(a.node().text("access"), "PrivateAccess");
}

TEST(MemberTableTest, FaultsRefusalsAndTheCallLog) {
  Fixture f = rose_test::BuildSample();
  Node& account = *f.find("Logical View::Banking::Account");
  // after = 1 lets the first read pass and times = 1 limits the fault to one, so of the three
  // reads only the second fails.
  f.logCalls().failOn(account, 100, {.description = "injected", .after = 1, .times = 1});
  // This fault belongs to a kind and not to a node, because collections are made anew for each
  // question and there is no node to name.
  f.failOn(Kind::Collection, 202, {.scode = status::kInvalidArg});
  EXPECT_EQ(Get(As(account), 100), Value(std::string("Account")));
  try {
    Get(As(account), 100);
    ADD_FAILURE();
  } catch (const CallError& error) {
    EXPECT_EQ(error.hr, status::kException);
    EXPECT_EQ(error.description, "injected");
  }
  EXPECT_EQ(Get(As(account), 100), Value(std::string("Account")));
  EXPECT_EQ(ErrorOf([&] { Get(Obj(Get(As(account), 416)), 202); }), status::kException);
  // A refused creation answers nothing and raises no error, so callers have to test the answer.
  f.refuseCreate(Kind::Category, 421);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Call(As(f.arena().logicalView()), 421, {std::string("X")})));
  Call(As(account), 427, {std::string("op"), std::string("void")});
  Target target = As(account);
  Invoke(target, 212, kPut, {std::string("S")});
  EXPECT_TRUE(f.wasRead(account, 100));
  EXPECT_FALSE(f.wasRead(account, 102));
  // Three reads of the name, the collection and its count, the refused 421, then 427 and 212 make
  // eight. Entry 1 is the injected fault and entry 5 the refused creation, so a call added above
  // shifts these indexes.
  ASSERT_EQ(f.log().size(), 8u);
  EXPECT_EQ(f.log()[1].outcome, "error 0x80020009");
  EXPECT_EQ(f.log()[5].args, std::vector<std::string>{"\"X\""});
  const auto writes = f.writes();
  ASSERT_EQ(writes.size(), 2u);  // the refused creation wrote nothing
  EXPECT_EQ(writes[0].dispid, 427);
  EXPECT_EQ(writes[1].dispid, 212);
}

// An object keeps the name of a class that is made after it (as an actor of a later package),
// and the saved model ties it to that class.
TEST(MemberTableTest, AnObjectKeepsTheNameOfAClassMadeLater) {
  Fixture f;
  auto scenario = f.logicalView().scenarioDiagram("Order");
  Node& object = *NodeOf(Call(As(scenario.node()), 422, {std::string("clerk"), std::string("Clerk")}));
  // Without a class of that name the reference keeps the text and has no target, so nothing of the
  // caller's wish is lost.
  EXPECT_EQ(object.ref("class"), (Ref{nullptr, "Clerk"}));
  Node& clerk = f.useCaseView().category("Actors").cls("Clerk").node();
  Node& other = *NodeOf(Call(As(scenario.node()), 422, {std::string("other"), std::string("Clerk")}));
  // The class exists now, so an object made after it is bound at once, although its class lies in
  // another view.
  EXPECT_EQ(other.ref("class").target, &clerk);
  Target otherTarget = As(other);
  // Writing an unknown name lets go of the class that was bound and keeps the new text alone.
  Invoke(otherTarget, 412, kPut, {std::string("Nobody")});
  EXPECT_EQ(other.ref("class"), (Ref{nullptr, "Nobody"}));

  const std::string path = testing::TempDir() + "/rose_members_later_class.mdl";
  Call(App(f.arena()), 215, {path, true});
  LoadedModel loaded = Load(path);
  ASSERT_TRUE(loaded.arena);
  const Node* loadedClerk = loaded.arena->resolve("Use Case View::Actors::Clerk", kClassKinds);
  ASSERT_NE(loadedClerk, nullptr);
  // Objects keep the order of their creation, so the first child is the one made before its class;
  // the next line checks its name to be sure.
  const Node* loadedObject = loaded.arena->logicalView().childrenOf(Kind::ScenarioDiagram).front()->children().front();
  EXPECT_EQ(loadedObject->name(), "clerk");
  // Loading resolves the kept text once the whole model is there, which gives the object the class
  // that it could not have when it was made.
  EXPECT_EQ(loadedObject->ref("class").target, loadedClerk);
  std::remove(path.c_str());
}

// A link's messages are those between its two objects, either way, by sequence; the diagram's
// index of them follows a message that is made or moved.
TEST(MemberTableTest, ALinksMessagesAreThoseBetweenItsObjects) {
  Fixture f;
  auto scenario = f.logicalView().scenarioDiagram("Order");
  const ObjectRef a = scenario.object("a");
  const ObjectRef b = scenario.object("b");
  const ObjectRef c = scenario.object("c");
  Node& ab = scenario.link(a, b);
  Node& ca = scenario.link(c, a);
  // Made out of order on purpose: this message has sequence 2 and the next one 1, so an answer in
  // creation order would fail.
  Node& later = scenario.message("later", a, b, 2);
  Node& first = scenario.message("first", b, a, 1);
  Node& other = scenario.message("other", a, c, 3);
  EXPECT_EQ(MessagesAlong(ab), (std::vector<Node*>{&first, &later}));
  EXPECT_EQ(MessagesAlong(ca), (std::vector<Node*>{&other}));
  // The message now runs from a to c, so it leaves the first link and joins the other one, where
  // its 2 puts it ahead of 3 and 4.
  f.arena().set(later, "receiver", Ref{&c.node(), {}});
  Node& last = scenario.message("last", c, a, 4);
  EXPECT_EQ(MessagesAlong(ab), (std::vector<Node*>{&first}));
  EXPECT_EQ(MessagesAlong(ca), (std::vector<Node*>{&later, &other, &last}));
}

TEST(MemberTableTest, SaveAndCloseThroughTheApplication) {
  Fixture f;
  const std::string path = testing::TempDir() + "/rose_members_save.mdl";
  // Saving under a path also gives the model that path as its name, and a load from there reports
  // the same name.
  Call(App(f.arena()), 215, {path, true});
  EXPECT_EQ(f.model().name(), path);
  LoadedModel loaded = Load(path);
  ASSERT_TRUE(loaded.arena);
  EXPECT_EQ(loaded.arena->model()->name(), path);
  try {
    Call(App(f.arena()), 215, {std::string("/nonexistent/dir/m.mdl"), true});
    ADD_FAILURE();
  } catch (const CallError& error) {
    EXPECT_EQ(error.description, "Cannot write model file: /nonexistent/dir/m.mdl");
  }
  // The failed save must not have renamed the model, so the name is still that of the last good
  // save.
  EXPECT_EQ(f.model().name(), path);
  Call(App(f.arena()), 212);
  // After 212 has closed the application its members answer kDisconnected, while the arena can
  // still be read directly.
  EXPECT_EQ(ErrorOf([&] { Get(App(f.arena()), 231); }), status::kDisconnected);
  EXPECT_EQ(f.arena().logicalView().name(), "Logical View");  // inspection still works
  std::remove(path.c_str());
}

}  // namespace

namespace {

TEST(MemberTableTest, SupplierTextsFollowRenamesAndCreationOrder) {
  Fixture f;
  auto p = f.logicalView().category("P");
  Node& first = p.cls("A").node();
  Node& second = f.logicalView().category("Q").cls("A").node();
  Arena& arena = f.arena();
  // By qualified name first, else the first by name in creation order.
  EXPECT_EQ(arena.resolve("Logical View::Q::A", kClassKinds), &second);
  EXPECT_EQ(arena.resolve("A", kClassKinds), &first);
  Target category = As(p.node());
  // The rename goes through the member, as a script does it. The class below the category must
  // then be found under its new path and no longer under the old one.
  Invoke(category, 100, kPut, {std::string("R")});
  EXPECT_EQ(arena.resolve("Logical View::P::A", kClassKinds), nullptr);
  EXPECT_EQ(arena.resolve("Logical View::R::A", kClassKinds), &first);
  EXPECT_EQ(arena.resolve("P", kCategoryKinds), nullptr);
  EXPECT_EQ(arena.resolve("R", kCategoryKinds), &p.node());
  // The kinds limit the search: a category called R is no answer to a question for a class.
  EXPECT_EQ(arena.resolve("R", kClassKinds), nullptr);
}

}  // namespace

// A diagram's view of an item is its first view of it in the order of its views, whichever way
// the views came, went, moved or changed their items.
TEST(MemberTableTest, ViewOfAnswersAsAScanOfTheDiagramsViews) {
  Fixture f{"views.mdl"};
  Arena& arena = f.arena();
  auto cat = f.logicalView().category("P");
  Node& a = cat.cls("A").node();
  Node& b = cat.cls("B").node();
  Node& diagram = cat.classDiagram("D").node();
  // Asks for both items after each change, since a step that touches the views of one item may
  // leave a wrong answer for the other.
  const auto same = [&](const char* step) {
    for (const Node* item : {&a, &b}) EXPECT_EQ(ViewOf(diagram, *item), FirstViewByScan(diagram, *item)) << step;
  };

  same("no views");
  Node& first = AddView(diagram, &a, Kind::ClassView);
  same("a shown");
  Node& second = AddView(diagram, &a, Kind::ClassView);
  EXPECT_EQ(ViewOf(diagram, a), &first);
  // Position 0 puts the later view ahead of the first one, so the answer has to change although no
  // view was added or removed.
  arena.place(second, 0);
  same("the later view moved first");
  arena.remove(second);
  same("it removed");
  // A view can exist before it shows anything; it must not be found for any item until its
  // reference is set below.
  Node& made = arena.create(diagram, Kind::ClassView, "");
  same("a view without item");
  arena.set(made, "item", Ref{&b, {}});
  same("it given b");
  // This view stands before the one just given b, so b's answer moves to it and a has no view
  // left.
  arena.set(first, "item", Ref{&b, {}});
  same("a's view given b");
  // True because a is no longer shown, so a new view really has to be made.
  EXPECT_TRUE(Show(diagram, a));
  same("a shown again");
}

// The same on two diagrams and an association view's role views, through thousands of random
// steps read between each other: views made (often several of one item), moved, removed, given
// other items or none, so that the index grows, loses entries in the middle of its runs, and
// answers for a later view when the first goes.
TEST(MemberTableTest, ViewOfStaysAScanThroughRandomChangesOfTheViews) {
  Fixture f{"views.mdl"};
  Arena& arena = f.arena();
  auto cat = f.logicalView().category("P");
  std::vector<Node*> items;
  for (int i = 0; i < 40; ++i) items.push_back(&cat.cls("K" + std::to_string(i)).node());
  Node& association = f.associate(cat.cls("A"), cat.cls("B")).node();
  Node& first = cat.classDiagram("D").node();
  Node& second = cat.classDiagram("E").node();
  Node& associationView = AddView(first, &association, Kind::ItemView);
  // The two roles join the 40 classes as items, so classes, diagrams and the association view's
  // own children all share one pool.
  for (Node* role : association.childrenOf(Kind::Role)) items.push_back(role);
  const std::vector<Node*> holders = {&first, &second, &associationView};
  std::mt19937 random(43);
  const auto pick = [&random](const auto& from) { return from[random() % from.size()]; };
  for (int step = 0; step < 4000; ++step) {
    Node& holder = *pick(holders);
    // Only views are picked for a move, a removal or a new item, because a holder may have other
    // children.
    std::vector<Node*> own;
    for (Node* child : holder.children())
      if (IsView(child->kind())) own.push_back(child);
    // A holder without views can only be given one. Otherwise two of five outcomes add a view,
    // which keeps enough of them for the moves and removals.
    switch (own.empty() ? 0 : random() % 5) {
      case 0:
      case 1:
        // Each seventh step makes a view without an item. Inside the association view the new view
        // is a plain ItemView, in a diagram a ClassView.
        AddView(holder, step % 7 == 0 ? nullptr : pick(items), IsView(holder.kind()) ? Kind::ItemView : Kind::ClassView);
        break;
      // The position may equal the number of children, so the end of the list is among the places
      // tried.
      case 2: arena.place(*pick(own), random() % (holder.children().size() + 1)); break;
      case 3: arena.remove(*pick(own)); break;
      case 4: arena.set(*pick(own), "item", Ref{step % 5 == 0 ? nullptr : pick(items), {}}); break;
    }
    // All 42 items are compared after each step, and the first difference ends the test, so the
    // message names the step that caused it.
    for (const Node* item : items) ASSERT_EQ(ViewOf(holder, *item), FirstViewByScan(holder, *item)) << "step " << step;
  }
  // A step checks only the holder it changed, so this last pass would show a change that spoiled
  // the answers of another holder.
  for (const Node* holder : holders)
    for (const Node* item : items) EXPECT_EQ(ViewOf(*holder, *item), FirstViewByScan(*holder, *item));
}

// Subclasses, associations, association classes, flows and the classes of a module come from an
// index of the model's items. Each step reads the value first, so the index is current when the
// change comes: a read after any change of the items sees it, also when diagrams and views changed
// in between, and a removed diagram takes its objects' flows along.
TEST(MemberTableTest, DerivedReadsFollowEveryChangeOfTheItems) {
  Fixture f;
  Arena& arena = f.arena();
  auto cat = f.logicalView().category("P");
  auto a = cat.cls("A");
  auto b = cat.cls("B");
  Node& c = cat.cls("C").node();
  Node& diagram = cat.classDiagram("D").node();
  Node& module = f.component().module("M").node();
  using Nodes = std::vector<Node*>;

  EXPECT_TRUE(Show(diagram, a.node()));
  // Made after the first Show, which may already have read the associations of A; the next Show
  // must find this one to add its view.
  Node& association = f.associate(a, b).node();
  EXPECT_EQ(AssociationsOf(a.node()), Nodes{&association});
  EXPECT_TRUE(Show(diagram, b.node()));
  EXPECT_NE(ViewOf(diagram, association), nullptr);
  // Changes a diagram and no item, so the read that follows must still be right after a change
  // that has no bearing on it.
  arena.rename(diagram, "Renamed");

  EXPECT_TRUE(Subclasses(a.node()).empty());
  // The client comes first and the supplier second: B inherits from A, so B is the subclass.
  Node& inherit = Relate(Kind::InheritRelation, b.node(), a.node(), "");
  EXPECT_EQ(Subclasses(a.node()), Nodes{&b.node()});

  EXPECT_EQ(AssociationOfClass(c), nullptr);
  arena.set(association, "associationClass", Ref{&c, {}});
  EXPECT_EQ(AssociationOfClass(c), &association);

  EXPECT_TRUE(ClassesOfModule(module).empty());
  // B is assigned before A, yet the module lists A first afterwards: the order is that of the
  // classes in the model and not of the assignments.
  arena.addRef(b.node(), "modules", module);
  EXPECT_EQ(ClassesOfModule(module), Nodes{&b.node()});
  arena.addRef(a.node(), "modules", module);
  EXPECT_EQ(ClassesOfModule(module), (Nodes{&a.node(), &b.node()}));

  auto scenario = cat.scenarioDiagram("S");
  Node& flow = Relate(Kind::ObjectFlow, scenario.object("o").node(), c, "");
  EXPECT_EQ(RelationsTo(arena, Kind::ObjectFlow, c), Nodes{&flow});
  // Only the diagram is removed; the flow hangs on an object inside it and has to vanish from the
  // answers for C, which itself stays.
  arena.remove(scenario.node());
  EXPECT_TRUE(RelationsTo(arena, Kind::ObjectFlow, c).empty());

  arena.remove(inherit);
  EXPECT_TRUE(Subclasses(a.node()).empty());
  // One removal has to clear two derived answers, the associations of B and the association to
  // which C belongs.
  arena.remove(association);
  EXPECT_TRUE(AssociationsOf(b.node()).empty());
  EXPECT_EQ(AssociationOfClass(c), nullptr);
}
