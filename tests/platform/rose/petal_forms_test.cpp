// What a saved model holds in the forms of Rose's own files: view heads and labels, diagram
// kinds, type links, property values, module types and parts, and character sets; and that
// compare sees each of them between two loaded files.
#include <platform/rose/automation.hpp>
#include <platform/rose/compare.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/rose/operations.hpp>
#include <platform/rose/petal_file.hpp>
#include <platform/rose/petal_form.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace platform::rose;
namespace fs = std::filesystem;

class PetalForms : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Saved(const Arena& arena, const std::string& name = "saved.mdl") {
    const fs::path path = dir_ / name;
    SavePetal(arena, path.string());
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::unique_ptr<Arena> Load(const std::string& text, const std::string& name = "given.mdl") {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    PetalLoaded loaded = LoadPetal(path.string());
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    if (loaded.arena) loaded.arena->rename(*loaded.arena->model(), "");
    return std::move(loaded.arena);
  }

  fs::path dir_ = fs::path(testing::TempDir()) / ("rose_petal_forms_" + std::to_string(::getpid()));
};

// The text of the object that starts with `head`, up to the next object of a diagram's items.
std::string ObjectAt(const std::string& text, const std::string& head) {
  const std::size_t at = text.find(head);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find("\r\n\t\t    (object ", at + head.size());
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// What follows "value" after the first property of that name in a saved text: the items come
// before the default sets, which name the same properties.
std::string WrittenValue(const std::string& text, const std::string& name) {
  constexpr std::string_view kValue = "value      \t";
  constexpr std::size_t kShown = 60;
  const std::size_t at = text.find("name       \t\"" + name + "\"");
  const std::size_t value = at == std::string::npos ? at : text.find(kValue, at);
  return value == std::string::npos ? "(none)" : text.substr(value + kValue.size(), kShown);
}

std::string FormOf(const Node& node, std::string_view field) {
  for (const auto& [name, text] : PetalForm(node))
    if (name == field) return text;
  return "(none)";
}

// Views of each kind of item get the head, label and fields that Rose writes for that kind.
TEST_F(PetalForms, NewViewsHaveRoseHeadsAndLabels) {
  Fixture f;
  auto order = f.useCaseView().useCase("Order");
  auto clerk = f.useCaseView().cls("Clerk").stereotype("Actor");
  auto useCases = f.useCaseView().classDiagram("Uses");
  useCases.show(order).at(400, 300);
  useCases.show(clerk).at(100, 300);
  auto shop = f.logicalView().category("Shop");
  auto account = shop.cls("Account");
  auto classes = f.logicalView().classDiagram("Classes");
  classes.show(account).at(300, 200).size(200, 120);
  classes.show(shop).at(600, 200).size(300, 180);
  auto machine = account.stateMachine("Life");
  auto open = machine.state("Open");
  auto states = machine.stateDiagram("States");
  states.show(open).at(500, 400).size(300, 134);
  auto sequence = f.logicalView().scenarioDiagram("Talk", 1);
  sequence.diagram().show(sequence.object("teller")).at(200, 150).size(300, 1000);
  auto collaboration = f.logicalView().scenarioDiagram("Meet", 2);
  collaboration.diagram().show(collaboration.object("buyer")).at(400, 300).size(336, 258);

  const std::string text = Saved(f.arena());
  struct Case {
    std::string head;                  // the view's head up to its id
    std::vector<std::string> present;  // texts of its object
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {"(object UseCaseView \"Use Case View::Order\" @",
       {"label      \t(object ItemLabel", "location   \t(400, 438)", "anchor_loc \t1", "label      \t\"Order\")",
        "icon_style \t\"Icon\""},
       {"\twidth ", "\theight ", "sync_is_horizontal"}},
      {"(object ClassView \"Class\" \"Use Case View::Clerk\" @",
       {"label      \t\"Clerk\")", "icon       \t\"Actor\"", "location   \t(100, 460)"}, {"\twidth ", "autoResize"}},
      {"(object ClassView \"Class\" \"Logical View::Shop::Account\" @",
       {"location   \t(209, 151)", "nlines     \t1", "max_width  \t182", "label      \t\"Account\")", "width      \t200"},
       {}},
      {"(object CategoryView \"Logical View::Shop\" @", {"location   \t(456, 116)", "label      \t\"Shop\")"}, {}},
      {"(object StateView \"Normal\" \"Open\" @", {"location   \t(500, 389)", "label      \t\"Open\")"}, {}},
      {"(object InterObjView \"teller\" @", {"label      \t\"teller\")", "location   \t(200, 150)"}, {}},
      {"(object ObjectView \"buyer\" @", {"label      \t\"buyer\")", "location   \t(241, 196)"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const std::string object = ObjectAt(text, c.head);
    ASSERT_FALSE(object.empty());
    for (const std::string& present : c.present) EXPECT_NE(object.find(present), std::string::npos) << present;
    for (const std::string& absent : c.absent) EXPECT_EQ(object.find(absent), std::string::npos) << absent;
    // The label comes before the quidu, as Rose orders a view's attributes.
    EXPECT_LT(object.find("label"), object.find("quidu"));
  }
  EXPECT_EQ(text.find("(object ObjectView \"teller\""), std::string::npos);
}

// A class diagram that shows use cases is a use-case diagram wherever it is, and one that shows
// classes stays a class diagram in the use-case view too.
TEST_F(PetalForms, DiagramsKeepTheirKind) {
  Fixture f;
  auto order = f.useCaseView().useCase("Order");
  auto invoice = f.useCaseView().cls("Invoice");
  f.useCaseView().classDiagram("Empty");
  f.useCaseView().classDiagram("Domain").show(invoice);
  f.logicalView().classDiagram("Uses").show(order);
  f.logicalView().classDiagram("Plain");
  const std::string text = Saved(f.arena());
  for (const char* head : {"(object UseCaseDiagram \"Empty\"", "(object ClassDiagram \"Domain\"",
                           "(object UseCaseDiagram \"Uses\"", "(object ClassDiagram \"Plain\""})
    EXPECT_NE(text.find(head), std::string::npos) << head;
  const std::unique_ptr<Arena> loaded = Load(text);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(FormOf(*loaded->logicalView().childrenOf(Kind::ClassDiagram).front(), "form"), "UseCaseDiagram");
}

// A typed parameter, attribute or result whose type names a class links to it by quidu: the
// nearest class of that name, also for an array of it; a type that names no class stays text.
TEST_F(PetalForms, TypesThatNameAClassLinkToIt) {
  Fixture f;
  auto money = f.logicalView().category("Values").cls("Money");
  auto account = f.logicalView().cls("Account");
  account.attribute("balance", "Money");
  account.op("deposit", "Money").param("amount", "Money").param("note", "String");
  f.logicalView().cls("Stack").nested("Item");
  auto queue = f.logicalView().cls("Queue");
  queue.nested("Item");
  queue.op("all", "Item[]");
  const std::string text = Saved(f.arena());
  // Each link is the line after its type.
  const std::string quidu = "quidu      \t\"" + money.node().uid() + "\"";
  std::size_t links = 0;
  for (std::size_t at = 0; (at = text.find(quidu, at)) != std::string::npos; at += quidu.size()) {
    const std::size_t line = text.rfind("\r\n", at);
    const std::size_t previous = text.rfind("\r\n", line - 1);
    EXPECT_NE(text.substr(previous, line - previous).find("\"Money\""), std::string::npos);
    ++links;
  }
  EXPECT_EQ(links, 3u);
  const std::unique_ptr<Arena> loaded = Load(text);
  ASSERT_TRUE(loaded);
  const Node& all = *loaded->logicalView().childrenOf(Kind::Class).back()->childrenOf(Kind::Operation).front();
  EXPECT_EQ(FormOf(all, "typeClass"), "Logical View::Queue::Item");
  const Node& cls = *loaded->logicalView().childrenOf(Kind::Class).front();
  EXPECT_EQ(FormOf(*cls.childrenOf(Kind::Attribute).front(), "typeClass"), "Logical View::Values::Money");
  const Node& deposit = *cls.childrenOf(Kind::Operation).front();
  EXPECT_EQ(FormOf(deposit, "typeClass"), "Logical View::Values::Money");
  EXPECT_EQ(FormOf(*deposit.childrenOf(Kind::Parameter).front(), "typeClass"), "Logical View::Values::Money");
  EXPECT_EQ(FormOf(*deposit.childrenOf(Kind::Parameter).back(), "typeClass"), "");
}

// A property's value is written in the form of its definition: a boolean unquoted, an integer
// as a number, an enumerated one as its set's pair, a text as a value Text, an empty one as "".
TEST_F(PetalForms, PropertyValuesTakeTheFormOfTheirDefinition) {
  const std::unique_ptr<Arena> arena = Load(R"((object Petal version 50 charSet 0)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "A" quid "A1"
                operations (list Operations (object Operation "run" quid "O1")))))
    properties (object Properties
        attributes (list Attribute_Set
            (object Attribute tool "cg" name "default__Operation"
                value (list Attribute_Set
                    (object Attribute tool "cg" name "OperationKindSet"
                        value (list Attribute_Set
                            (object Attribute tool "cg" name "Common" value 200)
                            (object Attribute tool "cg" name "Virtual" value 201)))
                    (object Attribute tool "cg" name "OperationKind" value ("OperationKindSet" 200))
                    (object Attribute tool "cg" name "Inline" value FALSE)
                    (object Attribute tool "cg" name "Priority" value 0)
                    (object Attribute tool "cg" name "Body" value (value Text ""))
                    (object Attribute tool "cg" name "Prefix" value "p")))))))");
  ASSERT_TRUE(arena);
  Node& run = *arena->findUid("O1");
  struct Case {
    const char* name;
    const char* value;
    const char* written;
    const char* form;
  };
  const Case cases[] = {
      {"OperationKind", "Virtual", "(\"OperationKindSet\" 201))", "enumeration"},
      {"Inline", "TRUE", "TRUE)", "word"},
      {"Priority", "7", "7)", "number"},
      {"Body", "x = 1", "(value Text \"x = 1\"))", "text"},
      {"Prefix", "", "\"\")", "string"},
  };
  for (const Case& c : cases) ASSERT_TRUE(OverrideProperty(run, "cg", c.name, c.value)) << c.name;
  const std::string text = Saved(*arena);
  const std::unique_ptr<Arena> loaded = Load(text, "again.mdl");
  ASSERT_TRUE(loaded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(WrittenValue(text, c.name).starts_with(c.written)) << WrittenValue(text, c.name);
    const Node* entry = FindOverride(*loaded->findUid("O1"), "cg", c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text("value"), c.value);
    EXPECT_EQ(FormOf(*entry, "form"), c.form);
  }
  // In a model no file gave, the type a property is defined with gives the form, of the value
  // and of the definition's default.
  Fixture f;
  auto op = f.logicalView().cls("B").op("go", "");
  DefineProperty(f.arena(), "Operation", "cg", "default", "Inline", "Boolean", "FALSE");
  ASSERT_TRUE(OverrideProperty(op.node(), "cg", "Inline", "TRUE"));
  const std::string fresh = Saved(f.arena(), "new.mdl");
  EXPECT_TRUE(WrittenValue(fresh, "Inline").starts_with("TRUE)")) << WrittenValue(fresh, "Inline");
  const std::string set = fresh.substr(std::min(fresh.find("\"default__Operation\""), fresh.size()));
  EXPECT_TRUE(WrittenValue(set, "Inline").starts_with("FALSE\r\n")) << WrittenValue(set, "Inline");
}

