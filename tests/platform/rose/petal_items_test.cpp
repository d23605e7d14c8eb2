// What the stand-in reads from Rose's petal text and writes back: relation names, module parts,
// views tied to their items, notes and text boxes, and views named as Rose names them.
#include <platform/rose/compare.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/petal_file.hpp>
#include <platform/rose/petal_form.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace platform::rose;
namespace fs = std::filesystem;

class PetalItems : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // Saved and loaded again, named as the original.
  std::unique_ptr<Arena> RoundTrip(const Arena& arena, const std::string& name = "round.mdl") {
    const std::string path = (dir_ / name).string();
    SavePetal(arena, path);
    PetalLoaded loaded = LoadPetal(path);
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    if (loaded.arena) loaded.arena->rename(*loaded.arena->model(), arena.model()->name());
    return std::move(loaded.arena);
  }

  std::unique_ptr<Arena> Load(const std::string& text) {
    const fs::path path = dir_ / "given.mdl";
    std::ofstream(path, std::ios::binary) << text;
    PetalLoaded loaded = LoadPetal(path.string());
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    return std::move(loaded.arena);
  }

  std::string Saved(const Arena& arena) {
    const fs::path path = dir_ / "saved.mdl";
    SavePetal(arena, path.string());
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_ = fs::path(testing::TempDir()) / ("rose_petal_items_" + std::to_string(::getpid()));
};

std::vector<std::string> Differences(const Arena& left, const Arena& right, bool ignoreUids = false) {
  std::vector<std::string> out;
  for (const Difference& d : Compare(left, right, {.ignoreUids = ignoreUids}))
    out.push_back(d.path + " (" + d.kind + ") " + d.field + ": " + d.left + " / " + d.right);
  return out;
}

// Every relation kind keeps its name, in a new file and when renamed in a loaded one.
TEST_F(PetalItems, RelationNamesAreLabelsBothWays) {
  Fixture f;
  auto bank = f.logicalView().category("Bank");
  auto ledger = f.logicalView().category("Ledger");
  auto account = bank.cls("Account");
  auto journal = bank.cls("Journal");
  auto base = bank.cls("Base");
  auto api = bank.cls("Api");
  account.dependsOn(journal).name("posts to");
  account.inherits(base).name("is a");
  account.realizes(api).name("offers");
  bank.dependsOn(ledger).name("books in");
  auto core = f.component().module("core");
  core.dependsOn(f.component().module("io")).name("reads through");
  auto machine = account.stateMachine("Life");
  machine.state("Open").to(machine.state("Closed")).rename("close");
  const std::string text = Saved(f.arena());
  for (const char* name : {"posts to", "is a", "offers", "books in", "reads through", "close"})
    EXPECT_NE(text.find(std::string("label      \t\"") + name + "\""), std::string::npos) << name;
  std::unique_ptr<Arena> loaded = RoundTrip(f.arena());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Differences(f.arena(), *loaded), std::vector<std::string>{});

  // Renamed in the loaded model (named, unnamed, emptied), then saved in place.
  Fixture again(std::move(loaded));
  Node* dependency = again.find("Logical View::Bank::Account")->childrenOf(Kind::ClassDependency).front();
  again.arena().rename(*dependency, "writes to");
  Node* generalization = again.find("Logical View::Bank::Account")->childrenOf(Kind::InheritRelation).front();
  again.arena().rename(*generalization, "");
  std::unique_ptr<Arena> renamed = RoundTrip(again.arena(), "renamed.mdl");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(Differences(again.arena(), *renamed), std::vector<std::string>{});
}

