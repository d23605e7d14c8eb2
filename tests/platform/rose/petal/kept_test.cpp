// Petal content that a load keeps and a save writes back as Rose writes it: a mechanism that two
// diagrams share, and property values that are nested sets or enumerated.
#include <platform/rose/compare.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/rose/members.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/operations.hpp>
#include <platform/rose/petal_file.hpp>

#include "platform/rose/petal/compare.hpp"
#include "platform/rose/petal/writer.hpp"

#include "../../../support/scratch.hpp"
#include "../../../support/shared_mechanism.hpp"
#include "view_quidus.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace platform::rose;
namespace petal = platform::rose::petal;

std::vector<std::string> Differences(const Arena& left, const Arena& right, bool ignoreUids) {
  std::vector<std::string> out;
  for (const Difference& d : Compare(left, right, {.ignoreUids = ignoreUids}))
    out.push_back(d.path + " (" + d.kind + ") " + d.field + ": " + d.left + " / " + d.right);
  return out;
}

class PetalKept : public testing::Test {
 protected:
  std::unique_ptr<Arena> Load(const std::string& text, const std::string& name = "given.mdl") {
    xmi_test::writeFile(scratch_.path(name), text);
    PetalLoaded loaded = LoadPetal(scratch_.path(name));
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    return std::move(loaded.arena);
  }

  std::string Saved(const Arena& arena) {
    SavePetal(arena, scratch_.path("saved.mdl"));
    return xmi_test::readFile(scratch_.path("saved.mdl"));
  }

  // How the arena differs from the text loaded again under the arena's model name.
  std::vector<std::string> DifferencesOnReload(const Arena& arena, const std::string& text, bool ignoreUids) {
    const std::unique_ptr<Arena> again = Load(text, "again.mdl");
    if (!again) return {"the text does not load"};
    again->rename(*again->model(), arena.model()->name());
    return Differences(arena, *again, ignoreUids);
  }

  xmi_test::ScratchDir scratch_;
};

// The quidus of the text's views that no quid of the text names.
std::set<std::string> ViewQuidusNamingNothing(const std::string& text) {
  const petal::ReadResult read = petal::Read(text, "saved.mdl");
  EXPECT_TRUE(read.document);
  if (!read.document) return {"unreadable"};
  petal_test::ViewQuidus views;
  views.Add(*read.document);
  return views.NamingNothing();
}

// The value of a class's property in a petal text, for the classes of the logical view's root.
std::optional<petal::Node> PropertyValueIn(const std::string& text, const std::string& cls, const std::string& name) {
  const petal::ReadResult read = petal::Read(text, "saved.mdl");
  if (!read.document) return std::nullopt;
  const petal::Node& root = *read.document->objects.front().Find("root_category");
  for (const petal::Node& item : root.Find("logical_models")->items)
    if (item.names == std::vector<std::string>{cls} && item.Find("attributes"))
      for (const petal::Node& property : item.Find("attributes")->items)
        if (property.FindText("name") == name) return *property.Find("value");
  return std::nullopt;
}

const petal::Node* FirstOfType(const petal::Node& node, std::string_view type) {
  if (node.kind == petal::Node::Kind::Object && node.type == type) return &node;
  for (const petal::Attribute& attribute : node.attributes)
    if (const petal::Node* found = FirstOfType(attribute.value, type)) return found;
  for (const petal::Node& item : node.items)
    if (const petal::Node* found = FirstOfType(item, type)) return found;
  return nullptr;
}

