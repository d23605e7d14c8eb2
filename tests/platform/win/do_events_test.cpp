// DoEvents: counted, and the test hook runs inside it (how re-entrancy tests get control).
#include "platform/win/do_events.hpp"

#include <gtest/gtest.h>

namespace win = platform::win;

namespace {

TEST(DoEvents, CountsAndRunsTheHook) {
  const auto before = win::testing::DoEventsCount();
  int hooked = 0;
  win::testing::SetDoEventsHook([&] { ++hooked; });
  EXPECT_EQ(win::DoEvents(), 0);
  EXPECT_EQ(win::DoEvents(), 0);
  win::testing::SetDoEventsHook({});
  EXPECT_EQ(win::DoEvents(), 0);
  EXPECT_EQ(hooked, 2);
  EXPECT_EQ(win::testing::DoEventsCount(), before + 3);
}

}  // namespace