// A new model holds the default sets of the tools of a Rose install, so a value that the import
// sets on an item is written in its definition's form, found by the item's class of properties
// (a parameter's "Param", a module's by its part); a tool the sets do not define has none.
TEST_F(PetalForms, ANewModelWritesValuesInTheFormsOfItsToolsSets) {
  const ArenaRef application = DefaultApplication();
  Arena& arena = *application;
  Node& run = arena.create(arena.create(arena.logicalView(), Kind::Class, "A"), Kind::Operation, "run");
  Node& count = arena.create(run, Kind::Parameter, "count");
  Node& body = arena.create(arena.componentView(), Kind::Module, "M");
  arena.set(body, "part", std::string("Body"));
  EXPECT_EQ(PropertyClassOf(count), "Param");
  EXPECT_EQ(PropertyClassOf(body), "Module-Body");
  EXPECT_EQ(PropertyClassOf(*arena.model()), "Project");
  struct Case {
    Node* item;
    const char* tool;
    const char* name;
    const char* value;
    const char* written;
  };
  const Case cases[] = {
      {&run, "cg", "OperationKind", "Virtual", "(\"OperationKindSet\" 201)"},
      {&run, "Java", "Final", "TRUE", "TRUE"},
      {&run, "cg", "CodeName", "two\twords", "(value Text \r\n|two\twords"},
      {&count, "Ada95", "Mode", "In", "(\"ParameterModeSet\" 204)"},
      {&body, "cg", "GenerateEmptyRegions", "Preserved", "(\"GenerateEmptyRegionSet\" 1)"},
      {&body, "Ada95", "AdditionalWiths", "with Text_IO;", "(value Text \"with Text_IO;\")"},
  };
  for (const Case& c : cases) ASSERT_TRUE(OverrideProperty(*c.item, c.tool, c.name, c.value)) << c.name;
  EXPECT_FALSE(OverrideProperty(run, "Traversal", "CodeLine", "28"));
  const std::string text = Saved(arena);
  EXPECT_NE(text.find("\"default__Module-Body\""), std::string::npos);
  const std::unique_ptr<Arena> loaded = Load(text, "again.mdl");
  ASSERT_TRUE(loaded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(WrittenValue(text, c.name).starts_with(c.written)) << WrittenValue(text, c.name);
    const Node* item = loaded->findUid(c.item->uid());
    ASSERT_NE(item, nullptr);
    const Node* value = FindOverride(*item, c.tool, c.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text("value"), c.value);
  }
}