// How the first object of the type differs between two texts.
std::vector<std::string> ChangesOfFirst(std::string_view type, const std::string& given, const std::string& saved) {
  const petal::ReadResult before = petal::Read(given, "given.mdl");
  const petal::ReadResult after = petal::Read(saved, "saved.mdl");
  const petal::Node* left = before.document ? FirstOfType(before.document->objects.front(), type) : nullptr;
  const petal::Node* right = after.document ? FirstOfType(after.document->objects.front(), type) : nullptr;
  if (!left || !right) return {"no " + std::string(type) + " in both texts"};
  std::vector<std::string> changes;
  for (const petal::Difference& difference : petal::Compare(*left, *right))
    changes.push_back(difference.path + ": " + difference.what);
  return changes;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A model file up to the first item of its logical view.
constexpr std::string_view kLogicalViewHead = R"(
(object Petal version 45 charSet 0)
(object Design "Logical View"
    is_unit TRUE
    is_loaded TRUE
    root_category (object Class_Category "Logical View"
        quid "C0"
        logical_models (list unit_reference_list
)";

// A sequence and a collaboration diagram of one interaction: the mechanism is theirs together.
const std::string kSharedMechanism = std::string(kLogicalViewHead) + R"(            (object Class "Teller" quid "C1")
            (object Mechanism @1
                logical_models (list unit_reference_list
                    (object Object "teller"
                        quid "O1"
                        collaborators (list link_list
                            (object Link
                                quid "L1"
                                supplier "account"
                                quidu "O2"
                                messages (list Messages
                                    (object Message "open"
                                        quid "M1"
                                        frequency "Aperiodic"
                                        synchronization "Simple"
                                        dir "FromClientToSupplier"
                                        sequence "1"
                                        ordinal 0
                                        quidu "000000000000"
                                        creation FALSE))))
                        class "Logical View::Teller"
                        quidu "C1"
                        persistence "Transient"
                        creationObj FALSE
                        multi FALSE)
                    (object Object "account"
                        quid "O2"
                        persistence "Transient"
                        creationObj FALSE
                        multi FALSE))))
        logical_presentations (list unit_reference_list
            (object InteractionDiagram "sequence"
                mechanism_ref @1
                quid "D1"
                title "sequence"
                items (list diagram_item_list
                    (object InterObjView "teller" @2 location (100, 100) quidu "O1")
                    (object InterObjView "account" @3 location (300, 100) quidu "O2")))
            (object ObjectDiagram "collaboration"
                mechanism_ref @1
                quid "D2"
                title "collaboration"
                items (list diagram_item_list
                    (object ObjectView "teller" @4 location (100, 100) quidu "O1")
                    (object ObjectView "account" @5 location (300, 300) quidu "O2")
                    (object LinkView "" @6 quidu "L1" client @4 supplier @5)))))))";

const Node& Diagram(const Arena& arena, std::size_t index) {
  return *arena.logicalView().childrenOf(Kind::ScenarioDiagram).at(index);
}

const Node& ObjectNamed(const Node& diagram, const std::string& name) {
  for (const Node* object : diagram.childrenOf(Kind::Object))
    if (object->name() == name) return *object;
  throw std::runtime_error("no object " + name);
}

// A mechanism that two diagrams share is written once, with the uids it was read with, and
// holds what either diagram changed; every view then names an item the file holds.
TEST_F(PetalKept, ASharedMechanismIsWrittenOnceWithItsOwnUids) {
  const std::unique_ptr<Arena> arena = Load(kSharedMechanism);
  ASSERT_TRUE(arena);
  const std::string unchanged = Saved(*arena);
  EXPECT_EQ(Occurrences(unchanged, "(object Mechanism"), 1u);
  EXPECT_EQ(ViewQuidusNamingNothing(unchanged), std::set<std::string>{});

  // A change through the first diagram, another through the second, and a new view of the
  // second diagram's object in place of its old one.
  arena->rename(const_cast<Node&>(ObjectNamed(Diagram(*arena, 0), "teller")), "clerk");
  Node& collaboration = const_cast<Node&>(Diagram(*arena, 1));
  const Node& account = ObjectNamed(collaboration, "account");
  arena->set(const_cast<Node&>(account), "multiple", true);
  for (Node* view : collaboration.children())
    if (IsView(view->kind()) && view->ref("item").target == &account) arena->remove(*view);
  DiagramRef(collaboration).show(account);
  const std::string changed = Saved(*arena);
  EXPECT_EQ(Occurrences(changed, "(object Mechanism"), 1u);
  EXPECT_EQ(Occurrences(changed, "\"clerk\""), 1u) << changed;
  EXPECT_EQ(ViewQuidusNamingNothing(changed), std::set<std::string>{}) << changed;
  for (const char* uid : {"\"O1\"", "\"O2\"", "\"L1\"", "\"M1\""}) EXPECT_NE(changed.find(uid), std::string::npos) << uid;

  const std::unique_ptr<Arena> again = Load(changed, "again.mdl");
  ASSERT_TRUE(again);
  for (std::size_t diagram = 0; diagram < 2; ++diagram) {
    SCOPED_TRACE(diagram);
    const Node& clerk = ObjectNamed(Diagram(*again, diagram), "clerk");
    if (diagram == 0) {
      EXPECT_EQ(clerk.uid(), "O1");
    }
    EXPECT_TRUE(ObjectNamed(Diagram(*again, diagram), "account").flag("multiple"));
    EXPECT_EQ(Diagram(*again, diagram).childrenOf(Kind::Link).size(), 1u);
    EXPECT_EQ(Diagram(*again, diagram).childrenOf(Kind::Message).size(), 1u);
  }
  std::size_t tied = 0;
  for (const Node* view : Diagram(*again, 1).children())
    if (IsView(view->kind()) && view->ref("item").target) ++tied;
  EXPECT_EQ(tied, 3u);
}

