// Real Rose files as stand-in models: what the stand-in models comes into nodes, and a load
// followed by a save gives every file back as the same tree.
#include <platform/rose/compare.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/operations.hpp>
#include <platform/rose/petal_file.hpp>
#include <platform/rose/sample.hpp>

#include "platform/rose/petal/compare.hpp"
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include "../../../support/rose_corpus.hpp"
#include "../../../support/scratch.hpp"
#include "view_quidus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <unistd.h>

namespace rose = platform::rose;
namespace petal = platform::rose::petal;
namespace fs = std::filesystem;

namespace {

using xmi_test::RoseCorpus;

struct Counts {
  std::size_t classes = 0, actors = 0, attributes = 0, operations = 0, associations = 0, useCases = 0,
              states = 0, activities = 0, transitions = 0, diagrams = 0, objects = 0, links = 0, messages = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "classes " << c.classes << ", actors " << c.actors << ", attributes " << c.attributes
             << ", operations " << c.operations << ", associations " << c.associations << ", use cases "
             << c.useCases << ", states " << c.states << ", activities " << c.activities << ", transitions "
             << c.transitions << ", diagrams "
             << c.diagrams << ", objects " << c.objects << ", links " << c.links << ", messages " << c.messages;
}

// The corpus README's figures (attributes include role keys). Each scenario diagram holds its
// interaction's objects, so p45's two interactions, each shown by a sequence and a collaboration
// diagram, count twice.
const std::map<std::string, Counts> kExpected = {
    {"p37-wildlife-borland-cpp.mdl", {6, 0, 12, 21, 2, 0, 0, 0, 0, 3, 0, 0, 0}},
    {"p42-selabs-usecases.mdl", {0, 7, 0, 0, 45, 43, 0, 0, 0, 6, 0, 0, 0}},
    {"p43-dresdenocl-royloy.mdl", {18, 0, 37, 13, 18, 0, 0, 0, 0, 4, 0, 0, 0}},
    {"p45-alireza-arabic-sequence-collab.mdl", {9, 1, 16, 14, 18, 2, 0, 0, 0, 11, 32, 44, 56}},
    {"p46-jnoc-cpp-reverse-templates.mdl", {142, 0, 26, 259, 43, 0, 0, 0, 0, 15, 0, 0, 0}},
    {"introspect.mdl", {29, 0, 72, 44, 38, 0, 0, 0, 0, 13, 0, 0, 0}},
    {"p50-tetris-sequence.mdl", {4, 1, 21, 23, 9, 5, 0, 0, 0, 11, 25, 51, 88}},
    {"p50-karaoke-activity-swimlanes.mdl", {5, 2, 0, 0, 18, 17, 10, 40, 83, 10, 0, 0, 0}},
    {"p50-hcidrawing-statechart.mdl", {0, 0, 0, 0, 0, 0, 28, 0, 28, 5, 0, 0, 0}},
    {"p50-umldemo-gbk-rup-deployment.mdl", {23, 3, 33, 0, 20, 18, 6, 13, 38, 35, 18, 18, 36}},
    {"large-p50-calendar-java-reverse.mdl", {69, 0, 47, 400, 73, 0, 0, 0, 0, 14, 0, 0, 0}},
};

void Count(const rose::Node& node, Counts& counts) {
  using enum rose::Kind;
  switch (node.kind()) {
    case Class: (node.text("stereotype") == "Actor" ? counts.actors : counts.classes)++; break;
    case Attribute: counts.attributes++; break;
    case Operation: counts.operations++; break;
    case Association: counts.associations++; break;
    case UseCase: counts.useCases++; break;
    case State: counts.states++; break;
    case Activity: counts.activities++; break;
    case Transition: counts.transitions++; break;
    case Object: counts.objects += node.parent()->kind() == ScenarioDiagram; break;
    case Link: counts.links++; break;
    case Message: counts.messages++; break;
    default: counts.diagrams += rose::IsDiagram(node.kind());
  }
  for (const rose::Node* child : node.children()) Count(*child, counts);
}

void CollectObjects(const petal::Node& node, std::vector<const petal::Node*>& objects) {
  if (node.kind == petal::Node::Kind::Object) objects.push_back(&node);
  for (const petal::Attribute& attribute : node.attributes) CollectObjects(attribute.value, objects);
  for (const petal::Node& item : node.items) CollectObjects(item, objects);
}

}  // namespace

