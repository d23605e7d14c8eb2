// The one reader of a number at the start of a text, for the add-ins' version texts and
// multiplicity bounds. Each caller states its own edge rules: the characters passed over and
// the largest value.
#pragma once

#include <cstdint>
#include <string_view>

namespace rose_common::text {

struct LeadingNumber {
  std::int64_t value = 0;    // 0 when the text starts with no digit
  bool passedLimit = false;  // a further digit would have taken the value past the limit
};

// Reads the decimal digits at the start of `text` up to the first other character; the
// characters of `passOver` are skipped wherever they stand, before and among the digits. Reading
// stops before a digit that would take the value past `limit`.
constexpr LeadingNumber ReadLeadingNumber(std::u16string_view text, std::int64_t limit,
                                          std::u16string_view passOver = {}) {
  LeadingNumber number;
  for (const char16_t c : text) {
    if (passOver.find(c) != std::u16string_view::npos) continue;
    if (c < u'0' || c > u'9') break;
    const std::int64_t next = number.value * 10 + (c - u'0');
    if (next > limit) {
      number.passedLimit = true;
      break;
    }
    number.value = next;
  }
  return number;
}

}  // namespace rose_common::text