// What a model's scenario diagrams hold, and the warnings of its load.
struct Held {
  std::size_t diagrams = 0, objects = 0, links = 0, messages = 0, warnings = 0;
  bool operator==(const Held&) const = default;
  friend void PrintTo(const Held& h, std::ostream* out) {
    *out << h.diagrams << " diagrams, " << h.objects << " objects, " << h.links << " links, " << h.messages
         << " messages, " << h.warnings << " warnings";
  }
};

// Sequence diagrams that all name one mechanism, its collaboration diagram last: the first of
// each kind holds the mechanism's objects, links and messages, the others hold none and are
// reported, so that what the model holds grows with the file; a save writes the mechanism once,
// whole, and reads back the same.
TEST_F(PetalKept, FurtherDiagramsOfAKindThatShowsAMechanismHoldNoCopyOfIt) {
  constexpr int kObjects = 5;
  const auto held = [](const Arena& arena, std::size_t warnings) {
    Held counts{.warnings = warnings};
    for (const Node* diagram : arena.logicalView().childrenOf(Kind::ScenarioDiagram)) {
      ++counts.diagrams;
      counts.objects += diagram->childrenOf(Kind::Object).size();
      counts.links += diagram->childrenOf(Kind::Link).size();
      counts.messages += diagram->childrenOf(Kind::Message).size();
    }
    return counts;
  };
  constexpr std::size_t kTwice = 2 * kObjects;  // the first sequence diagram and its collaboration diagram
  for (const int sequences : {2, 20}) {
    SCOPED_TRACE(sequences);
    xmi_test::writeFile(scratch_.path("shared.mdl"), xmi_test::SharedMechanismModel(kObjects, sequences, true));
    const PetalLoaded loaded = LoadPetal(scratch_.path("shared.mdl"));
    ASSERT_TRUE(loaded.arena);
    const auto expected = Held{static_cast<std::size_t>(sequences) + 1, kTwice, kTwice, kTwice,
                               static_cast<std::size_t>(sequences) - 1};
    EXPECT_EQ(held(*loaded.arena, loaded.warnings.size()), expected);
    ASSERT_FALSE(loaded.warnings.empty());
    EXPECT_NE(loaded.warnings.back().find("diagram \"d" + std::to_string(sequences - 1) +
                                          "\" shows the mechanism of diagram \"d0\", of the same kind"),
              std::string::npos)
        << loaded.warnings.back();
    const std::string saved = Saved(*loaded.arena);
    EXPECT_EQ(Occurrences(saved, "(object Mechanism"), 1u);
    EXPECT_EQ(Occurrences(saved, "(object Object "), static_cast<std::size_t>(kObjects));
    xmi_test::writeFile(scratch_.path("again.mdl"), saved);
    const PetalLoaded again = LoadPetal(scratch_.path("again.mdl"));
    ASSERT_TRUE(again.arena);
    EXPECT_EQ(held(*again.arena, again.warnings.size()), expected);
  }
}

