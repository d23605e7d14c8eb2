// The diagram pass through whole exports of stand-in models: one model per diagram family with
// golden XMI and trace files, and the presentation texts the import reads back.
#include "dovrett_support.hpp"
#include "rose_export/controller/export_entry.hpp"
#include "uml_fixture.hpp"

#include <platform/rose/fixture.hpp>

#include <filesystem>

namespace {

namespace com = platform::com;
namespace fs = std::filesystem;
using dovrett_test::ExpectGolden;
using dovrett_test::FromUnicode;
using dovrett_test::Messages;
using dovrett_test::ReadBytes;
using dovrett_test::Utf8;
using platform::rose::Fixture;

// A label as a sub-view of `view`.
void LabelInside(platform::rose::ViewRef& view, std::string text) {
  // No item stands behind a note view, hence the null; the view is a child of the given view and
  // not of the diagram.
  platform::rose::Node& label = platform::rose::AddView(view.node(), nullptr, platform::rose::Kind::NoteView);
  view.arena().set(label, "text", std::move(text));
  // 1 makes the note a label, the same number the tests pass to note() for one.
  view.arena().set(label, "noteType", 1);
}

// Most tests follow one path: build a model in a Fixture, export it into the scratch folder, then
// read back the XMI file, the trace beside it and the messages. The tests with golden files leave
// the last steps to ExportAndCompare; the others search the files for single passages.
class DiagramPassTest : public dovrett_test::ModuleTest {
 protected:

  // Exports the model and compares both files with their golden copies; the XMI file parses.
  void ExportAndCompare(Fixture& f, const std::string& name) {
    // The export must answer 0 before either file is read. A failed ASSERT_EQ leaves this function
    // only, so whatever a test does after calling it still runs.
    ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / (name + ".xml")).string()), 0), 0);
    ExpectGolden(ReadBytes(dir_ / (name + ".xml")), name + ".xml");
    ExpectGolden(ReadBytes(dir_ / (name + ".dvt")), name + ".dvt");
    // A matching golden copy does not prove that the XMI is well formed, since the copy could hold
    // the same mistake; the parse is a check of its own.
    EXPECT_EQ(dovrett_test::ParseErrors(FromUnicode(ReadBytes(dir_ / (name + ".xml")))), "");
  }

  // dir_ refers to the path held by scratch_. Members are initialised in the order of their
  // declaration, so scratch_ must stay above dir_.
  dovrett_test::ScratchFolder scratch_{"dovrett_diagrams_"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(DiagramPassTest, ClassDiagramWithClassesNotesAndRelations) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  // This name, the diagram's title and the notes carry <, > and &, which would break the XMI if
  // they were written unescaped; the parse in ExportAndCompare would then report errors.
  auto item = logical.cls("Item<&>").uid("k2");
  auto base = logical.cls("Base").uid("k3");
  item.inherits(base).uid("g1");
  f.associate(order, item).roleA("order", "1").roleB("items", "0..*").uid("s1");
  order.realizes(base).uid("r1");
  auto main = logical.classDiagram("Main & more").uid("d1");
  // The three class views step down in what they set: place, size, colours and font here, place
  // and size for the next, nothing for the last. The negative y has to come through with its sign.
  main.show(order).at(100, -20).size(150, 60).fill(255, 255, 255).line(0, 0, 0).font("Arial, Bold=", 10);
  main.show(item).at(300, 40).size(120, 50);
  main.show(base);
  main.note("a <note>");
  main.note("label", 1);
  // Repeats the text of the first note, with a label between the two, so the golden files also
  // settle what becomes of two notes that read the same.
  main.note("a <note>");
  ExportAndCompare(f, "class_diagram");
}

TEST_F(DiagramPassTest, ScenarioDiagramsOfBothTypes) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  auto item = logical.cls("Item").uid("k2");
  auto owns = f.associate(order, item).uid("s1");
  // Type 2 is the collaboration diagram. Both rounds build the same objects, link and messages, so
  // apart from names and ids the two halves of the golden files differ only by the type.
  for (int type : {1, 2}) {
    auto scenario = logical.scenarioDiagram(type == 1 ? "Checkout" : "Paying", type).uid(type == 1 ? "q1" : "q2");
    // Both diagrams land in one model, so the objects of the two rounds need different ids: b1 and
    // b2 for type 1, b3 and b4 for type 2.
    auto buyer = scenario.object("buyer", &order).uid(type == 1 ? "b1" : "b3");
    auto seller = scenario.object("seller", &item).uid(type == 1 ? "b2" : "b4");
    scenario.link(buyer, seller, &owns);
    scenario.message("pay", buyer, seller, 1);
    scenario.message("ship", seller, buyer, 2);
    auto diagram = scenario.diagram();
    diagram.show(buyer.node());
    diagram.show(seller.node());
  }
  ExportAndCompare(f, "scenario_diagrams");
}

