// CreateObject and GetObject, and the status window they find once it is registered.
#include "platform/win/message_box.hpp"
#include "platform/win/objects.hpp"
#include "platform/win/status_window.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/errors.hpp>
#include <platform/com/registry.hpp>

#include <gtest/gtest.h>

#include <string>

namespace win = platform::win;
namespace com = platform::com;
namespace ui = platform::win::ui;

namespace {

// Makes the call chosen by the flag and returns the error's description, or an empty string when
// nothing was raised, so callers can test for failure with empty(). An exception of another type
// is not caught and fails the test.
std::u16string FailureOf(std::u16string_view progId, bool running) {
  try {
    running ? win::GetObject(progId) : win::CreateObject(progId);
  } catch (const com::RuntimeError& error) {
    EXPECT_EQ(error.number(), 429);
    return error.description();
  }
  return u"";
}

TEST(Objects, FailuresRaise429NamingTheProgId) {
  com::registry::ScopedRegistry registry;
  for (const bool running : {false, true}) {
    // The second ProgID is a real one, but nothing has registered it in this scoped registry, so
    // it must fail like the unknown one.
    for (const char16_t* progId : {u"No.Such", u"Status.clsStatus"}) {
      const std::u16string description = FailureOf(progId, running);
      EXPECT_NE(description.find(progId), std::u16string::npos) << com::ToUtf8(description);
      EXPECT_NE(description.find(u"("), std::u16string::npos) << com::ToUtf8(description);
    }
  }
}

TEST(Objects, StatusWindowExistsOnlyWhileRegistered) {
  com::registry::ScopedRegistry registry;
  ui::Recorder::Clear();
  win::RegisterStatusWindow();
  auto status = win::CreateObject(u"Status.clsStatus");
  ASSERT_TRUE(status);
  // Member names are matched without regard to case: the same property is read below in two
  // spellings, and the method is called as "hide".
  EXPECT_TRUE(com::GetByName(status.Get(), u"statusShowing").AsBool());
  com::CallByName(status.Get(), u"hide");
  EXPECT_FALSE(com::GetByName(status.Get(), u"StatusShowing").AsBool());
  com::CallByName(status.Get(), u"Show");
  EXPECT_TRUE(com::GetByName(status.Get(), u"statusShowing").AsBool());
  EXPECT_THROW(com::CallByName(status.Get(), u"Display"), com::AutomationError);
  std::vector<ui::EventKind> kinds;
  for (const auto& event : ui::Recorder::Events()) kinds.push_back(event.kind);
  // Reading the property is itself recorded, which gives three StatusShowing entries around the
  // hide and the show. The unknown member "Display" leaves no entry.
  EXPECT_EQ(kinds, (std::vector<ui::EventKind>{ui::EventKind::StatusShowing, ui::EventKind::StatusHide,
                                              ui::EventKind::StatusShowing, ui::EventKind::StatusShow,
                                              ui::EventKind::StatusShowing}));

  // The setting decides what a newly created object reports, here that it is not showing.
  com::registry::SetValue(com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\Platform", u"StatusShowing", u"0");
  EXPECT_FALSE(com::GetByName(win::CreateObject(u"Status.clsStatus").Get(), u"statusShowing").AsBool());
  // The running object is found by its ProgID.
  com::DWORD token = 0;
  // GetObject must hand back this same object, not a new one. Once the token is revoked it fails,
  // although the object is still held here and its class is still registered.
  ASSERT_EQ(com::RegisterActiveObject(status.Get(), com::CLSID_clsStatus, com::ACTIVEOBJECT_STRONG, &token), com::S_OK);
  EXPECT_EQ(win::GetObject(u"Status.clsStatus"), status);
  com::RevokeActiveObject(token, nullptr);
  EXPECT_FALSE(FailureOf(u"Status.clsStatus", true).empty());

  // Revoking the class stops creation as well.
  win::RevokeStatusWindow();
  EXPECT_FALSE(FailureOf(u"Status.clsStatus", false).empty());

  // A shutdown of the run time revokes the window; registering brings it back.
  win::RegisterStatusWindow();
  com::Shutdown();
  EXPECT_FALSE(FailureOf(u"Status.clsStatus", false).empty());
  // Registering twice counts once: the single revoke below is enough to make creation fail again.
  win::RegisterStatusWindow();
  win::RegisterStatusWindow();
  EXPECT_TRUE(win::CreateObject(u"Status.clsStatus"));
  win::RevokeStatusWindow();
  EXPECT_FALSE(FailureOf(u"Status.clsStatus", false).empty());
}

}  // namespace