// A new interaction is written as Rose writes one: the diagram names its mechanism first, an
// object's links follow its quid, and a link has no name and names its supplier object by name.
TEST_F(PetalKept, ANewMechanismIsWrittenAsRoseWritesIt) {
  Fixture f;
  ClassRef teller = f.logicalView().cls("Teller");
  ScenarioRef scenario = f.logicalView().scenarioDiagram("Open");
  ObjectRef clerk = scenario.object("clerk", &teller);
  ObjectRef account = scenario.object("");
  scenario.link(clerk, account);
  scenario.message("open", clerk, account, 1);
  scenario.message("close", account, clerk, 2);
  const std::string text = Saved(f.arena());
  const petal::ReadResult read = petal::Read(text, "saved.mdl");
  ASSERT_TRUE(read.document);
  const petal::Node* diagram = nullptr;
  const petal::Node* mechanism = nullptr;
  const petal::Node& root = *read.document->objects.front().Find("root_category");
  for (const petal::Node& item : root.Find("logical_models")->items)
    if (item.type == "Mechanism") mechanism = &item;
  for (const petal::Node& item : root.Find("logical_presentations")->items)
    if (item.type == "InteractionDiagram") diagram = &item;
  ASSERT_TRUE(diagram && mechanism) << text;
  EXPECT_EQ(diagram->attributes.front().name, "mechanism_ref");
  EXPECT_EQ(diagram->attributes.front().value.text, mechanism->viewId);
  const auto names = [](const petal::Node& object) {
    std::vector<std::string> out;
    for (const petal::Attribute& attribute : object.attributes) out.push_back(attribute.name);
    return out;
  };
  const petal::Node& first = mechanism->Find("logical_models")->items.front();
  EXPECT_EQ(names(first), (std::vector<std::string>{"quid", "collaborators", "class", "quidu", "persistence",
                                                     "creationObj", "multi"}));
  const petal::Node& link = first.Find("collaborators")->items.front();
  EXPECT_EQ(link.names, std::vector<std::string>{});
  for (const petal::Node& message : link.Find("messages")->items)
    EXPECT_EQ(names(message), (std::vector<std::string>{"quid", "frequency", "synchronization", "dir", "sequence",
                                                         "ordinal", "quidu", "creation"}));
  const petal::Node& second = mechanism->Find("logical_models")->items.back();
  EXPECT_EQ(link.FindText("supplier"), second.names.front());
  EXPECT_EQ(link.FindText("quidu"), second.FindText("quid"));
  EXPECT_EQ(ViewQuidusNamingNothing(text), std::set<std::string>{});

  EXPECT_EQ(DifferencesOnReload(f.arena(), text, false), std::vector<std::string>{});
}

