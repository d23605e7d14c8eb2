// Compare lists exactly the differences, by path.
#include <platform/rose/compare.hpp>
#include <platform/rose/petal_file.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using namespace platform::rose;

// Exercises Compare on pairs of models: a test builds or loads a left and a right model, makes a
// known change and checks the differences that come back. The left model stands for the original
// and the right one for what came back. So a line with "present" on the left is something lost and
// one with "present" on the right is something added. Lists are compared as vectors, so the order
// of the differences is checked as well as their content. Many tests run a build lambda twice with
// a flag, so that both models share their content but not their building order, and set ignoreUids
// so that matching goes by names, ends or items. The later tests cover the expected losses, which
// are texts that remove chosen differences from the result, and the reader of the file that lists
// them.
TEST(CompareTest, ReportsExactlyTheThreeChanges) {
  Fixture left = rose_test::BuildSample();
  Fixture right = rose_test::BuildSample();
  EXPECT_TRUE(Compare(left.arena(), right.arena()).empty());

  Node* persistent = right.find("Logical View::Banking::Customer");
  right.arena().set(*persistent, "persistent", false);
  Node* diagram = right.find("Logical View::Banking::Main");
  DiagramRef(*diagram).hide(*right.find("Logical View::Banking::Account"));
  right.arena().rename(*right.find("Logical View::Banking::IAudit"), "IAuditing");

  const std::vector<Difference> expected = {
      {"Logical View::Banking::IAudit", "Class", "name", "\"IAudit\"", "\"IAuditing\""},
      {"Logical View::Banking::Customer", "Class", "persistent", "true", "false"},
      {"Logical View::Banking::Main[Logical View::Banking::Account]", "ClassView", "", "present", ""},
  };
  EXPECT_EQ(Compare(left.arena(), right.arena()), expected);
}

// Two identical samples are pulled apart step by step, and the options must take the differences
// away again one kind at a time.
TEST(CompareTest, OptionsSkipUidsDocumentationAndExpectedLosses) {
  Fixture left = rose_test::BuildSample();
  Fixture right;
  // Same content, other uids: the first category is built later.
  right.arena().create(right.arena().logicalView(), Kind::Class, "Spare");
  EXPECT_FALSE(Compare(left.arena(), right.arena(), {.ignoreUids = true}).empty());

  Fixture a = rose_test::BuildSample();
  Fixture b = rose_test::BuildSample();
  Node* banking = b.find("Logical View::Banking");
  // With uids compared, the two Banking categories are different nodes, so one is reported as gone
  // and one as new. The changed documentation adds no line of its own, because the nodes that hold
  // it are not matched. With uids ignored they match by name, and that documentation is the one
  // difference left.
  b.arena().setUid(*banking, "FFFF00000001");
  b.arena().set(*banking, "documentation", std::string("changed"));
  EXPECT_EQ(Compare(a.arena(), b.arena()).size(), 2u);  // removed and added
  EXPECT_EQ(Compare(a.arena(), b.arena(), {.ignoreUids = true}).size(), 1u);
  EXPECT_TRUE(Compare(a.arena(), b.arena(), {.ignoreUids = true, .ignoreDocumentation = true}).empty());

  // c is compared with a, the sample that is still unchanged. Emptying "vertices" on the swimlanes
  // yields one line, and it is covered both by a loss naming the kind and field and by a loss
  // naming the kind alone.
  Fixture c = rose_test::BuildSample();
  for (Node* lane : AllNodes(c.model()))
    if (lane->kind() == Kind::SwimLane) c.arena().set(*lane, "vertices", RefList{});
  EXPECT_EQ(Compare(a.arena(), c.arena()).size(), 1u);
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
    auto diagram = bank.classDiagram("Main");
    // Their views, on one diagram in the order they were built.
    const auto associate = [&](const ClassRef& other, std::string role, int x) {
      diagram.show(f.associate(account, other).roleA(std::move(role), "1")).at(x, 0);
    };
    // The two conditions exclude each other, so the history association is made exactly once,
    // before or after the customer's.
    if (historyFirst) associate(history, "", 200);
    associate(customer, "holder", 100);
    if (!historyFirst) associate(history, "", 200);
    return f;
  };
  const Fixture left = build(false);
  Fixture right = build(true);
  EXPECT_TRUE(Compare(left.arena(), right.arena(), {.ignoreUids = true}).empty());

  // The right model was built with history first, so front() is the association to History, whose
  // first role has no name.
  Node* historyFirst = right.find("Logical View::Bank")->childrenOf(Kind::Association).front();
  right.arena().set(AssociationRole(*historyFirst, 1), "multiplicity", std::string("0..1"));
  // The path is written from the left model. There the history association was built second, which
  // gives "<Association 2>" although it is the first one on the right, and its nameless role is
  // given as "<Role 1>".
  const std::vector<Difference> expected = {
      {"Logical View::Bank::<Association 2>::<Role 1>", "Role", "multiplicity", "\"1\"", "\"0..1\""},
  };
  EXPECT_EQ(Compare(left.arena(), right.arena(), {.ignoreUids = true}), expected);
}

