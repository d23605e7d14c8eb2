// Deployment nodes through the model builder: devices and processors with their connection
// comments and processes, and two nodes whose keys coincide.
#include "dovrett_support.hpp"
#include "rose_export/controller/model_builder.hpp"
#include "rose_export/symbols/symbol_pass.hpp"
#include "uml_dump.hpp"

#include <platform/rose/fixture.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using dovrett_test::Messages;
using dovrett_test::ModuleTest;
using dovrett_test::ReadData;
using platform::rose::Fixture;

class DeploymentTest : public ModuleTest {
 protected:
  std::string Run(Fixture& f) {
    AttachRose(f, 70, u"Net");
    dovrett::BuildSymbolTable(dovrett::Data());
    trace();
    platform::win::ui::Recorder::Clear();
    dovrett::CreateModel(dovrett::Data());
    std::string text = dovrett_test::DumpGraph(dovrett::Data().umlModel.Get());
    for (const auto& message : Messages()) text += "message " + message + "\n";
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(text.c_str(), stdout);
    return text;
  }
};

// A processor with two processes; a device with and one without characteristics; "A" with id
// "1B" and "A1" with id "B" have one key, so the second reuses the first's node (message 93).
TEST_F(DeploymentTest, NodesGolden) {
  Fixture f("t/Net.mdl");
  auto view = f.deployment();
  auto printer = view.device("Printer").uid("d1").characteristics("laser").doc("office");
  auto scanner = view.device("Scanner").uid("d2");
  auto server = view.processor("Server").uid("p1").characteristics("8 cores");
  auto first = view.device("A").uid("1B");
  auto second = view.device("A1").uid("B");
  printer.connect(server).connect(scanner);
  second.connect(server);
  server.process("web");
  server.process("db");
  view.device("Hidden", false).uid("d9");
  (void)first;
  EXPECT_EQ(Run(f), ReadData("deployment.golden"));
}

TEST_F(DeploymentTest, EmptyDeploymentViewAddsNothing) {
  Fixture f("t/Net.mdl");
  const std::string text = Run(f);
  EXPECT_EQ(text.find("UMLNode"), std::string::npos) << text;
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
