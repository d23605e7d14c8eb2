/*
 * Provides string, number and clock functions by the rules of Visual Basic. Positions count from
 * 1, and a bad position or length raises run-time error 5 before any index is worked out. Changing
 * case covers ASCII and Latin-1 letters and leaves other characters alone. Now reads the system
 * clock or one set by a test, and FormatStamp writes a time as local digits.
 */
#include "platform/win/text.hpp"

#include "raise.hpp"

#include <charconv>
#include <cmath>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

namespace platform::win {

namespace {

std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Latin-1 letters map by 0x20 between À-Þ and à-þ, skipping × and ÷.
char16_t UpperOf(char16_t c) {
  // ÿ (FF) stays as it is because its capital lies outside Latin-1; ß (DF) lies in neither range.
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
  return c;
}

char16_t LowerOf(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
  return c;
}

void RequirePosition(std::int32_t start) {
  // Must come before 1 is taken off and the result made unsigned, where 0 would wrap to a huge
  // index.
  if (start < 1) detail::Raise(5);
}

void RequireLength(std::int32_t length) {
  if (length < 0) detail::Raise(5);
}

std::mutex clockMutex;
std::function<Clock::time_point()> testClock;

}  // namespace

std::u16string Str(std::int64_t number) {
  const std::string digits = std::to_string(number);
  // A number that is not negative gets a space in place of the sign: 5 gives " 5", -5 gives "-5".
  return Widen(number < 0 ? digits : " " + digits);
}

std::u16string PrintNumber(std::int64_t number) { return Str(number) + u' '; }

double Val(std::u16string_view text) {
  // Blanks are dropped wherever they stand, so "1 2 3" reads as 123.
  std::u16string kept;
  for (const char16_t c : text) {
    if (c != u' ' && c != u'\t' && c != u'\n') kept += c;
  }
  std::string number;
  std::size_t at = 0;
  // Answers the index just past the digits that begin at from, or from itself when there are none.
  auto digitsAt = [&](std::size_t from) {
    std::size_t end = from;
    while (end < kept.size() && IsDigit(kept[end])) ++end;
    return end;
  };
  bool negative = false;
  // Steps past the sign whichever it is; it is applied to the finished value at the end.
  if (at < kept.size() && (kept[at] == u'+' || kept[at] == u'-')) negative = kept[at++] == u'-';
  std::size_t end = digitsAt(at);
  number.append(kept.begin() + at, kept.begin() + end);
  bool anyDigit = end > at;
  at = end;
  if (at < kept.size() && kept[at] == u'.') {
    end = digitsAt(at + 1);
    anyDigit = anyDigit || end > at + 1;
    number += '.';
    number.append(kept.begin() + at + 1, kept.begin() + end);
    at = end;
  }
  // Without a digit before the exponent there is no number: "abc", "-" and ".e5" all give 0.
  if (!anyDigit) return 0;
  // D marks an exponent just as E does: "1d3" is passed on as "1e3" and gives 1000.
  if (at < kept.size() && (kept[at] == u'e' || kept[at] == u'E' || kept[at] == u'd' || kept[at] == u'D')) {
    std::size_t exponent = at + 1;
    std::string sign;
    if (exponent < kept.size() && (kept[exponent] == u'+' || kept[exponent] == u'-')) {
      if (kept[exponent] == u'-') sign = "-";
      ++exponent;
    }
    end = digitsAt(exponent);
    // An exponent letter with no digits after it is left out, so "1e" gives 1.
    if (end > exponent) {
      number += 'e' + sign;
      number.append(kept.begin() + exponent, kept.begin() + end);
    }
  }
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range && std::abs(value) > 1) detail::Raise(6);
  return negative ? -value : value;
}

std::int16_t CInt(double value) {
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // Tested after rounding, so 32767.4 passes and 32767.5 raises error 6. The negated form also
  // catches NaN, which fails every comparison.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) detail::Raise(6);
  return static_cast<std::int16_t>(rounded);
}

std::u16string LCase(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) c = LowerOf(c);
  return result;
}

std::u16string UCase(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) c = UpperOf(c);
  return result;
}

std::u16string Trim(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  // Some other character exists by now, so the search from the end succeeds too. Tabs and line
  // ends are kept.
  return std::u16string(text.substr(first, text.find_last_not_of(u' ') - first + 1));
}

std::int32_t InStr(std::int32_t start, std::u16string_view text, std::u16string_view needle) {
  RequirePosition(start);
  const auto from = static_cast<std::size_t>(start) - 1;
  // A start just past the end is still searched, where only an empty needle is found: start 4 in
  // "abc" gives 4, start 5 gives 0.
  if (from > text.size()) return 0;
  const auto found = text.find(needle, from);
  return found == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(found + 1);
}

std::int32_t InStr(std::u16string_view text, std::u16string_view needle) { return InStr(1, text, needle); }

std::u16string Mid(std::u16string_view text, std::int32_t start) {
  RequirePosition(start);
  const auto from = static_cast<std::size_t>(start) - 1;
  // A start past the end gives empty text, not an error; substr would throw there.
  return from >= text.size() ? std::u16string() : std::u16string(text.substr(from));
}

std::u16string Mid(std::u16string_view text, std::int32_t start, std::int32_t length) {
  RequirePosition(start);
  RequireLength(length);
  const auto from = static_cast<std::size_t>(start) - 1;
  // substr stops at the end of the text: Mid("abcd", 2, 10) gives "bcd".
  return from >= text.size() ? std::u16string() : std::u16string(text.substr(from, static_cast<std::size_t>(length)));
}

std::u16string Left(std::u16string_view text, std::int32_t length) {
  RequireLength(length);
  return std::u16string(text.substr(0, static_cast<std::size_t>(length)));
}

std::u16string Right(std::u16string_view text, std::int32_t length) {
  RequireLength(length);
  // Capped so that the subtraction below cannot wrap: Right("abc", 5) gives the whole text.
  const auto count = std::min(text.size(), static_cast<std::size_t>(length));
  return std::u16string(text.substr(text.size() - count));
}

Clock::time_point Now() {
  const std::lock_guard lock(clockMutex);
  // The test clock runs with clockMutex held, so it must not call Now or SetClock itself.
  return testClock ? testClock() : Clock::now();
}

std::u16string FormatStamp(Clock::time_point time) {
  const std::time_t seconds = Clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  // tm counts years from 1900 and months from 0, hence the additions. The fixed widths make stamps
  // sort as text in the order of local time.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return Widen(stamp);
}

void testing::SetClock(std::function<Clock::time_point()> clock) {
  const std::lock_guard lock(clockMutex);
  testClock = std::move(clock);
}

}  // namespace platform::win
