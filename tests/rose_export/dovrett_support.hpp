// Shared helpers of the add-in's tests: a clean module state per test and the texts of the
// message boxes shown meanwhile.
#pragma once

#include "rose_export/support/module_data.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/rose/fixture.hpp>
#include <platform/win/message_box.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dovrett_test {

// A file of data/ beside the tests' sources: the environment of tests that need the COM servers
// does not carry the data folder.
inline std::string ReadData(const std::string& name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "data" / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Utf8(std::u16string_view text) { return platform::com::ToUtf8(text); }

inline std::vector<std::string> Utf8(const std::vector<std::u16string>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(Utf8(line));
  return result;
}

// The messages of the boxes shown, without the question the handler appends.
inline std::vector<std::string> Messages() {
  std::vector<std::string> messages;
  for (const auto& event : platform::win::ui::Recorder::Events()) {
    if (event.kind != platform::win::ui::EventKind::Box) continue;
    const std::string text = Utf8(event.text);
    messages.push_back(text.substr(0, text.find("\r\n\r\n")));
  }
  return messages;
}

// The IUnknown and IDispatch members of a test object standing in for an automation object: a
// reference count, the interfaces it answers besides IUnknown and IDispatch, no type information
// and no members by dispatch unless the object overrides Invoke.
template <class I>
class TestObject : public I {
 public:
  explicit TestObject(std::vector<const platform::com::IID*> iids) : iids_(std::move(iids)) {}

  platform::com::HRESULT QueryInterface(const platform::com::IID& iid, void** object) override {
    bool known = iid == platform::com::IID_IUnknown || iid == platform::com::IID_IDispatch;
    for (const platform::com::IID* own : iids_) known = known || *own == iid;
    *object = known ? this : nullptr;
    if (!known) return platform::com::E_NOINTERFACE;
    this->AddRef();
    return platform::com::S_OK;
  }
  platform::com::ULONG AddRef() override { return ++count_; }
  platform::com::ULONG Release() override {
    const platform::com::ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }
  platform::com::HRESULT GetTypeInfoCount(platform::com::UINT* count) override {
    *count = 0;
    return platform::com::S_OK;
  }
  platform::com::HRESULT GetTypeInfo(platform::com::UINT, platform::com::LCID, platform::com::ITypeInfo**) override {
    return platform::com::E_NOTIMPL;
  }
  platform::com::HRESULT GetIDsOfNames(platform::com::REFIID, platform::com::LPOLESTR*, platform::com::UINT,
                                       platform::com::LCID, platform::com::DISPID*) override {
    return platform::com::DISP_E_UNKNOWNNAME;
  }
  platform::com::HRESULT Invoke(platform::com::DISPID, platform::com::REFIID, platform::com::LCID,
                                platform::com::WORD, platform::com::DISPPARAMS*, platform::com::VARIANT*,
                                platform::com::EXCEPINFO*, platform::com::UINT*) override {
    return platform::com::DISP_E_MEMBERNOTFOUND;
  }

 protected:
  virtual ~TestObject() = default;

 private:
  std::vector<const platform::com::IID*> iids_;
  platform::com::ULONG count_ = 0;
};

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dovrett::ResetModuleData();
    dovrett::RecordTrace();
    platform::win::ui::Recorder::Clear();
  }
  void TearDown() override { dovrett::ResetModuleData(); }

  dovrett::SymbolTables& tables() { return dovrett::Data().symbols; }
  // The fixture's current model as the model being exported.
  static void AttachRose(const platform::rose::Fixture& f, std::int16_t version, std::u16string_view fileName) {
    auto& data = dovrett::Data();
    data.roseModel = platform::com::Get(f.app(), 211).AsObject();
    data.roseVersion = version;
    data.modelFileName = fileName;
  }
  std::vector<std::string> trace() { return Utf8(dovrett::TakeTrace()); }
};

}  // namespace dovrett_test
