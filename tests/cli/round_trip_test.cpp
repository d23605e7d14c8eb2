// The round trip through xmi-rose: a model saved as petal, exported, imported into a fresh
// application and saved as petal again, compares equal to the original except for the losses
// the host's losses file lists; both add-ins' logs hold only the messages that file names.
#include "../rose_export/xmi_facts.hpp"

#include <platform/com/bstr.hpp>
#include <platform/rose/compare.hpp>
#include <platform/rose/petal_file.hpp>
#include <platform/rose/sample.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace rose = platform::rose;

namespace {

// Besides the sample: a view of every item kind the export reads, on diagrams with
// documentation, a collaboration diagram with a link and messages, and a label.
rose::Fixture BuildEveryKind() {
  rose::Fixture f{"t/Every.mdl"};
  auto shop = f.logicalView().category("Shop").doc("the shop");
  auto stock = f.logicalView().category("Stock");
  auto order = shop.cls("Order");
  auto item = shop.cls("Item");
  auto base = shop.cls("Base");
  auto audit = shop.cls("IAudit").stereotype("Interface");
  auto list = shop.cls("List").classKind("ParameterizedClass").formal("T", "class");
  auto lines = shop.cls("Lines").classKind("InstantiatedClass").formal("Item", "");
  // The operation is kept in a variable because the message on the "Talk" diagram below is tied to
  // it.
  auto place = order.op("place", "void").concurrency("Guarded");
  order.attribute("count", "Integer").classifierScope(true);
  auto holds = f.associate(order, item).roleA("order", "1").roleB("items", "0..*");
  holds.role(1).doc("the ordering end");
  // Relations are bound by reference to their nodes, since the diagrams further down are handed
  // these same nodes to show.
  const rose::Node& inherit = order.inherits(base).node();
  const rose::Node& realize = order.realizes(audit).node();
  const rose::Node& dependency = item.dependsOn(base).node();
  const rose::Node& instantiate = lines.instantiates(list).node();
  const rose::Node& categoryDependency = shop.dependsOn(stock).node();

  auto classes = shop.classDiagram("Classes").doc("all of it");
  // Order's view sets a fill and a font while the other class views leave them out, so both
  // explicit and unset formatting go through the trip.
  classes.show(order).at(40, 40).fill(204, 255, 204).font("Times", 9);
  classes.show(item).at(300, 40);
  classes.show(base).at(40, 200);
  classes.show(audit).at(300, 200);
  // List and Lines get no show call of their own on this diagram; only the instantiation between
  // them is shown.
  for (const rose::Node* relation : {&inherit, &realize, &dependency, &instantiate}) classes.show(*relation);
  // This diagram belongs to the logical view itself, above both packages, and shows Shop, Stock
  // and the dependency between them.
  auto overview = f.logicalView().classDiagram("Overview");
  overview.show(shop).at(50, 50).fill(255, 204, 204);
  overview.show(stock).at(250, 50);
  overview.show(categoryDependency);
  overview.note("a label", 1).at(301, 20);

  auto talk = shop.scenarioDiagram("Talk", 2);
  auto clerk = talk.object("clerk", &order);
  auto goods = talk.object("goods", &item);
  // An object whose class is in a unit that is not loaded.
  auto stranger = talk.object("stranger");
  // The reference has a null node and only a qualified name, so the class can be kept by name
  // alone. The object flow's "state" further down is the opposite case: a node with no name.
  f.arena().set(stranger.node(), "class", rose::Ref{nullptr, "Logical View::Elsewhere::Visitor"});
  // The link points back to the association and the message to the operation made above, so
  // references from a scenario into the class model are part of what has to survive.
  const rose::Node& link = talk.link(clerk, goods, &holds);
  const rose::Node& ask = talk.message("ask", clerk, goods, 1, &place);
  talk.diagram().doc("talking");
  talk.diagram().show(clerk).at(60, 60);
  talk.diagram().show(goods).at(260, 60);
  talk.diagram().show(stranger).at(460, 60);
  talk.diagram().show(link);
  talk.diagram().show(ask);

  // This machine belongs to the class Order, while "Flow" below belongs to the package Shop, which
  // covers both kinds of owner.
  auto life = order.stateMachine("Life");
  auto open = life.state("Open");
  auto done = life.final("Done");
  const rose::Node& close = open.to(done, "close").node();
  auto states = life.stateDiagram("Life");
  states.doc("states");
  states.show(open).at(30, 30);
  states.show(done).at(230, 30);
  // The transition has a position of its own: 130 is halfway between the states at 30 and 230.
  states.show(close).at(130, 30);

  auto flow = shop.stateMachine("Flow");
  auto pick = flow.activity("Pick");
  auto pack = flow.activity("Pack");
  auto ready = flow.decision("Ready");
  auto join = flow.sync("Join");
  pick.to(ready);
  ready.to(join, "yes");
  join.to(pack);
  // The lane is given only Pick; the other steps of the flow stay outside it.
  rose::Node& lane = flow.swimLane("Store", {&pick});
  auto parcel = flow.object("Parcel", &item.node());
  const rose::Node& in = pick.node();
  // The flow into Parcel is made with Relate because its node is needed twice: to set its state on
  // the next line and to show it on the diagram. The flow out of Parcel needs neither and uses
  // flowTo.
  rose::Node& flowIn = rose::Relate(rose::Kind::ObjectFlow, pick.node(), parcel.node());
  // The expression also creates the state "Packed" in the same machine, then refers to it by its
  // node.
  f.arena().set(flowIn, "state", rose::Ref{&flow.state("Packed").node(), {}});
  parcel.flowTo(pack);
  auto activities = flow.activityDiagram("Flow");
  activities.doc("activities");
  activities.show(in).at(20, 20);
  activities.show(pack.node()).at(20, 200);
  activities.show(ready.node()).at(120, 100).font("Courier", 8);
  activities.show(join.node()).set("horizontal", false);
  activities.show(lane);
  activities.show(parcel.node()).at(220, 100);
  // Only the flow into Parcel is shown. The flow from Parcel to Pack and the transitions are given
  // no view here, so the model also holds relations that no show call mentions.
  activities.show(flowIn);

  auto core = f.component().subsystem("Core");
  auto main = core.module("main").language("C++");
  auto util = core.module("util");
  const rose::Node& uses = main.dependsOn(util).node();
  auto modules = core.moduleDiagram("Modules");
  modules.doc("modules");
  modules.show(main).at(10, 10).line(128, 0, 0);
  modules.show(util).at(200, 10);
  modules.show(uses);
  auto top = f.component().moduleDiagram("Top");
  top.show(core).at(10, 10);

  auto printer = f.deployment().device("Printer");
  auto host = f.deployment().processor("Host");
  printer.connect(host);
  // Spare is connected to nothing, where Printer is joined to Host.
  f.deployment().device("Spare", false);
  f.deployment().diagram().doc("nodes");
  return f;
}

// What real models hold: values of properties whose tool set the file does not hold (on every
// kind that carries properties), exception lists of qualified names in the operation's own order,
// texts ending in blanks and line breaks, and basic types spelt in two letter cases (as return
// types too).
rose::Fixture BuildRealModelTexts() {
  rose::Fixture f{"t/Real.mdl"};
  // Adds one property value under an item, always for the tool "Java", for which this fixture
  // defines no property set. The property's name goes into the "name" field, while the node's own
  // name stays empty. The lambda holds f by reference, so it must not outlive this function.
  const auto own = [&f](rose::Node& item, std::string name, std::string value) {
    rose::Node& entry = f.arena().create(item, rose::Kind::PropertyOverride, "");
    f.arena().set(entry, "tool", std::string("Java"));
    f.arena().set(entry, "name", std::move(name));
    f.arena().set(entry, "value", std::move(value));
  };
  auto util = f.logicalView().category("util");
  auto io = util.cls("Stream").doc("reads bytes\n@author me\n");
  own(util.node(), "IsPackage", "TRUE");
  // An entry whose value is empty is a different case from having no entry, and the trip has to
  // tell them apart.
  own(io.node(), "Enum Code", "");
  // The two exception literals join into one comma-separated string, so the list is a single text
  // whose order counts.
  auto read = io.op("read", "int").doc(" the next byte\n")
                  .exceptions("Logical View::java::io::IOException[358537D30275],"
                              "Logical View::java::lang::ClassNotFoundException[358537E20000]")
                  .param("count", "Long");
  own(read.node(), "GenerateFullyQualifiedThrows", "");
  // front() needs at least one parameter; "count", added in the chain above, provides it.
  own(*read.node().childrenOf(rose::Kind::Parameter).front(), "IsFinal", "false");
  // The type is spelt Long on the parameter above, LONG here and long on the attribute below. A
  // conversion that settled on one spelling would change the other two.
  io.op("length", "LONG");
  // The same two names as in read, in the opposite order: a trip that sorted the list would change
  // one of the two operations.
  io.op("load", "void").exceptions(
      "Logical View::java::lang::ClassNotFoundException[358537E20000],Logical View::java::io::IOException[358537D30275]");
  auto size = io.attribute("size", "long").doc("in bytes ");
  own(size.node(), "DataMemberFieldSize", "the ");
  auto buffer = util.cls("Buffer");
  auto holds = f.associate(io, buffer).roleA("stream", "1").roleB("buffer", "1");
  own(holds.node(), "?_Touched_?", "TRUE");
  own(holds.role(1).node(), "Final", "TRUE");
  auto module = f.component().module("Stream");
  own(module.node(), "CopyrightNotice", "(c) me\n");
  io.assignTo(module);
  auto classes = util.classDiagram("Streams");
  classes.show(io).at(100, 100);
  classes.show(buffer).at(500, 300);
  return f;
}

// A specification and a body of one name in one subsystem, the body depending on the
// specification, on a component diagram that shows the three; with their type and part, or (as a
// model saved without them holds them) with neither.
rose::Fixture BuildSpecificationAndBody(bool typed) {
  rose::Fixture f{"t/Parts.mdl"};
  auto core = f.component().subsystem("Core");
  // Both modules are called "Queue" in the same subsystem, so a name or a path cannot tell them
  // apart. Without type and part, what separates them is the direction of the dependency and their
  // places on the diagram.
  auto specification = core.module("Queue").language("C++");
  auto body = core.module("Queue").language("C++");
  if (typed) {
    specification.type("Package").part("Specification");
    body.type("Package").part("Body");
  }
  const rose::Node& uses = body.dependsOn(specification).node();
  auto modules = core.moduleDiagram("Modules");
  modules.show(specification).at(100, 100);
  modules.show(body).at(400, 100);
  modules.show(uses);
  return f;
}

// Drives the host as a child process: a model is exported in one folder, imported in another, and
// the two petal files are compared. The folders are separate because both sides use the names
// Model.mdl, Model.xml and Model.log; in one folder the import would overwrite the original model
// and the export's log.
class RoseRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("xmi_round_trip_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "export");
    fs::create_directories(dir_ / "import");
  }
  void TearDown() override {
    // After a failure the folder stays, so the models, the XMI and the logs can be looked at.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Returns the host's exit status, or -1 when it could not be started or did not exit normally.
  // The arguments reach the shell unquoted, so paths must hold no blanks or shell characters.
  // Output, with the error stream merged in, is appended: a caller that wants one run's text alone
  // clears the string first.
  static int Run(const std::string& arguments, std::string& output) {
    const std::string command = XMI_ROSE_BINARY " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    // The pipe is read to its end before pclose, which waits for the child; a host with much to
    // say would otherwise not be able to finish writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The differences outside `losses` after the fixture's round trip at that Rose version.
  std::vector<rose::Difference> RoundTrip(const rose::Fixture& original, const std::string& version,
                                          const rose::ExpectedLosses& losses) {
    const std::string model = (dir_ / "export" / "Model.mdl").string();
    rose::SavePetal(original.arena(), model);
    // model is a std::string, so this calls the overload below and not this one again.
    return RoundTrip(model, version, losses);
  }

  // The same for a model file in dir_/export/Model.mdl.
  std::vector<rose::Difference> RoundTrip(const std::string& model, const std::string& version,
                                          const rose::ExpectedLosses& losses) {
    // Export and import run at the same Rose version, so a difference cannot come from mixing two
    // of them.
    const std::string options = " --silence-repeats --rose-version " + version;
    std::string output;
    // The checks here are EXPECT because gtest's ASSERT macros return without a value, which a
    // function returning a vector does not allow. --force is needed since one test may make
    // several trips through the same folder.
    EXPECT_EQ(Run("export " + model + " " + (dir_ / "export" / "Model.xml").string() + " --force" + options, output), 0)
        << output;
    // This overload throws when the export wrote no file. Overwriting is allowed because a test
    // that loops over models finds the previous trip's copy here.
    fs::copy_file(dir_ / "export" / "Model.xml", dir_ / "import" / "Model.xml", fs::copy_options::overwrite_existing);
    const std::string imported = (dir_ / "import" / "Model.mdl").string();
    EXPECT_EQ(Run("import " + (dir_ / "import" / "Model.xml").string() + " " + imported + " --force" + options, output),
              0)
        << output;
    // A log that does not exist yields no lines and so passes: silence is fine, an unlisted
    // message is not.
    for (const fs::path& log : {dir_ / "export" / "Model.log", dir_ / "import" / "Model.log"})
      for (const std::string& line : LogLines(log)) {
        // One matching pattern is enough. With an empty list of patterns every logged line would
        // be a failure.
        const bool named = std::any_of(losses.messages.begin(), losses.messages.end(),
                                       [&](const std::string& pattern) { return rose::MatchesPattern(pattern, line); });
        EXPECT_TRUE(named) << log.filename() << " of " << log.parent_path().filename() << ": " << line;
      }
    // The original is loaded from its file too, not taken from the fixture's arena, so both sides
    // have been through the same reading before they are compared.
    rose::PetalLoaded before = rose::LoadPetal(model);
    rose::PetalLoaded after = rose::LoadPetal(imported);
    if (!before.arena || !after.arena) {
      // The empty result returned below would read as "no differences", so the failure has to be
      // recorded here.
      ADD_FAILURE() << "a saved model does not load";
      return {};
    }
    // The top nodes' names are emptied on both sides, which keeps them out of the comparison.
    before.arena->rename(*before.arena->model(), "");
    after.arena->rename(*after.arena->model(), "");
    // Ids are left out of the comparison. losses.model filters the differences between the models,
    // as losses.messages did for the log lines above.
    return rose::Compare(*before.arena, *after.arena, {.ignoreUids = true, .expectedLosses = losses.model});
  }

  // A log's lines: UTF-16 with its byte-order mark, or none when nothing was logged.
  static std::vector<std::string> LogLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::u16string text;
    // Joins byte pairs, low byte first: 1F 04 becomes 0x041F. The casts to unsigned char keep
    // bytes from 0x80 up from being sign-extended over the other half. The start skips the
    // byte-order mark, and a single odd byte at the end is dropped.
    for (std::size_t at = bytes.starts_with("\xFF\xFE") ? 2 : 0; at + 1 < bytes.size(); at += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                           static_cast<unsigned char>(bytes[at + 1]) << 8));
    std::vector<std::string> lines;
    std::string utf8 = platform::com::ToUtf8(text);
    for (std::size_t start = 0; start < utf8.size();) {
      // Without a closing line feed find returns npos, and min turns that into the end of the
      // text. "a\r\n\nb" gives ends 2, 3 and 5, hence the lines "a" and "b": the carriage return
      // is cut, the empty line skipped, and start becomes 6, which ends the loop.
      const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
      std::string line = utf8.substr(start, end - start);
      if (line.ends_with('\r')) line.pop_back();
      if (!line.empty()) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  static std::string Render(const std::vector<rose::Difference>& differences) {
    std::string text;
    for (const rose::Difference& d : differences)
      text += d.path + " (" + d.kind + ") " + d.field + ": " + d.left + " / " + d.right + "\n";
    return text;
  }

  fs::path dir_;
};

// Reads the losses file anew at each call, so a test may change its copy without touching the
// others. If the file cannot be read the test fails but goes on with an empty list, under which no
// loss is allowed.
rose::ExpectedLosses Losses() {
  const auto losses = rose::ReadExpectedLosses(XMI_ROUND_TRIP_LOSSES);
  EXPECT_TRUE(losses) << XMI_ROUND_TRIP_LOSSES;
  return losses.value_or(rose::ExpectedLosses{});
}

using Builder = rose::Fixture (*)();
// BuildSample takes a name, while Builder is a function without arguments; this wrapper fits the
// one to the other.
rose::Fixture Sample() { return rose::BuildSample("t/Sample.mdl"); }
// The table holds functions, not finished models, so each test builds its own fresh fixture.
const std::pair<const char*, Builder> kModels[] = {
    {"sample", Sample},
    {"every kind", BuildEveryKind},
    {"real model texts", BuildRealModelTexts},
};

TEST_F(RoseRoundTrip, OnlyTheListedLossesAt70) {
  // The trace puts the model's name on every failure inside the trip, and since the check is an
  // EXPECT, a model with differences does not keep the next ones from being tried.
  for (const auto& [name, build] : kModels) {
    SCOPED_TRACE(name);
    const auto differences = RoundTrip(build(), "7.0.9420.17", Losses());
    EXPECT_TRUE(differences.empty()) << Render(differences);
  }
}

// A model whose default sets define its properties as the installed tools do: every value comes
// back in its form (an enumerated one, a boolean, an integer, a text, a string), with no loss of
// form allowed.
TEST_F(RoseRoundTrip, PropertiesOfTheInstalledToolsComeBackInTheirForms) {
  const std::string model = (dir_ / "export" / "Model.mdl").string();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the host reads it. Each value set on the operation and the attribute differs from its
  // default further down (201 against 200, "Run" against an empty text, TRUE against FALSE, 3
  // against 0), so one that fell back to its default would not pass for kept.
  std::ofstream(model, std::ios::binary) << R"((object Petal version 50 charSet 0)
(object Design "Logical View"
    root_category (object Class_Category "Logical View"
        logical_models (list unit_reference_list
            (object Class "A" quid "3C0000000A01"
                operations (list Operations
                    (object Operation "run" quid "3C0000000A02"
                        attributes (list Attribute_Set
                            (object Attribute tool "cg" name "OperationKind" value ("OperationKindSet" 201))
                            (object Attribute tool "cg" name "CodeName" value "Run")
                            (object Attribute tool "Java" name "Final" value TRUE)
                            (object Attribute tool "Java" name "DefaultBody" value (value Text "return;")))))
                class_attributes (list class_attribute_list
                    (object ClassAttribute "n" quid "3C0000000A03"
                        attributes (list Attribute_Set
                            (object Attribute tool "Data Modeler" name "Ordinal" value 3)))))))
    properties (object Properties
        attributes (list Attribute_Set
            (object Attribute tool "cg" name "default__Operation"
                value (list Attribute_Set
                    (object Attribute tool "cg" name "CodeName" value "")
                    (object Attribute tool "cg" name "OperationKind" value ("OperationKindSet" 200))
                    (object Attribute tool "cg" name "OperationKindSet"
                        value (list Attribute_Set
                            (object Attribute tool "cg" name "Common" value 200)
                            (object Attribute tool "cg" name "Virtual" value 201)))))
            (object Attribute tool "Java" name "default__Operation"
                value (list Attribute_Set
                    (object Attribute tool "Java" name "Final" value FALSE)
                    (object Attribute tool "Java" name "DefaultBody" value (value Text ""))))
            (object Attribute tool "Data Modeler" name "default__Attribute"
                value (list Attribute_Set (object Attribute tool "Data Modeler" name "Ordinal" value 0)))))))";
  rose::ExpectedLosses losses = Losses();
  // Takes the allowance for redefined properties out of this test's copy, so a value that comes
  // back in another form counts as a difference. The message patterns stay as they are.
  std::erase_if(losses.model, [](const std::string& loss) { return loss.starts_with("PropertyOverride[redefined]"); });
  const auto differences = RoundTrip(model, "7.0.9420.17", losses);
  EXPECT_TRUE(differences.empty()) << Render(differences);
}

// The saved model goes through the trip again: each export defines every id once and warns of
// no duplicate, the first shows the module dependency on its diagram, and each import succeeds.
TEST_F(RoseRoundTrip, ASavedModelExportsAgainWithOneIdPerElement) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "with type and part" : "without type and part");
    // Not const: after the first trip it names the file that trip saved, which the second trip
    // exports.
    fs::path model = dir_ / "export" / "Parts.mdl";
    rose::SavePetal(BuildSpecificationAndBody(typed).arena(), model.string());
    for (const char* trip : {"first", "second"}) {
      SCOPED_TRACE(trip);
      const fs::path xmi = dir_ / (std::string(trip) + ".xml");
      const fs::path saved = dir_ / "import" / (std::string(trip) + ".mdl");
      // Fresh for each trip, so the search for "duplicate" below sees this export's output and
      // nothing from earlier runs.
      std::string output;
      EXPECT_EQ(Run("export " + model.string() + " " + xmi.string() + " --force --silence-repeats", output), 0)
          << output;
      EXPECT_EQ(output.find("duplicate"), std::string::npos) << output;
      std::ifstream in(xmi, std::ios::binary);
      const dovrett_test::XmiFacts facts = dovrett_test::ReadXmiFacts(std::string(std::istreambuf_iterator<char>(in), {}));
      EXPECT_EQ(facts.duplicateIds, std::vector<std::string>{});
      // Exactly two: fewer would mean that the modules of one name had been merged, more that one
      // had been written twice.
      EXPECT_EQ(facts.CountDefined("Foundation.Auxiliary_Elements.Component"), 2u);
      // The import shows one module of a name on a diagram, and no dependencies.
      if (std::string(trip) == "first") {
        EXPECT_EQ(facts.Shown("Modules"),
                  (std::vector<std::string>{"Component Queue", "Component Queue", "Dependency"}));
      }
      // Drops the export's text, so a failing import prints only its own.
      output.clear();
      EXPECT_EQ(Run("import " + xmi.string() + " " + saved.string() + " --force --silence-repeats", output), 0)
          << output;
      // The saved file becomes the next trip's input, which shows whether ids stay unique for a
      // model the import itself produced.
      model = saved;
    }
  }
}