// Readers of Rose's files expect these lists, empty or not, as Rose writes them.
TEST(PetalModel, ANewModelWritesTheListsRoseAlwaysWrites) {
  const std::map<std::string, std::vector<std::string>> kAlways = {
      {"Class_Category", {"logical_models", "logical_presentations"}},
      {"SubSystem", {"physical_models", "physical_presentations"}},
      {"ClassDiagram", {"items"}},
      {"UseCaseDiagram", {"items"}},
      {"Module_Diagram", {"items"}},
      {"Process_Diagram", {"items"}},
      {"ActivityDiagram", {"items"}},
      {"ObjectDiagram", {"items"}},
  };
  const rose::Fixture sample = rose::BuildSample("sample.mdl");
  const petal::ReadResult written = petal::Read(rose::WritePetal(sample.arena()), "sample.mdl");
  ASSERT_TRUE(written.document);
  std::vector<const petal::Node*> objects;
  for (const petal::Node& object : written.document->objects) CollectObjects(object, objects);
  std::map<std::string, std::size_t> seen;
  for (const petal::Node* object : objects) {
    const auto always = kAlways.find(object->type);
    if (always == kAlways.end()) continue;
    ++seen[object->type];
    for (const std::string& list : always->second) {
      const petal::Node* value = object->Find(list);
      EXPECT_TRUE(value && value->kind == petal::Node::Kind::List) << object->type << " " << object->names.front() << " " << list;
    }
  }
  for (const auto& [type, lists] : kAlways) EXPECT_GT(seen[type], 0u) << type;
}

TEST(PetalModel, CorpusFilesLoadSaveAsTheSameTrees) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  for (const auto& [path, pathMap] : xmi_test::RoseCorpusModels()) {
    SCOPED_TRACE(path.string());
    rose::PetalLoaded loaded = rose::LoadPetal(path.string(), pathMap);
    ASSERT_TRUE(loaded.arena);
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    Counts counts;
    Count(*loaded.arena->model(), counts);
    std::cout << path.filename().string() << ": " << counts << "\n";
    EXPECT_EQ(counts, kExpected.at(path.filename().string()));
    for (const rose::PetalFile& file : rose::WritePetalFiles(*loaded.arena)) {
      petal::ReadResult original = petal::ReadFile(file.path);
      petal::ReadResult written = petal::Read(file.text, file.path);
      ASSERT_TRUE(original.document && written.document) << file.path;
      const auto differences = petal::Compare(*original.document, *written.document);
      EXPECT_TRUE(differences.empty()) << file.path << ": " << differences.front().path << " " << differences.front().what;
    }
  }
}