// An association that another category holds than its first end's (as one drawn there) comes
// back in that end's category: it is matched by its ends wherever it lives, and so is its view,
// so that the category is its one difference.
TEST(CompareTest, AssociationsAreMatchedAcrossCategories) {
  // With inShop the association is put together by hand under Shop, the second end's category.
  // Otherwise Associate makes it, and it lives in Bank with the first end. Both builds have the
  // same ends in the same order.
  const auto build = [](bool inShop, std::string roleName) {
    Fixture f;
    auto bank = f.logicalView().category("Bank");
    auto shop = f.logicalView().category("Shop");
    auto account = bank.cls("Account");
    auto customer = shop.cls("Customer");
    Node& association = inShop ? f.arena().create(shop.node(), Kind::Association, "")
                               : Associate(account.node(), customer.node());
    // The loop creates the roles in the order account, customer. That order makes the account's
    // role number 1, the one renamed below, and also sets the order of the ends in the view paths
    // expected further down.
    if (inShop)
      for (Node* end : {&account.node(), &customer.node()})
        f.arena().set(f.arena().create(association, Kind::Role, ""), "item", Ref{end, {}});
    f.arena().rename(AssociationRole(association, 1), std::move(roleName));
    // The association must exist before the classes are shown: nothing here shows it explicitly,
    // yet the paths below expect a view of it and of its roles on this diagram.
    auto main = shop.classDiagram("Main");
    main.show(account);
    main.show(customer);
    return f;
  };
  const Fixture drawn = build(true, "holder");
  // A moved association is one line with the field "category", its values being the two category
  // paths without quotes. The path is the one in the left model, under Shop.
  const std::vector<Difference> moved = {
      {"Logical View::Shop::<Association 1>", "Association", "category", "Logical View::Shop", "Logical View::Bank"},
  };
  // Both builds name the role "holder", so the move is all that can differ, and covering
  // "Association.category" must then leave nothing.
  EXPECT_EQ(Compare(drawn.arena(), build(false, "holder").arena(), {.ignoreUids = true}), moved);
  EXPECT_TRUE(Compare(drawn.arena(), build(false, "holder").arena(),
                      {.ignoreUids = true, .expectedLosses = {"Association.category"}})
                  .empty());

  // The moved association's roles are compared with the original's, and so are its role views.
  const auto renamed =
      Compare(drawn.arena(), build(false, "owner").arena(), {.ignoreUids = true, .expectedLosses = {"Association.category"}});
  // Each difference is flattened to "path left/right", so "present/" marks something that is on
  // the left alone and "/present" something on the right alone.
  const std::vector<std::string> paths = [&] {
    std::vector<std::string> texts;
    for (const Difference& d : renamed) texts.push_back(d.path + " " + d.left + "/" + d.right);
    return texts;
  }();
  // On a diagram the association is written by its two ends instead of by its own path. That text
  // is the same whether the association lives in Shop or in Bank, which is what lets its views
  // match across the move.
  const std::string association = "(Logical View::Bank::Account, Logical View::Shop::Customer)";
  // A named role is matched by its name, so holder and owner are two different roles: one is gone
  // and one is new, first as role views and then as roles. The lost role has its path under Shop,
  // from the left model, and the new one has its path under Bank, from the right model.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "Logical View::Shop::Main[" + association + "][" + association + "::holder] present/",
                       "Logical View::Shop::Main[" + association + "][" + association + "::owner] /present",
                       "Logical View::Shop::<Association 1>::holder present/",
                       "Logical View::Bank::<Association 1>::owner /present",
                   }));
}

// An association that comes back in the other end's category differs there, not in its views.
TEST(CompareTest, AnAssociationsViewsFollowItWhereverItIs) {
  // History lies in the nested category Archive, so the two builds hold the association in
  // different categories. The expected result has no "Association.roles" line, so the order of the
  // roles must come out the same in both, although the ends are passed the other way round.
  const auto build = [](bool fromHistory) {
    Fixture f;
    auto bank = f.logicalView().category("Bank");
    auto account = bank.cls("Account");
    auto history = bank.category("Archive").cls("History");
    AssociationRef association(fromHistory ? Associate(history.node(), account.node(), true)
                                           : Associate(account.node(), history.node()));
    association.role(1).name("owner");
    bank.classDiagram("Main").show(association).at(100, 0);
    return f;
  };
  const Fixture left = build(false);
  const Fixture right = build(true);
  // Kind and field are enough here: a view that failed to match would add an entry of another kind
  // and break the equality.
  std::vector<std::string> fields;
  for (const Difference& d : Compare(left.arena(), right.arena(), {.ignoreUids = true}))
    fields.push_back(d.kind + "." + d.field);
  EXPECT_EQ(fields, (std::vector<std::string>{"Association.category"}));
}

