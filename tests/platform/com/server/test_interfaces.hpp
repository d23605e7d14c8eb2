// The interfaces of the test server: a dual class and an aggregatable one.
#pragma once

#include <platform/com/ole.h>

namespace xmi_test {

using namespace platform::com;

// Dispatch ids of ITestDual.
enum TestDualId : DISPID {
  kName = 1,
  kAdd = 2,
  kIncrement = 3,
  kGreet = 4,
  kReady = 5,
  kFail = 6,
  kRaise = 7,
  kExhaust = 8,
  kBreak = 9,
};

class ITestDual : public IDispatch {
 public:
  static constexpr const IID& iid = IID_ITestDual;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  // Adds one to a number passed by reference.
  virtual HRESULT Increment(VARIANT* value) = 0;
  // "Hello, <name><suffix>"; the suffix is optional and defaults to "!".
  virtual HRESULT Greet(BSTR name, VARIANT suffix, BSTR* text) = 0;
  virtual HRESULT get_Ready(VARIANT_BOOL* ready) = 0;
  // Fails with the given code.
  virtual HRESULT Fail(LONG code) = 0;

 protected:
  ~ITestDual() = default;
};

class ITestInner : public IUnknown {
 public:
  static constexpr const IID& iid = IID_ITestInner;
  virtual HRESULT get_Value(LONG* value) = 0;
  virtual HRESULT put_Value(LONG value) = 0;
  virtual HRESULT get_Label(BSTR* label) = 0;

 protected:
  ~ITestInner() = default;
};

}  // namespace xmi_test
