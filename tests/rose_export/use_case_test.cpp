// Use cases and use-case generalizations through the model builder: a golden use-case model,
// no state machines before 6.1, and a parent without a symbol.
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
using platform::rose::Access;
using platform::rose::Fixture;

// Use cases in the use-case view and in a logical package, their generalizations (unnamed,
// "uses", stereotyped, private), an association to a class and a state machine.
Fixture UseCaseFixture() {
  Fixture f("t/Shop.mdl");
  auto sales = f.useCaseView().category("Sales").uid("c1");
  auto buy = sales.useCase("Buy").uid("u1").doc("buying");
  auto pay = sales.useCase("Pay").uid("u2");
  auto refund = f.useCaseView().useCase("Refund").uid("u3");
  pay.inherits(buy).uid("g1");
  refund.inherits(pay).name("uses").uid("g2");
  refund.inherits(buy).name("Uses").uid("g3").access(Access::Private);
  auto clerk = sales.cls("Clerk").stereotype("actor").uid("k1");
  f.associate(buy, clerk).uid("s1");
  auto flow = buy.stateMachine("Steps").uid("m1");
  flow.state("Pick").uid("v1");
  auto shop = f.logicalView().category("Shop").uid("c2");
  auto browse = shop.useCase("Browse").uid("u4");
  browse.inherits(buy).uid("g4").stereotype("extends");
  return f;
}

class UseCaseTest : public ModuleTest {
 protected:
  std::string Run(Fixture& f, std::int16_t version) {
    AttachRose(f, version, u"Shop");
    dovrett::BuildSymbolTable(dovrett::Data());
    trace();
    platform::win::ui::Recorder::Clear();
    dovrett::CreateModel(dovrett::Data());
    std::string text = dovrett_test::DumpGraph(dovrett::Data().umlModel.Get());
    for (const auto& line : trace())
      if (line.starts_with("Create Use Case") || line.starts_with("UseCase Generalization")) text += "trace " + line + "\n";
    for (const auto& message : Messages()) text += "message " + message + "\n";
    if (std::getenv("XMI_PRINT_GOLDEN")) std::fputs(text.c_str(), stdout);
    return text;
  }
};

TEST_F(UseCaseTest, UseCaseModelGolden) {
  Fixture f = UseCaseFixture();
  EXPECT_EQ(Run(f, 70), ReadData("use_cases.golden"));
}

TEST_F(UseCaseTest, NoStateMachinesBefore61) {
  Fixture f = UseCaseFixture();
  const std::string text = Run(f, 60);
  EXPECT_EQ(text.find("UMLStateMachine"), std::string::npos);
  EXPECT_NE(text.find("UMLUseCase"), std::string::npos);
}

// A use case the symbol pass could not enter: its generalizations are reported and still built.
TEST_F(UseCaseTest, UseCaseWithoutSymbolIsReported) {
  Fixture f = UseCaseFixture();
  f.failOn(*f.find("Use Case View::Sales::Pay"), 12555, {.times = 2});
  const std::string text = Run(f, 70);
  EXPECT_NE(text.find("message Error in Generate (CreateAUseCaseGeneralization): "), std::string::npos) << text;
  EXPECT_NE(text.find("UMLGeneralization G.16 name='{Use Case View::Sales::Pay=Gen=Buy}{g1}'"), std::string::npos)
      << text;
}

}  // namespace
