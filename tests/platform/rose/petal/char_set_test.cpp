// The header's charSet decides how the bytes of names and texts read, and how they are written.
#include "platform/rose/petal/compare.hpp"
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include <gtest/gtest.h>

namespace petal = platform::rose::petal;

namespace {

std::string File(int charSet, const std::string& name) {
  return "(object Petal version 50 charSet " + std::to_string(charSet) + ")\n(object Design \"" + name + "\" documentation\n|" +
         name + "\n)";
}

std::size_t Count(const std::vector<petal::Diagnostic>& diagnostics, petal::Problem problem) {
  return static_cast<std::size_t>(
      std::count_if(diagnostics.begin(), diagnostics.end(), [&](const petal::Diagnostic& d) { return d.problem == problem; }));
}

}  // namespace

TEST(PetalCharSet, NamesAndTextsDecodeAndEncodeBack) {
  struct Case {
    int charSet;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {0, "caf\xE9", "caf\xC3\xA9"},
      {1, "\xFF", "\xC3\xBF"},
      {128, "\x95\x5C", "\xE8\xA1\xA8"},        // a Shift-JIS trail byte that is a backslash
      {128, "\x83\x65\x83\x58\x83\x67", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},
      {134, "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {134, "\x95\x5C", "\xE6\x98\x9E"},        // and a GBK one
      {178, "\xC7\xE1", "\xD8\xA7\xD9\x84"},
      {204, "\xC0\xFF", "\xD0\x90\xD1\x8F"},
      {238, "\xB9", "\xC4\x85"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charSet);
    const std::string bytes = File(c.charSet, c.bytes);
    const petal::ReadResult read = petal::Read(bytes, "set.mdl");
    ASSERT_TRUE(read.document) << (read.diagnostics.empty() ? "" : petal::Describe(read.diagnostics[0]));
    EXPECT_TRUE(read.diagnostics.empty());
    EXPECT_EQ(read.document->charSet, c.charSet);
    const petal::Node& design = read.document->objects.front();
    EXPECT_EQ(design.names.front(), c.utf8);
    ASSERT_TRUE(design.Find("documentation"));
    EXPECT_EQ(design.Find("documentation")->text, c.utf8);
    const std::string written = petal::Write(*read.document);
    EXPECT_NE(written.find("\"" + c.bytes + "\""), std::string::npos);
    EXPECT_NE(written.find("|" + c.bytes + "\n"), std::string::npos);
  }
}

// Reported once, at the line of the first such byte; each byte is kept in the text as a code
// point of its own and written back as it was, so that load and save change no byte.
TEST(PetalCharSet, UndecodableBytesAreKeptAndReportedOnce) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t line;
    std::string kept;  // as the file written holds it
  };
  const Case cases[] = {
      {"in a name", "(object Design \"a\xFF" "b\xB7 \")", 2, "\"a\xFF" "b\xB7 \""},
      {"on a later line of a string", "(object Design \"d\" documentation \"one\ntwo\nthree\xFF\")", 4, "three\xFF\""},
      {"on a later line of a text", "(object Design \"d\" documentation\n|one\n|two\xFF\n|three\xFF\n)", 4,
       "|two\xFF\n|three\xFF\n"},
      // A lead byte takes the byte after it, here a quote and a line end, as its trail.
      {"before a quote", "(object Design \"a\xB7\" b\")", 2, "\"a\xB7\" b\""},
      {"before a line end", "(object Design \"d\" documentation\n|one\xB7\n|two\n)", 3, "|one\xB7\n|two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const petal::ReadResult read = petal::Read("(object Petal version 50 charSet 134)\n" + c.bytes, "gbk.mdl");
    ASSERT_TRUE(read.document);
    EXPECT_EQ(Count(read.diagnostics, petal::Problem::UndecodableByte), 1u);
    ASSERT_FALSE(read.diagnostics.empty());
    EXPECT_FALSE(read.diagnostics.front().error);
    EXPECT_EQ(read.diagnostics.front().at.line, c.line);
    const std::string written = petal::Write(*read.document);
    EXPECT_NE(written.find(c.kept), std::string::npos) << written;
    const petal::ReadResult again = petal::Read(written, "again.mdl");
    ASSERT_TRUE(again.document);
    EXPECT_TRUE(petal::Compare(*read.document, *again.document).empty());
    EXPECT_EQ(petal::Write(*again.document), written);
  }
  // U+10FF00 + the byte, a code point that no character set gives.
  const petal::ReadResult name = petal::Read("(object Petal version 50 charSet 134)\n" + cases[0].bytes, "gbk.mdl");
  EXPECT_EQ(name.document->objects.front().names.front(), "a\xF4\x8F\xBF\xBF" "b\xF4\x8F\xBE\xB7\xF4\x8F\xBC\xA0");
}