// A module dependency's view as Rose writes it, tied by its quidu or only by the module views it
// joins: the export shows the dependency on the diagram, and the model comes back but for the
// listed losses.
TEST_F(RoseRoundTrip, ModuleDependencyViewsInRosesFormReachTheXmi) {
  // The text is spliced between the two raw strings into the dependency view's entry, so it brings
  // its own leading blank.
  for (const char* quidu : {" quidu \"R1\"", ""}) {
    SCOPED_TRACE(*quidu ? "by quidu" : "by the views it joins");
    const fs::path model = dir_ / "export" / "Model.mdl";
    // The view's client @1 and supplier @2 name the module views carrying those tags: @1 shows
    // Engine (M1) and @2 shows Store (M2), the same ends as the relationship R1. That is what can
    // tie the view to R1 when no quidu does.
    std::ofstream(model, std::ios::binary) << R"((object Petal version 50 _written "Rose 2006.0.0.060314" charSet 0)
(object Design "Logical View"
    root_subsystem (object SubSystem "Component View" quid "C0"
        physical_models (list unit_reference_list
            (object module "Engine" "NotAModuleType" "NotAModulePart" quid "M1"
                visible_modules (list dependency_list
                    (object Module_Visibility_Relationship quid "R1" supplier "Component View::Store" quidu "M2"
                        supplier_is_spec TRUE)))
            (object module "Store" "NotAModuleType" "NotAModulePart" quid "M2"))
        physical_presentations (list unit_reference_list
            (object Module_Diagram "Main" quid "D1"
                items (list diagram_item_list
                    (object ModView "Component View::Engine" "NotAModuleType" "NotAModulePart" @1
                        location (200, 200) quidu "M1"
                        label (object ItemLabel Parent_View @1 location (200, 260) label "Engine"))
                    (object ModView "Component View::Store" "NotAModuleType" "NotAModulePart" @2
                        location (600, 200) quidu "M2"
                        label (object ItemLabel Parent_View @2 location (600, 260) label "Store"))
                    (object ModVisView "" @3 stereotype TRUE line_color 3342489)"
                                                    << quidu << R"( client @1 supplier @2 line_style 0))))))
)";
    // The file was written at dir_/export/Model.mdl, where this overload expects it, and the XMI
    // read below is the one the trip leaves beside it.
    const auto differences = RoundTrip(model.string(), "7.0.9420.17", Losses());
    EXPECT_TRUE(differences.empty()) << Render(differences);
    std::ifstream in(dir_ / "export" / "Model.xml", std::ios::binary);
    const dovrett_test::XmiFacts facts = dovrett_test::ReadXmiFacts(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(facts.Shown("Main"), (std::vector<std::string>{"Component Engine", "Component Store", "Dependency"}));
  }
}

// From 7.1 the import creates each association from its other end, whose role the stand-in then
// puts first: each role keeps its class's settings, only their order differs.
TEST_F(RoseRoundTrip, At71OnlyTheRoleOrderDiffersBesides) {
  for (const auto& [name, build] : kModels) {
    SCOPED_TRACE(name);
    const auto differences = RoundTrip(build(), "7.1.0.0", Losses());
    // Without this check the loop below would pass on an empty list. Being an ASSERT, it also ends
    // the test at the first model that comes back with no difference.
    ASSERT_FALSE(differences.empty());
    for (const rose::Difference& d : differences) EXPECT_EQ(d.field, "roles") << Render({d});
  }
}

}  // namespace
