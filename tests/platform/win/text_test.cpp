// VB-style text, number and date helpers.
#include "platform/win/text.hpp"
#include "win_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace win = platform::win;

namespace {

// A number that is not negative gets a leading blank where the minus sign would stand; PrintNumber
// adds a trailing blank to the same text.
TEST(VbText, StrAndPrintNumber) {
  const struct {
    std::int64_t number;
    const char16_t* str;
    const char16_t* printed;
  } cases[] = {
      {0, u" 0", u" 0 "}, {12, u" 12", u" 12 "}, {-3, u"-3", u"-3 "}, {-32768, u"-32768", u"-32768 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win::Str(c.number), c.str) << c.number;
    EXPECT_EQ(win::PrintNumber(c.number), c.printed) << c.number;
  }
}

// Blanks, tabs and line feeds are skipped even between digits, so "1 2\t3\n4" gives 1234, but a
// carriage return ends the number. "D" works as an exponent letter like "e", an exponent without
// digits is ignored, and a second point stops the reading. A leading zero does not mean octal.
TEST(VbText, ValTakesTheLeadingNumber) {
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"", 0},           {u"abc", 0},         {u"12", 12},          {u"  12abc", 12},   {u"1 2\t3\n4", 1234},
      {u"-7", -7},        {u"+5", 5},          {u"3.25", 3.25},      {u".5", 0.5},       {u"1.2.3", 1.2},
      {u"6", 6},          {u"1e3", 1000},      {u"2D2", 200},        {u"1e", 1},         {u"-", 0},
      {u"0411", 411},     {u"7 .5", 7.5},      {u"\r5", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(win::Val(c.text), c.value);
}

// A half goes to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 3.5 gives 4.
TEST(VbText, CIntRoundsHalfToEvenAndRaisesOverflow) {
  const struct {
    double value;
    std::int16_t rounded;
  } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
      {32767, 32767}, {32767.4, 32767}, {-32768, -32768}, {-32768.5, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(win::CInt(c.value), c.rounded) << c.value;
  // The range is checked after rounding: 32767.5 becomes 32768 and overflows, while -32768.5 above
  // becomes -32768 and still fits. A NaN raises the same error.
  for (const double outside : {32767.5, 32768.0, -32768.51, -32769.0, 1e300, std::nan("")}) {
    EXPECT_EQ(ErrorNumberOf([&] { win::CInt(outside); }), 6) << outside;
  }
}

TEST(VbText, PositionsCountFromOne) {
  EXPECT_EQ(win::InStr(u"abcabc", u"c"), 3);
  // The start only says where to begin; the result still counts from the beginning of the text.
  EXPECT_EQ(win::InStr(4, u"abcabc", u"c"), 6);
  EXPECT_EQ(win::InStr(u"abc", u"x"), 0);
  EXPECT_EQ(win::InStr(u"abc", u""), 1);
  // An empty search text is found at the start position itself, while a start beyond the end finds
  // nothing and raises nothing.
  EXPECT_EQ(win::InStr(3, u"abc", u""), 3);
  EXPECT_EQ(win::InStr(9, u"abc", u"a"), 0);
  EXPECT_EQ(win::InStr(u"abc", u"ABC"), 0);
  EXPECT_EQ(win::Mid(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(win::Mid(u"abcdef", 5), u"ef");
  // Lengths that reach past the end are cut to what is there, and a start just past the end gives
  // an empty text.
  EXPECT_EQ(win::Mid(u"abcdef", 5, 10), u"ef");
  EXPECT_EQ(win::Mid(u"abc", 4), u"");
  EXPECT_EQ(win::Mid(u"abc", 2, 0), u"");
  EXPECT_EQ(win::Left(u"abcdef", 2), u"ab");
  EXPECT_EQ(win::Left(u"ab", 5), u"ab");
  EXPECT_EQ(win::Right(u"abcdef", 2), u"ef");
  EXPECT_EQ(win::Right(u"ab", 5), u"ab");
  EXPECT_EQ(win::Right(u"ab", 0), u"");

  // Only a position below one or a negative length is an error.
  EXPECT_EQ(ErrorNumberOf([] { win::InStr(0, u"abc", u"a"); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { win::Mid(u"abc", 0); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { win::Mid(u"abc", 1, -1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { win::Left(u"abc", -1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { win::Right(u"abc", -1); }), 5);
}

TEST(VbText, LetterCaseCoversLatin1) {
  EXPECT_EQ(win::UCase(u"abc xyz 09"), u"ABC XYZ 09");
  EXPECT_EQ(win::LCase(u"ABC XYZ 09"), u"abc xyz 09");
  // The division sign and the sharp s stay as they are, and so does the last letter, whose capital
  // lies outside Latin-1.
  EXPECT_EQ(win::UCase(u"\u00e0\u00e9\u00fe\u00f7\u00df\u00ff"), u"\u00c0\u00c9\u00de\u00f7\u00df\u00ff");
  // The multiplication sign sits among the capitals but is no letter, so a plain shift of the
  // whole range would damage it.
  EXPECT_EQ(win::LCase(u"\u00c0\u00c9\u00de\u00d7"), u"\u00e0\u00e9\u00fe\u00d7");
  EXPECT_EQ(win::UCase(u"\u0101\u65e5"), u"\u0101\u65e5");  // outside Latin-1: unchanged
}

TEST(VbText, TrimRemovesBlanksOnly) {
  EXPECT_EQ(win::Trim(u"  a b  "), u"a b");
  EXPECT_EQ(win::Trim(u"   "), u"");
  EXPECT_EQ(win::Trim(u"\ta\t"), u"\ta\t");
  // The line feed shields nothing but itself: the blanks on both sides go and it stays.
  EXPECT_EQ(win::Trim(u" 00000411\n "), u"00000411\n");
}

TEST(VbText, StampOfTheSetClock) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 2;
  local.tm_hour = 3;
  local.tm_min = 4;
  local.tm_sec = 5;
  // Lets mktime work out daylight saving time. The stamp is local time too, so the expected text
  // holds in whatever time zone the test runs.
  local.tm_isdst = -1;
  const auto time = win::Clock::from_time_t(std::mktime(&local));
  win::testing::SetClock([time] { return time; });
  EXPECT_EQ(win::FormatStamp(win::Now()), u"20260102030405");
  // An empty function brings back the real clock; without this, later tests would see the fixed
  // time.
  win::testing::SetClock({});
  EXPECT_NE(win::Now(), time);
}

}  // namespace
