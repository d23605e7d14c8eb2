// Refusals met by the model builder: a Rose item that refuses the interface its collection
// promises is reported by the procedure that fetched it, and the rest is built.
#include "dovrett_support.hpp"
#include "rose_export/controller/model_builder.hpp"
#include "rose_export/symbols/symbol_pass.hpp"
#include "uml_dump.hpp"

#include <platform/com/dispatch_client.h>
#include <platform/rose/automation.hpp>
#include <platform/rose/fixture.hpp>

#include <algorithm>

namespace {

namespace com = platform::com;
using dovrett_test::Messages;
using dovrett_test::ModuleTest;
using platform::rose::Fixture;

class RefusalTest : public ModuleTest {
 protected:
  // The symbol table comes first because the ids in the built graph come from it. The recorder is
  // cleared between the passes, so a later check sees messages of the build and none of the symbol
  // pass.
  std::string Build(Fixture& f) {
    auto& data = dovrett::Data();
    data.roseModel = com::Get(f.app(), 211).AsObject();
    data.roseVersion = 70;
    data.modelFileName = u"Refusals";
    dovrett::BuildSymbolTable(dovrett::Data());
    platform::win::ui::Recorder::Clear();
    dovrett::CreateModel(dovrett::Data());
    return dovrett_test::DumpGraph(data.umlModel.Get());
  }
  // Compares prefixes, since the text after the procedure's name comes from the refused query and
  // is not pinned here.
  static bool HasMessageStarting(const std::string& start) {
    const auto messages = Messages();
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.starts_with(start); });
  }
};

TEST_F(RefusalTest, RefusedClassIsReportedByItsPackageAndTheRestIsBuilt) {
  Fixture f;
  auto shop = f.logicalView().category("Shop").uid("c1");
  auto refused = shop.cls("Refused").uid("k1");
  auto kept = shop.cls("Kept").uid("k2");
  kept.attribute("n", "int").uid("a1");
  // The class stays in the package's collection and refuses its interface only when it is fetched
  // from there.
  platform::rose::RefuseInterface(refused.node(), com::IID_Class);
  const std::string graph = Build(f);
  EXPECT_TRUE(HasMessageStarting("Error in Generate (CreatePackage): ")) << graph;
  EXPECT_EQ(graph.find("name='Refused'"), std::string::npos);
  // Shop takes S.10001 and Kept S.10002, so the refused class used up no number.
  EXPECT_NE(graph.find("UMLClass S.10002 name='Kept'"), std::string::npos) << graph;
  EXPECT_NE(graph.find("name='n'"), std::string::npos);
}

TEST_F(RefusalTest, RefusedRoleIsReportedByTheAssociationAndNoEndIsBuilt) {
  Fixture f;
  auto a = f.logicalView().cls("A").uid("k1");
  auto b = f.logicalView().cls("B").uid("k2");
  auto link = f.associate(a, b).name("ab").uid("s1");
  // One refused role is enough: the association must vanish as a whole, not stay with a single
  // end.
  platform::rose::RefuseInterface(link.role(2).node(), com::IID_Role);
  const std::string graph = Build(f);
  EXPECT_TRUE(HasMessageStarting("Error in Generate (CreateAssociation): ")) << graph;
  EXPECT_EQ(graph.find("UMLAssociation "), std::string::npos) << graph;
  EXPECT_NE(graph.find("name='B'"), std::string::npos);
}

}  // namespace
