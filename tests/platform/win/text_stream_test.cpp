// Text streams and sequential files, byte for byte, and their failures.
#include "platform/win/code_page.hpp"
#include "platform/win/text_stream.hpp"
#include "win_test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace win = platform::win;

namespace {

// Each test works in its own temporary folder, which is deleted with the fixture. Files are
// written through the stream under test but read back as raw bytes, so encoding and line ends are
// checked without help from the code that wrote them.
class TextStreamTest : public ::testing::Test {
 protected:
  std::u16string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::string BytesOf(const std::string& name) const { return folder_.BytesOf(name); }

  TempFolder folder_;
  // Refers to the path inside folder_, so it must stay declared after it: members are initialised
  // in declaration order.
  const std::filesystem::path& root_ = folder_.path();
};

// Uses a fresh encoder for each call, so nothing carries over from one text to the next.
std::string Encoded(win::CodePage codePage, std::u16string_view text) {
  win::TextEncoder encoder(codePage);
  std::string out;
  encoder.Append(out, text);
  return out;
}

TEST_F(TextStreamTest, UnicodeStartsWithByteOrderMarkAndEndsLinesWithLineFeed) {
  // The first flag allows replacing an existing file, the second selects UTF-16 over the ANSI code
  // page. With the path alone, the stream replaces and writes ANSI.
  auto stream = win::TextStream::Create(PathOf("u.txt"), true, true);
  stream.WriteLine(u"a\u00e9");
  stream.Write(u"\U0001F600");
  stream.WriteLine(u"x\xD800y\xDC00");
  stream.Close();
  // The length is given because the text holds NUL bytes: 2 for the mark, 6 for the first line, 4
  // for the surrogate pair and 10 for the last line, 22 in all. Each unpaired surrogate is written
  // as U+FFFD.
  EXPECT_EQ(BytesOf("u.txt"), std::string("\xFF\xFE"
                                          "a\0\xE9\0\n\0"
                                          "\x3D\xD8\x00\xDE"
                                          "x\0\xFD\xFFy\0\xFD\xFF\n\0",
                                          22));
}

TEST_F(TextStreamTest, AnsiIsLatin1WithQuestionMarks) {
  auto stream = win::TextStream::Create(PathOf("a.txt"), true, false);
  // The three question marks stand for the euro sign, the whole surrogate pair and the unpaired
  // surrogate. The literal is split because the hex escape would otherwise swallow the "b" as a
  // digit.
  stream.WriteLine(u"a\u00e9\u20ac\U0001F600\xD800" u"b");
  stream.Close();
  EXPECT_EQ(BytesOf("a.txt"), "a\xE9???b\n");
}

TEST(CodePage, ShiftJisThroughIconv) {
  // Half-width katakana takes one byte; the circled digit is in the Windows form of Shift-JIS, not
  // in the plain standard.
  EXPECT_EQ(Encoded(win::CodePage::ShiftJis, u"\u65e5\u672c\u8a9e~\uff71\u2460"), "\x93\xFA\x96\x7B\x8C\xEA~\xB1\x87\x40");
  // An unpaired surrogate gives one mark even at the very end of the text, where no following unit
  // can complete it.
  EXPECT_EQ(Encoded(win::CodePage::ShiftJis, u"a\u20ac\U0001F600\xD800" u"b\xDC00"), "a???b?");
  EXPECT_EQ(Encoded(win::CodePage::ShiftJis, u"\xD800"), "?");
  // A long text must come out whole: 100000 characters of two bytes each.
  const std::u16string long_text(100000, u'\u65e5');
  EXPECT_EQ(Encoded(win::CodePage::ShiftJis, long_text).size(), 200000u);
}

// Each ANSI code page writes what it holds, reads it back, and tells where the first character it
// cannot hold starts; the names are those an XML declaration takes.
TEST(CodePage, EachWritesWhatItHoldsAndFindsWhatItDoesNot) {
  const struct {
    win::CodePage codePage;
    std::u16string_view text;
    const char* bytes;
    // Index in UTF-16 units of the first character the page lacks, or npos when it holds them all.
    // In "ab" followed by two Chinese characters, Latin-1 stops at 2.
    std::size_t unheld;
    const char16_t* encoding;
  } cases[] = {
      {win::CodePage::Latin1, u"caf\u00e9", "caf\xE9", std::u16string_view::npos, u"ISO-8859-1"},
      {win::CodePage::Latin1, u"ab\u4e2d\u6587", "ab??", 2, u"ISO-8859-1"},
      {win::CodePage::Gbk, u"\u4e2d\u6587 caf\u00e9", "\xD6\xD0\xCE\xC4 caf\xA8\xA6", std::u16string_view::npos, u"GBK"},
      {win::CodePage::Gbk, u"x\u062f\u4e2d", "x?\xD6\xD0", 1, u"GBK"},
      {win::CodePage::Big5, u"\u4e2d", "\xA4\xA4", std::u16string_view::npos, u"Big5"},
      {win::CodePage::Arabic, u"\u062f\u0627", "\xCF\xC7", std::u16string_view::npos, u"windows-1256"},
      {win::CodePage::Cyrillic, u"a\U0001F600\u042f", "a?\xDF", 1, u"windows-1251"},
      {win::CodePage::ShiftJis, u"\u65e5\u4e2d\u062f", "\x93\xFA\x92\x86?", 2, u"Shift-JIS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.codePage));
    win::TextEncoder encoder(c.codePage);
    std::string out;
    EXPECT_EQ(encoder.Append(out, c.text), c.unheld);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(encoder.FirstUnheld(c.text), c.unheld);
    EXPECT_EQ(win::EncodingNameOf(c.codePage), c.encoding);
    // Only a text held in full can make the round trip, since a question mark does not tell which
    // character it replaced.
    if (c.unheld == std::u16string_view::npos) {
      EXPECT_EQ(win::Decode(c.codePage, c.bytes), c.text);
    }
  }
  // A byte that is invalid and a lead byte cut off by the end each decode to U+FFFD, and the
  // letters around them survive. Latin-1 has a character for every byte, so nothing is replaced
  // there.
  EXPECT_EQ(win::Decode(win::CodePage::Gbk, "a\xFF" "b\xD6"), u"a\uFFFD" u"b\uFFFD");
  EXPECT_EQ(win::Decode(win::CodePage::Latin1, "\xFF"), u"\u00ff");
  EXPECT_EQ(win::CodePageOfCharSet(0), win::CodePage::Latin1);
  EXPECT_EQ(win::CodePageOfCharSet(134), win::CodePage::Gbk);
  EXPECT_EQ(win::CodePageOfCharSet(178), win::CodePage::Arabic);
  EXPECT_EQ(win::CodePageOfCharSet(77), std::nullopt);  // Mac: no ANSI code page
}

TEST_F(TextStreamTest, CreationReplacesAnExistingFile) {
  // The old content is longer than the new, so a file that was not truncated would show its tail.
  std::ofstream(root_ / "r.txt") << "old content that is longer";
  auto stream = win::TextStream::Create(PathOf("r.txt"));
  stream.WriteLine(u"new");
  stream.Close();
  EXPECT_EQ(BytesOf("r.txt"), "new\n");
  // With replacing turned off, an existing file raises 58 and keeps its bytes.
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(PathOf("r.txt"), false, false); }), 58);
  EXPECT_EQ(BytesOf("r.txt"), "new\n");
}

