// The second pass over stand-in models: golden graph dumps with trace and messages, the order
// of the model's elements, the text helpers, and the faults built soundly.
#include "dovrett_support.hpp"
#include "rose_export/controller/model_builder.hpp"
#include "rose_export/model/class_builder.hpp"
#include "rose_export/model/dummy_class.hpp"
#include "rose_export/model/feature_builder.hpp"
#include "rose_export/support/text_helpers.hpp"
#include "rose_export/symbols/symbol_pass.hpp"
#include "uml_dump.hpp"

#include <platform/com/dispatch_client.h>
#include <platform/rose/automation.hpp>
#include <platform/rose/fixture.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace com = platform::com;
using dovrett_test::Messages;
using dovrett_test::ReadData;
using dovrett_test::ModuleTest;
using dovrett_test::Utf8;
using platform::rose::Access;
using platform::rose::Fixture;
using platform::rose::Node;

// Classes with features, relations, associations, templates and properties.
Fixture LogicalFixture() {
  // The uids are the keys under which the symbol pass numbers the items. Changing the order of
  // items, or adding one, can shift the ids in the golden dump.
  Fixture f("t/Bank.mdl");
  auto logical = f.logicalView();
  auto bank = logical.category("Banking").uid("c1").doc("the bank").global(true).stereotype("layer");
  auto accounts = bank.category("Accounts").uid("c2");
  auto customer = bank.cls("Customer").uid("k1").stereotype("entity").persistent(true).access(Access::Public);
  auto account = accounts.cls("Account").uid("k2").abstract(true);
  auto iface = accounts.cls("IAudited").stereotype("Interface").uid("k3");
  auto money = bank.cls("Money").stereotype("type").uid("k4");
  customer.attribute("name", "String", "\"x\"").uid("a1").access(Access::Protected);
  customer.attribute("count", "int").uid("a2").derived(true);
  // The leading slash is the UML notation for a derived feature. It stands beside the explicit
  // flag on "count", so the dump covers both spellings.
  customer.attribute("/size", "INT").uid("a3").classifierScope(true);
  customer.attribute("notype", "").uid("a4");
  // The exception list holds a blank after a comma and an empty entry between two commas, so
  // splitting it has to cope with both.
  customer.op("open", "Account").uid("o1").param("amount", "Money", "0").param("note", "")
      .concurrency("Guarded").exceptions("E1, E2,,E3").precondition("ready").access(Access::Private);
  // E2 is raised by "open" as well, so the same exception name reaches the builder from two
  // operations in different classes.
  account.op("close", "").uid("o2").exceptions("E2").concurrency("Synchronous");
  money.attribute("cents", "long").uid("a5");
  account.realizes(iface).uid("r1");
  auto savings = accounts.cls("Savings").uid("k5");
  savings.inherits(account).uid("g1");
  customer.dependsOn(account).uid("d1").stereotype("use").access(Access::Public);
  // This dependency runs from a package to one nested inside it, not between siblings.
  bank.dependsOn(accounts).uid("d2");
  auto inner = customer.nested("Inner").uid("k6");
  inner.nested("Deeper").uid("k7").dependsOn(account).uid("d3");
  f.associate(customer, account).roleA("owner", "1").roleB("accounts", "0..*").uid("s1");
  auto ordered = f.associate(account, iface).name("audits").uid("s2").stereotype("link");
  // Both ends carry the same constraint text. Constraints are kept per exact text, so this is the
  // case of two ends with one text.
  ordered.role(1).constraints("ordered").aggregate(true);
  ordered.role(2).containment("ByValue").constraints("ordered").navigable(true);
  // Both ends are the same class, so the ends can be told apart only by their place in the
  // association, not by their class.
  auto reflexive = f.associate(customer, customer).name("refers").uid("s3");
  reflexive.role(2).navigable(true);
  auto templ = bank.cls("List").uid("k8").classKind("ParameterizedClass").formal("T", "class");
  auto inst = bank.cls("Accounts_List").uid("k9").classKind("InstantiatedClass");
  inst.instantiates(templ).uid("i1");
  // Nested classes below the first level keep their associations and generalizations.
  auto deepest = inner.nested("Deepest").uid("k10");
  deepest.inherits(account).uid("g2");
  f.associate(deepest, account).uid("s4");
  auto actor = bank.cls("Teller").stereotype("Actor").uid("k11");
  actor.nested("Badge").uid("k12");
  actor.nested("Desk").uid("k13");
  f.associate(actor, customer).name("/serves").uid("s5");
  f.associate(actor, account).name("opens").derived(true).uid("s6");
  // The exchange's own properties: a method body and a dependency between attributes.
  auto audit = customer.op("audit", "").uid("o3");
  // Properties of the tool "UML" steer the export itself and, unlike those of "cg" below, are not
  // meant to show up as plain tagged values.
  f.property(audit, "UML", "MethodBody", "return 1;");
  f.property(audit, "UML", "MethodLanguage", "C++");
  auto total = account.attribute("total", "long").uid("a6");
  // The supplier is given as a qualified name that starts at the logical view, so the builder has
  // to find the attribute "name" of another class from text alone.
  f.property(total, "UML", "DependencySupplier", "Logical View::Banking::Customer::name");
  f.property(total, "UML", "DependencyStereotype", "derive");
  // The tag of the dependency sits under a different tool, "misc", than its supplier and
  // stereotype.
  f.property(total, "misc", "DependencyTag:why", "sum");
  f.property(customer, "cg", "GenerateGet", "True");
  f.property(customer, "TaggedValues", "owner", "ops");
  f.property(account, "cg", "Inline", "False");
  return f;
}