// A property whose value is a nested set: the property calls answer the set's petal text, a save
// keeps it as it was read, and a property given such a text is written as the set, as Rose
// writes one, and reads back the same.
TEST_F(PetalKept, NestedSetValuesAnswerTheirTextAndAreWrittenAsSets) {
  const std::unique_ptr<Arena> arena = Load(std::string(kLogicalViewHead) + R"(            (object Class "Account"
                quid "C1"
                attributes (list Attribute_Set
                    (object Attribute tool "Java" name "Plain" value "x")
                    (object Attribute tool "Java" name "Choices"
                        value (list Attribute_Set
                            (object Attribute tool "Java" name "first" value 1)
                            (object Attribute tool "Java" name "second" value "two")))))))
    properties (object Properties
        attributes (list Attribute_Set
            (object Attribute tool "Java" name "default__Class"
                value (list Attribute_Set
                    (object Attribute tool "Java" name "Plain" value "")
                    (object Attribute tool "Java" name "Choices"
                        value (list Attribute_Set
                            (object Attribute tool "Java" name "first" value 1)
                            (object Attribute tool "Java" name "second" value "two"))))))))
)");
  ASSERT_TRUE(arena);
  Node& account = *arena->findUid("C1");
  Target target = std::get<Target>(Of(&account));
  const auto valueOf = [&](const char* name) {
    return std::get<std::string>(Invoke(target, 119, kMethod, {std::string("Java"), std::string(name)}));
  };
  const std::string choices =
      "(list Attribute_Set\n"
      "    (object Attribute\n"
      "\ttool       \t\"Java\"\n"
      "\tname       \t\"first\"\n"
      "\tvalue      \t1)\n"
      "    (object Attribute\n"
      "\ttool       \t\"Java\"\n"
      "\tname       \t\"second\"\n"
      "\tvalue      \t\"two\"))";
  EXPECT_EQ(valueOf("Plain"), "x");
  EXPECT_EQ(valueOf("Choices"), choices);

  const std::optional<petal::Node> kept = PropertyValueIn(Saved(*arena), "Account", "Choices");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->kind, petal::Node::Kind::List);
  EXPECT_EQ(kept->items.size(), 2u);

  // Set again, as an import sets what an export gave, on this item and on a new one.
  // A default that is a nested set answers its text too.
  Node& other = arena->create(arena->logicalView(), Kind::Class, "Other");
  Target otherTarget = std::get<Target>(Of(&other));
  EXPECT_EQ(std::get<std::string>(Invoke(otherTarget, 119, kMethod, {std::string("Java"), std::string("Choices")})),
            choices);
  for (Node* item : {&account, &other}) {
    ASSERT_TRUE(OverrideProperty(*item, "Java", "Choices", ""));
    ASSERT_TRUE(OverrideProperty(*item, "Java", "Choices", choices));
  }
  ASSERT_TRUE(OverrideProperty(account, "Java", "Plain", "(list Attribute_Set unclosed"));
  const std::string saved = Saved(*arena);
  for (const char* cls : {"Account", "Other"}) {
    const std::optional<petal::Node> written = PropertyValueIn(saved, cls, "Choices");
    ASSERT_TRUE(written) << cls << saved;
    EXPECT_EQ(written->kind, petal::Node::Kind::List) << cls;
    EXPECT_EQ(petal::WriteValue(*written), choices) << cls;
  }
  // A text that is no set stays a text.
  EXPECT_EQ(PropertyValueIn(saved, "Account", "Plain")->kind, petal::Node::Kind::String);
  // The roots that the file lacks are made anew at each load.
  EXPECT_EQ(DifferencesOnReload(*arena, saved, true), std::vector<std::string>{});
}