TEST_F(PetalItems, ModulePartsAndGlobalRootsComeBackAsRoseWritesThem) {
  Fixture f;
  f.component().module("Queue").type("Package Specification").part("Package Body");
  f.component().module("Plain");
  const std::string text = Saved(f.arena());
  EXPECT_NE(text.find("(object module \"Queue\" \"Package Specification\" \"Package Body\""), std::string::npos);
  EXPECT_NE(text.find("(object module \"Plain\" \"NotAModuleType\" \"NotAModulePart\""), std::string::npos);
  // Both root categories are global, as in every file Rose writes.
  std::size_t globals = 0;
  for (std::size_t at = 0; (at = text.find("global     \tTRUE", at)) != std::string::npos; ++at) ++globals;
  EXPECT_EQ(globals, 2u);
  std::unique_ptr<Arena> loaded = RoundTrip(f.arena());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Differences(f.arena(), *loaded), std::vector<std::string>{});
  Fixture again(std::move(loaded));
  again.arena().set(*again.find("Component View::Queue"), "part", std::string("Task Body"));
  again.arena().rename(*again.find("Component View::Queue"), "Stack");
  EXPECT_NE(Saved(again.arena()).find("(object module \"Stack\" \"Package Specification\" \"Task Body\""),
            std::string::npos);
}

// Views as Rose writes them: the oldest files name a class without a quidu, a module dependency's
// view joins the views of its modules, a note has no type of its own and a text box is a Label.
TEST_F(PetalItems, ViewsAreTiedToTheirItems) {
  const std::unique_ptr<Arena> arena = Load(R"(
(object Petal version 42)
(object Design "Logical View"
    is_unit TRUE
    is_loaded TRUE
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "World")
            (object Class "Cell")
            (object Association "$UNNAMED$0" quid "B1"
                roles (list role_list (object Role "world" supplier "World") (object Role "cells" supplier "Cell")))
            (object Class_Category "Shapes"
                logical_models (list unit_reference_list (object Class "World"))))
        logical_presentations (list unit_reference_list
            (object ClassDiagram "Main"
                items (list diagram_item_list
                    (object ClassView "Class" "World" @1 location (10, 10))
                    (object ClassView "Class" "Shapes::World" @2 location (20, 20))
                    (object NoteView @3 location (30, 30) label (object ItemLabel Parent_View @3 label "a note"))
                    (object Label @4 location (40, 40) label "a text box")
                    (object AssociationViewNew "$UNNAMED$0" @8 quidu "B1"
                        roleview_list (list RoleViews (object RoleView "cells" @9) (object RoleView "world" @10)))))))
    root_subsystem (object SubSystem "Component View"
        physical_models (list unit_reference_list
            (object module "a" "NotAModuleType" "NotAModulePart" quid "A1"
                visible_modules (list dependency_list
                    (object Module_Visibility_Relationship quid "A3" supplier "Component View::b" quidu "A2")))
            (object module "b" "NotAModuleType" "NotAModulePart" quid "A2"))
        physical_presentations (list unit_reference_list
            (object Module_Diagram "Main"
                items (list diagram_item_list
                    (object ModView "module" "Component View::a" @5 quidu "A1")
                    (object ModView "module" "Component View::b" @6 quidu "A2")
                    (object ModVisView "" @7 client @5 supplier @6)))))))");
  ASSERT_TRUE(arena);
  const Node& classDiagram = *arena->logicalView().childrenOf(Kind::ClassDiagram).front();
  std::vector<std::string> views;
  for (const Node* view : classDiagram.children()) {
    const Node* item = view->ref("item").target;
    views.push_back(std::string(KindText(view->kind())) + " " + (item ? item->qualifiedName() : "-") + " " +
                    std::to_string(view->kind() == Kind::NoteView ? view->number("noteType") : -1) + " " +
                    (view->kind() == Kind::NoteView ? view->text("text") : ""));
  }
  EXPECT_EQ(views, (std::vector<std::string>{"ClassView Logical View::World -1 ", "ClassView Logical View::Shapes::World -1 ",
                                             "NoteView - 2 a note", "NoteView - 1 a text box",
                                             "ItemView Logical View:: -1 "}));
  // The oldest files name a role view's role by its name only.
  std::vector<std::string> roleViews;
  for (const Node* view : classDiagram.children().back()->children())
    roleViews.push_back(view->ref("item").target ? view->ref("item").target->name() : "-");
  EXPECT_EQ(roleViews, (std::vector<std::string>{"cells", "world"}));
  const Node& moduleDiagram = *arena->componentView().childrenOf(Kind::ModuleDiagram).front();
  const Node* dependencyView = moduleDiagram.children().back();
  ASSERT_NE(dependencyView->ref("item").target, nullptr);
  EXPECT_EQ(dependencyView->ref("item").target->kind(), Kind::ModuleVisibilityRelationship);
  EXPECT_EQ(dependencyView->ref("item").target->uid(), "A3");
}