// Changes made to a loaded real file are written in place; everything else stays as it was.
TEST(PetalModel, ChangesToALoadedFileAreWrittenInPlace) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const fs::path path = RoseCorpus() / "p43-dresdenocl-royloy.mdl";
  rose::PetalLoaded loaded = rose::LoadPetal(path.string());
  ASSERT_TRUE(loaded.arena);
  rose::Arena& arena = *loaded.arena;
  rose::Node* person = arena.findUid("3896DBAF01D9");
  rose::Node* customer = arena.findUid("3896DEAE0178");
  rose::Node* enroll = arena.findUid("3896DE8B0073");
  ASSERT_TRUE(person && customer && enroll);
  arena.rename(*person, "Human");
  arena.set(*person, "abstract", true);
  rose::Node& added = arena.create(*customer, rose::Kind::Attribute, "email");
  arena.set(added, "type", std::string("String"));
  arena.remove(*enroll);

  petal::ReadResult original = petal::ReadFile(path);
  petal::ReadResult written = petal::Read(rose::WritePetal(arena), "written.mdl");
  ASSERT_TRUE(original.document && written.document);
  std::vector<std::string> differences;
  for (const petal::Difference& difference : petal::Compare(*original.document, *written.document))
    differences.push_back(difference.path + ": " + difference.what);
  const std::vector<std::string> expected = {
      R"(Design "Logical View"/root_category/logical_models[0]/Class "Person": names Class "Person" against Class "Human")",
      R"(Design "Logical View"/root_category/logical_models[2]/Class "LoyaltyProgram"/operations: 1 items against 0)",
      R"(Design "Logical View"/root_category/logical_models[3]/Class "Customer"/class_attributes: 4 items against 5)",
      // The roles that name the renamed class name it by its new name.
      R"(Design "Logical View"/root_category/logical_models[18]/Association "$UNNAMED$0"/roles[1]/Role "manager"/supplier: "Logical View::Person" against "Logical View::Human")",
      R"(Design "Logical View"/root_category/logical_models[32]/Association "$UNNAMED$28"/roles[1]/Role "employees"/supplier: "Logical View::Person" against "Logical View::Human")",
      R"(Design "Logical View"/root_category/logical_models[33]/Association "$UNNAMED$29"/roles[0]/Role "husband"/supplier: "Logical View::Person" against "Logical View::Human")",
      R"(Design "Logical View"/root_category/logical_models[33]/Association "$UNNAMED$29"/roles[1]/Role "wife"/supplier: "Logical View::Person" against "Logical View::Human")",
      R"(Design "Logical View"/root_category/logical_models[35]/Association "$UNNAMED$32"/roles[0]/Role "customer"/supplier: "Logical View::Person" against "Logical View::Human")"};
  EXPECT_EQ(differences, expected);

  const petal::Node& root = *written.document->objects.front().Find("root_category");
  const petal::Node& human = root.Find("logical_models")->items[0];
  ASSERT_NE(human.Find("abstract"), nullptr);
  EXPECT_EQ(human.Find("abstract")->text, "TRUE");
  EXPECT_EQ(human.attributes.front().name, "quid");  // the class's own attributes keep their order
  const petal::Node& email = root.Find("logical_models")->items[3].Find("class_attributes")->items.back();
  EXPECT_EQ(email.type, "ClassAttribute");
  EXPECT_EQ(email.names, std::vector<std::string>{"email"});
  EXPECT_EQ(email.FindText("type"), "String");
  EXPECT_EQ(email.FindText("quid"), added.uid());
}

// A file with a second Design: the first is the model, the second stays as it is, and saving the
// saved file again gives the same text (nothing is added on each save).
TEST(PetalModel, ASecondDesignIsKeptAsItIs) {
  const xmi_test::ScratchDir scratch;
  const std::string second = "(object Design \"Other\"\n    process_structure \t(object Processes))";
  xmi_test::writeFile(scratch.path("two.mdl"),
                      "\n(object Petal\n    version    \t50\n    charSet    \t0)\n\n(object Design \"Logical View\"\n"
                      "    is_unit    \tTRUE\n    is_loaded  \tTRUE)\n\n" + second + "\n");
  rose::PetalLoaded loaded = rose::LoadPetal(scratch.path("two.mdl"));
  ASSERT_TRUE(loaded.arena);
  const std::string text = rose::WritePetal(*loaded.arena);
  xmi_test::writeFile(scratch.path("saved.mdl"), text);
  rose::PetalLoaded again = rose::LoadPetal(scratch.path("saved.mdl"));
  ASSERT_TRUE(again.arena);
  EXPECT_EQ(rose::WritePetal(*again.arena), text);
  const petal::ReadResult written = petal::Read(text, "saved.mdl");
  const petal::ReadResult expected = petal::Read("(object Petal version 50)\n" + second, "second.mdl");
  ASSERT_TRUE(written.document && expected.document);
  ASSERT_EQ(written.document->objects.size(), 2u);
  EXPECT_TRUE(petal::Compare(written.document->objects[1], expected.document->objects[0]).empty());
}