TEST_F(TextStreamTest, CreationFailuresRaiseTheirNumbers) {
  // A missing folder is an error and is not created on the way. Naming a folder as the file raises
  // a different number, 75.
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(PathOf("missing/x.xml")); }), 76);
  EXPECT_FALSE(std::filesystem::exists(root_ / "missing"));
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(root_.u16string()); }), 75);
}

// The add-ins' outputs (the XMI's ".part", the trace, the log) are made in a folder the user
// chose: a link placed there must not make them write over the file it points at.
TEST_F(TextStreamTest, ALinkInTheFilesPlaceIsRefused) {
  std::ofstream(root_ / "elsewhere.txt") << "keep";
  std::filesystem::create_symlink(root_ / "elsewhere.txt", root_ / "out.dvt");
  // This link points at nothing. An open that followed it would create the target, which the last
  // check rules out.
  std::filesystem::create_symlink(root_ / "nothing.txt", root_ / "out.log");
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(PathOf("out.dvt")); }), 75);
  // With replacing off, the link itself counts as an existing file, even though its target does
  // not exist.
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(PathOf("out.log"), false, true); }), 58);
  EXPECT_EQ(BytesOf("elsewhere.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(root_ / "nothing.txt"));
}

TEST_F(TextStreamTest, ReadOnlyFileRaisesPermissionDenied) {
  std::ofstream(root_ / "ro.txt") << "kept";
  ASSERT_EQ(chmod((root_ / "ro.txt").c_str(), 0444), 0);
  // A user such as root may write despite the file mode, and then the failure under test cannot
  // occur.
  if (access((root_ / "ro.txt").c_str(), W_OK) == 0) GTEST_SKIP() << "running with the right to write any file";
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(PathOf("ro.txt")); }), 70);
  EXPECT_EQ(BytesOf("ro.txt"), "kept");
}

