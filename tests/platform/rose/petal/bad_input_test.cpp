// Bad input is reported with its line and column, never a crash.
#include "platform/rose/petal/reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace petal = platform::rose::petal;

namespace {

const petal::Diagnostic* FirstError(const petal::ReadResult& result) {
  for (const petal::Diagnostic& diagnostic : result.diagnostics)
    if (diagnostic.error) return &diagnostic;
  return nullptr;
}

}  // namespace

TEST(PetalBadInput, ErrorsNameTheProblemLineAndColumn) {
  using P = petal::Problem;
  struct Case {
    const char* input;
    P problem;
    int line;
    int column;
  };
  const Case cases[] = {
      {"hello", P::NotPetal, 1, 1},
      {"", P::NotPetal, 1, 1},
      {"\r\n\r\n  (object Design \"x\")", P::NotPetal, 3, 3},
      {"(object Petal version 50", P::Unbalanced, 1, 1},
      {"(object Petal version 50))", P::Unbalanced, 1, 26},
      {"(object Petal version 50)\n(object Design\n  a (list X\n    (object C \"n\" b TRUE)", P::Unbalanced, 3, 5},
      {"(object Petal version 50)\n(object Design \"a\"\n  quid \"12)", P::UnterminatedString, 3, 8},
      {"(object Petal version 50 _written \"abc\\", P::UnterminatedString, 1, 35},
      {"(object Petal version 36)", P::UnknownVersion, 1, 23},
      {"(object Petal version 51 charSet 0)", P::UnknownVersion, 1, 23},
      {"(object Petal version \"50\")", P::UnknownVersion, 1, 23},
      {"(object Petal _written \"x\")", P::UnknownVersion, 1, 1},
      {"(object Petal version 50)\n(object Design \"a\" quid)", P::Syntax, 2, 24},
      {"(object Petal version 50)\n(object Design \"a\" 12 \"x\")", P::Syntax, 2, 20},
      {"(object Petal version 50)\n(object Design \"a\" p (1,, 2))", P::Syntax, 2, 25},
      {"(object Petal version 50)\n(object Design \"a\" p (1, 2,))", P::Syntax, 2, 28},
      {"(object Petal version 50)\n(object Design \"a\" p @x)", P::Syntax, 2, 23},
      {"(object Petal version 50)\n(object Design \"a\" p (list L FALSE))", P::Syntax, 2, 30},
      {"(object Petal version 50)\n(object Design \"a\" p #)", P::Syntax, 2, 22},
      {"(object Petal version 50)\n(object \"a\")", P::Syntax, 2, 9},
      {"(object Petal version 50)\n(object Design \"a\" p (value Text))", P::Syntax, 2, 33},
      {"(object Petal version 50)\n\"loose\"", P::Syntax, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const petal::ReadResult result = petal::Read(c.input, "bad.mdl");
    EXPECT_FALSE(result.document);
    const petal::Diagnostic* error = FirstError(result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem, c.problem) << petal::Describe(*error);
    EXPECT_EQ(error->at.line, c.line) << petal::Describe(*error);
    EXPECT_EQ(error->at.column, c.column) << petal::Describe(*error);
    EXPECT_EQ(error->file, "bad.mdl");
  }
}

TEST(PetalBadInput, NestingIsBounded) {
  const std::string deep = "(object Petal version 50)\n(object D a " + std::string(100000, '(');
  const petal::ReadResult result = petal::Read(deep, "deep.mdl");
  EXPECT_FALSE(result.document);
  ASSERT_TRUE(FirstError(result));
  EXPECT_EQ(FirstError(result)->problem, petal::Problem::TooDeep);
  EXPECT_EQ(FirstError(result)->at.line, 2);
}

TEST(PetalBadInput, DanglingViewReferencesAreWarnings) {
  const petal::ReadResult result = petal::Read(
      "(object Petal version 50)\n(object D\n  items (list L (object V @1) (object V @2 Parent_View @1))\n  client @3)", "views.mdl");
  ASSERT_TRUE(result.document);
  ASSERT_EQ(result.diagnostics.size(), 1u);
  const petal::Diagnostic& warning = result.diagnostics[0];
  EXPECT_FALSE(warning.error);
  EXPECT_EQ(warning.problem, petal::Problem::DanglingView);
  EXPECT_EQ(warning.at.line, 4);
  EXPECT_EQ(warning.at.column, 10);
  EXPECT_EQ(petal::Describe(warning), "views.mdl:4:10: warning: @3 names no view of this file");
}

// A path that is no readable file is an error of the load, whatever it is instead.
TEST(PetalBadInput, PathsThatAreNoFileAreErrors) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  for (const std::filesystem::path& path : {folder / "no-such-model-file.mdl", folder}) {
    SCOPED_TRACE(path.string());
    const petal::ReadResult result = petal::ReadFile(path);
    EXPECT_FALSE(result.document);
    ASSERT_TRUE(FirstError(result));
    EXPECT_EQ(FirstError(result)->problem, petal::Problem::CannotOpen) << petal::Describe(*FirstError(result));
  }
}
