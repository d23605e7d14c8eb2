// Turns UTF-16 text into the bytes a file holds: UTF-16LE for Unicode text, else the ANSI code
// page, ISO-8859-1 or CP932 (the latter through iconv). A character the code page cannot
// represent becomes '?'; a lone surrogate in Unicode text becomes U+FFFD.
#pragma once

#include "platform/win/export.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace platform::win {

enum class CodePage { Latin1 = 28591, ShiftJis = 932 };

// The ANSI code page: the setting AnsiCodePage when it names 28591 or 932, else CP932 when the
// trimmed HKCU "Control Panel\International" Locale value ends in "0411", else ISO-8859-1.
PLATFORM_WIN_API CodePage AnsiCodePage();

class PLATFORM_WIN_API TextEncoder {
 public:
  static TextEncoder Unicode();
  static TextEncoder Ansi();
  explicit TextEncoder(CodePage codePage);
  TextEncoder(TextEncoder&&) noexcept;
  TextEncoder& operator=(TextEncoder&&) noexcept;
  ~TextEncoder();

  // Appends the encoded text to out.
  void Append(std::string& out, std::u16string_view text);

 private:
  class Converter;
  TextEncoder() = default;

  bool unicode_ = false;
  std::unique_ptr<Converter> converter_;
};

}  // namespace platform::win