TEST_F(DiagramPassTest, ModuleAndDeploymentDiagrams) {
  Fixture f;
  f.version("7.0");
  auto root = f.component();
  auto core = root.subsystem("Core").uid("y1");
  auto main = root.module("main").uid("y2");
  auto util = root.module("util").uid("y3");
  main.dependsOn(util).uid("v1");
  auto modules = root.moduleDiagram("Modules").uid("md1");
  // Only the three module items are shown by this test. The dependency v1, the device, the
  // processor and their connection are left as items of the model.
  modules.show(main);
  modules.show(util);
  modules.show(core);
  auto server = f.deployment().device("Server").uid("n1");
  auto cpu = f.deployment().processor("Cpu").uid("n2");
  server.connect(cpu);
  ExportAndCompare(f, "module_deployment");
}

// On `owner`: a state machine with its statechart diagram, and one with an activity diagram
// showing an object (an object flow state) of `objectClass`, a decision, a horizontal sync bar, a
// swim lane and object flows.
void StateAndActivityDiagrams(Fixture& f, platform::rose::ClassRef& owner, const platform::rose::ClassRef& objectClass) {
  // Two tests call this helper, so the ids set here are taken in both: m1 and m2, v1 to v8, t1 to
  // t5, f1 and f2, sd1 and sd2, l1 and ob1. A caller that adds more must number past them, as
  // EveryViewKind does with m3, v9 and t6.
  auto life = owner.stateMachine("Life").uid("m1");
  auto start = life.initial("Start").uid("v1");
  auto open = life.state("Open").uid("v2");
  auto closed = life.state("Closed").uid("v3");
  auto opening = start.to(open).uid("t1");
  auto closing = open.to(closed).rename("close").uid("t2").event("finish");
  auto chart = life.stateDiagram("Life & times").uid("sd1");
  chart.show(start).at(20, 20).size(20, 20);
  chart.show(open).at(100, 20).size(120, 60).fill(255, 255, 204);
  chart.show(closed).at(300, 20).size(120, 60);
  chart.show(opening);
  chart.show(closing);

  auto flow = owner.stateMachine("Flow").uid("m2");
  auto write = flow.activity("Write").uid("v4");
  auto pick = flow.decision("Pick").uid("v5");
  auto fork = flow.sync("Fork").uid("v6");
  auto read = flow.activity("Read").uid("v7");
  auto ready = flow.state("Ready").uid("v8");
  // The lane takes in write and pick alone; the sync bar, the second activity and the object stay
  // outside it.
  platform::rose::Node& clerk = flow.swimLane("Clerk", {&write, &pick});
  f.arena().setUid(clerk, "l1");
  auto doc = flow.object("Doc", &objectClass.node()).uid("ob1");
  // Between this flow, from write into the object, and the one from the object to read, the object
  // is both produced and consumed.
  platform::rose::Node& produced = platform::rose::Relate(platform::rose::Kind::ObjectFlow, write.node(), doc.node());
  // The flow points at the vertex Ready as the state of the object it carries. Ready gets no view
  // of its own, so this reference is its one link to what the diagram shows.
  f.arena().set(produced, "state", platform::rose::Ref{&ready.node(), {}});
  f.arena().setUid(produced, "f1");
  auto consumed = doc.flowTo(read).uid("f2");
  auto decide = write.to(pick).uid("t3");
  auto split = pick.to(fork).uid("t4");
  auto go = fork.to(read).uid("t5");
  auto activities = flow.activityDiagram("Flow").uid("sd2");
  activities.show(clerk).at(0, 0).size(400, 600);
  activities.show(write).at(50, 40);
  activities.show(pick).at(50, 140);
  // The direction of the bar is set on its view; the sync item itself does not hold it.
  activities.show(fork).at(50, 240).set("horizontal", true);
  activities.show(read).at(50, 340);
  activities.show(doc).at(250, 140);
  activities.show(produced);
  activities.show(consumed.node());
  for (const auto* transition : {&decide, &split, &go}) activities.show(*transition);
}

