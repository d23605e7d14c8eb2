// Variant: an owning VARIANT (layout-compatible, so &v passes as VARIANT*) with typed
// constructors and readers. A reader coerces as VariantChangeType does and throws
// AutomationError when that fails.
#pragma once

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::com {

class PLATFORM_COM_API Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(std::int16_t value) : Variant() { Set(VT_I2).iVal = value; }
  Variant(std::int32_t value) : Variant() { Set(VT_I4).lVal = value; }
  Variant(double value) : Variant() { Set(VT_R8).dblVal = value; }
  Variant(bool value) : Variant() { Set(VT_BOOL).boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
  // Throws std::bad_alloc when the string cannot be allocated.
  Variant(std::u16string_view text);
  Variant(const char16_t* text) : Variant(std::u16string_view(text)) {}
  Variant(Bstr&& text) : Variant() { Set(VT_BSTR).bstrVal = text.Detach(); }
  // Adds a reference; a null pointer is an object variable set to nothing.
  Variant(IDispatch* object);
  Variant(IUnknown* object);
  Variant(const Variant& other);  // throws std::bad_alloc
  Variant(Variant&& other) noexcept : VARIANT(other) { VariantInit(&other); }
  Variant& operator=(Variant other) noexcept {
    std::swap(static_cast<VARIANT&>(*this), static_cast<VARIANT&>(other));
    return *this;
  }
  ~Variant() { VariantClear(this); }

  // An omitted optional argument: VT_ERROR holding DISP_E_PARAMNOTFOUND.
  static Variant Missing();
  // Takes over the contents of v, which is left VT_EMPTY.
  static Variant Adopt(VARIANT& v) noexcept;
  // A deep copy with one by-reference level removed.
  static Variant CopyOf(const VARIANT& v);

  VARTYPE Type() const { return vt; }
  bool IsEmpty() const { return vt == VT_EMPTY; }
  bool IsMissing() const;

  std::u16string AsText() const;
  std::int16_t AsI2() const;
  std::int32_t AsI4() const;
  double AsR8() const;
  bool AsBool() const;
  // VT_DISPATCH (or VT_UNKNOWN answering IDispatch); VT_EMPTY and null give an empty pointer.
  ComPtr<IDispatch> AsObject() const;
  ComPtr<IUnknown> AsUnknown() const;

  // Clears and gives the address for an out parameter.
  VARIANT* Out() {
    VariantClear(this);
    return this;
  }

 private:
  VARIANT& Set(VARTYPE type) {
    vt = type;
    return *this;
  }
  Variant Coerced(VARTYPE type) const;
};

}  // namespace platform::com
