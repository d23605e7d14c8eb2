// After regsvr registered the built servers, every Lissow class is created by its class
// identifier and by both ProgIDs through the COM run time (registry, then dlopen).
#include <lissow/positions.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::com::ComPtr;
using platform::com::S_OK;

TEST(Registered, EveryClassByClassIdAndBothProgIds) {
  int classes = 0;
  std::string last;
  for (const auto& row : lissow::positions::kPositions) {
    if (row.class_name == last) continue;
    last = row.class_name;
    ++classes;
    SCOPED_TRACE(last);
    ComPtr<platform::com::IUnknown> object;
    EXPECT_EQ(platform::com::CoCreateInstance(*row.clsid, nullptr, platform::com::CLSCTX_INPROC_SERVER,
                                              *row.iid, object.OutVoid()),
              S_OK);
    for (const std::string& progId : {"Lissow." + last + ".1", "Lissow." + last}) {
      ComPtr<platform::com::IUnknown> byName;
      EXPECT_EQ(platform::com::CreateByProgId(platform::com::ToUtf16(progId), byName), S_OK);
      EXPECT_TRUE(byName);
    }
  }
  EXPECT_EQ(classes, 100);
  platform::com::Shutdown();
}

}  // namespace