// A class with a state machine and its statechart diagram, and one with an activity diagram.
TEST_F(DiagramPassTest, StatechartAndActivityDiagrams) {
  Fixture f;
  f.version("7.0");
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto order = shop.cls("Order").uid("k1");
  auto paper = shop.cls("Paper").uid("k2");
  StateAndActivityDiagrams(f, order, paper);
  ExportAndCompare(f, "state_activity");
  // An export with nothing to report leaves the list empty: even the summary box, which the tests
  // with reported views count, is absent.
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

// One model with every item kind the builders read and a view of every item kind the walk
// dispatches on (and a note, a label, a label inside a view and a view of a kind without a
// presentation procedure), on a diagram of every family.
TEST_F(DiagramPassTest, EveryViewKind) {
  using platform::rose::Kind;
  using platform::rose::Relate;
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto shop = logical.category("Shop").uid("c1");
  auto stock = logical.category("Stock").uid("c2");
  auto needs = shop.dependsOn(stock).uid("cd1");
  auto order = shop.cls("Order").uid("k1");
  auto item = shop.cls("Item").uid("k2");
  auto base = shop.cls("Base").uid("k3");
  // classKind only says what List and Orders are. What ties them together is the instantiates
  // relation i1 further down, and T is the formal argument that it leaves to be filled.
  auto list = shop.cls("List").uid("k4").classKind("ParameterizedClass").formal("T", "class");
  auto orders = shop.cls("Orders").uid("k5").classKind("InstantiatedClass");
  shop.cls("Printable").uid("k9").stereotype("Interface");
  auto run = order.op("run", "void").uid("o1");
  // Item details the builders read, beyond what the views need.
  order.doc("an order").stereotype("entity").persistent(true);
  // The derived attribute causes the first of the expected messages: its name is to begin with
  // "/", so total becomes /total.
  order.attribute("total", "int", "0").uid("a1").access(platform::rose::Access::Protected).derived(true);
  order.attribute("count", "int").uid("a2").classifierScope(true);
  order.nested("Line").uid("k6");
  run.param("times", "int", "1").concurrency("Guarded").precondition("ready").postcondition("done").exceptions("Oops");
  f.property(order, "cg", "GenerateGet", "True");
  auto isA = item.inherits(base).uid("g1");
  auto realizes = order.realizes(base).uid("r1");
  auto uses = order.dependsOn(item).uid("u1");
  auto binds = orders.instantiates(list).uid("i1");
  auto owns = f.associate(order, item).roleA("order", "1").roleB("items", "0..*").uid("s1");
  // Each role gets details the other lacks, aggregation and a constraint here, a qualifier on the
  // next line, so exchanging the two roles would show in the golden files.
  owns.role(1).aggregate(true).navigable(false).constraints("{ordered}");
  owns.role(2).qualifier("key", "int");
  auto entry = shop.cls("Entry").uid("k7");
  f.associate(base, list).uid("s2").associationClass(entry);
  auto top = logical.classDiagram("Top").uid("d1");
  top.show(shop);
  top.show(stock);
  top.show(needs.node());
  auto main = shop.classDiagram("Main").uid("d2");
  for (const auto* cls : {&order, &item, &base, &list, &orders}) main.show(*cls);
  for (const auto* relation : {&isA, &realizes, &uses, &binds}) main.show(relation->node());
  main.note("a note");
  main.note("a label", 1);
  // An operation has no presentation procedure, so this view causes the second expected message.
  // The label put inside it shows up in neither message.
  auto odd = main.show(run);
  LabelInside(odd, "inside");

  // A collaboration diagram: only there does a link become an association role.
  auto checkout = shop.scenarioDiagram("Checkout", 2).uid("q1");
  auto buyer = checkout.object("buyer", &order).uid("b1");
  auto seller = checkout.object("seller", &item).uid("b2");
  platform::rose::Node& link = checkout.link(buyer, seller, &owns);
  f.arena().setUid(link, "n1");
  platform::rose::Node& pay = checkout.message("pay", buyer, seller, 1, &run);
  f.arena().setUid(pay, "e1");
  // Unlike ScenarioDiagramsOfBothTypes, this test shows the link and the message too, next to the
  // two objects.
  for (platform::rose::Node* shown : {&buyer.node(), &seller.node(), &link, &pay}) checkout.diagram().show(*shown);

  StateAndActivityDiagrams(f, order, item);
  auto cycle = base.stateMachine("Cycle").uid("m3");
  auto begin = cycle.initial("Begin").uid("v9");
  auto busy = cycle.state("Busy").uid("v10").entry("lock").exit("unlock").doing("work");
  busy.internal("tick", "count");
  auto inner = cycle.state("Inner").uid("v11");
  // Nests Inner in Busy, so the machine also holds a state within a state.
  busy.encloses(inner);
  cycle.state("Back").uid("v12").kind("History");
  auto end = cycle.final("End").uid("v13");
  begin.to(busy).uid("t6");
  // Event, guard, action and send all sit on this one transition, while t6 above has none of them,
  // so both the full and the bare form are exported.
  busy.to(end).rename("stop").uid("t7").event("halt").guard("idle").action("log").send("notify", "clerk");

  auto cases = f.useCaseView();
  auto buy = cases.useCase("Buy").uid("c3");
  auto payUp = cases.useCase("Pay").uid("c4");
  auto extends = payUp.inherits(buy).uid("g2");
  // An actor is built as a class with the stereotype Actor, placed in the use case view beside the
  // use cases.
  auto customer = cases.cls("Customer").uid("k8").stereotype("Actor");
  f.associate(buy, customer).uid("s3");
  platform::rose::Node& depends = Relate(Kind::DependencyRelation, buy.node(), payUp.node());
  f.arena().setUid(depends, "u2");
  auto useCases = cases.classDiagram("Cases").uid("d5");
  for (platform::rose::Node* shown : {&buy.node(), &payUp.node(), &extends.node(), &depends}) useCases.show(*shown);

  auto component = f.component();
  auto core = component.subsystem("Core").uid("y1");
  auto mainModule = component.module("main").uid("y2").language("C++");
  // Ties a class of the logical view to a module of the component view, so the reference crosses
  // two parts of the model.
  order.assignTo(mainModule);
  auto util = component.module("util").uid("y3");
  auto imports = mainModule.dependsOn(util).uid("vr1");
  auto modules = component.moduleDiagram("Modules").uid("md1");
  for (platform::rose::Node* shown : {&mainModule.node(), &util.node(), &core.node(), &imports.node()}) {
    modules.show(*shown);
  }
  auto server = f.deployment().device("Server").uid("n2").characteristics("rack");
  auto cpu = f.deployment().processor("Cpu").uid("n3");
  f.arena().setUid(cpu.process("worker"), "p1");
  server.connect(cpu);
  // A second connection between the same two nodes, related by hand so that its node is there to
  // be given an id and shown.
  platform::rose::Node& wire = Relate(Kind::ConnectionRelation, server.node(), cpu.node());
  f.arena().setUid(wire, "w1");
  f.deployment().diagram().show(wire);
  ExportAndCompare(f, "every_view_kind");
  const std::vector<std::string> expected = {
      "Attribute \"total\" of class \"Shop::Order\" is derived.  Its name will be modified to begin with \"/\".",
      "Unhandled item view for Operation"};
  auto messages = Messages();
  ASSERT_EQ(messages.size(), expected.size() + 1) << ::testing::PrintToString(messages);  // and the summary box
  // The summary box comes last and its text is not compared. The size assertion above must come
  // first, since pop_back on an empty vector is undefined.
  messages.pop_back();
  EXPECT_EQ(messages, expected);
}

// Collaboration diagrams are drawn from version 6.0 on, as their model part is built.
TEST_F(DiagramPassTest, CollaborationDiagramsFromVersion60) {
  // 5.9 and 6.0 stand on either side of the limit and 4.6 lies well below it. Each round has its
  // own Fixture and writes m.xml anew.
  for (const char* version : {"4.6", "5.9", "6.0"}) {
    Fixture f;
    f.version(version);
    auto logical = f.logicalView();
    auto order = logical.cls("Order").uid("k1");
    auto scenario = logical.scenarioDiagram("Paying", 2).uid("q2");
    scenario.diagram().show(scenario.object("buyer", &order).uid("b1").node());
    ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / "m.xml").string()), 0), 0);
    const std::string xml = Utf8(FromUnicode(ReadBytes(dir_ / "m.xml")));
    // Compares two truth values: the style must be found for 6.0 and must be missing for the other
    // two. The export itself answers 0 in all three.
    EXPECT_EQ(xml.find("<yelDiagramStyle>CollaborationDiagram</yelDiagramStyle>") != std::string::npos,
              std::string(version) == "6.0")
        << version;
  }
}

}  // namespace

