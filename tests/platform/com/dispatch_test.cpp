// IDispatch from a table: names, flags, argument counts and kinds, by-reference and optional
// arguments, errors at the boundary; and the client calls.
#include "support.hpp"
#include "test_interfaces.hpp"

#include <platform/com/dispatch.hpp>
#include <platform/com/dispatch_client.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace platform::com;
using namespace xmi_test;

namespace {

ComPtr<IDispatch> NewDual() {
  ComPtr<IDispatch> dual;
  // An ASSERT macro cannot be used in a function that returns a value, so a failure is only
  // recorded here and the callers check the pointer before they use it.
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IDispatch, dual.OutVoid()), S_OK);
  return dual;
}

// Invoke with the arguments in declaration order.
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Variant> arguments, Variant* result,
               std::vector<DISPID> named = {}, EXCEPINFO* exception = nullptr, UINT* argumentError = nullptr) {
  // DISPPARAMS lists arguments from last to first, so Add(1, 2) is passed as {2, 1}. The copies
  // are shallow: the strings still belong to the arguments parameter, which lives until the call
  // has returned.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), named.data(), static_cast<UINT>(reversed.size()),
                    static_cast<UINT>(named.size())};
  return object->Invoke(id, IID_NULL, 0, flags, &params, result, exception, argumentError);
}