// The model's definitions are found as they are made, changed and removed after earlier lookups:
// the first of one key wins, a changed one is found by its new texts only.
TEST_F(PetalForms, DefinitionsAreFoundAsTheyChange) {
  Fixture f;
  Arena& arena = f.arena();
  Node& first = DefineProperty(arena, "Operation", "cg", "default", "X", "String", "");
  EXPECT_EQ(FindDefinition(arena, "Operation", "cg", "X"), &first);
  Node& second = DefineProperty(arena, "Operation", "cg", "default", "X", "Boolean", "FALSE");
  Node& other = DefineProperty(arena, "Class", "cg", "default", "X", "String", "");
  EXPECT_EQ(FindDefinition(arena, "Operation", "cg", "X"), &first);
  EXPECT_EQ(FindDefinition(arena, "Class", "cg", "X"), &other);
  EXPECT_EQ(arena.definitionsOf("Operation").size(), 2u);
  arena.set(first, "name", std::string("Y"));
  EXPECT_EQ(FindDefinition(arena, "Operation", "cg", "X"), &second);
  EXPECT_EQ(FindDefinition(arena, "Operation", "cg", "Y"), &first);
  EXPECT_EQ(arena.findDefinition("Operation", "cg", "default", "Y"), &first);
  EXPECT_EQ(arena.findDefinition("Operation", "cg", "other", "Y"), nullptr);
  arena.remove(first);
  EXPECT_EQ(FindDefinition(arena, "Operation", "cg", "Y"), nullptr);
  EXPECT_EQ(arena.definitionsOf("Operation").size(), 1u);
}