// The oldest files name suppliers without quidus: roles and relations find their classes by name.
TEST(PetalModel, ReferencesWithoutQuidusAreFoundByName) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  rose::PetalLoaded loaded = rose::LoadPetal((RoseCorpus() / "p37-wildlife-borland-cpp.mdl").string());
  ASSERT_TRUE(loaded.arena);
  std::vector<const rose::Node*> pending = {loaded.arena->model()};
  std::size_t checked = 0;
  while (!pending.empty()) {
    const rose::Node& node = *pending.back();
    pending.pop_back();
    for (const rose::Node* child : node.children()) pending.push_back(child);
    const char* field = node.kind() == rose::Kind::Role ? "item" : node.kind() == rose::Kind::InheritRelation ? "supplier" : nullptr;
    if (!field) continue;
    ++checked;
    const rose::Ref& ref = node.ref(field);
    ASSERT_NE(ref.target, nullptr) << node.qualifiedName() << " " << ref.text;
    EXPECT_EQ(ref.target->kind(), rose::Kind::Class);
  }
  EXPECT_GT(checked, 4u);

  // Rose writes an association's class by name alone, also in later files.
  rose::PetalLoaded royloy = rose::LoadPetal((RoseCorpus() / "p43-dresdenocl-royloy.mdl").string());
  ASSERT_TRUE(royloy.arena);
  const rose::Node* account = royloy.arena->findUid("38C79C5200FB");
  ASSERT_NE(account, nullptr);
  std::size_t linked = 0;
  for (const rose::Node* item : royloy.arena->logicalView().children())
    if (item->kind() == rose::Kind::Association) linked += item->ref("associationClass").target == account;
  EXPECT_EQ(linked, 1u);

  // A name's own "::" is "\:\:" in a qualified name: both association classes of templates are found.
  rose::PetalLoaded templates = rose::LoadPetal((RoseCorpus() / "p46-jnoc-cpp-reverse-templates.mdl").string());
  ASSERT_TRUE(templates.arena);
  std::vector<const rose::Node*> nodes = {templates.arena->model()};
  std::size_t classes = 0;
  while (!nodes.empty()) {
    const rose::Node& node = *nodes.back();
    nodes.pop_back();
    for (const rose::Node* child : node.children()) nodes.push_back(child);
    if (node.kind() == rose::Kind::Association) classes += node.ref("associationClass").target != nullptr;
  }
  EXPECT_EQ(classes, 2u);
}

namespace {

std::vector<rose::Node*> NodesOf(rose::Node& root, rose::Kind kind) {
  std::vector<rose::Node*> found;
  std::vector<rose::Node*> pending = {&root};
  while (!pending.empty()) {
    rose::Node* node = pending.back();
    pending.pop_back();
    if (node->kind() == kind) found.push_back(node);
    for (const rose::Node* child : node->children()) pending.push_back(const_cast<rose::Node*>(child));
  }
  return found;
}

}  // namespace

namespace {

// Each property value a petal text writes as a pair ("Set" N): tool, name and the pair.
void CollectPairs(const petal::Node& node, std::multiset<std::string>& pairs) {
  if (node.kind == petal::Node::Kind::Object && node.type == "Attribute")
    if (const petal::Node* value = node.Find("value"); value && value->kind == petal::Node::Kind::Tuple && !value->commas)
      pairs.insert(std::string(node.FindText("tool")) + ":" + std::string(node.FindText("name")) + " " +
                   petal::WriteValue(*value));
  for (const petal::Attribute& attribute : node.attributes) CollectPairs(attribute.value, pairs);
  for (const petal::Node& item : node.items) CollectPairs(item, pairs);
}

std::multiset<std::string> PairsOf(const std::vector<rose::PetalFile>& files) {
  std::multiset<std::string> pairs;
  for (const rose::PetalFile& file : files) {
    const petal::ReadResult read = petal::Read(file.text, file.path);
    EXPECT_TRUE(read.document) << file.path;
    if (read.document)
      for (const petal::Node& object : read.document->objects) CollectPairs(object, pairs);
  }
  return pairs;
}

bool IsNumberText(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
}

}  // namespace