// A module dependency's view as Rose writes it names its relation by quidu besides the views it
// joins: it is tied to that relation even where a specification and a body share a name; a view
// whose quidu names nothing is tied by the views it joins.
TEST_F(PetalItems, ModuleDependencyViewsAreTiedToTheirRelations) {
  const std::unique_ptr<Arena> arena = Load(R"(
(object Petal version 50)
(object Design "Logical View"
    root_subsystem (object SubSystem "Component View"
        physical_models (list unit_reference_list
            (object module "Queue" "Package" "Body" quid "A1"
                visible_modules (list dependency_list
                    (object Module_Visibility_Relationship quid "A3" supplier "Component View::Queue" quidu "A2"
                        supplier_is_spec TRUE)))
            (object module "Queue" "Package" "Specification" quid "A2"))
        physical_presentations (list unit_reference_list
            (object Module_Diagram "Main"
                items (list diagram_item_list
                    (object ModView "Module Body" "Component View::Queue" "Package" "Body" @1 quidu "A1")
                    (object ModView "Module Specification" "Component View::Queue" "Package" "Specification" @2
                        quidu "A2")
                    (object ModVisView "" @3 stereotype TRUE quidu "A3" client @1 supplier @2 line_style 0)
                    (object ModVisView "" @4 quidu "A9" client @1 supplier @2)))))))");
  ASSERT_TRUE(arena);
  const Node& diagram = *arena->componentView().childrenOf(Kind::ModuleDiagram).front();
  std::vector<std::string> items;
  for (const Node* view : diagram.children()) {
    const Node* item = view->ref("item").target;
    items.push_back(item ? std::string(KindText(item->kind())) + " " + item->uid() : "-");
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Module A1", "Module A2", "ModuleVisibilityRelationship A3",
                                             "ModuleVisibilityRelationship A3"}));
}