// Compare takes an enumerated value by its pair: the literal's name it reads as depends on the
// sets that each file holds. A loss "[redefined].form" covers a value whose form follows a
// definition that differs between the two files, and no other.
TEST_F(PetalForms, CompareTakesPropertyValuesAsTheirDefinitionsWriteThem) {
  const auto model = [](std::string definition, std::string value) {
    return R"((object Petal version 50 charSet 0)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "A" quid "A1"
                attributes (list Attribute_Set (object Attribute tool "cg" name "P" value )" + value + R"()))))
    properties (object Properties
        attributes (list Attribute_Set
            (object Attribute tool "cg" name "default__Class"
                value (list Attribute_Set
                    (object Attribute tool "cg" name "KindSet"
                        value (list Attribute_Set (object Attribute tool "cg" name "Wide" value 71)))
                    )" + definition + R"()))))
)";
  };
  const std::string kWord = R"((object Attribute tool "cg" name "P" value FALSE))";
  const std::string kString = R"((object Attribute tool "cg" name "P" value ""))";
  const std::string kNone = R"((object Attribute tool "cg" name "Q" value ""))";
  const std::string kEnumerated = R"((object Attribute tool "cg" name "P" value ("KindSet" 70)))";
  struct Case {
    const char* what;
    std::string leftDefinition, leftValue, rightDefinition, rightValue;
    std::vector<std::string> differences;
  };
  const Case cases[] = {
      {"one definition, another form", kWord, "FALSE", kWord, "\"FALSE\"", {"form: word / string"}},
      {"the definitions differ", kWord, "FALSE", kString, "\"FALSE\"", {}},
      {"only the right defines it", kNone, "\"FALSE\"", kWord, "FALSE", {}},
      {"the left writes it apart from its definition", kWord, "\"FALSE\"", kWord, "FALSE", {}},
      {"a literal only the right names", kNone, "(\"KindSet\" 71)", kEnumerated, "(\"KindSet\" 71)", {}},
      {"another literal", kNone, "(\"KindSet\" 71)", kEnumerated, "(\"KindSet\" 70)",
       {"enumerated: (\"KindSet\" 71) / (\"KindSet\" 70)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<Arena> left = Load(model(c.leftDefinition, c.leftValue), "left.mdl");
    const std::unique_ptr<Arena> right = Load(model(c.rightDefinition, c.rightValue), "right.mdl");
    ASSERT_TRUE(left && right);
    std::vector<std::string> differences;
    for (const Difference& d :
         Compare(*left, *right, {.ignoreUids = true, .expectedLosses = {"PropertyDefinition", "PropertyOverride[redefined].form"}}))
      differences.push_back(d.field + ": " + d.left + " / " + d.right);
    EXPECT_EQ(differences, c.differences);
  }
}

// A module's stereotype and its type and part are one fact: setting either sets the other, and
// a package's declaration and its body of one name stay two modules apart.
TEST_F(PetalForms, AModuleStereotypeIsItsTypeAndPart) {
  Fixture f;
  auto declaration = f.component().module("defines").stereotype("Package Specification");
  auto body = f.component().module("defines").stereotype("Package Body");
  auto library = f.component().module("lib").stereotype("Library");
  auto task = f.component().module("worker").type("TaskType").part("Body");
  const auto kindOf = [](const ModuleRef& module) {
    return module.node().text("stereotype") + "|" + module.node().text("moduleType") + "|" + module.node().text("part");
  };
  EXPECT_EQ(kindOf(declaration), "Package Specification|PackageType|Specification");
  EXPECT_EQ(kindOf(body), "Package Body|PackageType|Body");
  EXPECT_EQ(kindOf(library), "Library|NotAModuleType|NotAModulePart");
  EXPECT_EQ(kindOf(task), "Task Body|TaskType|Body");
  // A module without a type is named by its part's class ("Module-" and four letters), and that
  // name given back as a stereotype is the same type and part.
  const std::string typeless = f.component().module("header").part("Specification").node().text("stereotype");
  EXPECT_EQ(typeless.rfind("Module-", 0), 0u) << typeless;
  EXPECT_EQ(kindOf(f.component().module("copy").stereotype(typeless)), typeless + "|NotAModuleType|Specification");
  EXPECT_EQ(kindOf(f.component().module("tail").part("Body")), "Module-Body|NotAModuleType|Body");
  const std::string text = Saved(f.arena());
  EXPECT_NE(text.find("(object module \"defines\" \"PackageType\" \"Specification\""), std::string::npos);
  EXPECT_NE(text.find("(object module \"defines\" \"PackageType\" \"Body\""), std::string::npos);
  EXPECT_EQ(text.find("stereotype \t\"Package"), std::string::npos);
  EXPECT_NE(text.find("stereotype \t\"Library\""), std::string::npos);
  const std::unique_ptr<Arena> loaded = Load(text);
  ASSERT_TRUE(loaded);
  std::vector<std::string> modules;
  for (const Node* module : loaded->componentView().childrenOf(Kind::Module))
    modules.push_back(module->name() + ":" + module->text("stereotype"));
  EXPECT_EQ(modules, (std::vector<std::string>{"defines:Package Specification", "defines:Package Body", "lib:Library",
                                               "worker:Task Body", "header:" + typeless, "copy:" + typeless,
                                               "tail:Module-Body"}));
  // An unknown stereotype leaves the module without a type; no stereotype, the same.
  loaded->set(*loaded->componentView().childrenOf(Kind::Module).front(), "stereotype", std::string("Gadget"));
  EXPECT_EQ(loaded->componentView().childrenOf(Kind::Module).front()->text("moduleType"), "NotAModuleType");
  Node& worker = *loaded->componentView().childrenOf(Kind::Module)[3];
  loaded->set(worker, "part", std::string("Specification"));
  EXPECT_EQ(worker.text("stereotype"), "Task Specification");
}

// A Cyrillic model is written in the Cyrillic set, its names in that set's bytes, and the fonts
// of its views name the set.
TEST_F(PetalForms, ACyrillicModelIsWrittenInItsOwnSet) {
  Fixture f;
  auto account = f.logicalView().cls("\xD0\xA1\xD1\x87\xD1\x91\xD1\x82");  // "Счёт"
  f.logicalView().classDiagram("Main").show(account);
  const std::string text = Saved(f.arena());
  EXPECT_NE(text.find("charSet    \t204"), std::string::npos);
  EXPECT_NE(text.find("(object Class \"\xD1\xF7\xB8\xF2\""), std::string::npos);
  const std::size_t face = text.find("face       \t\"Arial\"");
  ASSERT_NE(face, std::string::npos);
  EXPECT_LT(text.find("charSet    \t204", face), text.find("bold", face));
  const std::unique_ptr<Arena> loaded = Load(text);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(FormOf(*loaded->model(), "charSet"), "204");
  EXPECT_EQ(loaded->logicalView().childrenOf(Kind::Class).front()->name(), account.node().name());
}

// Compare sees what the files write beyond the model: a view's head and label, a diagram's kind,
// a type link, a property value's form and the character set.
TEST_F(PetalForms, CompareSeesEachForm) {
  const std::string original = R"((object Petal version 50 charSet 0)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "T" quid "T1")
            (object Class "A" quid "A1"
                operations (list Operations (object Operation "run" quid "O1"
                    attributes (list Attribute_Set (object Attribute tool "cg" name "Inline" value FALSE))
                    parameters (list Parameters (object Parameter "p" type "T" quidu "T1"))))))
        logical_presentations (list unit_reference_list
            (object ClassDiagram "Main" quid "D1"
                items (list diagram_item_list
                    (object ClassView "Class" "Logical View::A" @1 location (10, 10) quidu "A1"
                        label (object ItemLabel Parent_View @1 label "A"))))))))";
  const std::unique_ptr<Arena> left = Load(original);
  std::string changed = original;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"charSet 0", "charSet 204"},
                                 {"value FALSE", "value \"FALSE\""},
                                 {" quidu \"T1\"", ""},
                                 {"(object ClassDiagram", "(object UseCaseDiagram"},
                                 {"label (object ItemLabel Parent_View @1 label \"A\")", ""}})
    changed.replace(changed.find(from), from.size(), to);
  const std::unique_ptr<Arena> right = Load(changed, "changed.mdl");
  ASSERT_TRUE(left && right);
  std::vector<std::string> differences;
  for (const Difference& d : Compare(*left, *right, {.ignoreUids = true}))
    differences.push_back(d.kind + "." + d.field + ": " + d.left + " / " + d.right);
  EXPECT_EQ(differences, (std::vector<std::string>{"Model.charSet: 0 / 204",
                                                   "Parameter.typeClass: Logical View::T / ",
                                                   "PropertyOverride.form: word / string",
                                                   "ClassDiagram.form: ClassDiagram / UseCaseDiagram",
                                                   "ClassView.label: \"A\" / "}));
}

}  // namespace