// A scenario built in two orders: unnamed objects' views go by their object, links by their
// ends and messages of one name by their sequence number.
TEST(CompareTest, ScenarioItemsAreMatchedByWhatTheyJoin) {
  const auto build = [](bool reversed) {
    Fixture f;
    auto bank = f.logicalView().category("Bank");
    auto teller = bank.cls("Teller");
    auto vault = bank.cls("Vault");
    auto scenario = bank.scenarioDiagram("Open");
    // Both objects are created before the flag is looked at, so they have the same ordinals in
    // both builds. Having no names, they can be told apart by ordinal and by class, but not by
    // text.
    ObjectRef first = scenario.object("", &teller);
    ObjectRef second = scenario.object("", &vault);
    DiagramRef diagram = scenario.diagram();
    const auto showBoth = [&] {
      // The list holds pointers so that the test for &first finds the object itself. The first
      // object lands at x 100 and the second at 400 whichever is shown first.
      const auto views = reversed ? std::vector{&second, &first} : std::vector{&first, &second};
      for (const ObjectRef* object : views) diagram.show(*object).at(object == &first ? 100 : 400, 50);
    };
    const auto messages = [&] {
      // Both messages are called "ok" and join the same objects, so the sequence number is all
      // that tells them apart.
      const auto order = reversed ? std::vector{2, 1} : std::vector{1, 2};
      for (int sequence : order) scenario.message("ok", first, second, sequence);
    };
    // Views, link and messages are created in opposite orders, so matching any of them by position
    // would pair the wrong items.
    if (reversed) {
      messages();
      scenario.link(second, first);
      showBoth();
    } else {
      showBoth();
      scenario.link(second, first);
      messages();
    }
    return f;
  };
  const Fixture left = build(false);
  Fixture right = build(true);
  EXPECT_TRUE(Compare(left.arena(), right.arena(), {.ignoreUids = true}).empty());

  Node* scenario = right.find("Logical View::Bank::Open");
  // In the reversed build the message with sequence 2 was created first, so front() is that one.
  // Its sequence becomes 3, which no message on the left has.
  Node* laterOk = scenario->childrenOf(Kind::Message).front();
  right.arena().set(*laterOk, "sequence", 3);
  Node* secondObject = scenario->childrenOf(Kind::Object).back();
  right.arena().set(*scenario->childrenOf(Kind::ItemView).front(), "x", 410);  // the second's view
  // Moving one end of the link changes what it is matched by, so it counts as another link and not
  // as the same link with a changed field.
  right.arena().set(*scenario->childrenOf(Kind::Link).front(), "second", Ref{secondObject, {}});
  // Differences seen from the left come first, in the left's building order: view, link, message.
  // Those that are on the right alone follow in the right's order, message before link. The view
  // still matches by its object, so it yields a field difference of 400 against 410 and not a lost
  // and an added view.
  const std::vector<Difference> expected = {
      {"Logical View::Bank::Open[Logical View::Bank::Open::<Object 2>]", "ItemView", "x", "400", "410"},
      {"Logical View::Bank::Open::<Link 1>", "Link", "", "present", ""},
      {"Logical View::Bank::Open::ok", "Message", "", "present", ""},
      {"Logical View::Bank::Open::ok", "Message", "", "", "present"},
      {"Logical View::Bank::Open::<Link 1>", "Link", "", "", "present"},
  };
  EXPECT_EQ(Compare(left.arena(), right.arena(), {.ignoreUids = true}), expected);
}

// The model's default property sets differ as one line, however many definitions differ.
TEST(CompareTest, DefaultPropertySetsDifferAsOneLine) {
  // The definitions are created without a node name. What identifies them is in the fields
  // "class", "tool" and "name", and of these the callers vary the last one.
  const auto withDefinitions = [](std::initializer_list<std::pair<const char*, const char*>> nameValues) {
    Fixture f;
    for (const auto& [name, value] : nameValues) {
      Node& definition = f.arena().create(f.arena().defaultProperties(), Kind::PropertyDefinition, "");
      f.arena().set(definition, "class", std::string("Class"));
      f.arena().set(definition, "tool", std::string("cg"));
      f.arena().set(definition, "name", std::string(name));
      f.arena().set(definition, "value", std::string(value));
    }
    return f;
  };
  const Fixture left = withDefinitions({{"Abstract", "FALSE"}, {"Inline", "TRUE"}, {"Header", "x.h"}});
  EXPECT_TRUE(Compare(left.arena(), left.arena(), {.ignoreUids = true}).empty());

  // Abstract and Inline change their values while Header stays, so 2 of the 3 definitions differ
  // as seen from either side.
  const Fixture changed = withDefinitions({{"Abstract", "TRUE"}, {"Inline", "FALSE"}, {"Header", "x.h"}});
  // Abstract is equal on both sides. Inline and Header have no counterpart, so the left reads "2
  // of 3", while the right's single definition has its match and reads "0 of 1".
  const Fixture fewer = withDefinitions({{"Abstract", "FALSE"}});
  const std::string holder = "<DefaultProperties 1>";
  EXPECT_EQ(Compare(left.arena(), changed.arena(), {.ignoreUids = true}),
            (std::vector<Difference>{{holder, "PropertyDefinition", "differing", "2 of 3", "2 of 3"}}));
  EXPECT_EQ(Compare(left.arena(), fewer.arena(), {.ignoreUids = true}),
            (std::vector<Difference>{{holder, "PropertyDefinition", "differing", "2 of 3", "0 of 1"}}));
  // The summary line carries the kind PropertyDefinition, so a loss naming that kind removes the
  // line whatever its counts are.
  EXPECT_TRUE(Compare(left.arena(), fewer.arena(), {.ignoreUids = true, .expectedLosses = {"PropertyDefinition"}}).empty());
}

// A name that comes back trimmed matches under "Kind.name~trim", and so do the views and
// associations that name its item; another change of the name still differs.
TEST(CompareTest, TrimmedNamesMatchUnderTheirLoss) {
  Fixture left = rose_test::BuildSample();
  Fixture trimmed = rose_test::BuildSample();
  // The blank and the line break are on the left, in the original, and the right has the trimmed
  // name. As uids are ignored, the name is also the key for matching, so the loss has to work
  // while nodes are paired and not just when fields are compared.
  left.arena().rename(*left.find("Logical View::Banking::Customer"), " Customer\n");
  EXPECT_FALSE(Compare(left.arena(), trimmed.arena(), {.ignoreUids = true}).empty());
  EXPECT_TRUE(Compare(left.arena(), trimmed.arena(), {.ignoreUids = true, .expectedLosses = {"Class.name~trim"}}).empty());
  // The rule is bound to its kind: a trim rule for use cases does nothing for a class.
  EXPECT_FALSE(Compare(left.arena(), trimmed.arena(), {.ignoreUids = true, .expectedLosses = {"UseCase.name~trim"}}).empty());

  Fixture renamed = rose_test::BuildSample();
  // "Client" is not "Customer" without its outer blanks, so the trim rule must leave this rename
  // in the result.
  renamed.arena().rename(*renamed.find("Logical View::Banking::Customer"), "Client");
  EXPECT_FALSE(Compare(left.arena(), renamed.arena(), {.ignoreUids = true, .expectedLosses = {"Class.name~trim"}}).empty());
}