namespace {

// Compares the beginning only, so a caller need not know what follows it in the message. The
// matches keep their order, and the result is empty if there are none.
std::vector<std::string> MessagesStartingWith(const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& message : Messages()) {
    if (message.starts_with(prefix)) found.push_back(message);
  }
  return found;
}

// Realize relations of two diagrams refer to one placeholder comment; a view whose item cannot
// be read is reported by its presentation procedure and the walk goes on.
TEST_F(DiagramPassTest, RelationPlaceholderAndFailingViews) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  auto base = logical.cls("Base").uid("k2");
  auto broken = logical.cls("Broken").uid("k3");
  auto realize = order.realizes(base).uid("r1");
  // One relation is shown on two diagrams, and the counts below tell the two effects apart: the
  // trace has a line for each view, 2 in all, while the XMI holds a single placeholder that both
  // refer to.
  for (const char* name : {"One", "Two"}) {
    auto diagram = logical.classDiagram(name);
    diagram.show(realize.node());
  }
  auto third = logical.classDiagram("Three");
  third.show(broken);
  third.show(order);
  // Without a times value the failure is not limited to one read. The export must still answer 0,
  // since a failed view ends up as a message and does not stop the run.
  f.failOn(broken.node(), 12555, {.description = "no name today"});
  ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / "m.xml").string()), 0), 0);
  const std::string xml = Utf8(FromUnicode(ReadBytes(dir_ / "m.xml")));
  std::size_t placeholders = 0;
  // The > and < in the search text make it match a whole element body. Each search starts one
  // character after the last hit, so the loop moves on and ends at npos.
  for (std::size_t at = xml.find(">Placeholder for relation presentations<"); at != std::string::npos;
       at = xml.find(">Placeholder for relation presentations<", at + 1)) {
    ++placeholders;
  }
  EXPECT_EQ(placeholders, 1u);
  const std::string dvt = Utf8(FromUnicode(ReadBytes(dir_ / "m.dvt")));
  std::size_t realizes = 0;
  for (std::size_t at = dvt.find("Create UMLPresentation for Realize Rel # "); at != std::string::npos;
       at = dvt.find("Create UMLPresentation for Realize Rel # ", at + 1)) {
    ++realizes;
  }
  EXPECT_EQ(realizes, 2u);
  // The prefix names the procedure that caught the failure and ends with the injected text, so a
  // failure caught elsewhere would not satisfy it.
  EXPECT_FALSE(MessagesStartingWith("Exception in diagram export (AddPresentationForClass) : no name today").empty());
  // The next view of the same diagram still gets its presentation.
  EXPECT_NE(dvt.find("** Class model id is S.10001"), std::string::npos);
  EXPECT_EQ(dovrett_test::ParseErrors(FromUnicode(ReadBytes(dir_ / "m.xml"))), "");
}