// An enumerated value, ("Set" N), answers the name of literal N in the enumeration "Set" of its
// class's default set; a literal's name or a number given to such a property is written as a pair.
TEST_F(PetalKept, EnumeratedValuesAnswerTheirLiteralsAndAreWrittenAsPairs) {
  const std::string given = std::string(kLogicalViewHead) + R"(            (object Class "Account"
                quid "C1"
                attributes (list Attribute_Set
                    (object Attribute tool "cg" name "Generate" value ("GenerateSet" 206))
                    (object Attribute tool "cg" name "Kind" value ("KindSet" 1))
                    (object Attribute tool "cg" name "Odd" value ("GenerateSet" 7))
                    (object Attribute tool "cg" name "Stray" value ("NoSuchSet" 3)))
                operations (list Operations
                    (object Operation "deposit"
                        quid "O1"
                        attributes (list Attribute_Set
                            (object Attribute tool "cg" name "Kind" value ("KindSet" 1))))))))
    properties (object Properties
        attributes (list Attribute_Set
            (object Attribute tool "cg" name "default__Class"
                value (list Attribute_Set
                    (object Attribute tool "cg" name "Generate" value ("GenerateSet" 199))
                    (object Attribute tool "cg" name "Kind" value ("KindSet" 1))
                    (object Attribute tool "cg" name "Odd" value "")
                    (object Attribute tool "cg" name "Stray" value "")
                    (object Attribute tool "cg" name "GenerateSet"
                        value (list Attribute_Set
                            (object Attribute tool "cg" name "DeclareAndDefine" value 199)
                            (object Attribute tool "cg" name "DoNotDeclare" value 206)))
                    (object Attribute tool "cg" name "KindSet"
                        value (list Attribute_Set
                            (object Attribute tool "cg" name "OfClasses" value 1)))))
            (object Attribute tool "cg" name "default__Operation"
                value (list Attribute_Set
                    (object Attribute tool "cg" name "Kind" value ("KindSet" 2))
                    (object Attribute tool "cg" name "KindSet"
                        value (list Attribute_Set
                            (object Attribute tool "cg" name "OfOperations" value 1)
                            (object Attribute tool "cg" name "Other" value 2))))))))
)";
  const std::unique_ptr<Arena> arena = Load(given);
  ASSERT_TRUE(arena);
  Node& account = *arena->findUid("C1");
  Node& deposit = *arena->findUid("O1");
  Node& fresh = arena->create(arena->logicalView(), Kind::Class, "Fresh");
  const auto valueOf = [](Node& item, const char* name) {
    Target target = std::get<Target>(Of(&item));
    return std::get<std::string>(Invoke(target, 119, kMethod, {std::string("cg"), std::string(name)}));
  };
  const struct {
    Node* item;
    const char* property;
    const char* answer;
  } answers[] = {
      {&account, "Generate", "DoNotDeclare"},
      {&account, "Kind", "OfClasses"},     // each class has an enumeration of its own
      {&deposit, "Kind", "OfOperations"},
      {&account, "Odd", "7"},              // no literal of that number
      {&account, "Stray", "3"},            // no such enumeration
      {&fresh, "Generate", "DeclareAndDefine"},  // the default
  };
  for (const auto& [item, property, answer] : answers) EXPECT_EQ(valueOf(*item, property), answer) << property;
  EXPECT_EQ(ChangesOfFirst("Class", given, Saved(*arena)), std::vector<std::string>{});

  const struct {
    Node* item;
    const char* property;
    const char* given;
    const char* written;  // the value's petal text
  } settings[] = {
      {&account, "Generate", "DeclareAndDefine", "(\"GenerateSet\" 199)"},
      {&account, "Odd", "DoNotDeclare", "(\"GenerateSet\" 206)"},  // the enumeration of the value read
      {&account, "Stray", "12", "(\"NoSuchSet\" 12)"},
      {&account, "Kind", "sometimes", "\"sometimes\""},            // neither a literal nor a number
      {&fresh, "Generate", "DoNotDeclare", "(\"GenerateSet\" 206)"},  // the enumeration of the default
      {&fresh, "Kind", "-4", "(\"KindSet\" -4)"},
  };
  for (const auto& [item, property, text, written] : settings) ASSERT_TRUE(OverrideProperty(*item, "cg", property, text));
  const std::string saved = Saved(*arena);
  for (const auto& [item, property, text, written] : settings) {
    const std::optional<petal::Node> value = PropertyValueIn(saved, item->name(), property);
    ASSERT_TRUE(value) << item->name() << " " << property << saved;
    EXPECT_EQ(petal::WriteValue(*value), written) << item->name() << " " << property;
  }
  EXPECT_EQ(DifferencesOnReload(*arena, saved, true), std::vector<std::string>{});
}

// A transition holds one action and one send action, each in an object of its own as Rose
// writes them; a further action of the stand-in's stays in the transition's list of actions.
TEST_F(PetalKept, TransitionActionsAreWrittenAsRoseWritesThem) {
  Fixture f;
  auto machine = f.logicalView().cls("Door").stateMachine("Life");
  auto open = machine.state("Open");
  auto shut = machine.state("Shut");
  open.to(shut, "close").action("lock").send("notify", "guard", "now").action("log");
  open.entry("greet");
  const std::string text = Saved(f.arena());
  const petal::ReadResult read = petal::Read(text, "saved.mdl");
  ASSERT_TRUE(read.document);
  const petal::Node* transition = FirstOfType(read.document->objects.front(), "State_Transition");
  ASSERT_NE(transition, nullptr) << text;
  const petal::Node* action = transition->Find("action");
  const petal::Node* send = transition->Find("sendEvent");
  ASSERT_TRUE(action && send) << text;
  EXPECT_EQ(action->type, "action");
  EXPECT_EQ(action->names, std::vector<std::string>{"lock"});
  EXPECT_EQ(action->Find("when"), nullptr);
  EXPECT_EQ(send->type, "sendEvent");
  EXPECT_EQ(send->names, std::vector<std::string>{"notify"});
  EXPECT_EQ(send->FindText("target"), "guard");
  EXPECT_EQ(send->FindText("arguments"), "now");
  EXPECT_EQ(send->Find("when"), nullptr);
  const petal::Node* rest = transition->Find("actions");
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(rest->items.size(), 1u);
  EXPECT_EQ(rest->items.front().names, std::vector<std::string>{"log"});

  const std::unique_ptr<Arena> again = Load(text, "again.mdl");
  ASSERT_TRUE(again);
  again->rename(*again->model(), f.arena().model()->name());
  EXPECT_EQ(Differences(f.arena(), *again, false), std::vector<std::string>{});
  // The transition's calls answer the first action and the send action.
  const Node* loaded = nullptr;
  for (const Node* state : again->logicalView().childrenOf(Kind::Class).front()->childrenOf(Kind::StateMachine).front()->childrenOf(Kind::State))
    for (const Node* child : state->childrenOf(Kind::Transition)) loaded = child;
  ASSERT_NE(loaded, nullptr);
  Target target = std::get<Target>(Of(const_cast<Node*>(loaded)));
  for (const auto& [dispid, name] : {std::pair{12629, "lock"}, std::pair{12630, "notify"}}) {
    Target answer = std::get<Target>(Invoke(target, dispid, kGet));
    ASSERT_NE(answer.node, nullptr) << dispid;
    EXPECT_EQ(answer.node->name(), name);
  }
}

