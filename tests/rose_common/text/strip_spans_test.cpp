// Spans removed from names: the first open to the first close after it, again and again, in one
// pass however many spans a name holds.
#include "rose_common/text/strip_spans.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using rose_common::text::StripSpans;

TEST(StripSpans, RemovesSpansUntilACloseComesFirst) {
  const struct {
    std::u16string_view text, open, close, stripped;
  } cases[] = {
      {u"a{b}c{d}e", u"{", u"}", u"ace"},
      {u"a}b{c}", u"{", u"}", u"a}b{c}"},
      {u"x{a{b}c}y", u"{", u"}", u"xc}y"},
      {u"{x}", u"{", u"}", u""},
      {u"{open", u"{", u"}", u"{open"},
      {u"close}", u"{", u"}", u"close}"},
      {u"", u"{", u"}", u""},
      {u"no spans", u"{", u"}", u"no spans"},
      {u"a<<b>>c<<d", u"<<", u">>", u"ac<<d"},
      {u"a<<b>c>>d", u"<<", u">>", u"ad"},
      {u"a<<b", u"<", u"<", u"a<<b"},
      {u"text", u"", u"", u"text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripSpans(c.text, c.open, c.close), c.stripped)
        << std::string(c.text.begin(), c.text.end()) << " " << std::string(c.open.begin(), c.open.end());
  }
}

TEST(StripSpans, ManySpansLeaveWhatIsBetweenThem) {
  std::u16string text;
  std::u16string expected;
  for (int group = 0; group < 80000; ++group) {
    text += u"x{a}";
    expected += u'x';
  }
  EXPECT_EQ(StripSpans(text, u"{", u"}"), expected);
}

}  // namespace
