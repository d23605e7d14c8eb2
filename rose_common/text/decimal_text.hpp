// A number as decimal text, as the add-ins write counters, ids and message numbers: no leading
// space, a minus sign for a negative number.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace rose_common::text {

inline std::u16string DecimalText(std::int64_t number) {
  char digits[std::numeric_limits<std::int64_t>::digits10 + 2];
  char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return std::u16string(digits, end);
}

}  // namespace rose_common::text