TEST(PetalCharSet, UnknownCharacterSetReadsAsLatin1) {
  const petal::ReadResult read = petal::Read(File(999, "\xE9"), "odd.mdl");
  ASSERT_TRUE(read.document);
  EXPECT_EQ(read.document->objects.front().names.front(), "\xC3\xA9");
  ASSERT_EQ(Count(read.diagnostics, petal::Problem::UnknownCharSet), 1u);
  EXPECT_EQ(read.diagnostics.front().at.line, 1);
  EXPECT_EQ(read.diagnostics.front().at.column, 34);
}

TEST(PetalCharSet, TheHeaderReadsInItsOwnCharacterSetAndWritesBackTheSame) {
  struct Case {
    int charSet;
    std::string raw;   // the header's _written as bytes of that set
    std::string utf8;
  };
  const Case cases[] = {
      {134, "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {128, "\x95\x5C", "\xE8\xA1\xA8"},  // a trail byte that is a backslash
      {204, "\xC0", "\xD0\x90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charSet);
    const std::string bytes = "(object Petal version 50 _written \"" + c.raw + "\" charSet " +
                              std::to_string(c.charSet) + ")\n(object Design \"d\")\n";
    const petal::ReadResult read = petal::Read(bytes, "header.mdl");
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.document->header.FindText("_written"), c.utf8);
    EXPECT_NE(petal::Write(*read.document).find("\"" + c.raw + "\""), std::string::npos);
  }
  // The fuzzer's case: a lone lead byte in a header text of charSet 134. Load then save is stable.
  const std::string fuzzed = "(object Petal\nversion 50\ncharSet 134 D |\xFC\n)";
  const petal::ReadResult read = petal::Read(fuzzed, "fuzzed.mdl");
  ASSERT_TRUE(read.document);
  const std::string once = petal::Write(*read.document);
  const petal::ReadResult again = petal::Read(once, "again.mdl");
  ASSERT_TRUE(again.document);
  EXPECT_EQ(again.document->header.Find("D")->text, read.document->header.Find("D")->text);
  EXPECT_NE(once.find("|\xFC\n"), std::string::npos);
  EXPECT_EQ(petal::Write(*again.document), once);
}

// The header's character set is its charSet attribute, not the first "charSet" of its bytes: a
// text that holds the word neither refuses the file nor leaves a warning of a parse not kept.
TEST(PetalCharSet, TheHeaderSetIsItsCharSetAttributeNotAWordInAText) {
  for (const std::string text : {"\x81", "\xA0"}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(text[0])));
    const std::string bytes = "(object Petal version 47 _written \"charSet 128\" x \"" + text +
                              "\" charSet 0)\n(object Design \"Logical View\" root_category (object Class_Category "
                              "\"Logical View\" quid \"C0\" logical_models (list unit_reference_list (object Class "
                              "\"Caf\xE9\" quid \"C1\"))))\n";
    const petal::ReadResult read = petal::Read(bytes, "guess.mdl");
    ASSERT_TRUE(read.document) << petal::Describe(read.diagnostics.front());
    EXPECT_TRUE(read.diagnostics.empty()) << petal::Describe(read.diagnostics.front());
    EXPECT_EQ(read.document->charSet, 0);
    EXPECT_EQ(read.document->objects.front().Find("root_category")->Find("logical_models")->items.front().names.front(),
              "Caf\xC3\xA9");
  }
}
