// Text conventions the libraries' flat interfaces and readers share: the bounded copy into a
// caller's buffer and the saturating decimal read. Header-only, like the rest of common/.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace xmi {

// The buffer-copy convention of the "VB" flat functions: at most size bytes, zero-filled after
// a shorter text, unterminated when the text fills the buffer; the answer is the text's full
// length (at most the largest int32_t), so a caller can tell its buffer was too short.
inline std::int32_t copyToBuffer(const char* text, char* buffer, std::int32_t size) noexcept {
  if (text == nullptr) return 0;
  const std::size_t length = std::strlen(text);
  if (buffer != nullptr && size > 0) {
    const std::size_t copied = std::min(length, static_cast<std::size_t>(size));
    std::memcpy(buffer, text, copied);
    std::memset(buffer + copied, 0, static_cast<std::size_t>(size) - copied);
  }
  return static_cast<std::int32_t>(std::min<std::size_t>(length, std::numeric_limits<std::int32_t>::max()));
}

// Saturating decimal read: leading white space, an optional sign, digits; 0 when none. With
// starIsUnlimited, a lone "*" (how other tools write an unlimited bound) reads as -1.
inline std::int32_t parseDecimal(std::string_view text, bool starIsUnlimited = false) noexcept {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (starIsUnlimited && text.substr(i) == "*") return -1;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), limit);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace xmi
