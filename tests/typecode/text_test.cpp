// The IDL-like text of every kind, alone and nested.

#include "cases.hpp"
#include "support.hpp"

#include <cstring>

namespace tylbur_test {
namespace {

using TylburText = TypeCodeTest;

TEST_F(TylburText, EveryKindPrintsItsText) {
  for (const TypeCodeCase& c : typeCodeCases()) {
    SCOPED_TRACE(c.what);
    const TypeCodePtr tc(c.build());
    const std::optional<std::string> printed = text(tc.get());
    // A case without a text stands for a TypeCode whose toString answers null, so there is no
    // buffer to compare.
    if (c.text == nullptr) {
      EXPECT_EQ(printed, std::nullopt);
    } else {
      EXPECT_EQ(printed, c.text);
      char buffer[256] = {};
      // The answer counts the characters without the terminating zero.
      EXPECT_EQ(VBtoString(tc.get(), buffer, sizeof buffer), static_cast<int32_t>(std::strlen(c.text)));
      EXPECT_STREQ(buffer, c.text);
    }
  }
}

TEST_F(TylburText, ATypeNamesAnAliasByTheAliasedType) {
  // Both alias names are passed over down to the sequence, whose text ends with a blank.
  const TypeCodePtr tc(alias("Outer", alias("Inner", sequence(create("VeskLong")))));
  EXPECT_EQ(tc->toTypeString(), "sequence <long> ");
  // With nothing aliased there is no type to name.
  const TypeCodePtr empty(alias("E", nullptr));
  EXPECT_EQ(empty->toTypeString(), "unknown");
}

}  // namespace
}  // namespace tylbur_test