// The forms in which files give a module dependency's view: in Rose's order, listed before the
// views it joins, without its quidu, between subsystems, with its modules in a controlled unit
// or itself in one. Each view is tied to its relation; one whose relation is in a unit that is
// not loaded names nothing (unresolved), it is no view without an item.
TEST_F(PetalItems, ModuleDependencyViewsAreTiedInEachForm) {
  const std::string head = "(object Petal version 50 _written \"Rose 2006.0.0.060314\" charSet 0)\n";
  const auto modules = [](const std::string& type, const std::string& at) {
    const bool subsystems = type == "SubSystem";
    const std::string names = subsystems ? "" : " \"NotAModuleType\" \"NotAModulePart\"";
    return "(object " + type + " \"Engine\"" + names + " quid \"M1\" visible_modules (list dependency_list"
           " (object Module_Visibility_Relationship quid \"R1\" supplier \"Component View::" + at + "Store\""
           " quidu \"M2\" " + (subsystems ? "supplier_is_subsystem" : "supplier_is_spec") + " TRUE)))"
           " (object " + type + " \"Store\"" + names + " quid \"M2\")";
  };
  const auto diagram = [](const std::string& type, const std::string& at, bool dependencyFirst, bool quidu) {
    const std::string names = type == "SubSysView" ? "" : " \"NotAModuleType\" \"NotAModulePart\"";
    const std::string ends = "(object " + type + " \"Component View::" + at + "Engine\"" + names +
                             " @1 location (200, 200) quidu \"M1\") (object " + type + " \"Component View::" + at +
                             "Store\"" + names + " @2 location (600, 200) quidu \"M2\")";
    const std::string dependency = std::string("(object ModVisView \"\" @3 stereotype TRUE") +
                                   (quidu ? " quidu \"R1\"" : "") + " client @1 supplier @2 line_style 0)";
    return "(object Module_Diagram \"Main\" quid \"D1\" items (list diagram_item_list " +
           (dependencyFirst ? dependency + " " + ends : ends + " " + dependency) + "))";
  };
  const auto model = [&](const std::string& models, const std::string& presentations) {
    return head + "(object Design \"Logical View\" root_subsystem (object SubSystem \"Component View\" quid \"C0\"" +
           " physical_models (list unit_reference_list " + models + ")" +
           " physical_presentations (list unit_reference_list " + presentations + ")))";
  };
  const std::string unit = "(object SubSystem \"Parts\" is_unit TRUE is_loaded FALSE file_name \"parts.sub\" quid \"S1\")";
  const std::string parts = head + "(object SubSystem \"Parts\" quid \"S1\" physical_models (list unit_reference_list " +
                            modules("module", "Parts::") + "))";
  const std::string views = head + "(object SubSystem \"Parts\" quid \"S1\" physical_presentations (list unit_reference_list " +
                            diagram("ModView", "", false, true) + "))";
  struct Case {
    std::string name;
    std::string model;
    std::string unit;  // parts.sub, when given
    std::string tied;  // the dependency view's item, or "?" and the text it named
  };
  const Case cases[] = {
      {"as Rose writes it", model(modules("module", ""), diagram("ModView", "", false, true)), "", "R1"},
      {"before the views it joins", model(modules("module", ""), diagram("ModView", "", true, true)), "", "R1"},
      {"without its quidu", model(modules("module", ""), diagram("ModView", "", false, false)), "", "R1"},
      {"between subsystems", model(modules("SubSystem", ""), diagram("SubSysView", "", false, true)), "", "R1"},
      {"its modules in a unit", model(unit, diagram("ModView", "Parts::", false, true)), parts, "R1"},
      {"itself in a unit", model(modules("module", "") + " " + unit, ""), views, "R1"},
      {"its modules in a unit not loaded", model(unit, diagram("ModView", "Parts::", false, true)), "", "?R1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "parts.sub");
    if (!c.unit.empty()) std::ofstream(dir_ / "parts.sub", std::ios::binary) << c.unit;
    std::ofstream(dir_ / "model.mdl", std::ios::binary) << c.model;
    const PetalLoaded loaded = LoadPetal((dir_ / "model.mdl").string());
    ASSERT_TRUE(loaded.arena);
    std::vector<std::string> items;
    for (const Node* view : AllNodes(*loaded.arena->model()))
      for (const auto& [field, form] : PetalForm(*view))
        if (field == "form" && form.starts_with("ModVisView")) {
          const Ref& item = view->ref("item");
          items.push_back(item.target ? item.target->uid() : "?" + item.text);
        }
    EXPECT_EQ(items, std::vector<std::string>{c.tied});
  }
}

// New views of states, messages, notes and text boxes, written as Rose writes them and read
// back tied to the same items.
TEST_F(PetalItems, NewViewsAreWrittenAsRoseWritesThem) {
  Fixture f;
  auto machine = f.logicalView().cls("Document").stateMachine("Life");
  auto start = machine.initial("");
  auto fresh = machine.state("New Document");
  auto done = machine.final("");
  start.to(fresh);
  fresh.to(done);
  auto states = machine.stateDiagram("States");
  for (const VertexRef* vertex : {&start, &fresh, &done}) states.show(*vertex);
  states.note("a note", 2);
  states.note("a text box", 1);
  auto sequence = f.logicalView().scenarioDiagram("Talk", 1);
  auto a = sequence.object("a");
  auto b = sequence.object("b");
  sequence.diagram().show(sequence.message("hello", a, b, 1));
  sequence.diagram().show(sequence.message("think", b, b, 2));
  auto collaboration = f.logicalView().scenarioDiagram("Meet", 2);
  auto c = collaboration.object("c");
  auto d = collaboration.object("d");
  collaboration.diagram().show(collaboration.message("greet", c, d, 1));

  const std::string text = Saved(f.arena());
  for (const char* head : {"(object StateView \"StartState\" \"$UNNAMED$", "(object StateView \"Normal\" \"New Document\" @",
                           "(object StateView \"EndState\" \"$UNNAMED$", "(object NoteView @", "(object Label @",
                           "(object InterMessView \"hello\" @", "(object SelfMessView \"think\" @",
                           "(object MessView \"greet\" @"})
    EXPECT_NE(text.find(head), std::string::npos) << head;
  EXPECT_EQ(text.find("note_type"), std::string::npos);
  std::unique_ptr<Arena> loaded = RoundTrip(f.arena());
  ASSERT_TRUE(loaded);
  // Messages travel on links in a file: those with no link come back on an unnamed one.
  EXPECT_EQ(Differences(f.arena(), *loaded, true),
            (std::vector<std::string>{"Logical View::Talk::<Link 1> (Link) :  / present",
                                      "Logical View::Talk::<Link 2> (Link) :  / present",
                                      "Logical View::Meet::<Link 1> (Link) :  / present"}));
}

// A reference names its item by qualified name beside the quidu: renaming the item, or a
// package above it, renames the text too; other references keep their text as written.
TEST_F(PetalItems, ReferencesFollowARenamedItem) {
  const std::unique_ptr<Arena> arena = Load(R"((object Petal version 50)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class_Category "P" quid "C1"
                logical_models (list unit_reference_list (object Class "A" quid "A1")))
            (object Class "B" quid "B1"
                used_nodes (list uses_relationship_list
                    (object Uses_Relationship quid "U1" supplier "Logical View::P::A" quidu "A1")))
            (object Class "D" quid "D1"
                used_nodes (list uses_relationship_list
                    (object Uses_Relationship quid "U2" supplier "P::A" quidu "A1"))))))
)");
  ASSERT_TRUE(arena);
  EXPECT_NE(Saved(*arena).find("supplier   \t\"P::A\""), std::string::npos);
  arena->rename(*arena->findUid("C1"), "Q");
  const std::string text = Saved(*arena);
  EXPECT_NE(text.find("supplier   \t\"Logical View::Q::A\""), std::string::npos);
  EXPECT_EQ(text.find("P::A"), std::string::npos);
}

