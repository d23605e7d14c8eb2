// Text, number and date helpers with the rules of the automation run time: 1-based positions,
// Latin-1 letter case, banker's rounding. Invalid arguments raise its run-time errors
// (5 for a bad position or length, 6 for an overflow).
#pragma once

#include "platform/win/export.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::win {

// The number with a leading blank when it is not negative: 12 -> " 12", -3 -> "-3".
PLATFORM_WIN_API std::u16string Str(std::int64_t number);
// The form a number takes in a printed line: Str plus one trailing blank.
PLATFORM_WIN_API std::u16string PrintNumber(std::int64_t number);
// The decimal number at the start of text; blanks, tabs and line feeds anywhere are skipped.
// No number gives 0.
PLATFORM_WIN_API double Val(std::u16string_view text);
// Rounds half to even into 16 bits; outside that range raises 6.
PLATFORM_WIN_API std::int16_t CInt(double value);

PLATFORM_WIN_API std::u16string LCase(std::u16string_view text);
PLATFORM_WIN_API std::u16string UCase(std::u16string_view text);
// Removes leading and trailing blanks (U+0020 only).
PLATFORM_WIN_API std::u16string Trim(std::u16string_view text);

// 1-based position of the first needle at or after start, 0 when none; an empty needle
// gives start (0 past the end). start below 1 raises 5.
PLATFORM_WIN_API std::int32_t InStr(std::int32_t start, std::u16string_view text, std::u16string_view needle);
PLATFORM_WIN_API std::int32_t InStr(std::u16string_view text, std::u16string_view needle);
// length characters from the 1-based start (all the rest when omitted).
PLATFORM_WIN_API std::u16string Mid(std::u16string_view text, std::int32_t start);
PLATFORM_WIN_API std::u16string Mid(std::u16string_view text, std::int32_t start, std::int32_t length);
PLATFORM_WIN_API std::u16string Left(std::u16string_view text, std::int32_t length);
PLATFORM_WIN_API std::u16string Right(std::u16string_view text, std::int32_t length);

using Clock = std::chrono::system_clock;

// The local clock, or the one a test set.
PLATFORM_WIN_API Clock::time_point Now();
// "yyyymmddhhmmss" in local time.
PLATFORM_WIN_API std::u16string FormatStamp(Clock::time_point time);

namespace testing {
// Replaces the clock behind Now(); an empty function restores the real one.
PLATFORM_WIN_API void SetClock(std::function<Clock::time_point()> clock);
}  // namespace testing

}  // namespace platform::win
