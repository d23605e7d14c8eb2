// Symbol keys and role endpoints on models of the Rose stand-in.
#include "dovrett_support.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/variant.hpp>
#include <platform/rose/automation.hpp>
#include <platform/rose/fixture.hpp>

namespace {

namespace com = platform::com;
using dovrett_test::Messages;
using dovrett_test::ModuleTest;
using dovrett_test::Utf8;
using platform::rose::Fixture;
using platform::rose::Node;

// The cast adds no reference, so the returned pointer is good only while the node itself lives.
com::IDispatch* Disp(Node& node) { return static_cast<com::IDispatch*>(&node); }
// Lets the tests pass the fixture's handles straight in: the handle's node goes to the overload
// above. A plain non-const Node still picks that overload, as it is the better match, so the two
// do not clash.
template <class Ref>
com::IDispatch* Disp(const Ref& ref) {
  return Disp(ref.node());
}

class SymbolKeysTest : public ModuleTest {};

TEST_F(SymbolKeysTest, MakeName1ByKind) {
  Fixture f;
  auto cat = f.logicalView().category("L");
  auto a = cat.cls("A");
  auto b = cat.cls("B");
  auto machine = a.stateMachine("M");
  auto s = machine.state("Open").uid("u1");
  auto t = machine.state("Shut").uid("u2");
  auto transition = s.to(t).rename("close").uid("u3");
  auto decision = machine.decision("D").uid("u4");
  auto generalization = a.inherits(b).uid("u5");
  auto uc = cat.useCase("Pay");
  auto ucParent = cat.useCase("Act");
  auto ucGeneral = uc.inherits(ucParent).uid("u6");
  auto ucNamed = uc.inherits(cat.useCase("Named")).name("R").uid("u7");
  auto diagram = uc.scenarioDiagram("Seq").uid("u8");
  // A key is a name part followed by the item's id in braces. A class generalization joins the
  // child's qualified name and the parent's plain name with ->>, while a use case generalization
  // puts its own name between equals signs, or Gen when it has none: Pay=Gen=Act against
  // Pay=R=Named. The class is a kind MakeName1 does not key, so its plain name comes back.
  const std::pair<com::IDispatch*, std::string> cases[] = {
      {Disp(s), "Open{u1}"},
      {Disp(transition), "close{u3}"},
      {Disp(decision), "D{u4}"},
      {Disp(generalization), "{Logical View::L::A->>B}{u5}"},
      {Disp(ucGeneral), "{Logical View::L::Pay=Gen=Act}{u6}"},
      {Disp(ucNamed), "{Logical View::L::Pay=R=Named}{u7}"},
      {Disp(diagram), "(Seq:u8}"},
      {Disp(a), "A"},  // reported
  };
  for (const auto& [item, key] : cases) EXPECT_EQ(Utf8(dovrett::MakeName1(item)), key);
  // Comparing the whole list, not just its size, also proves that the other items in the table
  // were keyed without a message.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Unknown object passed to MakeName1: Class 'A'"}));
}

// Two generalizations of one child to two parents of one name get two keys.
TEST_F(SymbolKeysTest, GeneralizationsToParentsOfOneNameDiffer) {
  // Both parents are called Base and differ only in their category. MakeName1 writes the parent
  // without its category, as A->>B in the test above shows, so the name parts of the two keys
  // agree and the ids must tell them apart. No uid is set by hand here; the fixture's own ids have
  // to differ.
  Fixture f;
  auto a = f.logicalView().category("P").cls("Base");
  auto b = f.logicalView().category("Q").cls("Base");
  auto child = f.logicalView().cls("Child");
  const auto first = dovrett::MakeName1(Disp(child.inherits(a)));
  const auto second = dovrett::MakeName1(Disp(child.inherits(b)));
  EXPECT_NE(first, second);
}

TEST_F(SymbolKeysTest, InheritanceWithoutBothEndsGivesNoKey) {
  Fixture f;
  auto child = f.logicalView().cls("Child");
  // The relation has a child but its parent name resolves to nothing in the model. Such a relation
  // gets an empty key and, unlike an unsupported kind, no message.
  auto dangling = child.relatesUnresolved(platform::rose::Kind::InheritRelation, "Nowhere::Missing");
  EXPECT_EQ(dovrett::MakeName1(Disp(dangling)), u"");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SymbolKeysTest, MakeName3ForRelations) {
  Fixture f;
  auto a = f.logicalView().cls("A");
  auto b = f.logicalView().cls("B");
  auto unnamed = a.dependsOn(b).uid("u1");
  auto named = a.dependsOn(b).name("R").uid("u2");
  auto instance = a.instantiates(b).uid("u3");
  auto realize = a.realizes(b).uid("u4");
  // MakeName3 is handed both ends by the caller. An unnamed dependency is keyed by the two names
  // joined with a question mark, an instantiation with an asterisk, and a named dependency by its
  // own name plus the supplier, as in R{B}{u2}.
  EXPECT_EQ(Utf8(dovrett::MakeName3(Disp(unnamed), Disp(a), Disp(b))), "{A?B}{u1}");
  EXPECT_EQ(Utf8(dovrett::MakeName3(Disp(named), Disp(a), Disp(b))), "R{B}{u2}");
  EXPECT_EQ(Utf8(dovrett::MakeName3(Disp(instance), Disp(a), Disp(b))), "{A*B}{u3}");
  // A realization is not keyed here: the result is empty, and it accounts for the single message
  // expected below.
  EXPECT_EQ(Utf8(dovrett::MakeName3(Disp(realize), Disp(a), Disp(b))), "");
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SymbolKeysTest, MakeName2ForScenarioItems) {
  Fixture f;
  auto diagram = f.logicalView().scenarioDiagram("D");
  auto object = diagram.object("obj").uid("u1");
  auto cls = f.logicalView().cls("C");
  // The version is set directly because no model is attached in this test. MakeName2 depends on
  // it: with the same object and a class as the second argument, it returns an empty key at 70 but
  // the bare name obj at 61.
  dovrett::Data().roseVersion = 70;
  EXPECT_EQ(Utf8(dovrett::MakeName2(Disp(object), Disp(diagram))), "{Logical View::D}obj{u1}");
  EXPECT_EQ(Utf8(dovrett::MakeName2(Disp(cls), Disp(diagram))), "C");
  EXPECT_EQ(Utf8(dovrett::MakeName2(Disp(object), Disp(cls))), "");
  dovrett::Data().roseVersion = 61;
  EXPECT_EQ(Utf8(dovrett::MakeName2(Disp(object), Disp(cls))), "obj");
  // The messages add up across both versions, since nothing clears them between the calls.
  EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(SymbolKeysTest, AssociationKeys) {
  Fixture f;
  auto customer = f.logicalView().cls("Customer");
  auto account = f.logicalView().cls("Account");
  auto unnamed = f.associate(customer, account).uid("u1");
  auto named = f.associate(customer, account).name("owns").uid("u2");
  // Derived associations get a leading slash in the key, so total becomes /total. A slash typed
  // into the name of an association that is not derived is dropped, so /x becomes x and a leading
  // slash in these keys marks derivation alone.
  auto derived = f.associate(customer, account).name("total").derived(true).uid("u3");
  auto slashed = f.associate(customer, account).name("/x").uid("u4");
  // Builds a key the way a caller has to: read each role from the association, wrap it in an
  // endpoint, then pass both endpoints along. Their names are used only when the association has
  // no name to give, as in {Customer-Account}.
  auto key = [](auto& association) {
    auto endA = dovrett::EndpointOf(com::Get(Disp(association), 413).AsObject().Get());
    auto endB = dovrett::EndpointOf(com::Get(Disp(association), 414).AsObject().Get());
    return Utf8(dovrett::AssociationSymbolName(Disp(association), endA.Get(), endB.Get()));
  };
  EXPECT_EQ(key(unnamed), "{Customer-Account}{u1}");
  EXPECT_EQ(key(named), "owns{u2}");
  EXPECT_EQ(key(derived), "/total{u3}");
  EXPECT_EQ(key(slashed), "x{u4}");
  // Failing reads are skipped: the ends' names stand in, the id is left out.
  f.failOn(unnamed.node(), 100, {}).failOn(unnamed.node(), 102, {});
  EXPECT_EQ(key(unnamed), "{Customer-Account}");
  EXPECT_TRUE(Messages().empty());
}

// One endpoint object is pointed at three roles in turn, to show that each assignment replaces
// everything it reported before. Role A ends at a use case and role B at a class, so both ways of
// resolving an end are covered.
TEST_F(SymbolKeysTest, RoleEndpointFindsClassElseUseCase) {
  Fixture f;
  auto actor = f.logicalView().useCase("Pay");
  auto account = f.logicalView().cls("Account").stereotype("entity");
  auto association = f.associate(actor, account);
  auto roleA = com::Get(Disp(association), 413).AsObject();
  auto roleB = com::Get(Disp(association), 414).AsObject();
  auto endpoint = dovrett::EndpointOf(roleB.Get());
  EXPECT_FALSE(dovrett::EndpointIsNull(endpoint.Get()));
  EXPECT_EQ(Utf8(com::Get(endpoint.Get(), dovrett::kQualifiedName).AsText()), "Logical View::Account");
  EXPECT_EQ(Utf8(com::Get(endpoint.Get(), dovrett::kTheType).AsText()), "Class");
  EXPECT_EQ(Utf8(com::Get(endpoint.Get(), dovrett::kStereotype).AsText()), "entity");
  // Setting the role resolves the end again at once: the name and the type both change from the
  // class to the use case.
  com::Put(endpoint.Get(), dovrett::kRole, com::Variant(roleA.Get()));
  EXPECT_EQ(Utf8(dovrett::EndpointName(endpoint.Get())), "Pay");
  EXPECT_EQ(Utf8(com::Get(endpoint.Get(), dovrett::kTheType).AsText()), "UseCase");
  // A second Role that fails leaves no end item, not the first one.
  f.failOn(platform::rose::Kind::Role, 621, {}).failOn(platform::rose::Kind::Role, 627, {});
  // Role B resolved without trouble earlier in this test, so a null end here comes from the
  // injected failures and not from the model.
  endpoint->put_Role(roleB.Get());
  EXPECT_TRUE(dovrett::EndpointIsNull(endpoint.Get()));
  // Properties of a null endpoint can still be read; the name is simply empty.
  EXPECT_EQ(Utf8(com::Get(endpoint.Get(), dovrett::kName).AsText()), "");
  EXPECT_TRUE(com::Get(endpoint.Get(), dovrett::kIsNull).AsBool());
  // A null role still yields an endpoint object, one that reports itself as null, so callers can
  // query it without a separate check.
  EXPECT_TRUE(dovrett::EndpointIsNull(dovrett::EndpointOf(nullptr).Get()));
}

TEST_F(SymbolKeysTest, RoleEndpointIsCreatedByProgId) {
  com::ComPtr<dovrett::IRoleEndpoint> endpoint;
  // An assertion that stops the test, because the next line uses the pointer this call fills. An
  // endpoint created by name has been given no role yet and so must start out null.
  ASSERT_EQ(com::CreateByProgId(u"Ambrel.RoleEndpoint", endpoint), com::S_OK);
  EXPECT_TRUE(dovrett::EndpointIsNull(endpoint.Get()));
}

}  // namespace
