// One model built twice, once with the fixture builder and once through the creation members
// by DISPID, as the import builds: the two save to the same bytes.
#include <platform/rose/members.hpp>
#include <platform/rose/model_file.hpp>

#include <platform/rose/fixture.hpp>

#include <gtest/gtest.h>

namespace {

using namespace platform::rose;

// Both build functions make their objects in the same order and the test compares the saved bytes
// whole, so a step added or moved here needs the same change in BuiltByDispid.
std::string BuiltWithTheBuilder() {
  Fixture f{"t/Both.mdl"};
  auto bank = f.logicalView().category("Bank").global(true);
  auto inner = bank.category("Inner");
  auto a = bank.cls("A").stereotype("Entity").doc("the A").abstract(true);
  a.attribute("x", "int", "0").derived(true);
  a.op("f", "void").param("p", "int").precondition("p > 0");
  auto b = bank.cls("B");
  auto t = inner.cls("T");
  a.inherits(b);
  a.realizes(b);
  a.dependsOn(b);
  t.instantiates(b);
  inner.dependsOn(bank);
  f.associate(a, b).roleA("ra", "1").role(1).navigable(true);
  auto u = f.useCaseView().useCase("U");
  f.associate(u, a);

  auto sm = a.stateMachine("SM");
  auto s1 = sm.state("S1").entry("e");
  auto s2 = sm.state("S2").kind("Final");
  s1.to(s2, "go").guard("ready");
  s1.machine("Inner").state("Deep");
  sm.stateDiagram("SD").show(s1.node());

  auto flow = bank.stateMachine("Flow");
  auto act = flow.activity("Act");
  flow.decision("Dec");
  auto sync = flow.sync("Sync");
  flow.swimLane("Lane");
  auto doc = flow.object("Doc");
  doc.flowTo(act);
  auto fd = flow.activityDiagram("FD");
  fd.show(act.node());
  fd.show(sync.node()).set("horizontal", true);

  auto cd = bank.classDiagram("CD");
  cd.show(a).at(5, 6).fill(1, 2, 3).font("Courier", 12);
  cd.show(b);
  cd.note("n", 2);

  auto sc = bank.scenarioDiagram("Sc", 1);
  auto o1 = sc.object("o1", &a);
  auto o2 = sc.object("o2");
  sc.message("m", o1, o2, 1);
  sc.link(o1, o2);
  sc.diagram().show(o1.node());

  auto core = f.component().subsystem("Core");
  auto util = f.component().subsystem("Util");
  auto m1 = core.module("m1").language("C++");
  auto m2 = util.module("m2");
  m1.dependsOn(m2);
  core.dependsOn(util);
  a.assignTo(m1);
  core.moduleDiagram("MD").show(m1.node());

  auto p1 = f.deployment().processor("P1");
  auto d1 = f.deployment().device("D1");
  p1.connect(d1);
  f.property(a, "UML", "Tag", "v");
  return WriteModel(f.arena());
}

// std::get throws when the call answered nothing, so a refused creation ends the test at that call
// and no empty target is passed on.
Target T(const Value& value) { return std::get<Target>(value); }
Value Text(const char* text) { return std::string(text); }
Value Short(std::int32_t value) { return value; }

// Serves calls that must answer an object. A member that answers a Bool, such as 412 on a class
// diagram, would throw in T and goes through Do.
Target M(Target target, DISPID dispid, std::vector<Value> args) {
  return T(Invoke(target, dispid, kMethod, std::move(args)));
}
Target G(Target target, DISPID dispid) { return T(Invoke(target, dispid, kGet)); }
void Put(Target target, DISPID dispid, Value value) { Invoke(target, dispid, kPut, {std::move(value)}); }
void Do(Target target, DISPID dispid, std::vector<Value> args) { Invoke(target, dispid, kMethod, std::move(args)); }

std::string BuiltByDispid() {
  Arena arena{"t/Both.mdl"};
  // The root is the one target put together by hand; the others here are answers of calls that
  // start from it.
  Target app{Kind::Application, &arena.application(), nullptr, 0, {}};
  Target model = G(app, 211);
  Target logical = G(model, 417);
  Target bank = M(logical, 423, {Text("Bank")});
  Put(bank, 412, true);
  Target inner = M(bank, 423, {Text("Inner")});
  Target a = M(bank, 421, {Text("A")});
  Put(a, 212, Text("Entity"));
  Put(a, 203, Text("the A"));
  // A Long of -1 must count as true for this Bool member, as automation writes it, while the same
  // number on the category above takes a plain bool.
  Put(a, 412, std::int32_t{-1});
  Put(M(a, 428, {Text("x"), Text("int"), Text("0")}), 417, true);
  Target f = M(a, 427, {Text("f"), Text("void")});
  // All four arguments have to be given, since a short call answers kBadParamCount, whereas the
  // builder's param names only the first two.
  M(f, 416, {Text("p"), Text("int"), Text(""), Short(0)});
  Put(f, 418, Text("p > 0"));
  Target b = M(bank, 421, {Text("B")});
  Target t = M(inner, 421, {Text("T")});
  // The supplier goes in as a text that is resolved during the call, so B has to exist by now.
  M(a, 437, {Text(""), Text("Logical View::Bank::B")});
  // The short name finds B as well, because a text that matches no qualified name is tried as a
  // plain name.
  M(a, 12610, {Text(""), Text("B")});
  M(a, 12663, {Text(""), Text("Logical View::Bank::B")});
  M(t, 12671, {Text("Logical View::Bank::B")});
  M(inner, 12659, {Text(""), Text("Logical View::Bank")});
  Target ab = M(a, 429, {Text(""), Text("Logical View::Bank::B")});
  Target ra = G(ab, 413);
  Put(ra, 100, Text("ra"));
  Put(ra, 617, Text("1"));
  Put(ra, 616, std::int32_t{-1});
  Target u = M(G(model, 422), 448, {Text("U")});
  M(u, 430, {Text(""), Text("A")});

  // Machines are not made on the class itself: 12790 answers its state machine owner, and 12745 on
  // that owner makes the machine. The category below takes the same two steps for Flow.
  Target sm = M(G(a, 12790), 12745, {Text("SM")});
  Target s1 = M(sm, 217, {Text("S1")});
  M(s1, 12637, {Text("e")});
  Target s2 = M(sm, 217, {Text("S2")});
  // The kind of a state is a named value object, so the text is written to 203 of what 423
  // answers, not to the state.
  Put(G(s2, 423), 203, Text("Final"));
  Target go = M(s1, 12814, {Text("go"), s2});
  Put(G(go, 12633), 12622, Text("ready"));
  M(M(s1, 12774, {Text("Inner")}), 217, {Text("Deep")});
  M(M(sm, 12800, {Text("SD")}), 421, {s1});

  Target flow = M(G(bank, 12790), 12745, {Text("Flow")});
  Target act = M(flow, 12738, {Text("Act")});
  M(flow, 12739, {Text("Dec")});
  Target sync = M(flow, 12784, {Text("Sync")});
  M(flow, 12779, {Text("Lane")});
  Target doc = M(flow, 12852, {Text("Doc")});
  M(doc, 12843, {act});
  Target fd = M(flow, 12801, {Text("FD")});
  M(fd, 12714, {act});
  M(fd, 12749, {sync, true});

  Target cd = M(bank, 422, {Text("CD")});
  // 412 only tells whether the diagram took the class, so the view has to be fetched with 427
  // before it can be placed and coloured.
  Do(cd, 412, {a});
  Target av = M(cd, 427, {a});
  // 203 is x and 202 is y, the reverse of what their order suggests: at(5, 6) becomes 203 = 5 and
  // 202 = 6.
  Put(av, 203, Short(5));
  Put(av, 202, Short(6));
  Target fill = G(av, 206);
  // fill(1, 2, 3) goes to 12493, 12496 and 12495 in that order. A number has meaning only for its
  // kind: 12493 is a part of the fill here and the font on the view below.
  Put(fill, 12493, 1.0);
  Put(fill, 12496, 2.0);
  Put(fill, 12495, 3.0);
  Target font = G(av, 12493);
  Put(font, 12498, Text("Courier"));
  Put(font, 12497, Short(12));
  Do(cd, 412, {b});
  M(cd, 218, {Text("n"), Short(2)});

  Target sc = M(bank, 430, {Text("Sc"), Short(1)});
  Target o1 = M(sc, 422, {Text("o1"), Text("Logical View::Bank::A")});
  Target o2 = M(sc, 422, {Text("o2"), Text("")});
  M(sc, 416, {Text("m"), o1, o2, Short(1)});
  M(o1, 417, {Text(""), o2});
  M(sc, 419, {o1, true});

  Target component = G(model, 418);
  Target core = M(component, 419, {Text("Core")});
  Target util = M(component, 419, {Text("Util")});
  Target m1 = M(core, 416, {Text("m1")});
  Put(m1, 12566, Text("C++"));
  Target m2 = M(util, 416, {Text("m2")});
  M(m1, 419, {m2});
  M(core, 434, {util});
  Do(a, 12522, {m1});
  Target md = M(core, 418, {Text("MD")});
  // This member's number is looked up by name instead of being written out, so the test does not
  // depend on its value.
  Do(md, IdOfName(Kind::ModuleDiagram, "AddModule"), {m1});

  Target deployment = G(model, 420);
  Target p1 = M(model, 424, {Text("P1")});
  M(deployment, 413, {p1, Short(0), Short(0)});
  Target d1 = M(model, 426, {Text("D1")});
  M(deployment, 414, {d1, Short(0), Short(0)});
  Do(p1, 421, {d1});
  // The builder's single property call is two steps here: the definition of Tag for classes first,
  // then the value of this one class with 110.
  Do(G(model, 12471), 440,
     {Text("Class"), Text("UML"), Text("default"), Text("Tag"), Text("String"), Text("")});
  Do(a, 110, {Text("UML"), Text("Tag"), Text("v")});
  return WriteModel(arena);
}

// Equality of the two builds alone would not show that the text can be read, so it is also loaded
// and written again, which must give the same bytes.
TEST(DispidBuildTest, BuilderAndCreationMembersGiveTheSameBytes) {
  const std::string byBuilder = BuiltWithTheBuilder();
  EXPECT_EQ(BuiltByDispid(), byBuilder);
  Loaded loaded = ReadModel(byBuilder);
  ASSERT_FALSE(loaded.error) << loaded.error->message;
  EXPECT_EQ(WriteModel(*loaded.arena), byBuilder);
}

TEST(DispidBuildTest, NamesResolveOnlyWhereCallersUseThem) {
  EXPECT_EQ(IdOfName(Kind::Class, "stereotype"), 212);
  // The lookup ignores case, and a use case answers the same number for its documentation as the
  // class above was given.
  EXPECT_EQ(IdOfName(Kind::UseCase, "DOCUMENTATION"), 203);
  EXPECT_EQ(IdOfName(Kind::ModuleDiagram, "AddSubsystem"), 0x40000002);
  // The lookup goes by kind: AddModule belongs to the module diagram, so a class does not know it.
  // A failed lookup answers the status in place of a number.
  EXPECT_EQ(IdOfName(Kind::Class, "AddModule"), status::kUnknownName);
  EXPECT_EQ(IdOfName(Kind::Class, "Name"), status::kUnknownName);
}

}  // namespace
