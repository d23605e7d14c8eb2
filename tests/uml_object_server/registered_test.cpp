// After regsvr registered the built servers, every Lissow class is created by its class
// identifier and by both ProgIDs through the COM run time (registry, then dlopen), and the
// server unloads once nothing of it is alive.
#include <lissow/positions.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>

#include <gtest/gtest.h>

#include <dlfcn.h>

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

// The server's answer to DllCanUnloadNow while it is loaded; false when it is not loaded.
bool Loaded(platform::com::HRESULT* canUnload) {
  void* library = dlopen(LISSOW_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  auto entry = reinterpret_cast<platform::com::HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  *canUnload = entry();
  dlclose(library);
  return true;
}

TEST(Registered, TheServerUnloadsWhenNothingIsAlive) {
  platform::com::HRESULT canUnload = S_OK;
  {
    ComPtr<lissow::IUMLModel> model;
    ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLModel", model), S_OK);
    ComPtr<lissow::IUMLModelElement> cls;
    ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLClass", cls), S_OK);
    ASSERT_EQ(cls->put_xid(platform::com::Bstr(u"unload.1").Get()), S_OK);
    ComPtr<lissow::IUMLObjectCollection> owned;
    ASSERT_EQ(model->get_ownedElements(owned.Out()), S_OK);
    ASSERT_EQ(owned->Add(cls.Get()), S_OK);
    cls.Reset();
    owned.Reset();
    ASSERT_TRUE(Loaded(&canUnload));
    EXPECT_EQ(canUnload, platform::com::S_FALSE);  // the model and the registered class live
  }
  ASSERT_TRUE(Loaded(&canUnload));
  EXPECT_EQ(canUnload, S_OK);  // the model's collection took its member out of the registry
  platform::com::Shutdown();
  EXPECT_FALSE(Loaded(&canUnload));
}

}  // namespace
