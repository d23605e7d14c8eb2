// The call layer reads a model the way the symbol pass does, narrows its results, and turns
// injected failures into automation errors with the injected text.
#include "rose_common/rose_automation/rose_automation.hpp"

#include "rose_common/rose_automation/members.hpp"

#include <platform/rose/automation.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

namespace {

namespace ra = rose_common::rose_automation;
namespace com = platform::com;
using namespace ra::dispid;
// A dispatch id no Rose object answers.
constexpr com::DISPID kNoSuchMember = 9999;
using platform::rose::Fixture;
using platform::rose::Node;

std::string Utf8(const std::u16string& text) { return com::ToUtf8(text); }

TEST(RoseAutomationTest, ReadsTheModelAndNarrowsItsObjects) {
  Fixture f = rose_test::BuildSample();
  auto model = ra::Object(f.app(), Application::CurrentModel, com::IID_Model);
  auto logical = ra::Object(model.Get(), Model::LogicalView, com::IID_Category);
  EXPECT_EQ(Utf8(ra::Text(logical.Get(), Item::Name)), "Logical View");
  EXPECT_TRUE(ra::Bool(logical.Get(), Category::TopLevel));
  // The logical view is the topmost category, so reading its parent gives an empty pointer and no
  // error.
  EXPECT_EQ(ra::Object(logical.Get(), Category::ParentCategory, com::IID_Category).Get(), nullptr);
  auto categories = ra::Object(logical.Get(), Category::Categories, com::IID_Collection);
  EXPECT_EQ(ra::Count(categories.Get()), 2);
  std::vector<std::string> names;
  // The names are gathered in the order of the calls, so the comparison below also fixes that
  // order: Banking before Core.
  ra::ForEach(categories.Get(), com::IID_Category, [&](com::IDispatch* category) {
    names.push_back(Utf8(ra::Text(category, Item::QualifiedName)));
    // Two interface pointers to one COM object need not be equal, so identity is asked through
    // Same and not by comparing addresses.
    EXPECT_TRUE(ra::Same(ra::Object(category, Category::ParentCategory, com::IID_Category).Get(), logical.Get()));
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Logical View::Banking", "Logical View::Core"}));
  // Items count from 1: the first category is Banking, and its first class is Account.
  auto banking = ra::Item(categories.Get(), 1, com::IID_Category);
  auto account = ra::Item(ra::Object(banking.Get(), Category::Classes, com::IID_Collection).Get(), 1, com::IID_Class);
  EXPECT_EQ(Utf8(ra::Text(account.Get(), Item::KindText)), "Class");
  EXPECT_EQ(Utf8(ra::Text(account.Get(), Item::Stereotype)), "");
  EXPECT_EQ(ra::Count(ra::Object(account.Get(), Class::Attributes, com::IID_Collection).Get()), 1);
  // The access is an object of its own, so reading it takes two steps: fetch the named value, then
  // its text.
  EXPECT_EQ(Utf8(ra::Text(ra::Object(account.Get(), Class::Access, com::IID_NamedValue).Get(), NamedValue::Value)),
            "PublicAccess");
  EXPECT_EQ(ra::I2(ra::Object(account.Get(), Class::Operations, com::IID_Collection).Get(), Collection::Count), 1);
  // The same object reached twice is the same; two different ones are not.
  auto again = ra::Item(ra::Object(banking.Get(), Category::Classes, com::IID_Collection).Get(), 1, com::IID_Class);
  EXPECT_TRUE(ra::Same(account.Get(), again.Get()));
  EXPECT_FALSE(ra::Same(account.Get(), banking.Get()));
  EXPECT_TRUE(ra::Same(nullptr, nullptr));
  // Relations, state machines and vertices as the symbol pass reads them.
  auto realize = ra::Item(ra::Object(account.Get(), Class::RealizeRelations, com::IID_Collection).Get(), 1,
                          com::IID_RealizeRelation);
  // Closes the circle: the client of a relation taken from Account must be Account again, though
  // it is asked for here as a plain item and not as a class.
  EXPECT_TRUE(ra::Same(ra::Object(realize.Get(), Relation::Client, com::IID_IRoseItem).Get(), account.Get()));
  EXPECT_EQ(Utf8(ra::Text(ra::Object(realize.Get(), Relation::Supplier, com::IID_Class).Get(), Item::Name)), "IAudit");
  // State machines hang from an owner object and not from the class, so the path has one more
  // step: class, owner, collection, machine.
  auto owner = ra::Object(account.Get(), Item::StateMachineOwner, com::IID_StateMachineOwner);
  auto machine = ra::Item(ra::Object(owner.Get(), StateMachineOwner::StateMachines, com::IID_Collection).Get(), 1,
                          com::IID_StateMachine);
  EXPECT_EQ(ra::Count(ra::Object(machine.Get(), StateMachine::AllStates, com::IID_Collection).Get()), 6);
  // Puts and calls.
  ra::PutByName(account.Get(), u"Documentation", com::Variant(u"text"));
  // The put went by name and this read goes by dispatch id; both must reach the same property.
  EXPECT_EQ(Utf8(ra::Text(account.Get(), Item::Documentation)), "text");
  ra::Put(account.Get(), Class::Abstract, com::Variant(std::int32_t{0}));
  EXPECT_FALSE(ra::Bool(account.Get(), Class::Abstract));
  auto added = ra::Call(banking.Get(), Category::AddClass, com::Variant(u"Added"));
  EXPECT_EQ(Utf8(ra::Text(added.AsObject().Get(), Item::Name)), "Added");
}

// Each block provokes one way a read can fail, and each must end in an exception: an
// AutomationError where the object answers badly, a RuntimeError where there is no object to ask.
TEST(RoseAutomationTest, FailuresBecomeAutomationErrors) {
  Fixture f = rose_test::BuildSample();
  Node& account = *f.find("Logical View::Banking::Account");
  // The node is itself the dispatch object, so the calls below reach the very object the failure
  // is set on.
  auto* cls = static_cast<com::IDispatch*>(&account);
  f.failOn(account, Item::Name, {.description = "Rose is busy"});
  try {
    ra::Text(cls, Item::Name);
    ADD_FAILURE();
  } catch (const com::AutomationError& error) {
    EXPECT_EQ(error.hresult(), com::E_FAIL);  // the injected scode
    EXPECT_EQ(Utf8(error.description()), "Rose is busy");
  }
  // The wrong kind, or a refused one, fails the statement.
  EXPECT_THROW(ra::Object(cls, Class::ParentCategory, com::IID_Class), com::AutomationError);
  // The read above asked a willing object for the wrong interface; from here on the interface is
  // right and the object refuses it.
  platform::rose::RefuseInterface(*f.find("Logical View::Banking"), com::IID_Category);
  EXPECT_THROW(ra::Object(cls, Class::ParentCategory, com::IID_Category), com::AutomationError);
  // No object: run-time error 91.
  try {
    ra::Text(nullptr, Item::Name);
    ADD_FAILURE();
  } catch (const com::RuntimeError& error) {
    EXPECT_EQ(error.number(), com::kObjectNotSet);
  }
  auto list = ra::Object(cls, Class::Attributes, com::IID_Collection);
  // The collection is there but holds a single attribute, so index 5 lies past its end.
  EXPECT_THROW(ra::Item(list.Get(), 5, com::IID_Attribute), com::AutomationError);
  EXPECT_THROW(ra::I2(cls, kNoSuchMember), com::AutomationError);
}

}  // namespace
