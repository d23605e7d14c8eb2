// BSTR allocation and the text helpers around it.
#include <platform/com/bstr.hpp>
#include <platform/com/object.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace platform::com;

namespace {

std::uint32_t LengthField(BSTR text) {
  std::uint32_t field = 0;
  // A BSTR points at its first character, and the 32-bit byte count lies directly in front of it.
  // For "abc" the field holds 6. The bytes are copied out, which avoids reading character storage
  // through a pointer of another type.
  std::memcpy(&field, reinterpret_cast<const char*>(text) - sizeof field, sizeof field);
  return field;
}

TEST(Bstr, AllocationCases) {
  const struct {
    const char* what;
    const OLECHAR* source;
    UINT length;
    // Texts with a NUL inside are built with an explicit length; from the bare literal the string
    // would end after the first character.
    std::u16string expected;
  } cases[] = {
      {"empty", u"", 0, u""},
      {"plain", u"abc", 3, u"abc"},
      {"embedded NUL", u"a\0b", 3, std::u16string(u"a\0b", 3)},
      {"prefix of the source", u"abcdef", 2, u"ab"},
      {"null source gives zeros", nullptr, 4, std::u16string(4, u'\0')},
  };
  for (const auto& c : cases) {
    BSTR text = SysAllocStringLen(c.source, c.length);
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(View(text), c.expected) << c.what;
    EXPECT_EQ(SysStringLen(text), c.length) << c.what;
    EXPECT_EQ(SysStringByteLen(text), 2 * c.length) << c.what;
    EXPECT_EQ(LengthField(text), 2 * c.length) << c.what;
    // The terminator lies after the counted characters and is in neither length, so reading this
    // element is allowed.
    EXPECT_EQ(text[c.length], 0) << c.what << ": terminated";
    SysFreeString(text);
  }
}

TEST(Bstr, NullAndOverflowingLengths) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  // The byte length must fit the 32-bit length field together with the header and the NUL.
  for (const UINT length : {0x7FFFFFFDu, 0x80000000u, 0xFFFFFFFFu}) {
    // The smallest length tried, 0x7FFFFFFD, takes 0xFFFFFFFA bytes; 4 for the header and 2 for
    // the NUL bring it to 0x100000000, one more than 32 bits can hold. Doubling 0x80000000 in 32
    // bits would give 0, so a careless size would look small enough.
    EXPECT_EQ(SysAllocStringLen(nullptr, length), nullptr) << length;
  }
  BSTR text = SysAllocString(u"kept");
  // A failed reallocation returns 0 and leaves the caller's pointer and text alone, so the caller
  // still has to free it.
  EXPECT_EQ(SysReAllocStringLen(&text, nullptr, 0xFFFFFFFFu), 0);
  EXPECT_EQ(View(text), u"kept");
  SysFreeString(text);
}

TEST(Bstr, ReallocationFromInsideTheOldString) {
  BSTR text = SysAllocString(u"abcdef");
  // The source lies inside the string being replaced, so the new text must be copied before the
  // old one is freed. Three characters from offset 2 of "abcdef" give "cde", and offset 1 of that
  // gives "de".
  ASSERT_EQ(SysReAllocStringLen(&text, text + 2, 3), 1);
  EXPECT_EQ(View(text), u"cde");
  ASSERT_EQ(SysReAllocString(&text, text + 1), 1);
  EXPECT_EQ(View(text), u"de");
  ASSERT_EQ(SysReAllocString(&text, nullptr), 1);
  EXPECT_EQ(View(text), u"");
  EXPECT_EQ(SysReAllocString(nullptr, u"x"), 0);
  SysFreeString(text);
}

TEST(Bstr, FailedAllocationLeavesTheOldString) {
  // The argument is the number of allocations that still succeed: with 0 the next one fails, with
  // 1 the one after it.
  platform::com::testing::FailAllocationAfter(0);
  EXPECT_EQ(SysAllocString(u"x"), nullptr);
  EXPECT_TRUE(platform::com::testing::ResetAllocationFailure());

  BSTR text = SysAllocString(u"old");
  platform::com::testing::FailAllocationAfter(1);
  BSTR first = SysAllocString(u"first");
  EXPECT_NE(first, nullptr);
  // The first allocation has used up the one success, so this one fails and the old text must
  // survive.
  EXPECT_EQ(SysReAllocString(&text, u"new"), 0);
  EXPECT_EQ(View(text), u"old");
  EXPECT_TRUE(platform::com::testing::ResetAllocationFailure());
  // The first reset has already cleared the failure, so a second one has nothing to report.
  EXPECT_FALSE(platform::com::testing::ResetAllocationFailure());
  SysFreeString(first);
  SysFreeString(text);
}

TEST(Bstr, Utf8ToUtf16) {
  const struct {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ASCII", "plain", u"plain"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"invalid lead", "\xFF", u"\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated", "\xE2\x82", u"\uFFFD\uFFFD"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  // Malformed input becomes one U+FFFD for each byte that cannot be used: the cut-off pair E2 82
  // gives two, and the encoded surrogate ED A0 80 three. Valid four-byte input gives a surrogate
  // pair, D83D DE00 for U+1F600.
  for (const auto& c : cases) EXPECT_EQ(ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(Bstr, Utf16ToUtf8) {
  const struct {
    const char* what;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {"ASCII", u"plain", "plain"},
      {"BMP", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
      {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC00), "a\xEF\xBF\xBD"},
      {"swapped pair", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.what;
}

TEST(Bstr, ComparisonAndOwnership) {
  Bstr empty(u"");
  // A null BSTR and an empty one count as the same text.
  EXPECT_TRUE(Equal(nullptr, empty.Get()));
  Bstr lower(u"name");
  Bstr upper(u"Name");
  EXPECT_FALSE(Equal(lower.Get(), upper.Get()));
  EXPECT_TRUE(EqualNoCaseAscii(lower.View(), upper.View()));
  EXPECT_EQ(LowerAscii(u"MiXed \u00C9"), u"mixed \u00C9");  // ASCII only

  Bstr moved = std::move(lower);
  // The moved-from object must be null, or both would free the same string.
  EXPECT_EQ(lower.Get(), nullptr);
  EXPECT_EQ(moved.ToUtf8(), "name");
  *moved.Out() = SysAllocString(u"out");
  EXPECT_EQ(moved.View(), u"out");
  EXPECT_EQ(Bstr::FromUtf8("\xC3\xA9").View(), u"\u00E9");
}

}  // namespace