// Each finer form of a loss covers its own difference and no other.
TEST(CompareTest, LossFormsCoverOnlyTheirDifference) {
  // Builds a fresh pair of samples for every call, so no change leaks into the next case. The
  // change is made to the right model, and the result is the number of differences that the given
  // losses leave. Uids are compared here, so an edited node is still matched to its original.
  const auto differences = [](auto change, std::vector<std::string> losses) {
    Fixture left = rose_test::BuildSample();
    Fixture right = rose_test::BuildSample();
    change(right);
    return Compare(left.arena(), right.arena(), {.expectedLosses = std::move(losses)}).size();
  };
  const auto setFace = [](std::string face) {
    return [face](Fixture& f) {
      Node* view = ViewOf(*f.find("Logical View::Banking::Main"), *f.find("Logical View::Banking::Account"));
      f.arena().set(*view, "fontFace", face);
    };
  };
  const auto setHolder = [](std::string multiplicity) {
    return [multiplicity](Fixture& f) {
      for (Node* role : AllNodes(f.model()))
        if (role->kind() == Kind::Role && role->name() == "holder") f.arena().set(*role, "multiplicity", multiplicity);
    };
  };
  const auto hideTeller = [](Fixture& f) {
    DiagramRef(*f.find("Logical View::Banking::Open account")).hide(*f.find("Logical View::Banking::Open account::teller"));
  };
  // Removes the first node that fits and returns at once. This keeps the change to one removal,
  // and the loop does not go on over a list of nodes that was taken before it.
  const auto drop = [](std::function<bool(const Node&)> which) {
    return [which](Fixture& f) {
      for (Node* node : AllNodes(f.model()))
        if (which(*node)) return f.arena().remove(*node);
    };
  };
  // The reference's target is null when the supplier's name was not resolved to a node. This
  // lambda and the next one split the inheritance relations by that test.
  const auto dropUnresolved = drop([](const Node& n) {
    return n.kind() == Kind::InheritRelation && !n.ref("supplier").target;
  });
  const auto dropResolved = drop([](const Node& n) {
    return n.kind() == Kind::InheritRelation && n.ref("supplier").target;
  });
  const auto dropHidden = drop([](const Node& n) { return n.name() == "Hidden"; });
  const auto dropHost = drop([](const Node& n) { return n.name() == "Host"; });
  const auto dropNote = drop([](const Node& n) { return n.kind() == Kind::NoteView; });
  const auto dropSent = drop([](const Node& n) { return n.kind() == Kind::Action && n.name() == "notify"; });
  const auto dropFormal = drop([](const Node& n) { return n.kind() == Kind::Parameter && n.name() == "T"; });
  const auto dropDependency = drop([](const Node& n) { return n.kind() == Kind::CategoryDependency; });
  // Account already has a view on this diagram, the one setFace edits, so this adds a second view
  // of the same item.
  const auto showAccountTwice = [](Fixture& f) {
    AddView(*f.find("Logical View::Banking::Main"), f.find("Logical View::Banking::Account"), Kind::ClassView);
  };
  const auto hideCustomer = [](Fixture& f) {
    DiagramRef(*f.find("Logical View::Banking::Main")).hide(*f.find("Logical View::Banking::Customer"));
  };
  const auto turnTransient = [](std::string cls) {
    return [cls](Fixture& f) { f.arena().set(*f.find("Logical View::Banking::" + cls), "persistent", false); };
  };
  // Takes the full path, unlike turnTransient, because one of its cases reaches a class in a
  // nested category.
  const auto makeNormal = [](std::string cls) {
    return [cls](Fixture& f) { f.arena().set(*f.find(cls), "classKind", std::string("NormalClass")); };
  };
  const auto setInitial = [](std::string initial) {
    return [initial](Fixture& f) { f.arena().set(*f.find("Logical View::Banking::Account::balance"), "initial", initial); };
  };
  // A link from the teller to a new clerk, or to the account without the association.
  const auto addLink = [](bool toClerk) {
    return [toClerk](Fixture& f) {
      ScenarioRef scenario(*f.find("Logical View::Banking::Open account"));
      ObjectRef teller(*f.find("Logical View::Banking::Open account::teller"));
      ObjectRef other = toClerk ? scenario.object("clerk") : ObjectRef(*f.find("Logical View::Banking::Open account::account"));
      scenario.link(teller, other);
    };
  };
  // "left" is the number of differences that remain after the loss is applied; it has nothing to
  // do with the left model.
  struct Case {
    std::string name;
    std::function<void(Fixture&)> change;
    std::string loss;
    std::size_t left;
  };
  // Most forms come as a pair: a loss that covers the change leaves 0, and a near miss leaves 1.
  // For example, the holder's multiplicity goes from "1" to "0..*", so :"1">"0..*" and :*>"0..*"
  // cover it, while :"">"0..*" does not, as the left value is not empty. Brackets narrow a kind by
  // the node itself, its item or its parent, and when there are two they must both hold. A loss
  // that names a field does not cover a whole node, so "Link[association=?].first" leaves both the
  // link and the clerk.
  const Case cases[] = {
      {"letter case covered", setFace("arial"), "ClassView.fontFace~case", 0},
      {"letter case of another view kind", setFace("arial"), "ItemView.fontFace~case", 1},
      {"another face", setFace("Times"), "ClassView.fontFace~case", 1},
      {"a style field", setFace("Times"), "ClassView.style", 0},
      {"not a geometry field", setFace("Times"), "ClassView.geometry", 1},
      {"the named values", setHolder("0..*"), "Role.multiplicity:\"1\">\"0..*\"", 0},
      {"any left value", setHolder("0..*"), "Role.multiplicity:*>\"0..*\"", 0},
      {"another left value", setHolder("0..*"), "Role.multiplicity:\"\">\"0..*\"", 1},
      {"another right value", setHolder("2"), "Role.multiplicity:*>\"0..*\"", 1},
      {"a bound as its range", setHolder("1..1"), "Role.multiplicity~range", 0},
      {"another range", setHolder("0..1"), "Role.multiplicity~range", 1},
      {"views of that item kind", hideTeller, "ItemView[Object]", 0},
      {"views of another item kind", hideTeller, "ItemView[UseCase]", 1},
      {"views whose item has that field's text", hideTeller, "ItemView[item.multiple=false]", 0},
      {"views whose item has another text", hideTeller, "ItemView[item.multiple=true]", 1},
      {"views whose item lacks the field", hideTeller, "ItemView[item.stateKind=Initial]", 1},
      {"a relation naming nothing", dropUnresolved, "InheritRelation[unresolved]", 0},
      {"a resolved relation", dropResolved, "InheritRelation[unresolved]", 1},
      {"a node no view shows", dropHidden, "Processor[unshown]", 0},
      {"a node a view shows", dropHost, "Processor[unshown]", 1},
      {"a node of that name", dropHidden, "Processor[\"Hidden\"]", 0},
      {"a node of another name", dropHost, "Processor[\"Hidden\"]", 1},
      {"a field's text", dropNote, "NoteView[noteType=2]", 0},
      {"a node that no petal file gave", dropNote, "NoteView[form=NoteView]", 1},
      {"another text of the field", dropNote, "NoteView[noteType=1]", 1},
      {"a link that carries nothing", addLink(true), "Link[unused]", 1},  // the clerk differs
      {"the link and its clerk", addLink(true), "Link[association=?].first", 2},
      {"a link that carries messages", addLink(false), "Link[unused]", 1},
      {"a node under that kind", dropSent, "Action[parent=Transition]", 0},
      {"a node under another kind", dropSent, "Action[parent=State]", 1},
      {"a node under a named parent", dropDependency, "CategoryDependency[parent=\"Banking\"]", 0},
      {"a node under another parent", dropDependency, "CategoryDependency[parent=\"Core\"]", 1},
      {"a parent's field", dropFormal, "Parameter[parent.classKind=ParameterizedClass]", 0},
      {"another text of a parent's field", dropFormal, "Parameter[parent.classKind=InstantiatedClass]", 1},
      {"a parent without a child of that kind", dropFormal, "Parameter[parent.without InstantiateRelation]", 0},
      {"a parent with a child of that kind", dropFormal, "Parameter[parent.without Parameter]", 1},
      {"both selectors", dropFormal, "Parameter[parent.classKind=ParameterizedClass][parent.without Operation]", 0},
      {"one of two selectors", dropFormal, "Parameter[parent.classKind=ParameterizedClass][parent.without Parameter]",
       1},
      {"a node without a child of that kind", makeNormal("Logical View::Banking::List"),
       "Class[without InstantiateRelation].classKind", 0},
      {"a node with a child of that kind", makeNormal("Logical View::Banking::Inner::Detail"),
       "Class[without InstantiateRelation].classKind", 1},
      {"a second view of an item", showAccountTwice, "ClassView[repeated]", 0},
      {"an item's one view", hideCustomer, "ClassView[repeated]", 1},
      {"an association class", turnTransient("Entry"), "Class[association class].persistent", 0},
      {"a class of no association", turnTransient("Customer"), "Class[association class].persistent", 1},
      {"blanks and line breaks at the ends", setInitial(" 0\n"), "Attribute.initial~trim", 0},
      {"another text", setInitial("1"), "Attribute.initial~trim", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(differences(c.change, {c.loss}), c.left) << c.name;
}

// "form=Type" covers the views read from petal objects of that type: a class diagram's
// inheritance tree and note attachment and an activity diagram's empty swimlane, which show no
// item; not a relation view that names no item it has, nor an attachment on a module diagram.
TEST(CompareTest, PetalTypesSelectViewsWithoutAnItem) {
  // The process id in the name keeps test processes that run at the same time from writing to the
  // same file.
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("rose_compare_forms_" + std::to_string(::getpid()) + ".mdl");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded below. The text has five views that end up without an item: the swimlane,
  // the inheritance tree, the uses view, and one attachment on each of the two diagrams called
  // Main. The two notes have a kind of their own.
  std::ofstream(path, std::ios::binary) << R"((object Petal version 50)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "Base" quid "B1")
            (object Class "Leaf" quid "L1"
                superclasses (list inheritance_relationship_list
                    (object Inheritance_Relationship quid "I1" supplier "Logical View::Base" quidu "B1"))
                statemachine (object State_Machine "Life" quid "S1"
                    statediagrams (list StateDiagrams
                        (object ActivityDiagram "Steps" quid "D2"
                            items (list diagram_item_list
                                (object Swimlane "" @10 location (300, 0) width 450)))))))
        logical_presentations (list unit_reference_list
            (object ClassDiagram "Main" quid "D1"
                items (list diagram_item_list
                    (object ClassView "Class" "Logical View::Base" @1 location (100, 100) quidu "B1")
                    (object ClassView "Class" "Logical View::Leaf" @2 location (100, 400) quidu "L1")
                    (object NoteView @3 location (400, 100) label (object ItemLabel Parent_View @3 label "a note"))
                    (object AttachView "" @4 client @3 supplier @1)
                    (object InheritTreeView "" @5 location (100, 250) supplier @1)
                    (object UsesView "" @6 client @2 supplier @1)))))
    root_subsystem (object SubSystem "Component View"
        physical_presentations (list unit_reference_list
            (object Module_Diagram "Main" quid "D3"
                items (list diagram_item_list
                    (object NoteView @7 location (100, 100) label (object ItemLabel Parent_View @7 label "a note"))
                    (object AttachView "" @8 client @7 supplier @7))))))
)";
  // Loading the same file twice gives two separate models with equal content and uids, so the
  // removals below are the whole difference.
  PetalLoaded left = LoadPetal(path.string());
  PetalLoaded right = LoadPetal(path.string());
  // The file is removed before the assertion, which returns from the test on failure and would
  // otherwise leave the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(left.arena && right.arena);
  // What an export leaves out: every view that shows no item and is no note.
  std::vector<Node*> itemless;
  for (Node* view : AllNodes(*right.arena->model()))
    if (view->kind() == Kind::ItemView && !view->ref("item").target) itemless.push_back(view);
  ASSERT_EQ(itemless.size(), 5u);
  for (Node* view : itemless) right.arena->remove(*view);

  // Three of the five removed views are covered. The activity diagram is selected by the kind
  // StateDiagram, while "form" goes by the type name in the petal file.
  const std::vector<std::string> narrowed = {"ItemView[item=?][parent=ClassDiagram][form=InheritTreeView]",
                                             "ItemView[item=?][parent=ClassDiagram][form=AttachView]",
                                             "ItemView[item=?][parent=StateDiagram][form=Swimlane]"};
  std::vector<std::string> paths;
  for (const Difference& d : Compare(*left.arena, *right.arena, {.expectedLosses = narrowed})) paths.push_back(d.path);
  // What stays is the uses view on the class diagram, whose type no loss names, and the attachment
  // on the module diagram, which the parent selector shuts out. A view without an item is written
  // with its kind in the brackets.
  EXPECT_EQ(paths, (std::vector<std::string>{"Logical View::Main[ItemView]", "Component View::Main[ItemView]"}));

  struct Case {
    std::string name;
    std::string loss;
    std::size_t left;
  };
  // Counted down from the five removed views. A type that none of them has leaves 5, and so does
  // the diagram's own type, as "form" looks at the view and not at its parent. The attachment on
  // the module diagram alone leaves 4, and both attachments leave 3.
  const Case cases[] = {
      {"another petal type", "ItemView[form=InheritView]", 5},
      {"a diagram's type", "ItemView[parent=ClassDiagram][form=ClassDiagram]", 5},
      {"that type on a module diagram", "ItemView[parent=ModuleDiagram][form=AttachView]", 4},
      {"that type anywhere", "ItemView[form=AttachView]", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Compare(*left.arena, *right.arena, {.expectedLosses = {c.loss}}).size(), c.left) << c.name;
}