// Dumps the graph, trace and messages as one text, so a golden file pins what was built together
// with what was reported on the way.
class ModelBuildTest : public ModuleTest {
 protected:
  void Attach(Fixture& f, std::int16_t version = 70) { AttachRose(f, version, u"Bank"); }
  // Reading the trace also empties it. The bare call after the symbol pass therefore drops that
  // pass's lines, and the later one yields the lines of the model build alone; the recorder is
  // cleared for the same reason.
  std::string Run() {
    dovrett::BuildSymbolTable(dovrett::Data());
    trace();
    platform::win::ui::Recorder::Clear();
    dovrett::CreateModel(dovrett::Data());
    std::string text = dovrett_test::DumpGraph(dovrett::Data().umlModel.Get());
    for (const auto& line : trace()) text += "trace " + line + "\n";
    for (const auto& message : Messages()) text += "message " + message + "\n";
    return text;
  }
  void ExpectGolden(const std::string& text, const std::string& name) {
    // Setting XMI_PRINT_GOLDEN prints the actual text to standard output, from which a golden file
    // can be renewed. The comparison still runs afterwards.
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(text.c_str(), stdout);
    EXPECT_EQ(text, ReadData(name));
  }
};

TEST_F(ModelBuildTest, LogicalViewGolden) {
  Fixture f = LogicalFixture();
  Attach(f);
  // Logging has to be on before the run, or the check for writes further down would have nothing
  // to look at.
  f.logCalls();
  ExpectGolden(Run(), "model_logical.golden");
  EXPECT_TRUE(f.writes().empty());  // nothing of this model needs the dummy class
}

// Subsystems, components and their dependencies; the use-case model with an actor and a
// use-case package; a module whose symbol the symbol pass could not read.
Fixture ComponentFixture() {
  // The dependencies go sideways, into a nested subsystem and towards the top, so the dump shows
  // how each direction is treated.
  Fixture f("t/Bank.mdl");
  auto top = f.component();
  auto core = top.subsystem("Core").uid("y1").stereotype("layer").doc("core part");
  auto deep = core.subsystem("Deep").uid("y2");
  auto ui = top.subsystem("UI").uid("y3");
  ui.dependsOn(core).uid("v1");
  ui.dependsOn(top).uid("v2");  // towards the top-level subsystem: nothing
  auto main = top.module("main").uid("m1").language("C++").stereotype("exe");
  auto lib = core.module("lib").uid("m2");
  auto util = deep.module("util").uid("m3");
  main.dependsOn(lib).uid("w1");
  main.dependsOn(util).uid("w2").stereotype("link");
  auto cls = f.logicalView().cls("Engine").uid("k1");
  cls.assignTo(lib);
  auto useCases = f.useCaseView();
  // One actor lies directly in the use-case view and another inside a package, with the stereotype
  // spelled "Actor" and "actor".
  useCases.cls("Clerk").stereotype("Actor").uid("k2");
  auto sales = useCases.category("Sales").uid("c1").doc("selling").stereotype("area");
  sales.cls("Buyer").stereotype("actor").uid("k3");
  auto nested = sales.category("Returns").uid("c2");
  nested.cls("Refund").uid("k4");
  auto orphan = top.module("orphan").uid("m4");
  // The failure happens once. The symbol pass uses it up, and the builder later reads the module
  // without trouble but finds no symbol for it.
  f.failOn(orphan.node(), 12555, {.times = 1});  // the symbol pass cannot read it
  return f;
}