TEST(Dispatch, NamesAreCaseInsensitiveAndNamedArgumentsUnknown) {
  const ComPtr<IDispatch> dual = NewDual();
  ASSERT_TRUE(dual);
  const struct {
    std::u16string name;
    HRESULT hr;
    DISPID id;
  } cases[] = {
      {u"Add", S_OK, kAdd}, {u"ADD", S_OK, kAdd}, {u"greet", S_OK, kGreet},
      {u"Missing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}, {u"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
  };
  for (const auto& c : cases) {
    // GetIDsOfNames takes pointers to writable text, so the constant name of the case is copied
    // first.
    std::u16string name = c.name;
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(dual->GetIDsOfNames(IID_NULL, names, 1, 0, &id), c.hr) << com_test::Utf8(c.name);
    // The id starts as 0, so an unknown name must actively set it to DISPID_UNKNOWN.
    EXPECT_EQ(id, c.id) << com_test::Utf8(c.name);
  }
  std::u16string method = u"Greet", argument = u"name";
  LPOLESTR names[] = {method.data(), argument.data()};
  DISPID ids[2] = {0, 0};
  // Names of parameters are not supported. The member's own id is still filled in, but the unknown
  // second name makes the whole call fail.
  EXPECT_EQ(dual->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kGreet);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST(Dispatch, FlagsCountsAndKinds) {
  const ComPtr<IDispatch> dual = NewDual();
  ASSERT_TRUE(dual);
  const WORD get = DISPATCH_PROPERTYGET, method = DISPATCH_METHOD, put = DISPATCH_PROPERTYPUT;
  const struct {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<Variant> arguments;
    // A property put must mark its new value with DISPID_PROPERTYPUT; without it the result is
    // DISP_E_PARAMNOTFOUND. On a method a named argument is refused with DISP_E_NONAMEDARGS.
    std::vector<DISPID> named;
    HRESULT hr;
    // The index counts in the reversed order of DISPPARAMS: of two arguments, the first one
    // declared is 1 and the second is 0. It is compared only for type mismatches.
    UINT argumentError;
  } cases[] = {
      {"method called as a get", kAdd, get, {Variant(1), Variant(2)}, {}, S_OK, 0},
      {"getter called as a method", kName, method, {}, {}, S_OK, 0},
      {"both flags", kAdd, get | method, {Variant(1), Variant(2)}, {}, S_OK, 0},
      {"put with its named argument", kName, put, {Variant(u"n")}, {DISPID_PROPERTYPUT}, S_OK, 0},
      {"put by reference flag", kName, DISPATCH_PROPERTYPUTREF, {Variant(u"n")}, {DISPID_PROPERTYPUT}, S_OK, 0},
      {"put without its named argument", kName, put, {Variant(u"n")}, {}, DISP_E_PARAMNOTFOUND, 0},
      {"put of a read-only member", kReady, put, {Variant(true)}, {DISPID_PROPERTYPUT}, DISP_E_MEMBERNOTFOUND, 0},
      {"named argument on a method", kAdd, method, {Variant(1), Variant(2)}, {0}, DISP_E_NONAMEDARGS, 0},
      {"too few", kAdd, method, {Variant(1)}, {}, DISP_E_BADPARAMCOUNT, 0},
      {"too many", kAdd, method, {Variant(1), Variant(2), Variant(3)}, {}, DISP_E_BADPARAMCOUNT, 0},
      {"unknown id", 99, method, {}, {}, DISP_E_MEMBERNOTFOUND, 0},
      {"no flags", kAdd, 0, {Variant(1), Variant(2)}, {}, E_INVALIDARG, 0},
      {"first argument refused", kAdd, method, {Variant(u"x"), Variant(2)}, {}, DISP_E_TYPEMISMATCH, 1},
      {"second argument refused", kAdd, method, {Variant(1), Variant(u"y")}, {}, DISP_E_TYPEMISMATCH, 0},
      {"argument coerced", kAdd, method, {Variant(u" 40 "), Variant(2.0)}, {}, S_OK, 0},
  };
  for (const auto& c : cases) {
    Variant result;
    // 77 is no index of these short lists, so a mismatch that fails to set the index is noticed.
    UINT argumentError = 77;
    EXPECT_EQ(Invoke(dual.Get(), c.id, c.flags, c.arguments, &result, c.named, nullptr, &argumentError), c.hr)
        << c.what;
    if (c.hr == DISP_E_TYPEMISMATCH) {
      EXPECT_EQ(argumentError, c.argumentError) << c.what;
    }
  }
  Variant sum;
  // The text " 40 " is read as 40 despite its spaces and the double 2.0 becomes 2. The sum comes
  // back as a 32-bit integer, the type of the member and not of the arguments.
  ASSERT_EQ(Invoke(dual.Get(), kAdd, method, {Variant(u" 40 "), Variant(2.0)}, &sum), S_OK);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 42);
  Variant ready;
  ASSERT_EQ(Invoke(dual.Get(), kReady, get, {}, &ready), S_OK);
  EXPECT_EQ(ready.vt, VT_BOOL);
  // VARIANT_TRUE is -1, so a result of 1 would be wrong here.
  EXPECT_EQ(ready.boolVal, VARIANT_TRUE);
}

TEST(Dispatch, NullParametersAndResults) {
  const ComPtr<IDispatch> dual = NewDual();
  ASSERT_TRUE(dual);
  Variant result;
  // Null parameters are refused for a member that needs arguments, but the next call shows that a
  // getter without arguments accepts them.
  EXPECT_EQ(dual->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(dual->Invoke(kName, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.AsText(), u"initial");
  // This claims two arguments with no array behind them, which must be refused before anything is
  // read.
  DISPPARAMS broken{nullptr, nullptr, 2, 0};
  EXPECT_EQ(dual->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &broken, &result, nullptr, nullptr), E_INVALIDARG);
  // No result wanted: the result is made and released.
  EXPECT_EQ(Invoke(dual.Get(), kName, DISPATCH_PROPERTYGET, {}, nullptr), S_OK);
}

TEST(Dispatch, ByReferenceAndOptionalArguments) {
  const ComPtr<IDispatch> dual = NewDual();
  ASSERT_TRUE(dual);
  LONG counter = 41;
  Variant reference;
  // The variant only points at the local counter, so the method's change appears there directly:
  // 41 becomes 42.
  reference.vt = VT_BYREF | VT_I4;
  reference.plVal = &counter;
  ASSERT_EQ(Invoke(dual.Get(), kIncrement, DISPATCH_METHOD, {reference}, nullptr), S_OK);
  EXPECT_EQ(counter, 42);
  // Resets the variant without touching the counter it pointed to.
  VariantInit(&reference);

  Variant value(std::int16_t{9});
  Call(dual.Get(), kIncrement, ByRef(value));
  // The new value is written back in the caller's own type: a 16-bit 9 becomes a 16-bit 10 and is
  // not widened.
  EXPECT_EQ(value.vt, VT_I2);
  EXPECT_EQ(value.iVal, 10);

  EXPECT_EQ(Call(dual.Get(), kGreet, u"Ann").AsText(), u"Hello, Ann!");
  // An argument passed as missing counts as left out, so the suffix falls back to the same "!" as
  // in the call before.
  EXPECT_EQ(Call(dual.Get(), kGreet, u"Ann", Variant::Missing()).AsText(), u"Hello, Ann!");
  EXPECT_EQ(Call(dual.Get(), kGreet, u"Ann", u"?").AsText(), u"Hello, Ann?");
  Variant suffix(u".");
  EXPECT_EQ(CallByName(dual.Get(), u"GREET", u"Bo", ByRef(suffix)).AsText(), u"Hello, Bo.");
}

TEST(Dispatch, ErrorsStopAtTheBoundary) {
  const ComPtr<IDispatch> dual = NewDual();
  ASSERT_TRUE(dual);
  const struct {
    const char* what;
    DISPID id;
    std::vector<Variant> arguments;
    HRESULT hr;
    // A member's failure code or automation error is reported as DISP_E_EXCEPTION, with the real
    // code in scode. Running out of memory and other exceptions are returned as plain codes and
    // leave the EXCEPINFO empty.
    HRESULT scode;
    std::u16string description;
  } cases[] = {
      {"failing member", kFail, {Variant(static_cast<std::int32_t>(E_FAIL))}, DISP_E_EXCEPTION, E_FAIL,
       Describe(E_FAIL)},
      {"automation error", kRaise, {Variant(u"why")}, DISP_E_EXCEPTION, E_FAIL, u"raised: why"},
      {"out of memory", kExhaust, {}, E_OUTOFMEMORY, 0, u""},
      {"other exception", kBreak, {}, E_UNEXPECTED, 0, u""},
  };
  for (const auto& c : cases) {
    Variant result;
    EXCEPINFO exception{};
    EXPECT_EQ(Invoke(dual.Get(), c.id, DISPATCH_METHOD, c.arguments, &result, {}, &exception), c.hr) << c.what;
    EXPECT_EQ(exception.scode, c.scode) << c.what;
    EXPECT_EQ(View(exception.bstrDescription), c.description) << c.what;
    // A failed call must leave the result empty, so the caller never takes a partial value for a
    // real one.
    EXPECT_EQ(result.vt, VT_EMPTY) << c.what;
    // The description passes to the caller, who has to free it; for the cases without one this
    // frees a null pointer, which is allowed.
    SysFreeString(exception.bstrDescription);
  }
  try {
    // The client turns the EXCEPINFO back into a C++ exception, so the server's code and text come
    // out on this side unchanged.
    Call(dual.Get(), kRaise, u"client");
    FAIL() << "no error";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.hresult(), E_FAIL);
    EXPECT_EQ(error.description(), u"raised: client");
  }
  try {
    Get(nullptr, kName);
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), 91);
    // The low part 0x5B is 91, the same number that number() gives.
    EXPECT_EQ(error.hresult(), MakeHresult(0x800A005Bu));
  }
  EXPECT_THROW(IdOfName(dual.Get(), u"nothing"), AutomationError);
  EXPECT_THROW(Narrow<ITestInner>(dual.Get()), AutomationError);
  EXPECT_TRUE(Narrow<ITestDual>(dual.Get()));
}

TEST(Dispatch, TablesRefuseAmbiguousEntries) {
  const DispatchHandler handler = [](void*, DispatchCall&) { return S_OK; };
  // Two names for one id and kind would make a lookup by id ambiguous. In the second table the
  // names differ only in case, which name lookup ignores.
  EXPECT_THROW((DispatchTable{{1, u"a", DispatchKind::Get, 0, 0, handler}, {1, u"b", DispatchKind::Get, 0, 0, handler}}),
               std::invalid_argument);
  EXPECT_THROW((DispatchTable{{1, u"a", DispatchKind::Get, 0, 0, handler}, {2, u"A", DispatchKind::Get, 0, 0, handler}}),
               std::invalid_argument);
  // A getter and a setter may share id and name, because the kind tells them apart.
  const std::vector<DispatchEntry> built{{1, u"a", DispatchKind::Get, 0, 0, handler},
                                         {1, u"a", DispatchKind::Put, 1, 1, handler}};
  const DispatchTable table(built);
  EXPECT_NE(table.Find(1, DispatchKind::Put), nullptr);
  EXPECT_EQ(table.Find(2, DispatchKind::Get), nullptr);
}

}  // namespace