// "~range": a multiplicity may come back as the range of its bounds, and as nothing else.
TEST(CompareTest, AMultiplicityMayComeBackAsTheRangeOfItsBounds) {
  struct Case {
    std::string left, right;
    bool covered;
  };
  // A single bound stands for a range from itself to itself, so "1" may become "1..1", while "n"
  // and "*" mean any number and become "0..*". An upper bound of n turns into *, as in "1..n" to
  // "1..*". Equal texts such as "256" and "256" are no difference at all. An empty multiplicity
  // has no bounds, so "0..*" is not its range, and "2..4" to "2..*" changes the upper bound.
  const Case cases[] = {
      {"1", "1..1", true},       {"256", "256..256", true}, {"n", "0..*", true},     {"*", "0..*", true},
      {"0..n", "0..*", true},    {"1..n", "1..*", true},    {"0..1", "0..1", true},  {"1", "0..1", false},
      {"256", "256", true},      {"n", "1..*", false},      {"", "0..*", false},     {"2..4", "2..*", false},
  };
  for (const Case& c : cases) {
    Fixture left = rose_test::BuildSample();
    Fixture right = rose_test::BuildSample();
    // Both models are set, because neither text has to be the one the sample starts with.
    for (auto [f, text] : {std::pair{&left, c.left}, std::pair{&right, c.right}})
      for (Node* role : AllNodes(f->model()))
        if (role->kind() == Kind::Role && role->name() == "holder") f->arena().set(*role, "multiplicity", text);
    EXPECT_EQ(Compare(left.arena(), right.arena(), {.expectedLosses = {"Role.multiplicity~range"}}).empty(), c.covered)
        << '"' << c.left << "\" / \"" << c.right << '"';
  }
}