// Objects of kinds that petal files do not have are reported once a kind, with their place, and
// written back as they were.
TEST_F(PetalItems, UnknownKindsAreReportedOnceAndKept) {
  const fs::path path = dir_ / "odd.mdl";
  std::ofstream(path, std::ios::binary) << R"((object Petal version 50)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "Account"
                operations (list Operations
                    (object Operation "open")
                    (objekt Operation "close")
                    (objekt Operation "audit")))
            (object Widget "w"))))
)";
  PetalLoaded loaded = LoadPetal(path.string());
  ASSERT_TRUE(loaded.arena);
  EXPECT_EQ(loaded.warnings, (std::vector<std::string>{
                                 path.string() + ":8:21: warning: unknown petal object kind \"objekt\": kept as written",
                                 path.string() + ":10:13: warning: unknown petal object kind \"Widget\": kept as written"}));
  Fixture f(std::move(loaded.arena));
  EXPECT_EQ(f.find("Logical View::Account")->childrenOf(Kind::Operation).size(), 1u);
  f.find("Logical View::Account")->arena().rename(*f.find("Logical View::Account"), "Konto");
  const std::string text = Saved(f.arena());
  EXPECT_NE(text.find("(objekt Operation \"close\")"), std::string::npos);
  EXPECT_NE(text.find("(object Widget \"w\")"), std::string::npos);
}

// A root that the design names but that is no object (a misspelt "(objekt Class_Category") would
// come back as an empty root with all it held lost: the load fails instead, and names the place.
TEST_F(PetalItems, ARootThatIsNoObjectFailsTheLoad) {
  const fs::path path = dir_ / "broken_root.mdl";
  std::ofstream(path, std::ios::binary) << R"((object Petal version 50)
(object Design "Logical View"
    root_category (objekt Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "Account"))))
)";
  const PetalLoaded loaded = LoadPetal(path.string());
  EXPECT_FALSE(loaded.arena);
  EXPECT_EQ(loaded.errors,
            std::vector<std::string>{path.string() + ": root_category at line 3 is not an object: the model is not read"});
}

}  // namespace