// Rose's own transitions: an unnamed send action object on each, read and written back as it is.
TEST_F(PetalKept, RoseTransitionActionsAreReadAndKept) {
  const std::string file = std::string(kLogicalViewHead) + R"(            (object Class "Door"
                quid "C1"
                statemachine (object State_Machine "Life"
                    quid "S0"
                    states (list States
                        (object State "Open" quid "S1" type "Normal")
                        (object State "Shut" quid "S2" type "Normal"))
                    transitions (list transition_list
                        (object State_Transition
                            quid "T1"
                            supplier "Logical View::Door::Life::Shut"
                            supplier_quidu "S2"
                            client "Logical View::Door::Life::Open"
                            client_quidu "S1"
                            action (object action "lock" quid "A1")
                            sendEvent (object sendEvent quid "A2"))))))))
)";
  const std::unique_ptr<Arena> arena = Load(file);
  ASSERT_TRUE(arena);
  const Node* transition = arena->findUid("T1");
  ASSERT_NE(transition, nullptr);
  std::vector<std::string> actions;
  for (const Node* action : transition->childrenOf(Kind::Action))
    actions.push_back(action->uid() + " " + action->text("when") + " " + action->name());
  EXPECT_EQ(actions, (std::vector<std::string>{"A1 effect lock", "A2 send "}));
  EXPECT_EQ(ChangesOfFirst("State_Transition", file, Saved(*arena)), std::vector<std::string>{});

  // Written from the nodes alone, as the import writes a model, they come back the same.
  EXPECT_EQ(DifferencesOnReload(*arena, WritePetal(*ReadModel(WriteModel(*arena)).arena), true),
            std::vector<std::string>{});
}

// Two links that join the same objects each keep their own messages, in their order.
TEST_F(PetalKept, MessagesStayOnTheLinksTheyWereReadOn) {
  const std::string file = std::string(kLogicalViewHead) + R"(
            (object Mechanism @1
                logical_models (list unit_reference_list
                    (object Object "a"
                        quid "O1"
                        collaborators (list link_list
                            (object Link
                                quid "L1"
                                supplier "b"
                                quidu "O2"
                                messages (list Messages
                                    (object Message "first" quid "M1" dir "FromClientToSupplier" sequence "1" ordinal 0)
                                    (object Message "third" quid "M3" dir "ToClientFromSupplier" sequence "3" ordinal 2))))
                        persistence "Transient")
                    (object Object "b"
                        quid "O2"
                        collaborators (list link_list
                            (object Link
                                quid "L2"
                                supplier "a"
                                quidu "O1"
                                messages (list Messages
                                    (object Message "second" quid "M2" dir "FromClientToSupplier" sequence "2" ordinal 1))))
                        persistence "Transient"))))
        logical_presentations (list unit_reference_list
            (object InteractionDiagram "sequence"
                mechanism_ref @1
                quid "D1"
                title "sequence"
                items (list diagram_item_list)))))
)";
  const std::unique_ptr<Arena> arena = Load(file);
  ASSERT_TRUE(arena);
  EXPECT_EQ(ChangesOfFirst("Mechanism", file, Saved(*arena)), std::vector<std::string>{});
}

}  // namespace