// An association with an end that names nothing, and its view, are "unresolved"; the diagrams
// of a view's root that holds nothing else are under an "empty root".
TEST(CompareTest, UnresolvedAssociationsAndEmptyRoots) {
  // The smaller model returns early and so lacks three things: the association, its view on Main,
  // and the diagram in the use case view. These are the three differences counted below, and each
  // of the three losses is there for one of them.
  const auto build = [](bool full) {
    Fixture f;
    auto bank = f.logicalView().category("Bank");
    auto account = bank.cls("Account");
    auto main = bank.classDiagram("Main");
    main.show(account);
    if (!full) return f;
    Node& association = Associate(account.node(), account.node());
    // The second end keeps the name it refers to but has no target node, and that makes the
    // association unresolved.
    f.arena().set(AssociationRole(association, 2), "item", Ref{nullptr, "Logical View::java::Gone"});
    AddView(main.node(), &association, Kind::ItemView);
    // This diagram is all that is added to the use case view, so the root still counts as empty
    // for the "parent=empty root" selector.
    f.useCaseView().classDiagram("Main");
    return f;
  };
  const Fixture original = build(true);
  const Fixture back = build(false);
  EXPECT_EQ(Compare(original.arena(), back.arena(), {.ignoreUids = true}).size(), 3u);
  const std::vector<std::string> losses = {"Association[unresolved]", "ItemView[unresolved]",
                                           "ClassDiagram[parent=empty root]"};
  EXPECT_TRUE(Compare(original.arena(), back.arena(), {.ignoreUids = true, .expectedLosses = losses}).empty());

  // A root that holds more than diagrams, and a resolved association, are not covered.
  Fixture fuller = build(true);
  // A use case in that root means it is no longer empty, so the loss stops covering its diagram.
  fuller.useCaseView().useCase("Withdraw");
  const Node* association = fuller.find("Logical View::Bank")->childrenOf(Kind::Association).front();
  // With a target for its second end the association is resolved, which takes both it and its view
  // out of reach of the "unresolved" losses.
  fuller.arena().set(AssociationRole(*association, 2), "item", Ref{fuller.find("Logical View::Bank::Account"), {}});
  const auto left = Compare(fuller.arena(), back.arena(), {.ignoreUids = true, .expectedLosses = losses});
  std::vector<std::string> kinds;
  for (const Difference& d : left) kinds.push_back(d.kind);
  // All three former losses now show up, and the use case is a fourth difference because the
  // smaller model does not have it. The view comes before the association because its diagram was
  // built first.
  EXPECT_EQ(kinds, (std::vector<std::string>{"ItemView", "Association", "ClassDiagram", "UseCase"}));
}

