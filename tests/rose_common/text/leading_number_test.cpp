#include "rose_common/text/leading_number.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using rose_common::text::ReadLeadingNumber;

TEST(LeadingNumber, ReadsDigitsUpToTheFirstOtherCharacterWithinTheLimit) {
  const struct {
    std::u16string text;
    std::int64_t limit;
    std::u16string passOver;
    std::int64_t value;
    bool passedLimit;
  } cases[] = {
      {u"61", 100, u"", 61, false},
      {u"", 100, u"", 0, false},
      {u"x1", 100, u"", 0, false},
      {u"12ab3", 1000, u"", 12, false},
      {u" 12", 1000, u"", 0, false},             // a blank is no digit unless passed over
      {u" 1 2\t3\n", 1000, u" \t\n", 123, false},  // passed over before and among the digits
      {u"1.5", 1000, u" ", 1, false},
      {u"32767", 32767, u"", 32767, false},
      {u"32768", 32767, u"", 3276, true},         // the digit that passes the limit is not read
      {u"1000009", 1000009, u"", 1000009, false},
      {u"1000010", 1000009, u"", 100001, true},
      {u"99999999999999999999", 2147483647, u"", 999999999, true},
  };
  for (const auto& c : cases) {
    const rose_common::text::LeadingNumber number = ReadLeadingNumber(c.text, c.limit, c.passOver);
    EXPECT_EQ(number.value, c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(number.passedLimit, c.passedLimit) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