TEST_F(TextStreamTest, WriteAfterCloseRaisesBadFileNumber) {
  auto stream = win::TextStream::Create(PathOf("c.txt"));
  stream.Close();
  // Closing again must raise nothing; only writing to the closed stream does. The moved-from
  // stream refuses writes with the same number.
  stream.Close();
  EXPECT_EQ(ErrorNumberOf([&] { stream.Write(u"x"); }), 52);
  EXPECT_EQ(ErrorNumberOf([&] { stream.WriteLine(u"x"); }), 52);
  auto moved = std::move(stream);
  EXPECT_EQ(ErrorNumberOf([&] { stream.Write(u"x"); }), 52);
  EXPECT_EQ(BytesOf("c.txt"), "");
}

TEST(TextStreamFailure, FullDiskIsRaisedByClose) {
  // On Linux every write to this device fails as if the disk were full. The short text waits in
  // the buffer, so WriteLine succeeds and the error first shows in Close.
  auto small = win::TextStream::Create(u"/dev/full", true, true);
  small.WriteLine(u"lost");
  EXPECT_EQ(ErrorNumberOf([&] { small.Close(); }), 61);

  // A failure while the buffer spills is kept, later writes go nowhere, Close still raises.
  auto large = win::TextStream::Create(u"/dev/full");
  // 200 lines of 1001 bytes, about 200 KB.
  const std::u16string line(1000, u'x');
  for (int i = 0; i < 200; ++i) large.WriteLine(line);
  EXPECT_EQ(ErrorNumberOf([&] { large.Close(); }), 61);
}

TEST_F(TextStreamTest, UnclosedStreamIsFlushedWhenDestroyed) {
  // The inner scope ends without Close, so the destructor has to write out what is still buffered,
  // in order after the long line.
  const std::u16string line(70000, u'y');
  {
    auto stream = win::TextStream::Create(PathOf("d.txt"));
    stream.WriteLine(line);
    stream.Write(u"tail");
  }
  EXPECT_EQ(BytesOf("d.txt"), std::string(70000, 'y') + "\ntail");
}

TEST_F(TextStreamTest, SequentialFilePrintsAnsiLines) {
  auto trace = win::SequentialFile::OpenForOutput(PathOf("x.pmt"));
  trace.Print(u"Rose Version: 7.0");
  trace.Print(u"Parse error in: C:\\m\\x.xml at line  12 , col  7 ");
  trace.Print(u"Error: caf\u00e9 \u2260");
  trace.Close();
  // Trailing blanks are kept and each Print ends with a line feed alone. Latin-1 holds the
  // accented letter but not the "not equal" sign, which becomes a question mark.
  EXPECT_EQ(BytesOf("x.pmt"),
            "Rose Version: 7.0\n"
            "Parse error in: C:\\m\\x.xml at line  12 , col  7 \n"
            "Error: caf\xE9 ?\n");
}

}  // namespace