// Roles match by their items, so an association built from its other end differs in its role
// order alone.
TEST(CompareTest, RoleOrderIsItsOwnDifference) {
  const auto build = [](bool fromAccount) {
    Fixture f;
    auto bank = f.logicalView().category("Bank");
    auto account = bank.cls("Account");
    auto customer = bank.cls("Customer");
    // The multiplicity is put on the account's end in both builds: that is role 1 when the
    // association starts at the account and role 2 when it starts at the customer. If roles were
    // paired by position, the multiplicities would differ too.
    if (fromAccount) f.associate(account, customer).role(1).multiplicity("1");
    else f.associate(customer, account).role(2).multiplicity("1");
    return f;
  };
  const Fixture left = build(true);
  const Fixture right = build(false);
  // The order is compared as one text, the paths of the roles' items in turn, each followed by a
  // comma. The last one has its comma as well.
  const std::vector<Difference> expected = {
      {"Logical View::Bank::<Association 1>", "Association", "roles",
       "Logical View::Bank::Account,Logical View::Bank::Customer,",
       "Logical View::Bank::Customer,Logical View::Bank::Account,"},
  };
  EXPECT_EQ(Compare(left.arena(), right.arena(), {.ignoreUids = true}), expected);
  EXPECT_TRUE(Compare(left.arena(), right.arena(), {.ignoreUids = true, .expectedLosses = {"Association.roles"}}).empty());
}

