// VARIANT handling and the coercions VariantChangeType supports: between I2, I4, R8 and BOOL,
// any of them to and from BSTR, EMPTY to "" or 0, and between the two object types.
#include <platform/com/variant.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace platform::com {

namespace {

// The by-value types that can be copied and coerced here. VT_NULL is not among them; VariantClear
// admits it separately.
bool IsSimpleType(VARTYPE type) {
  switch (type) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR:
      return true;
    default:
      return false;
  }
}

// VT_VARIANT is accepted only by reference, and VT_EMPTY is refused because it has no value to
// point at. An array flag stays in base and so fails the test.
bool IsValidByRef(VARTYPE type) {
  const VARTYPE base = type & ~VT_BYREF;
  return base == VT_VARIANT || (base != VT_EMPTY && IsSimpleType(base));
}

// A numeric value as a double; nothing for a type that is not a number.
std::optional<double> NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return 0.0;
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R8: return v.dblVal;
    // Any nonzero boolVal counts as -1, the numeric value of True in Automation.
    case VT_BOOL: return v.boolVal != 0 ? -1.0 : 0.0;
    default: return std::nullopt;
  }
}

// Rounds half to even, as CInt does.
double RoundBankers(double value) {
  // Taking the floor keeps the fraction from 0 up to 1 for negative values too. 2.5 gives 2 and
  // 3.5 gives 4; -2.5 has floor -3, which is odd, and so gives -2.
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Rounds before testing the range: for a high of 32767, 32767.4 fits but 32767.5 rounds to 32768
// and overflows. NaN needs the check up front, as it would pass both comparisons and reach the
// caller's integer cast.
HRESULT ToInteger(double value, double low, double high, double& result) {
  if (!std::isfinite(value)) return DISP_E_OVERFLOW;
  const double rounded = RoundBankers(value);
  if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
  result = rounded;
  return S_OK;
}

std::string TextOf(double value) {
  char buffer[64];
  // Gives the shortest text that reads back as the same double, whatever the locale. That form
  // fits easily in 64 characters, so the error code is not consulted.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A decimal number from text with blanks around it; "True"/"False" when booleans are allowed.
std::optional<double> ParseNumber(std::u16string_view text, bool booleans) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // Only a conversion to VT_BOOL asks for this, so " True " becomes a boolean but is a type
  // mismatch for VT_I4.
  if (booleans) {
    if (EqualNoCaseAscii(text, u"true")) return -1.0;
    if (EqualNoCaseAscii(text, u"false")) return 0.0;
  }
  std::string ascii;
  for (const char16_t c : text) {
    // Must precede the narrowing cast, which would turn U+0131 into the digit "1".
    if (c > 0x7F) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  const char* begin = ascii.data();
  const char* end = begin + ascii.size();
  // std::from_chars does not accept a leading plus sign.
  if (begin != end && *begin == '+') ++begin;
  const char* digits = begin != end && *begin == '-' ? begin + 1 : begin;
  // std::from_chars would also read "inf" and "nan", so a digit or a point is required here. Empty
  // or blank text ends here too.
  if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) return std::nullopt;
  double value = 0;
  const auto parsed = std::from_chars(begin, end, value, std::chars_format::general);
  // Returned as infinity and not as "no number", so that Coerce reports an overflow for integer
  // and VT_R8 targets instead of a type mismatch.
  if (parsed.ec == std::errc::result_out_of_range) return HUGE_VAL;
  // The whole text has to be used up: "12abc" is not 12.
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return value;
}

// The value of source as type, written to result (which is VT_EMPTY); source is by value.
HRESULT Coerce(const VARIANT& source, VARTYPE type, VARIANT& result) {
  if (!IsSimpleType(source.vt) || !IsSimpleType(type)) return DISP_E_BADVARTYPE;
  // The same type goes through VariantCopy, so result gets its own string or object reference.
  // VT_EMPTY as the target succeeds for any simple source and leaves result as it was.
  if (source.vt == type || type == VT_EMPTY) return type == VT_EMPTY ? S_OK : VariantCopy(&result, &source);
  // Equal types and an empty target are already dealt with, so VT_ERROR converts to nothing else.
  if (source.vt == VT_ERROR || type == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (type == VT_DISPATCH || type == VT_UNKNOWN) {
    // An empty source leaves object null and becomes a null object of the requested type.
    IUnknown* object = source.vt == VT_DISPATCH ? source.pdispVal : source.vt == VT_UNKNOWN ? source.punkVal : nullptr;
    if (source.vt != VT_EMPTY && source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    if (object == nullptr) {
      result.vt = type;
      result.punkVal = nullptr;
      return S_OK;
    }
    void* found = nullptr;
    if (FAILED(object->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &found))) {
      return DISP_E_TYPEMISMATCH;
    }
    // QueryInterface has already counted the reference in found, so result takes it over without
    // AddRef. Storing it through byref works because the pointer members share storage.
    result.vt = type;
    result.byref = found;
    return S_OK;
  }
  if (source.vt == VT_DISPATCH || source.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (type == VT_BSTR) {
    std::u16string text;
    // VT_EMPTY matches no branch and leaves the text empty. By the last branch only VT_I2 and
    // VT_I4 remain.
    if (source.vt == VT_BOOL) text = source.boolVal != 0 ? u"True" : u"False";
    else if (source.vt == VT_R8) text = ToUtf16(TextOf(source.dblVal));
    else if (source.vt != VT_EMPTY) text = ToUtf16(std::to_string(source.vt == VT_I2 ? source.iVal : source.lVal));
    BSTR string = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (string == nullptr) return E_OUTOFMEMORY;
    result.vt = VT_BSTR;
    result.bstrVal = string;
    return S_OK;
  }
  // NumberOf covers each type that can still arrive here other than VT_BSTR, so a missing number
  // means text that did not parse.
  std::optional<double> number =
      source.vt == VT_BSTR ? ParseNumber(View(source.bstrVal), type == VT_BOOL) : NumberOf(source);
  if (!number) return DISP_E_TYPEMISMATCH;
  double integer = 0;
  switch (type) {
    case VT_I2:
      if (const HRESULT hr = ToInteger(*number, -32768.0, 32767.0, integer); FAILED(hr)) return hr;
      result.iVal = static_cast<SHORT>(integer);
      break;
    case VT_I4:
      if (const HRESULT hr = ToInteger(*number, -2147483648.0, 2147483647.0, integer); FAILED(hr)) return hr;
      result.lVal = static_cast<LONG>(integer);
      break;
    case VT_R8:
      // A VT_R8 source was already copied above, infinity included, so an infinity here comes from
      // text that was out of range.
      if (std::isinf(*number) && source.vt == VT_BSTR) return DISP_E_OVERFLOW;
      result.dblVal = *number;
      break;
    case VT_BOOL:
      // NaN compares unequal to 0 and would otherwise become True.
      if (std::isnan(*number)) return DISP_E_TYPEMISMATCH;
      result.boolVal = *number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  // The tag is set last, so a failure above leaves result VT_EMPTY with nothing to free.
  result.vt = type;
  return S_OK;
}

// source with one by-reference level removed, as a shallow view; E_INVALIDARG for a second level.
HRESULT Dereference(const VARIANT& source, VARIANT& view) {
  // The view borrows the string or object that source holds. Callers copy or coerce from it and
  // must not clear it.
  view = source;
  if ((source.vt & VT_BYREF) == 0) return (source.vt & VT_ARRAY) != 0 ? DISP_E_BADVARTYPE : S_OK;
  if (!IsValidByRef(source.vt)) return DISP_E_BADVARTYPE;
  if (source.byref == nullptr) return E_INVALIDARG;
  const VARTYPE base = source.vt & ~VT_BYREF;
  switch (base) {
    case VT_VARIANT:
      // The inner variant is handed on without checking its type further; VariantCopy or Coerce
      // judges that.
      if ((source.pvarVal->vt & VT_BYREF) != 0) return E_INVALIDARG;
      view = *source.pvarVal;
      return S_OK;
    case VT_I2: view.iVal = *source.piVal; break;
    case VT_I4: view.lVal = *source.plVal; break;
    case VT_R8: view.dblVal = *source.pdblVal; break;
    case VT_BOOL: view.boolVal = *source.pboolVal; break;
    case VT_ERROR: view.scode = *source.pscode; break;
    case VT_BSTR: view.bstrVal = *source.pbstrVal; break;
    case VT_DISPATCH: view.pdispVal = *source.ppdispVal; break;
    case VT_UNKNOWN: view.punkVal = *source.ppunkVal; break;
    default: return DISP_E_BADVARTYPE;
  }
  // The tag drops VT_BYREF only here, once the pointer in the view has been replaced by the value
  // it led to.
  view.vt = base;
  return S_OK;
}

}  // namespace

extern "C" {

void VariantInit(VARIANT* variant) {
  if (variant == nullptr) return;
  std::memset(variant, 0, sizeof *variant);
  variant->vt = VT_EMPTY;
}

// A by-reference variant owns nothing, so only its tag and pointer are reset and the target is
// untouched. An unsupported type is refused with the variant left unchanged.
HRESULT VariantClear(VARIANT* variant) {
  if (variant == nullptr) return E_INVALIDARG;
  switch (variant->vt) {
    case VT_BSTR: SysFreeString(variant->bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Serves VT_DISPATCH as well: IDispatch derives from IUnknown and both pointers occupy the
      // same storage.
      if (variant->punkVal != nullptr) variant->punkVal->Release();
      break;
    default:
      if ((variant->vt & VT_BYREF) == 0 && !IsSimpleType(variant->vt) && variant->vt != VT_NULL) {
        return DISP_E_BADVARTYPE;
      }
      break;
  }
  // Resetting the tag keeps a second VariantClear from freeing the same string or object again.
  VariantInit(variant);
  return S_OK;
}

// Copies a by-reference value as the pointer itself; VariantCopyInd is the one that follows it.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  if (destination == source) return S_OK;
  if ((source->vt & VT_BYREF) == 0 && !IsSimpleType(source->vt)) return DISP_E_BADVARTYPE;
  // The copy is completed before destination is cleared. A failed allocation thus leaves
  // destination intact, and source may belong to something that destination keeps alive.
  VARIANT copy = *source;
  if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
    // Passing the stored length keeps embedded nulls. A null BSTR skips this and stays null.
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr) {
    source->punkVal->AddRef();
  }
  VariantClear(destination);
  *destination = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT view;
  if (const HRESULT hr = Dereference(*source, view); FAILED(hr)) return hr;
  // Built apart from destination, because source may be destination itself or point into it.
  // Clearing first could free the string or object that view still borrows.
  VARIANT copy;
  VariantInit(&copy);
  if (const HRESULT hr = VariantCopy(&copy, &view); FAILED(hr)) return hr;
  VariantClear(destination);
  *destination = copy;
  return S_OK;
}

// The flags argument has no effect. One by-reference level is removed before the conversion, so a
// VT_BYREF source converts like the value it points to, and on failure destination keeps its old
// value.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT, VARTYPE type) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT view;
  if (const HRESULT hr = Dereference(*source, view); FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  if (const HRESULT hr = Coerce(view, type, result); FAILED(hr)) return hr;
  // Clearing the destination may free the source (in place): the result was made first.
  VariantClear(destination);
  *destination = result;
  return S_OK;
}

}  // extern "C"

Variant::Variant(std::u16string_view text) : Variant() {
  // Allocated before the tag changes, so a throw leaves the variant in its default state.
  BSTR string = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (string == nullptr) throw std::bad_alloc();
  Set(VT_BSTR).bstrVal = string;
}

Variant::Variant(IDispatch* object) : Variant() {
  // The variant holds its own reference beside the caller's. A null object is allowed and gives a
  // null VT_DISPATCH, not VT_EMPTY.
  if (object != nullptr) object->AddRef();
  Set(VT_DISPATCH).pdispVal = object;
}

Variant::Variant(IUnknown* object) : Variant() {
  if (object != nullptr) object->AddRef();
  Set(VT_UNKNOWN).punkVal = object;
}

// A by-reference value stays by reference and depends on its target's lifetime; CopyOf makes an
// independent value.
Variant::Variant(const Variant& other) : Variant() {
  if (FAILED(VariantCopy(this, &other))) throw std::bad_alloc();
}

// Automation marks an omitted optional argument by this pair of type and code, and IsMissing tests
// for both, so another VT_ERROR does not count as missing.
Variant Variant::Missing() {
  Variant result;
  result.vt = VT_ERROR;
  result.scode = DISP_E_PARAMNOTFOUND;
  return result;
}

// Moves the bits and then empties v, so the string or reference keeps exactly one owner. Nothing
// is allocated and no count changes.
Variant Variant::Adopt(VARIANT& v) noexcept {
  Variant result;
  static_cast<VARIANT&>(result) = v;
  VariantInit(&v);
  return result;
}

Variant Variant::CopyOf(const VARIANT& v) {
  Variant result;
  const HRESULT hr = VariantCopyInd(&result, &v);
  // Lack of memory is thrown as bad_alloc; the other failures keep their HRESULT in an
  // AutomationError.
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) throw AutomationError(hr);
  return result;
}

bool Variant::IsMissing() const { return vt == VT_ERROR && scode == DISP_E_PARAMNOTFOUND; }

// Leaves this variant unchanged. The numeric accessors below inherit its rules: 2.5 read by AsI2
// gives 2, while 40000 throws with DISP_E_OVERFLOW.
Variant Variant::Coerced(VARTYPE type) const {
  Variant result;
  const HRESULT hr = VariantChangeType(&result, this, 0, type);
  if (FAILED(hr)) throw AutomationError(hr);
  return result;
}

// The temporary lives until the end of the full expression, so its BSTR still exists while the
// text is copied.
std::u16string Variant::AsText() const { return std::u16string(View(Coerced(VT_BSTR).bstrVal)); }
std::int16_t Variant::AsI2() const { return Coerced(VT_I2).iVal; }
std::int32_t Variant::AsI4() const { return Coerced(VT_I4).lVal; }
double Variant::AsR8() const { return Coerced(VT_R8).dblVal; }
bool Variant::AsBool() const { return Coerced(VT_BOOL).boolVal != 0; }

ComPtr<IDispatch> Variant::AsObject() const {
  Variant object = Coerced(VT_DISPATCH);
  // The reference passes to the ComPtr without a change of count, and the null left behind means
  // that the variant no longer holds it.
  return ComPtr<IDispatch>::Adopt(std::exchange(object.pdispVal, nullptr));
}

// An empty variant gives a null pointer; a number or a string throws with DISP_E_TYPEMISMATCH.
ComPtr<IUnknown> Variant::AsUnknown() const {
  Variant object = Coerced(VT_UNKNOWN);
  return ComPtr<IUnknown>::Adopt(std::exchange(object.punkVal, nullptr));
}

}  // namespace platform::com