// A view of an item kind without a presentation procedure is reported (112) with its trace
// block and its sub-views are still walked; a label inside another view is ignored with its own
// line; a role view that cannot be read fails ExploreItemView2 with its trace line, and the
// other role still gets its presentation.
TEST_F(DiagramPassTest, UnhandledViewsLabelsInsideViewsAndFailingRoleViews) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto order = logical.cls("Order").uid("k1");
  auto item = logical.cls("Item").uid("k2");
  auto run = order.op("run", "void").uid("o1").stereotype("task");
  auto owns = f.associate(order, item).roleA("order", "1").roleB("items", "0..*").uid("s1");
  auto main = logical.classDiagram("Main").uid("d1");
  main.show(order);
  // No call shows the association, yet once both classes stand on the diagram its view is there
  // too, with the two role views that the assertion on its children counts.
  main.show(item);
  // These four numbers come back in the trace block below as X, Y, W, H = -5 7 30 40.
  auto odd = main.show(run).at(-5, 7).size(30, 40);
  LabelInside(odd, "inside");
  // Item views read 222: the association view twice (walk, presentation), then its first role view.
  ASSERT_EQ(platform::rose::ViewOf(main.node(), owns.node())->children().size(), 2u);
  // Traced through: after = 2 lets the two reads of the association view pass, the third, from the
  // first role view, fails, and times = 1 lets the second role view through. That is why just one
  // role is counted at the end.
  f.failOn(platform::rose::Kind::ItemView, 222, {.description = "role view gone", .after = 2, .times = 1});
  ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / "m.xml").string()), 0), 0);
  const std::string dvt = Utf8(FromUnicode(ReadBytes(dir_ / "m.dvt")));
  // Searched as one piece, so the order is tested as well: the label's line must follow directly
  // on the block of the view it lies in, which shows that the walk went down into it.
  EXPECT_NE(dvt.find("Process itemview of type: OperationView, for item of type: Operation\n"
                     " <!!! ExploreItemView: More views need to be processed: Operation\n"
                     "   Item View Name = run\n"
                     "   Item View Full Name = Logical View::Order::run\n"
                     "   Item View Property Class Name = OperationView\n"
                     "   Item View Identify Class = OperationView\n"
                     "   item View X, Y, W, H = -5 7 30 40\n"
                     "      Item Name = run\n"
                     "      Item Full Name = Logical View::Order::run\n"
                     "      Item Property Class Name = Operation\n"
                     "      Item Identify Class = Operation\n"
                     "      Item ID = o1\n"
                     "      Item Stereotype = task\n"
                     "\n"
                     "AddPresentationForNoteView ignores label: 'inside'\n"),
            std::string::npos)
      << dvt;
  // The line ends right after "is ": no model id was at hand when the read failed.
  EXPECT_NE(dvt.find("Exception: role view gone during , strModelId is \n"), std::string::npos) << dvt;
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 3u);  // and the summary box
  // The messages follow the walk: the role view fails before the operation's view, which was shown
  // last, is reached.
  EXPECT_EQ(messages[0], "Exception in diagram export (ExploreItemView2) : role view gone");
  EXPECT_EQ(messages[1], "Unhandled item view for Operation");
  const std::string xml = Utf8(FromUnicode(ReadBytes(dir_ / "m.xml")));
  EXPECT_EQ(xml.find(">inside<"), std::string::npos);
  std::size_t roles = 0;
  // Many presentations may share this tag, so a role is known by the first line of its body. From
  // the tag the loop goes to the next line, skips the indentation and compares five characters,
  // the newline included, so a longer word that begins with Role does not count.
  for (std::size_t at = xml.find("<Foundation.Data_Types.GraphicMarker.body>\n"); at != std::string::npos;
       at = xml.find("<Foundation.Data_Types.GraphicMarker.body>\n", at + 1)) {
    const std::size_t line = xml.find('\n', at) + 1;
    if (xml.compare(xml.find_first_not_of(' ', line), 5, "Role\n") == 0) ++roles;
  }
  EXPECT_EQ(roles, 1u);
  EXPECT_EQ(dovrett_test::ParseErrors(FromUnicode(ReadBytes(dir_ / "m.xml"))), "");
}

