// The writer lays petal out as Rose does; the comparison names where two trees differ.
#include "platform/rose/petal/compare.hpp"
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include <gtest/gtest.h>

namespace petal = platform::rose::petal;

namespace {

// A failed read is recorded as a non-fatal failure, because a function that returns a value cannot
// use ASSERT_; the caller goes on with an empty document. A read without a document must carry at
// least one diagnostic, since the first is taken unchecked.
petal::Document ReadOrFail(const std::string& bytes) {
  petal::ReadResult read = petal::Read(bytes, "input.mdl");
  if (!read.document) {
    ADD_FAILURE() << petal::Describe(read.diagnostics.front());
    return {};
  }
  // The dereferenced member is an lvalue, so without the move the whole tree would be copied.
  return std::move(*read.document);
}

}  // namespace

// The input is packed onto few lines on purpose: the layout expected below has to come from the
// writer, not from the spacing that was read.
TEST(PetalWriter, WritesRoseLayout) {
  const petal::Document document = ReadOrFail(
      "(object Petal version 50 _written \"W\" charSet 0)"
      "(object Design \"Logical View\" is_unit TRUE documentation |line one\n|\n|line two\n"
      " defaults (object defaults rightMargin 0.250000 defaultFont (object Font size 10))"
      " items (list diagram_item_list (object NoteView @1 location (10, -20)"
      "  label (object ItemLabel Parent_View @1 label \"a \\\\ \\\"q\\\"\")))"
      " empty (list) card (value cardinality \"1\") text (value Text |x\n)"
      " vertices (list Points (1, 2) (3, 4)) set (\"Ctor_Set\" 62) ProcsNDevs (list) enforceClosureAutoLoad FALSE)");
  // Each top-level object starts with an empty line. An attribute name is padded to ten
  // characters, then a space and a tab follow: "version" gets four spaces, while a longer name
  // such as "documentation" gets just one. Nesting adds four columns a level and eight columns
  // become a tab, so the third level is a tab and four spaces.
  const std::string expected =
      "\n(object Petal\n"
      "    version    \t50\n"
      "    _written   \t\"W\"\n"
      "    charSet    \t0)\n"
      "\n(object Design \"Logical View\"\n"
      "    is_unit    \tTRUE\n"
      "    documentation \t\n|line one\n|\n|line two\n    \n"
      "    defaults   \t(object defaults\n"
      "\trightMargin \t0.250000\n"
      "\tdefaultFont \t(object Font\n"
      "\t    size       \t10))\n"
      "    items      \t(list diagram_item_list\n"
      "\t(object NoteView @1\n"
      "\t    location   \t(10, -20)\n"
      "\t    label      \t(object ItemLabel\n"
      "\t\tParent_View \t@1\n"
      "\t\tlabel      \t\"a \\\\ \\\"q\\\"\")))\n"
      "    empty      \t(list)\n"
      "    card       \t(value cardinality \"1\")\n"
      "    text       \t(value Text \n|x\n    )\n"
      "    vertices   \t(list Points\n"
      "\t(1, 2)\n"
      "\t(3, 4))\n"
      "    set        \t(\"Ctor_Set\" 62)\n"
      "    ProcsNDevs \t(list)\n"
      "    enforceClosureAutoLoad \tFALSE)\n";
  EXPECT_EQ(petal::Write(document), expected);
}

TEST(PetalWriter, KeepsTheLineEndsOfTheFile) {
  const petal::Document crlf = ReadOrFail("(object Petal version 42)\r\n(object Design \"a\" text \"x\r\ny\")");
  // The line break inside the quoted text is read as a plain "\n", so texts compare alike whatever
  // line ends their file has; the writer puts "\r\n" back, inside the text too.
  EXPECT_EQ(crlf.objects.front().FindText("text"), "x\ny");
  EXPECT_EQ(petal::Write(crlf), "\r\n(object Petal\r\n    version    \t42)\r\n\r\n(object Design \"a\"\r\n    text       \t\"x\r\ny\")\r\n");
}

TEST(PetalCompare, NamesThePathOfEachDifference) {
  const std::string base =
      "(object Petal version 50)\n(object Design \"Logical View\" root_category (object Class_Category \"Logical View\""
      " logical_models (list unit_reference_list (object Class \"A\" quid \"1\") (object Class \"B\" quid \"2\" stereotype \"Actor\"))))";
  const petal::Document left = ReadOrFail(base);
  // The same text read twice must give no difference, so that whatever the cases report comes from
  // their one change.
  EXPECT_TRUE(petal::Compare(left, ReadOrFail(base)).empty());

  struct Case {
    std::string from;
    std::string to;
    std::string path;
    std::string what;
  };
  // Steps of a path are attribute names, list positions counted from 0, and objects by type and
  // name as the left tree has them: renaming "B" to "C" still gives Class "B". A removed item is
  // reported once, on its list, as a change of length.
  const Case cases[] = {
      {"quid \"2\"", "quid \"3\"",
       "Design \"Logical View\"/root_category/logical_models[1]/Class \"B\"/quid", "\"2\" against \"3\""},
      {"(object Class \"B\"", "(object Class \"C\"", "Design \"Logical View\"/root_category/logical_models[1]/Class \"B\"",
       "names Class \"B\" against Class \"C\""},
      {" stereotype \"Actor\"", "", "Design \"Logical View\"/root_category/logical_models[1]/Class \"B\"/stereotype",
       "only on the left"},
      {"quid \"1\"", "quid 1", "Design \"Logical View\"/root_category/logical_models[0]/Class \"A\"/quid", "string against number"},
      {" (object Class \"B\" quid \"2\" stereotype \"Actor\")", "", "Design \"Logical View\"/root_category/logical_models",
       "2 items against 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string changed = base;
    // Only the first occurrence changes. A text that base does not hold makes replace throw, so a
    // mistyped case cannot pass unnoticed.
    changed.replace(changed.find(c.from), c.from.size(), c.to);
    const std::vector<petal::Difference> differences = petal::Compare(left, ReadOrFail(changed));
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].path, c.path);
    EXPECT_EQ(differences[0].what, c.what);
  }
}