TEST_F(ModelBuildTest, ComponentAndUseCaseViewsGolden) {
  Fixture f = ComponentFixture();
  Attach(f);
  ExpectGolden(Run(), "model_components.golden");
}

// The fixture leaves the use-case view empty, and its one module hangs directly below the
// top-level subsystem, hence the qualified name "::solo" with nothing before the colons.
TEST_F(ModelBuildTest, EmptyUseCaseViewMakesNoModelAndTopLevelModulesAreLeaves) {
  Fixture f;
  f.component().module("solo").uid("m1");
  Attach(f);
  const std::string text = Run();
  EXPECT_EQ(text.find("name='Use Case View'"), std::string::npos);
  EXPECT_NE(text.find("UMLComponent S.10002 name='solo' elementVisibility='private' qualifiedName='::solo' isLeaf"),
            std::string::npos)
      << text;
}

// A failing Rose call is reported with the name of the procedure that met it, and the rest of
// the model is built.
TEST_F(ModelBuildTest, FailuresNameTheirProcedureAndTheRestIsBuilt) {
  // The field "after" is the number of calls to the member that still succeed. With 0 the first
  // call fails; with 1 the second does, which moves the failure on to a later reader of the same
  // member.
  struct Case {
    const char* item;
    com::DISPID dispid;
    int after;
    const char* message;
  };
  const Case cases[] = {
      {"Logical View::Banking::Customer", 418, 0, "Error in Generate (CreateClass): injected"},
      {"Logical View::Banking", 412, 0, "Error in Generate (CreatePackage): injected"},
      {"Logical View::Banking::Customer::open", 423, 1, "Error in Generate (CreateExceptions): injected"},
      {"Logical View::Banking::Customer::open", 119, 0, "Error in Generate (AddUMLProperties): injected"},
      {"Logical View::Banking::Accounts::Account", 203, 0, "Error in Generate (CreateClass): injected"},
      {"Logical View::Banking::Accounts_List", 12670, 1, "Error in Generate (FinishClassBindings): injected"},
      {"Logical View::Banking::Accounts_List", 12666, 0, "Error in Generate (InstantiatedClass): injected"},
      {"Logical View::Banking::List", 12666, 0, "Error in Generate (ParameterizeClass): injected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The rows share one test body, so SetUp is called by hand to give each row a fresh start.
    SetUp();
    Fixture f = LogicalFixture();
    Node* item = f.find(c.item);
    // An ASSERT leaves the whole test, so a mistyped path in the table stops here instead of being
    // dereferenced below.
    ASSERT_NE(item, nullptr);
    // The failure is armed before the symbol pass runs. Reads of the member by that pass count
    // towards "after" too, so a change there can move a row's failure to another procedure.
    f.failOn(*item, c.dispid, {.description = "injected", .after = c.after});
    Attach(f);
    const std::string text = Run();
    EXPECT_NE(text.find(std::string("message ") + c.message + "\n"), std::string::npos) << text;
    // The generalizations and stereotypes come from other parts of the model, so finding them
    // shows that the build went on after the failure.
    EXPECT_NE(text.find("UMLGeneralization G."), std::string::npos);
    EXPECT_NE(text.find("UMLStereotype G."), std::string::npos);
  }
}

// The same for failures on every item of a kind, in both fixtures.
TEST_F(ModelBuildTest, FailuresByKindNameTheirProcedure) {
  using platform::rose::Kind;
  // The row holds a function instead of a fixture, because a failure stays armed on the fixture it
  // was set on and the next row needs an unspoiled one.
  struct Case {
    Fixture (*make)();
    Kind kind;
    com::DISPID dispid;
    int after;
    const char* message;
  };
  // The two rows for member 12609 of a category dependency differ only in "after": passing one
  // read fails CreatePackageDependencies, passing two fails CreatePackageClientReferences. The
  // numbers therefore follow the order in which the build reads the dependency.
  const Case cases[] = {
      {LogicalFixture, Kind::Parameter, 414, 0, "Error in Generate (CreateParameter): injected"},
      {LogicalFixture, Kind::Association, 203, 0, "Error in Generate (CreateAssociation): injected"},
      {LogicalFixture, Kind::Role, 617, 0, "Error in Generate (CreateAssociationEnd): injected"},
      {LogicalFixture, Kind::ClassDependency, 820, 0, "Error in Generate (CreateAClassDependency): injected"},
      {LogicalFixture, Kind::InheritRelation, 819, 0, "Error in Generate (CreateAClassGeneralization): injected"},
      {LogicalFixture, Kind::CategoryDependency, 12609, 1, "Error in Generate (CreatePackageDependencies): injected"},
      {LogicalFixture, Kind::CategoryDependency, 12609, 2,
       "Error in Generate (CreatePackageClientReferences): injected"},
      {ComponentFixture, Kind::ModuleVisibilityRelationship, 12609, 1,
       "Error in Generate (CreateModuleDependencies): injected"},
      {ComponentFixture, Kind::Model, 439, 0, "Error in Generate (CreateUseCaseModel): injected"},
      {ComponentFixture, Kind::Category, 203, 0, "Error in Generate (CreateUseCasePackage): injected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    Fixture f = c.make();
    f.failOn(c.kind, c.dispid, {.description = "injected", .after = c.after});
    Attach(f);
    const std::string text = Run();
    EXPECT_NE(text.find(std::string("message ") + c.message + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("UMLStereotype G."), std::string::npos);
  }
}

// A class the symbol pass could not enter is reported; its element has no id, so the server
// refuses it and that is reported too; the other classes are built.
TEST_F(ModelBuildTest, ClassWithoutSymbolIsReported) {
  Fixture f = LogicalFixture();
  // The class fails in the symbol pass only, so the builder meets a readable class that has no
  // entry in the symbol table.
  f.failOn(*f.find("Logical View::Banking::Money"), 12555, {.times = 1});
  Attach(f);
  const std::string text = Run();
  EXPECT_NE(text.find("message Error in Generate (CreateClass): Subscript out of range\n"), std::string::npos);
  // The first and the last occurrence of the prefix differ only if there are at least two such
  // messages: one for the missing symbol, one for the server's refusal.
  EXPECT_NE(text.find("message Error in Generate (CreateClass): "), text.rfind("message Error in Generate (CreateClass): "));
  EXPECT_EQ(text.find("qualifiedName='Banking::Money'"), std::string::npos);
  EXPECT_NE(text.find("name='Savings'"), std::string::npos);
}

// A parameter handed to an owner that cannot hold it is traced and shown in a box, and built.
TEST_F(ModelBuildTest, InvalidParameterOwnerIsTracedAndShown) {
  // The model is built in full first, so the parameter's type and symbol exist. Trace and recorder
  // are then emptied, which leaves just the output of the direct call to CreateParameter.
  Fixture f = LogicalFixture();
  Attach(f);
  dovrett::BuildSymbolTable(dovrett::Data());
  dovrett::CreateModel(dovrett::Data());
  trace();
  platform::win::ui::Recorder::Clear();
  com::IDispatch* open = f.find("Logical View::Banking::Customer::open");
  const auto parameters = com::Get(open, 413).AsObject();
  // Rose collections count from 1, so this is "amount", the first parameter of "open".
  const auto parameter = com::Get(parameters.Get(), 203, std::int16_t{1}).AsObject();
  // An attribute is a valid UML element but cannot own parameters, which leads CreateParameter
  // into the branch for invalid owners.
  const auto owner = dovrett::NewUml<lissow::IUMLAttribute>(lissow::CLSID_UMLAttribute);
  // The call still returns an element: a wrong owner is reported but does not stop the parameter
  // from being made.
  EXPECT_TRUE(dovrett::CreateParameter(parameter.Get(), owner.Get(), nullptr));
  EXPECT_EQ(trace(), (std::vector<std::string>{"Invalid owner type for Parameter: UMLAttribute"}));
  const auto& events = platform::win::ui::Recorder::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Utf8(events[0].text), "Invalid owner type for parameter");
  // The box carries the type of the refused owner in its title, while the trace line has it at the
  // end of its text.
  EXPECT_EQ(Utf8(events[0].title), "UMLAttribute");
}

// Overridden properties by tool, one tool tag per tool (case counts), stereotypes per base
// class, constraints per exact text.
TEST_F(ModelBuildTest, PropertiesStereotypesAndConstraints) {
  Fixture f;
  auto a = f.logicalView().cls("A").uid("k1").stereotype("S");
  a.attribute("x", "int").uid("a1").stereotype("S");
  auto b = f.logicalView().cls("B").uid("k2").stereotype("S");
  // "cg" and "CG" are two tools although they differ only in case. "cg" on the second class must
  // not add a third tool tag, so the model ends with Tool#0 and Tool#1.
  f.property(a, "cg", "P", "1");
  f.property(a, "CG", "P", "2");
  f.property(b, "cg", "Q", "3");
  f.property(a, "TaggedValues", "T", "v");
  f.property(a, "UML", "Note", "never");
  auto link = f.associate(a, b).uid("s1");
  link.role(1).constraints("ordered");
  link.role(2).constraints("Ordered");
  Attach(f);
  const std::string text = Run();
  EXPECT_NE(text.find("UMLModel G.1 name='Bank' elementVisibility='private' {RationalRose:Tool#0=cg} "
                      "{RationalRose:Tool#1=CG}\n"),
            std::string::npos)
      << text;
  // Properties of an ordinary tool carry the tool in the tag name, those of TaggedValues appear
  // under their bare name, and the UML property "Note" is left out.
  EXPECT_NE(text.find("{RationalRose$cg:P=1} {RationalRose$CG:P=2} {T=v} isRoot"), std::string::npos);
  EXPECT_EQ(text.find("never"), std::string::npos);
  // The ids follow the order of the items: A is S.10001, its attribute x S.10002 and B S.10003.
  // One stereotype "S" serves both classes, and the attribute needs a second one because its base
  // class differs.
  EXPECT_NE(text.find("baseClass='Class' extendedElements=[S.10001 S.10003]"), std::string::npos);
  EXPECT_NE(text.find("baseClass='Attribute' extendedElements=[S.10002]"), std::string::npos);
  EXPECT_NE(text.find("Body=(:'ordered')"), std::string::npos);
  EXPECT_NE(text.find("Body=(:'Ordered')"), std::string::npos);
}

// The texts of XmlEscape and XmlEscapeComment, and multiplicities both ways.
TEST(TextHelpers, EscapesAndMultiplicities) {
  using dovrett::XmlEscape;
  using dovrett::XmlEscapeComment;
  EXPECT_EQ(Utf8(XmlEscape(u"a<b & c>d 'q' \"d\"")), "a&lt;b &amp; c&gt;d 'q' \"d\"");
  EXPECT_EQ(Utf8(XmlEscape(u"t\tl\nr\r")), "t\tl\nr\r");
  // Backspace, vertical tab and form feed are replaced by texts of their own, so they do not fall
  // under the "?" rule below.
  EXPECT_EQ(Utf8(XmlEscape(u"\b\v\f")), "%bs;%vt;%ff;");
  // Control characters that XML cannot carry become "?", never a character reference.
  EXPECT_EQ(Utf8(XmlEscape(std::u16string(u"a") + char16_t(27) + char16_t(0) + char16_t(31) + u"b")), "a???b");
  EXPECT_EQ(Utf8(XmlEscape(u"\u00e9\u4e2d")), "\u00e9\u4e2d");
  // XML forbids two hyphens in a row inside a comment, so the second of a pair is written as a
  // character reference. Single hyphens stay as they are.
  EXPECT_EQ(Utf8(XmlEscapeComment(u"a--b")), "a-&#45;b");
  EXPECT_EQ(Utf8(XmlEscapeComment(u"a-b-c")), "a-b-c");
  // After a replaced hyphen the count starts anew: of three, the second is replaced and the third
  // stays. Of four, the second and the fourth are replaced.
  EXPECT_EQ(Utf8(XmlEscapeComment(u"---")), "-&#45;-");
  EXPECT_EQ(Utf8(XmlEscapeComment(u"----<")), "-&#45;-&#45;&lt;");

  struct Case {
    const char16_t* text;
    std::int32_t lower;
    std::int32_t upper;
  };
  // An upper bound of -1 means unlimited. A lone "*" gives 0 to -1, but a star in the lower place
  // of a range gives -1 there. A missing lower bound counts as 0, blanks are ignored, text without
  // digits gives 0 and 0, and a number too large for 32 bits is held at 2147483647.
  const Case cases[] = {{u"", 0, -1},     {u"*", 0, -1},      {u"n", 0, -1},     {u"N", 0, -1},
                        {u"1", 1, 1},     {u"0..*", 0, -1},   {u"0.. n", 0, -1}, {u"1..5", 1, 5},
                        {u"*..*", -1, -1}, {u"..7", 0, 7},     {u"0..* ", 0, -1}, {u" * ", 0, -1},
                        {u"2 ..n ", 2, -1}, {u"x", 0, 0},      {u"99999999999", 2147483647, 2147483647}};
  for (const Case& c : cases) {
    const auto bounds = dovrett::MultiplicityBounds(c.text);
    EXPECT_EQ(bounds.lower, c.lower) << Utf8(c.text);
    EXPECT_EQ(bounds.upper, c.upper) << Utf8(c.text);
  }
  // No role at all gives an empty text, not an error.
  EXPECT_EQ(Utf8(dovrett::MultiplicityText(nullptr)), "");
}

// Only the two writes of the export reach Rose; scenario repairs of two diagrams make one
// dummy class and message 96 once.
TEST_F(ModelBuildTest, DummyClassIsMadeOnceAndOnlyTwoWritesReachRose) {
  // Both objects lack a class. The first diagram is a sequence diagram and the second, of type 2,
  // a collaboration diagram, so both wordings of the repair message appear.
  Fixture f;
  auto logical = f.logicalView();
  auto first = logical.scenarioDiagram("First");
  first.object("a").uid("b1");
  auto second = logical.scenarioDiagram("Second", 2);
  second.object("b").uid("b2");
  Attach(f);
  f.logCalls();
  dovrett::BuildSymbolTable(dovrett::Data());
  platform::win::ui::Recorder::Clear();
  dovrett::CreateModel(dovrett::Data());  // the scenario export repairs both diagrams
  com::IDispatch* d1 = f.find("Logical View::First");
  com::IDispatch* d2 = f.find("Logical View::Second");
  // By now both diagrams have been repaired, so these three calls must succeed without adding to
  // the writes or messages counted below.
  EXPECT_TRUE(dovrett::ExportableDiagram(d1));
  EXPECT_TRUE(dovrett::ExportableDiagram(d2));
  EXPECT_TRUE(dovrett::MakeDiagramExportable(d1));  // nothing left to assign
  std::vector<std::string> written;
  for (const auto& call : f.writes()) written.push_back(std::to_string(call.dispid));
  // 421 adds the dummy class once, and 412 then assigns it once for each of the two objects. A
  // second 421 would mean that the class already made was not found again.
  EXPECT_EQ(written, (std::vector<std::string>{"421", "412", "412"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Warning: The class \"<DummyClass>\" has been added to the model to serve as a base for "
                            "objects with no class specified.",
                            "Warning: The sequence diagram \"Logical View::First\" has been modified to assign the "
                            "dummy class to an object.",
                            "Warning: The collaboration diagram \"Logical View::Second\" has been modified to assign "
                            "the dummy class to an object."}));
  const std::string graph = dovrett_test::DumpGraph(dovrett::Data().umlModel.Get());
  EXPECT_NE(graph.find("UMLClass S.10003 name='<DummyClass>'"), std::string::npos) << graph;
  trace();
  // The class was entered during the model build. A second attempt must leave a trace line and an
  // unchanged graph, which the comparison with the earlier dump confirms.
  dovrett::CreateClass(f.find("Logical View::<DummyClass>"), dovrett::Data().umlModel.Get());
  EXPECT_EQ(trace(), (std::vector<std::string>{"Attempted to enter <DummyClass> twice -- skipping"}));
  EXPECT_EQ(dovrett_test::DumpGraph(dovrett::Data().umlModel.Get()), graph);
}

}  // namespace
