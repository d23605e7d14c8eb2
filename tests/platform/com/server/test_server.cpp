// The COM run time's test server ("XmiTest"): TestDual, a dual class, and TestInner, which can
// be aggregated. Its release hook appends a line to the file XMI_TEST_HOOK_LOG names.
#include "test_interfaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch.hpp>
#include <platform/com/object.hpp>
#include <platform/com/server.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

namespace xmi_test {
namespace {

// Serves two COM classes from one module. Callers reach TestDual through its interface or through
// the dispatch table that names its members, and TestInner through its interface, alone or inside
// an outer object. Both classes take the module as a template argument, so it is defined before
// them. The module also gets the release hook during static initialisation, and the entry-point
// macro at the end joins it to the class table. Interface methods report failure as an HRESULT,
// while the custom dispatch members throw.
Module module;

// The caller owns the new string and frees it. On a failed allocation the out parameter is null.
HRESULT Copy(const Bstr& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.View().data(), text.Length());
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

class TestDual final : public Object<TestDual, module, ITestDual> {
 public:
  HRESULT FinalConstruct() {
    name_ = Bstr(u"initial");
    // A failed allocation shows as a false Bstr. It is reported here because a constructor has no
    // HRESULT to return.
    return name_ ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT get_Name(BSTR* name) override { return Copy(name_, name); }
  HRESULT put_Name(BSTR name) override {
    // The copy is made and checked before name_ changes, so running out of memory keeps the old
    // name.
    Bstr copy(View(name));
    if (!copy) return E_OUTOFMEMORY;
    name_ = std::move(copy);
    return S_OK;
  }
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (sum == nullptr) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }
  HRESULT Increment(VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    // Takes off one level of indirection. The target is then a number held in place or a reference
    // to one: a reference to a variant holding VT_I4 5 leaves 6 in that inner variant.
    VARIANT& target = value->vt == (VT_BYREF | VT_VARIANT) ? *value->pvarVal : *value;
    if (target.vt == (VT_BYREF | VT_I4)) return ++*target.plVal, S_OK;
    if (target.vt == (VT_BYREF | VT_I2)) return ++*target.piVal, S_OK;
    if (target.vt == VT_I4) return ++target.lVal, S_OK;
    if (target.vt == VT_I2) return ++target.iVal, S_OK;
    return DISP_E_TYPEMISMATCH;
  }
  HRESULT Greet(BSTR name, VARIANT suffix, BSTR* text) override {
    if (text == nullptr) return E_POINTER;
    std::u16string greeting = u"Hello, " + std::u16string(View(name));
    // VT_ERROR with this code is automation's mark for an omitted argument. For "Ann" the mark
    // gives "Hello, Ann!" and the text "?" gives "Hello, Ann?". Other types are refused before the
    // out parameter is written.
    if (suffix.vt == VT_ERROR && suffix.scode == DISP_E_PARAMNOTFOUND) greeting += u"!";
    else if (suffix.vt == VT_BSTR) greeting += View(suffix.bstrVal);
    else return DISP_E_TYPEMISMATCH;
    *text = SysAllocStringLen(greeting.data(), static_cast<UINT>(greeting.size()));
    return *text == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  HRESULT get_Ready(VARIANT_BOOL* ready) override {
    if (ready == nullptr) return E_POINTER;
    *ready = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT Fail(LONG code) override { return code; }

  static HRESULT Raise(TestDual&, DispatchCall& call) {
    // An argument "x" gives the description "raised: x".
    throw AutomationError(E_FAIL, u"raised: " + call.Text(0));
  }
  static HRESULT Exhaust(TestDual&, DispatchCall&) { throw std::bad_alloc(); }
  static HRESULT Break(TestDual&, DispatchCall&) { throw std::runtime_error("broken"); }

  static const DispatchTable& Dispatch() {
    using D = DispatchMembers<TestDual>;
    // Built on the first call and then shared by every TestDual. A local static is initialised
    // once even when threads race.
    static const DispatchTable table{
        D::Get<&TestDual::get_Name>(kName, u"Name"),
        D::Put<&TestDual::put_Name>(kName, u"Name"),
        D::MethodResult<&TestDual::Add>(kAdd, u"Add"),
        D::Method<&TestDual::Increment>(kIncrement, u"Increment"),
        D::MethodResult<&TestDual::Greet>(kGreet, u"Greet", 1),
        D::Get<&TestDual::get_Ready, VT_BOOL>(kReady, u"Ready"),
        D::Method<&TestDual::Fail>(kFail, u"Fail"),
        D::Custom<&TestDual::Raise>(kRaise, u"Raise", DispatchKind::Get, 1, 1),
        D::Custom<&TestDual::Exhaust>(kExhaust, u"Exhaust", DispatchKind::Get, 0, 0),
        D::Custom<&TestDual::Break>(kBreak, u"Break", DispatchKind::Get, 0, 0)};
    return table;
  }

 private:
  Bstr name_;
};

class TestInner final : public Aggregatable<TestInner, module, ITestInner> {
 public:
  HRESULT FinalConstruct() {
    label_ = Bstr(u"inner");
    return label_ ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT get_Value(LONG* value) override {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
  }
  HRESULT put_Value(LONG value) override {
    value_ = value;
    return S_OK;
  }
  HRESULT get_Label(BSTR* label) override { return Copy(label_, label); }

 private:
  LONG value_ = 0;
  Bstr label_;
};

void AppendToHookLog() {
  const char* log = std::getenv("XMI_TEST_HOOK_LOG");
  // Without the variable the hook does nothing. Append mode keeps earlier lines, so each call adds
  // one.
  if (log == nullptr) return;
  if (std::FILE* file = std::fopen(log, "a")) {
    std::fputs("release\n", file);
    std::fclose(file);
  }
}

// The comma expression runs the setter while the library's globals are initialised. The module
// stands earlier in the same source, so it is already constructed by then.
const bool hookSet = (module.SetReleaseHook(&AppendToHookLog), true);

constexpr ServerClass kClasses[] = {
    ServerClassOf<TestDual>(CLSID_TestDual, u"XmiTest", u"TestDual"),
    ServerClassOf<TestInner>(CLSID_TestInner, u"XmiTest", u"TestInner", kProgrammable | kRewriteClassKey),
};
constexpr ServerTable kServer{kClasses, {&LIBID_XmiTestLib, u"XmiTestLib"}};

}  // namespace
}  // namespace xmi_test

COM_SERVER_ENTRY_POINTS(xmi_test::kServer, xmi_test::module)