// Every enumerated value of the corpus names a literal of its file (units' values those of the
// model file), but the two whose enumeration no file holds; and each one given anew, by the text
// it answers, to a property the file defines is written as the file wrote it.
TEST(PetalModel, CorpusEnumeratedValuesAnswerTheirLiteralsAndAreWrittenBack) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  std::size_t named = 0;
  std::set<std::string> numbers;
  for (const auto& [path, pathMap] : xmi_test::RoseCorpusModels()) {
    SCOPED_TRACE(path.string());
    rose::PetalLoaded loaded = rose::LoadPetal(path.string(), pathMap);
    ASSERT_TRUE(loaded.arena);
    rose::Arena& arena = *loaded.arena;
    const std::multiset<std::string> before = PairsOf(rose::WritePetalFiles(arena));
    std::set<std::string> enumerated;  // tool:name of the properties the file writes as pairs
    for (const std::string& pair : before) enumerated.insert(pair.substr(0, pair.find(' ')));
    for (rose::Node* entry : NodesOf(*arena.model(), rose::Kind::PropertyOverride)) {
      const std::string tool = entry->text("tool");
      const std::string name = entry->text("name");
      const std::string value = entry->text("value");
      if (!enumerated.contains(tool + ":" + name)) continue;
      if (IsNumberText(value)) numbers.insert(tool + ":" + name + " " + value);
      else ++named;
      rose::Node& item = *entry->parent();
      if (!rose::FindDefinition(arena, rose::KindText(item.kind()), tool, name)) continue;
      arena.remove(*entry);
      ASSERT_TRUE(rose::OverrideProperty(item, tool, name, value)) << tool << ":" << name;
    }
    EXPECT_EQ(PairsOf(rose::WritePetalFiles(arena)), before);
  }
  EXPECT_GT(named, 400u);
  EXPECT_EQ(numbers, (std::set<std::string>{"Java:PropertyType 71", "Java:Read/Write 81"}));
}

// A message's sequence at the ends of the 32-bit range reads and writes as it is: no arithmetic
// on it overflows.
TEST(PetalModel, MessageSequencesAtTheEndsOfTheRangeDoNotOverflow) {
  const xmi_test::ScratchDir scratch;
  std::string text = rose::WritePetal(rose::BuildSample().arena());
  // The first message keeps its sequence text alone: its ordinal goes.
  const std::size_t ordinal = text.find("ordinal");
  ASSERT_NE(ordinal, std::string::npos);
  const std::size_t sequence = text.rfind("sequence", ordinal);
  text.replace(sequence, text.find_first_of(")\n", ordinal) - sequence, "sequence   \t\"-2147483648\"");
  xmi_test::writeFile(scratch.path("seqmin.mdl"), text);
  rose::PetalLoaded loaded = rose::LoadPetal(scratch.path("seqmin.mdl"));
  ASSERT_TRUE(loaded.arena) << (loaded.errors.empty() ? "" : loaded.errors.front());
  std::vector<std::int32_t> sequences;
  for (const rose::Node* message : NodesOf(*loaded.arena->model(), rose::Kind::Message))
    sequences.push_back(message->number("sequence"));
  EXPECT_NE(std::find(sequences.begin(), sequences.end(), INT32_MIN), sequences.end());

  rose::Fixture sample = rose::BuildSample();
  const std::vector<rose::Node*> messages = NodesOf(*sample.arena().model(), rose::Kind::Message);
  ASSERT_FALSE(messages.empty());
  sample.arena().set(*messages.front(), "sequence", INT32_MIN);
  const std::string written = rose::WritePetal(sample.arena());
  EXPECT_NE(written.find("sequence   \t\"-2147483648\""), std::string::npos);
  EXPECT_NE(written.find("ordinal    \t-2147483649"), std::string::npos);
}

