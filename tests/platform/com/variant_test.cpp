// VARIANT: the coercion table of VariantChangeType, copying and clearing, and the Variant wrapper.
#include "support.hpp"
#include "test_interfaces.hpp"

#include <platform/com/object.hpp>
#include <platform/com/variant.hpp>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace platform::com;

namespace {

// Checks the VARIANT functions and the Variant wrapper against expected codes, values and
// reference counts. A table drives the conversions, with small helpers building sources and
// expected values that ExpectValue compares. Later tests cover failed and in-place changes,
// locales, object ownership and the throwing readers. Probe makes ownership visible through its
// reference count. Tests that force an allocation failure reset it before going on, since the
// setting would otherwise reach later code.
Module module;

// An object with an empty dispatch table: the tests need only its identity and its reference
// count.
class Probe final : public Object<Probe, module, IDispatch> {
 public:
  static const DispatchTable& Dispatch() {
    static const DispatchTable table{};
    return table;
  }
  ULONG References() {
    // Release returns the count left after it, so the pair reads the count without changing it.
    // With two holders AddRef makes 3 and Release returns 2.
    AddRef();
    return Release();
  }
};

// Sets only the type and leaves the payload as the default constructor made it. This gives the
// table its unsupported types and a VT_BSTR with no text behind it.
Variant Make(VARTYPE type) {
  Variant v;
  v.vt = type;
  return v;
}

Variant Text(const char16_t* text) { return Variant(text); }

struct Expected {
  VARTYPE type;
  // A double holds every I2 and I4 value exactly, so one field serves all the number types. BOOL
  // is kept as its raw value, -1 or 0.
  double number;  // for I2, I4, R8 and BOOL
  std::u16string text;
};

Expected Number(VARTYPE type, double value) { return {type, value, {}}; }
Expected String(std::u16string text) { return {VT_BSTR, 0, std::move(text)}; }

void ExpectValue(const VARIANT& v, const Expected& expected, const std::string& what) {
  // A wrong type leaves this function at once, before a union member that does not belong to the
  // type is read.
  ASSERT_EQ(v.vt, expected.type) << what;
  switch (v.vt) {
    case VT_I2: EXPECT_EQ(v.iVal, expected.number) << what; break;
    case VT_I4: EXPECT_EQ(v.lVal, expected.number) << what; break;
    case VT_R8: EXPECT_EQ(v.dblVal, expected.number) << what; break;
    case VT_BOOL: EXPECT_EQ(v.boolVal, expected.number) << what; break;
    case VT_BSTR: EXPECT_EQ(View(v.bstrVal), expected.text) << what; break;
    // VT_EMPTY has no value, so the type check above is the whole comparison.
    default: break;
  }
}

TEST(Variant, CoercionTable) {
  SHORT shortValue = 7;
  LONG longValue = -9;
  Bstr byRefText(u" 15 ");
  // A by-reference string is a pointer to a BSTR, so the BSTR needs a variable of its own.
  // byRefText still owns the text.
  BSTR byRefTextPointer = byRefText.Get();
  Variant inner(std::int16_t{3});
  Variant innerByRef;
  // Makes a variant that is itself a reference. A by-reference variant pointing here has two
  // levels, and the table expects E_INVALIDARG for that.
  innerByRef.vt = VT_BYREF | VT_I4;
  innerByRef.plVal = &longValue;

  // The result only points at its target. The targets are locals declared before the table, so
  // they outlive its rows.
  const auto byRef = [](VARTYPE type, void* target) {
    Variant v;
    v.vt = VT_BYREF | type;
    v.byref = target;
    return v;
  };

  // Each row gives a source, a target type, the expected code and, on success, the expected value.
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after
  // rounding, so 32767.4 becomes 32767 and fits I2, while 32767.5 becomes 32768 and overflows.
  const struct {
    const char* what;
    Variant source;
    VARTYPE type;
    HRESULT hr;
    Expected expected;
  } cases[] = {
      // between the numbers and BOOL
      {"I2 to I4", Variant(std::int16_t{-5}), VT_I4, S_OK, Number(VT_I4, -5)},
      {"I4 to I2 at the top", Variant(32767), VT_I2, S_OK, Number(VT_I2, 32767)},
      {"I4 to I2 above", Variant(32768), VT_I2, DISP_E_OVERFLOW, {}},
      {"I4 to I2 below", Variant(-32769), VT_I2, DISP_E_OVERFLOW, {}},
      {"I4 to R8", Variant(2147483647), VT_R8, S_OK, Number(VT_R8, 2147483647.0)},
      {"R8 half to even down", Variant(2.5), VT_I2, S_OK, Number(VT_I2, 2)},
      {"R8 half to even up", Variant(3.5), VT_I2, S_OK, Number(VT_I2, 4)},
      {"R8 negative half", Variant(-2.5), VT_I4, S_OK, Number(VT_I4, -2)},
      {"R8 zero half", Variant(0.5), VT_I4, S_OK, Number(VT_I4, 0)},
      {"R8 not a half", Variant(2.500001), VT_I4, S_OK, Number(VT_I4, 3)},
      {"R8 rounds into range", Variant(32767.4), VT_I2, S_OK, Number(VT_I2, 32767)},
      {"R8 rounds out of range", Variant(32767.5), VT_I2, DISP_E_OVERFLOW, {}},
      {"R8 to I4 overflow", Variant(1e10), VT_I4, DISP_E_OVERFLOW, {}},
      {"R8 NaN", Variant(std::nan("")), VT_I4, DISP_E_OVERFLOW, {}},
      {"R8 infinity", Variant(std::numeric_limits<double>::infinity()), VT_I2, DISP_E_OVERFLOW, {}},
      {"BOOL true to I2", Variant(true), VT_I2, S_OK, Number(VT_I2, -1)},
      {"BOOL false to I4", Variant(false), VT_I4, S_OK, Number(VT_I4, 0)},
      {"BOOL true to R8", Variant(true), VT_R8, S_OK, Number(VT_R8, -1)},
      {"I4 to BOOL", Variant(7), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_TRUE)},
      {"I2 zero to BOOL", Variant(std::int16_t{0}), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_FALSE)},
      {"R8 small to BOOL", Variant(0.1), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_TRUE)},
      // to text
      {"I2 to text", Variant(std::int16_t{-5}), VT_BSTR, S_OK, String(u"-5")},
      {"I4 to text", Variant(123456), VT_BSTR, S_OK, String(u"123456")},
      {"R8 to text", Variant(0.1), VT_BSTR, S_OK, String(u"0.1")},
      {"R8 integral to text", Variant(2.0), VT_BSTR, S_OK, String(u"2")},
      {"R8 third to text", Variant(1.0 / 3), VT_BSTR, S_OK, String(u"0.3333333333333333")},
      {"R8 large to text", Variant(1e21), VT_BSTR, S_OK, String(u"1e+21")},
      {"BOOL true to text", Variant(true), VT_BSTR, S_OK, String(u"True")},
      {"BOOL false to text", Variant(false), VT_BSTR, S_OK, String(u"False")},
      {"EMPTY to text", Variant(), VT_BSTR, S_OK, String(u"")},
      {"text to text", Text(u"same"), VT_BSTR, S_OK, String(u"same")},
      // from text
      {"blanks trimmed", Text(u" 42 "), VT_I2, S_OK, Number(VT_I2, 42)},
      {"tab and sign", Text(u"\t-7"), VT_I4, S_OK, Number(VT_I4, -7)},
      {"plus sign", Text(u"+5"), VT_I4, S_OK, Number(VT_I4, 5)},
      {"text rounds half to even", Text(u"12.5"), VT_I2, S_OK, Number(VT_I2, 12)},
      {"text rounds up", Text(u"13.5"), VT_I2, S_OK, Number(VT_I2, 14)},
      {"exponent", Text(u"1e3"), VT_I4, S_OK, Number(VT_I4, 1000)},
      {"text to R8", Text(u"0.25"), VT_R8, S_OK, Number(VT_R8, 0.25)},
      {"text overflow I2", Text(u"40000"), VT_I2, DISP_E_OVERFLOW, {}},
      {"text overflow R8", Text(u"1e400"), VT_R8, DISP_E_OVERFLOW, {}},
      {"not a number", Text(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"empty text", Text(u""), VT_I2, DISP_E_TYPEMISMATCH, {}},
      {"blanks only", Text(u"   "), VT_R8, DISP_E_TYPEMISMATCH, {}},
      {"hexadecimal", Text(u"0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"VB hexadecimal", Text(u"&H10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"decimal comma", Text(u"1,5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
      {"trailing text", Text(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"infinity text", Text(u"-inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
      {"NaN text", Text(u"nan"), VT_R8, DISP_E_TYPEMISMATCH, {}},
      {"non-ASCII digit", Text(u"\u0663"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"True to BOOL", Text(u"True"), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_TRUE)},
      {"false to BOOL", Text(u" false "), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_FALSE)},
      {"number text to BOOL", Text(u"0"), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_FALSE)},
      {"other text to BOOL", Text(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
      {"True is no number", Text(u"True"), VT_I2, DISP_E_TYPEMISMATCH, {}},
      {"null text is empty", Make(VT_BSTR), VT_I4, DISP_E_TYPEMISMATCH, {}},
      // EMPTY
      {"EMPTY to I2", Variant(), VT_I2, S_OK, Number(VT_I2, 0)},
      {"EMPTY to R8", Variant(), VT_R8, S_OK, Number(VT_R8, 0)},
      {"EMPTY to BOOL", Variant(), VT_BOOL, S_OK, Number(VT_BOOL, VARIANT_FALSE)},
      {"anything to EMPTY", Variant(5), VT_EMPTY, S_OK, {VT_EMPTY, 0, {}}},
      // unsupported types
      {"NULL source", Make(VT_NULL), VT_I4, DISP_E_BADVARTYPE, {}},
      {"DATE source", Make(VT_DATE), VT_BSTR, DISP_E_BADVARTYPE, {}},
      {"CY source", Make(VT_CY), VT_I4, DISP_E_BADVARTYPE, {}},
      {"DECIMAL source", Make(VT_DECIMAL), VT_R8, DISP_E_BADVARTYPE, {}},
      {"array source", Make(VT_ARRAY | VT_I4), VT_I4, DISP_E_BADVARTYPE, {}},
      {"DATE target", Variant(1), VT_DATE, DISP_E_BADVARTYPE, {}},
      {"NULL target", Variant(1), VT_NULL, DISP_E_BADVARTYPE, {}},
      {"ERROR source", Variant::Missing(), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"number to an object", Variant(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
      // by-reference sources lose one level
      {"by-reference I2", byRef(VT_I2, &shortValue), VT_BSTR, S_OK, String(u"7")},
      {"by-reference I4", byRef(VT_I4, &longValue), VT_I2, S_OK, Number(VT_I2, -9)},
      {"by-reference text", byRef(VT_BSTR, &byRefTextPointer), VT_I4, S_OK, Number(VT_I4, 15)},
      {"by-reference variant", byRef(VT_VARIANT, &inner), VT_I4, S_OK, Number(VT_I4, 3)},
      {"second by-reference level", byRef(VT_VARIANT, &innerByRef), VT_I4, E_INVALIDARG, {}},
      {"by-reference null", byRef(VT_I4, nullptr), VT_I4, E_INVALIDARG, {}},
  };
  for (const auto& c : cases) {
    // A new, empty destination for each row lets the failure check below see whether anything was
    // written.
    Variant destination;
    const HRESULT hr = VariantChangeType(&destination, &c.source, 0, c.type);
    EXPECT_EQ(hr, c.hr) << c.what;
    // The value is compared only when success was both expected and returned. A differing code has
    // already been reported above.
    if (hr == S_OK && c.hr == S_OK) {
      ExpectValue(destination, c.expected, c.what);
    } else if (FAILED(c.hr)) {
      EXPECT_EQ(destination.vt, VT_EMPTY) << c.what;
    }
  }
}

TEST(Variant, FailedChangeLeavesTheDestinationAndInPlaceWorks) {
  Variant destination(u"keep");
  const Variant source(u"abc");
  EXPECT_EQ(VariantChangeType(&destination, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(destination.AsText(), u"keep");

  // Source and destination are the same variant, so the old text must be read before it is
  // released. " 12 " becomes 12, and then the text "12" without its blanks.
  Variant number(u" 12 ");
  ASSERT_EQ(VariantChangeType(&number, &number, 0, VT_I4), S_OK);
  EXPECT_EQ(number.vt, VT_I4);
  EXPECT_EQ(number.lVal, 12);
  ASSERT_EQ(VariantChangeType(&number, &number, 0, VT_BSTR), S_OK);
  EXPECT_EQ(View(number.bstrVal), u"12");

  Variant kept(u"kept");
  // Makes the next allocation fail. The texts are built before this line because they need
  // allocations of their own.
  platform::com::testing::FailAllocationAfter(0);
  EXPECT_EQ(VariantChangeType(&kept, &number, 0, VT_BSTR), E_OUTOFMEMORY);
  // Reset before the text is read back, so that the check itself cannot run into the forced
  // failure.
  platform::com::testing::ResetAllocationFailure();
  EXPECT_EQ(kept.AsText(), u"kept");
}

TEST(Variant, NumbersBecomeTextThatReadsBackEqualInAnyLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // setlocale with a null locale only asks for the current one. A later call may overwrite the
  // string it returns, so the name is copied.
  const std::string saved = previous != nullptr ? previous : "C";
  for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    // A locale that is not installed is skipped. "C" exists everywhere, so at least one pass runs.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    // The values include fractions with no exact binary form and both ends of the positive double
    // range, where a lost digit or a clumsy scale would show.
    for (const double value : {0.1, 1.0 / 3, 1e-300, 123456789.123, -2.5e-7, std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min()}) {
      const std::u16string text = Variant(value).AsText();
      EXPECT_EQ(text.find(u','), std::u16string::npos) << locale;
      // Equality is exact, with no tolerance: the text must carry enough digits to give back the
      // same double.
      EXPECT_EQ(Variant(text).AsR8(), value) << locale << " " << com_test::Utf8(text);
    }
  }
  // The locale belongs to the whole process, so later tests would inherit it.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Variant, CopyClearAndObjects) {
  ComPtr<Probe> probe = New<Probe>();
  ASSERT_TRUE(probe);
  {
    // Counts the holders as they are added: probe and object make 2, copy makes 3, unknown makes 4
    // and dereferenced makes 5. Leaving the block drops all but probe.
    Variant object(static_cast<IDispatch*>(probe.Get()));
    EXPECT_EQ(probe->References(), 2u);
    Variant copy(object);
    EXPECT_EQ(probe->References(), 3u);
    Variant unknown;
    ASSERT_EQ(VariantChangeType(&unknown, &object, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(probe->References(), 4u);
    // The pointer AsObject returns is a temporary that lets go at the end of the statement, so the
    // counts below do not include it.
    EXPECT_EQ(object.AsObject().Get(), static_cast<IDispatch*>(probe.Get()));
    EXPECT_EQ(Variant().AsObject(), nullptr);
    EXPECT_THROW(object.AsText(), AutomationError);
    // By-reference values are never cleared through the reference.
    IDispatch* raw = probe.Get();
    Variant reference;
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = &raw;
    // raw is borrowed and holds no reference. Releasing through it would take one that belongs to
    // another holder, so the count must stay at 4.
    EXPECT_EQ(VariantClear(&reference), S_OK);
    EXPECT_EQ(probe->References(), 4u);
    Variant dereferenced;
    // VariantClear has set the type to VT_EMPTY, so the reference is set up again.
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = &raw;
    // Copies what the reference points at, not the reference. The result is a plain VT_DISPATCH
    // with a count of its own.
    ASSERT_EQ(VariantCopyInd(&dereferenced, &reference), S_OK);
    EXPECT_EQ(dereferenced.vt, VT_DISPATCH);
    EXPECT_EQ(probe->References(), 5u);
    // VariantInit resets the type and releases nothing, which suits a variant that only borrowed
    // its pointer.
    VariantInit(&reference);
  }
  EXPECT_EQ(probe->References(), 1u);

  Variant text(u"deep");
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  // Two different pointers show that the text was copied, so each variant can free its own.
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(View(copy.bstrVal), u"deep");
  platform::com::testing::FailAllocationAfter(0);
  // Built while allocations fail, which works because an integer needs none. Only the text copy
  // below meets the failure.
  Variant untouched(7);
  EXPECT_EQ(VariantCopy(&untouched, &text), E_OUTOFMEMORY);
  platform::com::testing::ResetAllocationFailure();
  EXPECT_EQ(untouched.vt, VT_I4);
  EXPECT_EQ(VariantClear(&untouched), S_OK);
  EXPECT_EQ(untouched.vt, VT_EMPTY);
}

TEST(Variant, ReadersThrowAutomationErrors) {
  try {
    Variant(u"x").AsI2();
    FAIL() << "no error";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.hresult(), DISP_E_TYPEMISMATCH);
    EXPECT_FALSE(error.description().empty());
  }
  // 70000 is above 32767, the largest I2.
  EXPECT_THROW(Variant(70000).AsI2(), AutomationError);
  EXPECT_TRUE(Variant(u"True").AsBool());
  EXPECT_EQ(Variant(std::int16_t{4}).AsI4(), 4);
  EXPECT_TRUE(Variant::Missing().IsMissing());
}

}  // namespace
