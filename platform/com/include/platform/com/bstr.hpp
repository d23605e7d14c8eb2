// Bstr, the owning holder of one BSTR, and the text helpers around BSTRs: UTF-8/UTF-16
// conversion, comparison by code unit and ASCII lower case.
#pragma once

#include <platform/com/ole.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace platform::com {

// UTF-8 to UTF-16; every invalid byte becomes U+FFFD.
PLATFORM_COM_API std::u16string ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
PLATFORM_COM_API std::string ToUtf8(std::u16string_view utf16);
PLATFORM_COM_API std::string ToUtf8(BSTR text);

// The characters of a BSTR; null reads as "".
inline std::u16string_view View(BSTR text) {
  return text == nullptr ? std::u16string_view{} : std::u16string_view{text, SysStringLen(text)};
}
// Hands a new copy of text to an [out] BSTR: E_POINTER for a null `out`, E_OUTOFMEMORY when the
// copy cannot be made.
PLATFORM_COM_API HRESULT CopyOut(std::u16string_view text, BSTR* out);
// Equal by code unit, case-sensitive; null equals "".
inline bool Equal(BSTR a, BSTR b) { return View(a) == View(b); }
// A..Z become a..z; nothing else changes.
PLATFORM_COM_API std::u16string LowerAscii(std::u16string_view text);
PLATFORM_COM_API bool EqualNoCaseAscii(std::u16string_view a, std::u16string_view b);
// A hash that agrees with EqualNoCaseAscii.
PLATFORM_COM_API std::size_t HashNoCaseAscii(std::u16string_view text) noexcept;
// Hash and equality of unordered containers keyed without ASCII case.
struct NoCaseAsciiHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view text) const noexcept { return HashNoCaseAscii(text); }
};
struct NoCaseAsciiEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return EqualNoCaseAscii(a, b); }
};

// Owns one BSTR (null allowed); move-only.
class Bstr {
 public:
  Bstr() = default;
  // A copy of text; Get() is null when the allocation failed.
  explicit Bstr(std::u16string_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
  Bstr& operator=(Bstr&& other) noexcept {
    if (this != &other) Attach(other.Detach());
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }

  static Bstr FromUtf8(std::string_view utf8) { return Bstr(ToUtf16(utf8)); }
  // Takes ownership of an existing BSTR.
  static Bstr Adopt(BSTR text) {
    Bstr result;
    result.text_ = text;
    return result;
  }

  BSTR Get() const { return text_; }
  std::u16string_view View() const { return com::View(text_); }
  UINT Length() const { return SysStringLen(text_); }
  std::string ToUtf8() const { return com::ToUtf8(View()); }
  explicit operator bool() const { return text_ != nullptr; }

  // Frees the current string and gives the address for an out parameter.
  BSTR* Out() {
    Attach(nullptr);
    return &text_;
  }
  void Attach(BSTR text) {
    SysFreeString(std::exchange(text_, text));
  }
  BSTR Detach() { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace platform::com