// The losses file: comments and blank lines skipped, a loss is its first word, a log line its
// pattern up to " -- "; patterns match with "*" as any text.
TEST(CompareTest, LossesFileAndMessagePatterns) {
  const std::string path = testing::TempDir() + "/rose_compare_losses.txt";
  {
    // The inner block closes the stream, so the lines are on disk before the file is read.
    std::ofstream out(path);
    out << "# reasons follow\n\n  Role.multiplicity:\"\">\"0..*\"   read back as a range\n"
           "log: Warning: \"*\" is ignored. -- not set in Rose\nClassDiagram.documentation\tnot set\n";
  }
  const auto losses = ReadExpectedLosses(path);
  ASSERT_TRUE(losses);
  // The leading blanks are dropped and the loss ends at the first blank or tab after it, so the
  // reasons do not get into the result. The quotes are part of the loss and are kept.
  EXPECT_EQ(losses->model, (std::vector<std::string>{"Role.multiplicity:\"\">\"0..*\"", "ClassDiagram.documentation"}));
  EXPECT_EQ(losses->messages, (std::vector<std::string>{"Warning: \"*\" is ignored."}));
  EXPECT_TRUE(losses->problems.empty());
  // A file that cannot be opened gives a result that tests false, which is different from a file
  // that was read and has an entry in problems.
  EXPECT_FALSE(ReadExpectedLosses(path + ".missing"));

  // A pattern has to match the whole text, so "exact" fails on "exactly". A star may stand for
  // nothing, and two in a row act as one. "a*bc" against "abcbc" needs the star to take the first
  // "bc": a matcher that settles for the earliest "bc" is left with text over and would wrongly
  // fail.
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"Warning: \"*\" is ignored.", "Warning: \"archive\" is ignored.", true},
      {"Warning: \"*\" is ignored.", "Warning: \"\" is ignored.", true},
      {"Warning: \"*\" is ignored.", "Warning: \"archive\" is ignored. Twice", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXcYb", false},
      {"exact", "exact", true},
      {"exact", "exactly", false},
      {"*", "", true},
      {"a**b", "ab", true},
      {"*b", "aab", true},
      {"*x*", "abc", false},
      {"a*bc", "abcbc", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.pattern, c.text), c.matches) << c.pattern << " | " << c.text;
  // Many stars that cannot match: a matcher that tries every split never ends here.
  EXPECT_FALSE(MatchesPattern("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(200, 'a')));
}

// A line the reader cannot take is named with its number; the others are read.
TEST(CompareTest, LossesFileLinesThatAreNoLossAreNamed) {
  const std::string path = testing::TempDir() + "/rose_compare_strict_losses.txt";
  // "problem" is a fragment that the reader's message must contain, not the whole message. Good
  // and bad lines are mixed on purpose, which shows that a bad line does not stop the ones after
  // it from being read.
  const struct {
    const char* line;
    const char* problem;  // "" for a good line
  } cases[] = {
      {"Role.multiplicity:\"\">\"0..*\"   read back as a range", ""},
      {"Class[\"<DummyClass>\"]   added by the export", ""},
      {"CategoryDependency[parent=\"Logical View\"]   a blank in the selector", ""},
      {"Parameter.default~trim   blanks at the ends", ""},
      {"ClassView.fontFace~case   letter case", ""},
      {"UseCase.name~trim   names trimmed", ""},
      {"Model.charSet:0>204   what the file says beyond the model", ""},
      {"Operation.typeClass:>*   a type link added", ""},
      {"Class.persistent~trim   only names and texts are trimmed", "for names and text fields only"},
      {"log: Warning: * -- warned", ""},
      {"Class|Role.access:ImplementationAccess>PrivateAccess   one rule for two kinds", ""},
      {"ItemView[item.stateKind=Initial|Final].x|y   texts and fields", ""},
      {"Class|Clas.documentation   one kind misspelt", "\"Clas\" is no kind"},
      {"Class.name|persistent~trim   one field no text", "for names and text fields only"},
      {"Clas.documentation   a misspelt kind", "\"Clas\" is no kind"},
      {"Class[unresolved   no closing bracket", "no \"]\""},
      {"Class.   no field", "the field has no name"},
      {"Class.colour   a field no class has", "\"colour\" is no field of Class"},
      {"Class.documentation|documentaton   one field misspelt", "\"documentaton\" is no field of Class"},
      {"Class.geometry   a view's field", "\"geometry\" is no field of Class"},
      {"Class.label   a view's petal field", "\"label\" is no field of Class"},
      {"Class.name~lower   an unknown rule", "neither"},
      {"Class.name:left   no arrow", "neither"},
      {"Class.documentation", "has no reason"},
      {"log: Warning: *", "its reason"},
      {"log:  -- no message", "names a message"},
      {"Role.multiplicity~range   the range of its bounds", ""},
      {"Parameter[parent.classKind=A|B][parent.without InstantiateRelation]   two selectors", ""},
  };
  {
    std::ofstream out(path);
    out << "# one case a line\n";
    for (const auto& c : cases) out << c.line << "\n";
  }
  const auto losses = ReadExpectedLosses(path);
  ASSERT_TRUE(losses);
  // Counts the problems met so far. They are expected in file order, so this index moves on at bad
  // lines alone while i goes over all of them.
  std::size_t problem = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (*cases[i].problem == 0) continue;
    // The size is asserted before the element is read, so a problem that was not reported ends the
    // test instead of indexing past the end.
    ASSERT_LT(problem, losses->problems.size()) << cases[i].line;
    const std::string& said = losses->problems[problem++];
    // Searching backwards from position 0 can find the prefix at the very start and nowhere else,
    // so this checks that the message begins with path and line number.
    EXPECT_EQ(said.rfind(path + ":" + std::to_string(i + 2) + ": ", 0), 0u) << said;
    EXPECT_NE(said.find(cases[i].problem), std::string::npos) << said;
  }
  // Catches the opposite error, a problem reported for a good line, which the loop would not see
  // if it came after the last bad one.
  EXPECT_EQ(problem, losses->problems.size());
  // A "|" makes one loss for each alternative, and two of them in a line are multiplied out. The
  // selector's texts form the outer loop and the fields the inner one, so Initial|Final with x|y
  // gives Initial.x, Initial.y, Final.x, Final.y.
  const std::vector<std::string> split = {
      "Class.access:ImplementationAccess>PrivateAccess", "Role.access:ImplementationAccess>PrivateAccess",
      "ItemView[item.stateKind=Initial].x",              "ItemView[item.stateKind=Initial].y",
      "ItemView[item.stateKind=Final].x",                "ItemView[item.stateKind=Final].y",
  };
  const std::vector<std::string> last = {
      "Role.multiplicity~range",
      "Parameter[parent.classKind=A][parent.without InstantiateRelation]",
      "Parameter[parent.classKind=B][parent.without InstantiateRelation]",
  };
  // Eight single losses come before the split ones, then 6 from the two split lines and 3 from the
  // last two, 17 in all. The exact sum also shows that a bad line adds nothing, not even its good
  // half: "Class|Clas.documentation" leaves no "Class.documentation" behind.
  ASSERT_EQ(losses->model.size(), 8u + split.size() + last.size());
  // The blank inside the quotes and brackets does not end the loss, although a blank outside them
  // does.
  EXPECT_EQ(losses->model[2], "CategoryDependency[parent=\"Logical View\"]");
  EXPECT_EQ(std::vector<std::string>(losses->model.begin() + 8, losses->model.begin() + 8 + split.size()), split);
  EXPECT_EQ(std::vector<std::string>(losses->model.end() - last.size(), losses->model.end()), last);
  // Of the three "log:" lines, the one with both a pattern and a reason is kept; the other two are
  // reported as problems.
  EXPECT_EQ(losses->messages.size(), 1u);
}

}  // namespace
