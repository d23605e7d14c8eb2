// Bad input is reported with its line and column, never a crash.
#include "platform/rose/petal/reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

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
      {"(object Petal version 50)\n(object D a -nan)", P::BadNumber, 2, 13},
      {"(object Petal version 50)\n(object D a (1, -inf))", P::BadNumber, 2, 17},
      {"(object Petal version 50)\n(object D\n  a 1e999)", P::BadNumber, 3, 5},
      {"(object Petal version 50)\n(object D @2147483648)", P::BadNumber, 2, 11},
      {"(object Petal version 50)\n(object D a (object V @99999999999999999999))", P::BadNumber, 2, 23},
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

// Numbers that read as numbers are finite, view ids fit in 32 bits; what is no number is text.
TEST(PetalBadInput, BoundedNumbersAreRead) {
  const petal::ReadResult result = petal::Read(
      "(object Petal version 50)\n(object D @2147483647 a 0.25 b -3 c 1e5 d (-1, +2) e 1.2.3 f - g 1e-999)", "numbers.mdl");
  ASSERT_TRUE(result.document) << petal::Describe(result.diagnostics.front());
  EXPECT_EQ(result.survey.maxViewId, 2147483647);
  EXPECT_EQ(result.document->objects.front().Find("e")->text, "1.2.3");
}

// A line longer than 2 GB is counted without overflow.
static_assert(sizeof(petal::Location::line) >= 8 && sizeof(petal::Location::column) >= 8);

TEST(PetalBadInput, NestingIsBounded) {
  const std::string deep = "(object Petal version 50)\n(object D a " + std::string(100000, '(');
  const petal::ReadResult result = petal::Read(deep, "deep.mdl");
  EXPECT_FALSE(result.document);
  ASSERT_TRUE(FirstError(result));
  EXPECT_EQ(FirstError(result)->problem, petal::Problem::TooDeep);
  EXPECT_EQ(FirstError(result)->at.line, 2);
}

// A tree is within the limit exactly when its text reads again: a writer checks it first.
TEST(PetalBadInput, TreesWithinTheDepthLimitReadAgain) {
  for (const int levels : {petal::kMaxDepth, petal::kMaxDepth + 1}) {
    SCOPED_TRACE(levels);
    std::string text = "(object Petal version 50)\n";
    for (int level = 0; level < levels; ++level) text += level % 2 == 0 ? "(object D a " : "(list L ";
    for (int level = 0; level < levels; ++level) text += ")";
    const petal::ReadResult read = petal::Read(text, "levels.mdl");
    EXPECT_EQ(read.document.has_value(), levels <= petal::kMaxDepth);
    petal::Document document;
    petal::Node* node = &document.objects.emplace_back();
    node->kind = petal::Node::Kind::Object;
    for (int level = 1; level < levels; ++level) {
      node->items.emplace_back().kind = petal::Node::Kind::List;
      node = &node->items.back();
    }
    node->items.emplace_back().kind = petal::Node::Kind::Word;  // no level of its own
    EXPECT_EQ(petal::WithinDepthLimit(document), levels <= petal::kMaxDepth);
  }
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

// A file larger than the limit is refused before it is read; what claims no size (a device, a
// pipe) is read up to the limit only.
TEST(PetalBadInput, FilesOverTheLimitAreRefused) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("petal-huge-" + std::to_string(::getpid()) + ".cat");
  {
    std::ofstream file(path, std::ios::binary);
    file << "(object Petal version 50)\n";
  }
  std::filesystem::resize_file(path, std::uintmax_t{1} << 40);  // sparse: claims 1 TB
  const std::uintmax_t small = 4096;
  const struct {
    std::filesystem::path path;
    std::uintmax_t limit;
  } cases[] = {{path, petal::kMaxFileBytes}, {path, small}, {"/dev/zero", small}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + " at most " + std::to_string(c.limit));
    const petal::ReadResult result = petal::ReadFile(c.path, {.bytes = c.limit});
    EXPECT_FALSE(result.document);
    ASSERT_TRUE(FirstError(result));
    EXPECT_EQ(FirstError(result)->problem, petal::Problem::TooLarge) << petal::Describe(*FirstError(result));
    EXPECT_EQ(petal::Describe(*FirstError(result)),
              c.path.string() + ": error: the file is larger than " + std::to_string(c.limit) + " bytes: not read");
  }
  std::filesystem::resize_file(path, small);  // at the limit it is read
  const petal::ReadResult atLimit = petal::ReadFile(path, {.bytes = small});
  ASSERT_FALSE(atLimit.diagnostics.empty());
  EXPECT_NE(atLimit.diagnostics.front().problem, petal::Problem::TooLarge);
  std::filesystem::remove(path);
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

// What does not begin as a petal file is refused after its first bytes, however large it is or
// claims to be: a sparse file of zeros, a file of the kernel's that claims no size.
TEST(PetalBadInput, FilesThatDoNotBeginAsPetalAreRefusedAfterTheirFirstBytes) {
  const std::filesystem::path zeros =
      std::filesystem::temp_directory_path() / ("petal-zeros-" + std::to_string(::getpid()) + ".cat");
  std::ofstream(zeros, std::ios::binary).close();
  std::filesystem::resize_file(zeros, petal::kMaxFileBytes - 1);
  constexpr std::uintmax_t kFirstBytes = std::uintmax_t{1} << 20;
  for (const std::filesystem::path& path : {zeros, std::filesystem::path("/proc/self/pagemap")}) {
    SCOPED_TRACE(path.string());
    const petal::ReadResult result = petal::ReadFile(path);
    EXPECT_FALSE(result.document);
    ASSERT_TRUE(FirstError(result));
    EXPECT_EQ(FirstError(result)->problem, petal::Problem::NotPetal) << petal::Describe(*FirstError(result));
    EXPECT_GT(result.bytesRead, 0u);
    EXPECT_LE(result.bytesRead, kFirstBytes);
  }
  std::filesystem::remove(zeros);
}

// A tree holds at most the values it is allowed, so that its memory is bounded with the bytes
// of a dense file: 2 bytes a value here, against about 20 in real files.
TEST(PetalBadInput, TheValuesOfATreeAreBounded) {
  static_assert(petal::kMaxValues * sizeof(petal::Node) <= std::size_t{2} << 30, "a tree at the limit fits in 2 GB");
  const auto numbers = [](int count) {
    std::string text = "(object Petal version 47 charSet 0)\n(object Design \"Logical View\" junk (list ";
    for (int i = 0; i < count; ++i) text += "1 ";
    return text + "))\n";
  };
  constexpr std::size_t kAllowed = 1000;
  const petal::ReadResult within = petal::Read(numbers(900), "dense.mdl", {.values = kAllowed});
  ASSERT_TRUE(within.document);
  EXPECT_EQ(within.survey.values, 3u + 2u + 900u);  // the header and its two values, the design and its list
  const petal::ReadResult past = petal::Read(numbers(2000), "dense.mdl", {.values = kAllowed});
  EXPECT_FALSE(past.document);
  ASSERT_TRUE(FirstError(past));
  EXPECT_EQ(FirstError(past)->problem, petal::Problem::TooLarge);
  EXPECT_EQ(FirstError(past)->at.line, 2);
  EXPECT_EQ(FirstError(past)->message, "more than 1000 values: too many to hold in memory");
}