// A state machine that got no symbol (its qualified name could not be read in the symbol pass)
// is named in a "Could not find SM: " box; the next machine's diagram is still exported.
TEST_F(DiagramPassTest, MachineWithoutSymbolIsNamedAndTheNextIsExported) {
  Fixture f;
  f.version("7.0");
  auto order = f.logicalView().cls("Order").uid("k1");
  auto lost = order.stateMachine("Lost").uid("m1");
  lost.stateDiagram("Lost chart").uid("d1").show(lost.state("A").uid("v1"));
  auto kept = order.stateMachine("Kept").uid("m2");
  kept.stateDiagram("Kept chart").uid("d2").show(kept.state("B").uid("v2"));
  // times = 1 spends the failure on the first read, the one in the symbol pass. Later reads give
  // the name again, so what keeps the chart out is the missing symbol and not an unreadable name.
  f.failOn(lost.node(), 12555, {.description = "no name yet", .times = 1});
  ASSERT_EQ(dovrett::ExportXML(f.modelObject(), com::ToUtf16((dir_ / "m.xml").string()), 0), 0);
  EXPECT_FALSE(MessagesStartingWith("Could not find SM: Lost").empty()) << ::testing::PrintToString(Messages());
  const std::string xml = Utf8(FromUnicode(ReadBytes(dir_ / "m.xml")));
  // The two searches belong together: the first alone would also pass if no diagram had been
  // written at all.
  EXPECT_EQ(xml.find("<yelDiagramName>Lost chart</yelDiagramName>"), std::string::npos);
  EXPECT_NE(xml.find("<yelDiagramName>Kept chart</yelDiagramName>"), std::string::npos);
  EXPECT_EQ(dovrett_test::ParseErrors(FromUnicode(ReadBytes(dir_ / "m.xml"))), "");
}

}  // namespace