// View ids are 32-bit: a file may use them up to 2147483647, and a save that needs one more
// fails with a message instead of giving ids twice.
TEST(PetalModel, NewViewsTakeIdsUpToTheLastOne) {
  const xmi_test::ScratchDir scratch;
  for (const std::int64_t highest : {std::int64_t{2147483646}, std::int64_t{2147483647}}) {
    SCOPED_TRACE(highest);
    xmi_test::writeFile(scratch.path("views.mdl"),
                        "(object Petal version 50 charSet 0)\n(object Design \"Logical View\" is_unit TRUE "
                        "is_loaded TRUE quid \"4C035B570167\" x (object Foo @" + std::to_string(highest) + "))\n");
    rose::PetalLoaded loaded = rose::LoadPetal(scratch.path("views.mdl"));
    ASSERT_TRUE(loaded.arena) << (loaded.errors.empty() ? "" : loaded.errors.front());
    rose::Arena& arena = *loaded.arena;
    rose::Node& shown = arena.create(arena.logicalView(), rose::Kind::Class, "Shown");
    rose::DiagramRef(arena.create(arena.logicalView(), rose::Kind::ClassDiagram, "Main")).show(shown);
    if (highest < INT32_MAX) {
      EXPECT_NE(rose::WritePetal(arena).find("@2147483647"), std::string::npos);
    } else {
      try {
        rose::WritePetal(arena);
        ADD_FAILURE() << "saved with a view id past 2147483647";
      } catch (const rose::ModelError& error) {
        EXPECT_NE(std::string(error.what()).find("no view id is left"), std::string::npos) << error.what();
      }
    }
  }
}

// p45's sequence and collaboration diagrams share one mechanism: each diagram holds its own copy of
// the objects, links and messages, and its links, messages and views name that copy, not the other's.
TEST(PetalModel, DiagramsOfOneMechanismNameTheirOwnObjects) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  rose::PetalLoaded loaded = rose::LoadPetal((RoseCorpus() / "p45-alireza-arabic-sequence-collab.mdl").string());
  ASSERT_TRUE(loaded.arena);
  std::vector<const rose::Node*> pending = {loaded.arena->model()};
  std::size_t diagrams = 0;
  std::size_t checked = 0;
  while (!pending.empty()) {
    const rose::Node& node = *pending.back();
    pending.pop_back();
    for (const rose::Node* child : node.children()) pending.push_back(child);
    if (node.kind() != rose::Kind::ScenarioDiagram) continue;
    ++diagrams;
    const auto expectOwn = [&](const rose::Node& holder, const char* field) {
      const rose::Node* target = holder.ref(field).target;
      ASSERT_NE(target, nullptr) << node.name() << ": " << holder.name() << " " << field;
      EXPECT_EQ(target->parent(), &node) << node.name() << ": " << holder.name() << " " << field;
      ++checked;
    };
    for (const rose::Node* link : node.childrenOf(rose::Kind::Link)) {
      expectOwn(*link, "first");
      expectOwn(*link, "second");
    }
    for (const rose::Node* message : node.childrenOf(rose::Kind::Message)) {
      expectOwn(*message, "sender");
      expectOwn(*message, "receiver");
    }
    for (const rose::Node* view : node.children()) {
      const rose::Node* item = rose::IsView(view->kind()) ? view->ref("item").target : nullptr;
      if (item && item->kind() == rose::Kind::Object) expectOwn(*view, "item");
    }
  }
  EXPECT_EQ(diagrams, 4u);
  EXPECT_GT(checked, 150u);
}

// Each corpus model written from its nodes alone, as the import writes a model, and read again:
// names, labels, kinds and views with their items come back, and the forms of their objects but
// those that only a file knows: a property value's form, the kind of a view without an item,
// which message views Rose names, a class diagram's kind where it shows use cases, and type
// links that files before petal 44 do not write.
TEST(PetalModel, CorpusModelsWrittenFromTheirNodesComeBack) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const std::vector<std::string> fileForms = {"PropertyOverride.form", "ItemView[item=?].form",
                                              "ItemView[Message].form", "ClassDiagram.form:ClassDiagram>UseCaseDiagram",
                                              "Attribute.typeClass:>*", "Parameter.typeClass:>*",
                                              "Operation.typeClass:>*"};
  const xmi_test::ScratchDir scratch;
  for (const auto& [path, pathMap] : xmi_test::RoseCorpusModels()) {
    SCOPED_TRACE(path.string());
    rose::PetalLoaded loaded = rose::LoadPetal(path.string(), pathMap);
    ASSERT_TRUE(loaded.arena);
    rose::Loaded nodesOnly = rose::ReadModel(rose::WriteModel(*loaded.arena));
    ASSERT_TRUE(nodesOnly.arena) << nodesOnly.error->line << ": " << nodesOnly.error->message;
    const std::string saved = scratch.path(path.filename().string());
    rose::SavePetal(*nodesOnly.arena, saved);
    rose::PetalLoaded again = rose::LoadPetal(saved);
    ASSERT_TRUE(again.arena);
    again.arena->rename(*again.arena->model(), loaded.arena->model()->name());
    std::vector<std::string> differences;
    for (const rose::Difference& d :
         rose::Compare(*loaded.arena, *again.arena, {.ignoreUids = false, .expectedLosses = fileForms}))
      differences.push_back(d.path + " (" + d.kind + ") " + d.field + ": " + d.left + " / " + d.right);
    EXPECT_EQ(differences, std::vector<std::string>{});
  }
}

