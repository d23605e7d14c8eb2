// Turns UTF-16 text into the bytes a file holds: UTF-16LE for Unicode text, else the ANSI code
// page: ISO-8859-1, or one of Windows' ANSI code pages (through iconv). A character the code page
// cannot represent becomes '?'; a lone surrogate in Unicode text becomes U+FFFD.
#pragma once

#include "platform/win/export.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win {

enum class CodePage {
  Thai = 874,
  ShiftJis = 932,
  Gbk = 936,
  Korean = 949,
  Big5 = 950,
  CentralEuropean = 1250,
  Cyrillic = 1251,
  Western = 1252,
  Greek = 1253,
  Turkish = 1254,
  Hebrew = 1255,
  Arabic = 1256,
  Baltic = 1257,
  Vietnamese = 1258,
  Latin1 = 28591,
};

// The ANSI code page of a font's character set (the charSet of a Rose model): ISO-8859-1 for the
// Western sets 0 and 1; none for a set without an ANSI code page (Mac, Johab, OEM).
PLATFORM_WIN_API std::optional<CodePage> CodePageOfCharSet(int charSet);
// Its name in an XML declaration: "ISO-8859-1", "Shift-JIS", "GBK", "Big5", "windows-1251", ...
PLATFORM_WIN_API std::u16string EncodingNameOf(CodePage codePage);

// The ANSI code page: the one the process chose (SetProcessAnsiCodePage), else the setting
// AnsiCodePage when it is the number of one of the above, else CP932 when the trimmed HKCU "Control
// Panel\International" Locale value ends in "0411", else ISO-8859-1.
PLATFORM_WIN_API CodePage AnsiCodePage();
// The same for that trimmed Locale value.
PLATFORM_WIN_API CodePage AnsiCodePage(std::u16string_view locale);
// Makes the code page the ANSI code page of this process whatever the settings say, or, given
// none, leaves it to them again.
PLATFORM_WIN_API void SetProcessAnsiCodePage(std::optional<CodePage> codePage);

// The code page's bytes as UTF-16; a sequence that does not decode becomes U+FFFD.
PLATFORM_WIN_API std::u16string Decode(CodePage codePage, std::string_view bytes);

class PLATFORM_WIN_API TextEncoder {
 public:
  static TextEncoder Unicode();
  static TextEncoder Ansi();
  explicit TextEncoder(CodePage codePage);
  TextEncoder(TextEncoder&&) noexcept;
  TextEncoder& operator=(TextEncoder&&) noexcept;
  ~TextEncoder();

  // Appends the encoded text to out. Answers where the first character that the code page
  // cannot represent starts in the text, or npos.
  std::size_t Append(std::string& out, std::u16string_view text);
  // Where the first character that the code page cannot represent starts, or npos.
  std::size_t FirstUnheld(std::u16string_view text);

 private:
  class Converter;
  TextEncoder() = default;

  bool unicode_ = false;
  std::unique_ptr<Converter> converter_;
};

}  // namespace platform::win
