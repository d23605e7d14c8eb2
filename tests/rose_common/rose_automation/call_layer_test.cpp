// The call layer reads a model the way the symbol pass does, narrows its results, and turns
// injected failures into automation errors with the injected text.
#include "rose_common/rose_automation/rose_automation.hpp"

#include <platform/rose/automation.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

namespace {

namespace ra = rose_common::rose_automation;
namespace com = platform::com;
using platform::rose::Fixture;
using platform::rose::Node;

std::string Utf8(const std::u16string& text) { return com::ToUtf8(text); }

TEST(RoseAutomationTest, ReadsTheModelAndNarrowsItsObjects) {
  Fixture f = rose_test::BuildSample();
  auto model = ra::Object(f.app(), 211, com::IID_Model);
  auto logical = ra::Object(model.Get(), 417, com::IID_Category);
  EXPECT_EQ(Utf8(ra::Text(logical.Get(), 100)), "Logical View");
  EXPECT_TRUE(ra::Bool(logical.Get(), 437));
  EXPECT_EQ(ra::Object(logical.Get(), 415, com::IID_Category).Get(), nullptr);
  auto categories = ra::Object(logical.Get(), 414, com::IID_Collection);
  EXPECT_EQ(ra::Count(categories.Get()), 2);
  std::vector<std::string> names;
  ra::ForEach(categories.Get(), com::IID_Category, [&](com::IDispatch* category) {
    names.push_back(Utf8(ra::Text(category, 12555)));
    EXPECT_TRUE(ra::Same(ra::Object(category, 415, com::IID_Category).Get(), logical.Get()));
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Logical View::Banking", "Logical View::Core"}));
  auto banking = ra::Item(categories.Get(), 1, com::IID_Category);
  auto account = ra::Item(ra::Object(banking.Get(), 413, com::IID_Collection).Get(), 1, com::IID_Class);
  EXPECT_EQ(Utf8(ra::Text(account.Get(), 12668)), "Class");
  EXPECT_EQ(Utf8(ra::Text(account.Get(), 212)), "");
  EXPECT_EQ(ra::Count(ra::Object(account.Get(), 416, com::IID_Collection).Get()), 1);
  EXPECT_EQ(Utf8(ra::Text(ra::Object(account.Get(), 418, com::IID_NamedValue).Get(), 203)), "PublicAccess");
  EXPECT_EQ(ra::I2(ra::Object(account.Get(), 417, com::IID_Collection).Get(), 202), 1);
  // The same object reached twice is the same; two different ones are not.
  auto again = ra::Item(ra::Object(banking.Get(), 413, com::IID_Collection).Get(), 1, com::IID_Class);
  EXPECT_TRUE(ra::Same(account.Get(), again.Get()));
  EXPECT_FALSE(ra::Same(account.Get(), banking.Get()));
  EXPECT_TRUE(ra::Same(nullptr, nullptr));
  // Relations, state machines and vertices as the symbol pass reads them.
  auto realize = ra::Item(ra::Object(account.Get(), 12612, com::IID_Collection).Get(), 1, com::IID_RealizeRelation);
  EXPECT_TRUE(ra::Same(ra::Object(realize.Get(), 12608, com::IID_IRoseItem).Get(), account.Get()));
  EXPECT_EQ(Utf8(ra::Text(ra::Object(realize.Get(), 12609, com::IID_Class).Get(), 100)), "IAudit");
  auto owner = ra::Object(account.Get(), 12790, com::IID_StateMachineOwner);
  auto machine = ra::Item(ra::Object(owner.Get(), 12744, com::IID_Collection).Get(), 1, com::IID_StateMachine);
  EXPECT_EQ(ra::Count(ra::Object(machine.Get(), 220, com::IID_Collection).Get()), 6);
  // Puts and calls.
  ra::PutByName(account.Get(), u"Documentation", com::Variant(u"text"));
  EXPECT_EQ(Utf8(ra::Text(account.Get(), 203)), "text");
  ra::Put(account.Get(), 412, com::Variant(std::int32_t{0}));
  EXPECT_FALSE(ra::Bool(account.Get(), 412));
  auto added = ra::Call(banking.Get(), 421, com::Variant(u"Added"));
  EXPECT_EQ(Utf8(ra::Text(added.AsObject().Get(), 100)), "Added");
}

TEST(RoseAutomationTest, FailuresBecomeAutomationErrors) {
  Fixture f = rose_test::BuildSample();
  Node& account = *f.find("Logical View::Banking::Account");
  auto* cls = static_cast<com::IDispatch*>(&account);
  f.failOn(account, 100, {.description = "Rose is busy"});
  try {
    ra::Text(cls, 100);
    ADD_FAILURE();
  } catch (const com::AutomationError& error) {
    EXPECT_EQ(error.hresult(), com::E_FAIL);  // the injected scode
    EXPECT_EQ(Utf8(error.description()), "Rose is busy");
  }
  // The wrong kind, or a refused one, fails the statement.
  EXPECT_THROW(ra::Object(cls, 415, com::IID_Class), com::AutomationError);
  platform::rose::RefuseInterface(*f.find("Logical View::Banking"), com::IID_Category);
  EXPECT_THROW(ra::Object(cls, 415, com::IID_Category), com::AutomationError);
  // No object: run-time error 91.
  try {
    ra::Text(nullptr, 100);
    ADD_FAILURE();
  } catch (const com::RuntimeError& error) {
    EXPECT_EQ(error.number(), 91);
  }
  auto list = ra::Object(cls, 416, com::IID_Collection);
  EXPECT_THROW(ra::Item(list.Get(), 5, com::IID_Attribute), com::AutomationError);
  EXPECT_THROW(ra::I2(cls, 9999), com::AutomationError);
}

}  // namespace