// Each corpus model written as loaded, from its nodes alone, and with every object view of its
// interactions made anew: every view names an item that the written files hold, but those whose
// item no file of the corpus holds (views of items in the missing framework units).
TEST(PetalModel, CorpusViewsNameItemsTheWrittenFilesHold) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  for (const auto& [path, pathMap] : xmi_test::RoseCorpusModels()) {
    SCOPED_TRACE(path.string());
    rose::PetalLoaded loaded = rose::LoadPetal(path.string(), pathMap);
    ASSERT_TRUE(loaded.arena);
    rose::Arena& arena = *loaded.arena;
    petal_test::ViewQuidus read;
    for (const rose::PetalFile& file : rose::WritePetalFiles(arena)) {
      const petal::ReadResult written = petal::ReadFile(file.path);
      ASSERT_TRUE(written.document) << file.path;
      read.Add(*written.document);
    }
    const std::set<std::string> namedNothing = read.NamingNothing();
    const auto expectHeld = [&](const rose::Arena& written, const char* how) {
      petal_test::ViewQuidus views;
      for (const rose::PetalFile& file : rose::WritePetalFiles(written)) {
        const petal::ReadResult again = petal::Read(file.text, file.path);
        ASSERT_TRUE(again.document) << how << ": " << file.path;
        views.Add(*again.document);
      }
      for (const std::string& quidu : views.NamingNothing())
        EXPECT_TRUE(namedNothing.contains(quidu)) << how << ": a view names " << quidu;
    };
    expectHeld(arena, "as loaded");
    rose::Loaded nodesOnly = rose::ReadModel(rose::WriteModel(arena));
    ASSERT_TRUE(nodesOnly.arena);
    expectHeld(*nodesOnly.arena, "from its nodes");
    for (rose::Node* diagram : NodesOf(*arena.model(), rose::Kind::ScenarioDiagram)) {
      const std::vector<rose::Node*> views = diagram->children();
      for (rose::Node* view : views) {
        const rose::Node* item = rose::IsView(view->kind()) ? view->ref("item").target : nullptr;
        if (!item || item->kind() != rose::Kind::Object) continue;
        arena.remove(*view);
        rose::DiagramRef(*diagram).show(*item);
      }
    }
    expectHeld(arena, "with new object views");
  }
}

// A save writes the model file and every unit whose content changed; an unchanged unit is not
// touched, and a failed save leaves every file as it was.
TEST(PetalModel, ASaveWritesEveryChangedUnit) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const xmi_test::ScratchDir scratch;
  fs::copy(RoseCorpus() / "multi-p47-jem", scratch.root() / "jem", fs::copy_options::recursive);
  const fs::path root = scratch.root() / "jem";
  const fs::path model = root / "org.eclipse.jem.beaninfo/rose/introspect.mdl";
  const fs::path beaninfo = root / "org.eclipse.jem.beaninfo/rose/beaninfo.cat";
  const fs::path java = root / "org.eclipse.jem/rose/edocjava2.cat";
  const std::string javaBefore = xmi_test::readFile(java.string());
  const rose::PathMap map = {{"WorkspaceRoot", root.string()}};
  rose::PetalLoaded loaded = rose::LoadPetal(model.string(), map);
  ASSERT_TRUE(loaded.arena);
  rose::Arena& arena = *loaded.arena;
  rose::Node* unitClass = nullptr;
  for (rose::Node* category : arena.logicalView().childrenOf(rose::Kind::Category))
    if (category->name() == "beaninfo") unitClass = category->childrenOf(rose::Kind::Class).front();
  ASSERT_NE(unitClass, nullptr);
  const std::string qualified = unitClass->qualifiedName();
  arena.rename(*unitClass, "RenamedInTheUnit");

  // A unit that cannot be written: nothing is, the model file included.
  const std::string modelBefore = xmi_test::readFile(model.string());
  const std::string beaninfoBefore = xmi_test::readFile(beaninfo.string());
  fs::permissions(beaninfo.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(beaninfo.parent_path().c_str(), W_OK) != 0) {
    EXPECT_THROW(rose::SavePetal(arena, model.string()), rose::ModelError);
    EXPECT_EQ(xmi_test::readFile(beaninfo.string()), beaninfoBefore);
  }
  fs::permissions(beaninfo.parent_path(), fs::perms::owner_all);
  EXPECT_EQ(xmi_test::readFile(model.string()), modelBefore);

  rose::SavePetal(arena, model.string());
  EXPECT_NE(xmi_test::readFile(beaninfo.string()).find("RenamedInTheUnit"), std::string::npos);
  EXPECT_EQ(xmi_test::readFile(java.string()), javaBefore);
  rose::PetalLoaded again = rose::LoadPetal(model.string(), map);
  ASSERT_TRUE(again.arena);
  std::vector<std::string> differences;
  for (const rose::Difference& d : rose::Compare(arena, *again.arena, {.ignoreUids = false}))
    differences.push_back(d.path + " " + d.field);
  EXPECT_EQ(differences, std::vector<std::string>{});
  EXPECT_EQ(again.arena->resolve(qualified.substr(0, qualified.rfind("::")) + "::RenamedInTheUnit",
                                 std::vector<rose::Kind>{rose::Kind::Class}),
            again.arena->findUid(unitClass->uid()));
}

// A model nested deeper than a petal file may hold is not saved: a clear failure instead of a
// file the reader refuses. Nested less deeply, it saves and reads again.
TEST(PetalModel, ModelsNestedTooDeeplyAreNotSaved) {
  for (const int packages : {40, 100}) {
    SCOPED_TRACE(packages);
    rose::Fixture fixture("deep.mdl");
    rose::CategoryRef category = fixture.logicalView();
    for (int level = 0; level < packages; ++level) category = category.category("P" + std::to_string(level));
    category.cls("Leaf");
    try {
      const std::string text = rose::WritePetal(fixture.arena());
      EXPECT_LT(packages, 64);
      EXPECT_TRUE(petal::Read(text, "deep.mdl").document);
    } catch (const rose::ModelError& error) {
      EXPECT_GT(packages, 64);
      EXPECT_NE(std::string(error.what()).find("levels of parentheses"), std::string::npos) << error.what();
    }
  }
}

// A view that names its class by a qualified name of many "\:" (no quidu) is read in one pass:
// ten times the colons take about ten times as long, not a hundred.
TEST(PetalModel, EscapedColonsOfQualifiedNamesReadInOnePass) {
  xmi_test::ScratchDir scratch;
  const auto bestLoad = [&](int colons) {
    std::string name = "Logical View::";
    for (int i = 0; i < colons; ++i) name += "\\:";
    const std::string path = scratch.path("colons.mdl");
    xmi_test::writeFile(path, "(object Petal version 47 charSet 0)\n(object Design \"Logical View\" root_category "
                              "(object Class_Category \"Logical View\" quid \"C0\" logical_models (list unit_reference_list "
                              "(object Class \"Teller\" quid \"C1\")) logical_presentations (list unit_reference_list "
                              "(object ClassDiagram \"Main\" quid \"D1\" title \"Main\" items (list diagram_item_list "
                              "(object ClassView \"Class\" \"" + name + "\" @2 location (100, 100)))))))\n");
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      const rose::PetalLoaded loaded = rose::LoadPetal(path);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      EXPECT_TRUE(loaded.arena);
    }
    return best;
  };
  const double few = bestLoad(30'000);
  const double many = bestLoad(300'000);
  EXPECT_LT(many / few, 30.0) << few << " s, then " << many << " s";
}
