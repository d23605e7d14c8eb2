// Loading documents: outcomes and error records of one-line documents, hostile input, the DTD
// rules and encodings.
#include "load.hpp"

#include "../support/scratch.hpp"

#include <xercesc/dom/DOMElement.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using vendle::LoadOutcome;

// Widens byte by byte, which is right for ASCII only; a byte above 0x7F would not reliably become
// its character.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// TextOf asks the callback for room for n characters and writes into the buffer it returns, so the
// string is resized before its data is handed out. For n = 0 the pointer is still not null, so
// empty text counts as success.
std::u16string textOf(const xercesc::DOMNode* node) {
  std::u16string text;
  EXPECT_TRUE(vendle::TextOf(node, [&](std::size_t n) {
    text.resize(n);
    return text.data();
  }));
  return text;
}

class LoadTest : public ::testing::Test {
 protected:
  // Writes the text to a file and loads that file. Calls with the same name overwrite each other's
  // file, which is fine because each outcome is checked against its own text. A name with a
  // folder, such as sub/doc.xml, lets relative DTD names resolve there.
  LoadOutcome load(const std::string& text, bool validate, const std::string& name = "doc.xml") {
    xmi_test::writeFile(scratch_.path(name), text);
    return vendle::LoadDocument(wide(scratch_.path(name)), validate);
  }
  std::u16string path(const std::string& name) const { return wide(scratch_.path(name)); }

  xmi_test::ScratchDir scratch_;
};

// One document and the outcome it must give. In errorCode 0 means loaded, 1 a validation error and
// 2 a fatal one. Line and column count from 1 and are both 0 when the load succeeds.
struct OneLine {
  const char* text;
  bool validate;
  bool loaded;
  int errorCode;
  int line;
  int column;
};

// Parser messages are not pinned; severity and position are.
TEST_F(LoadTest, OneLineDocuments) {
  // The column is the place the parser had reached. For an unclosed <a> it is 4, just after three
  // characters; for <a>&undeclared;</a> it is 16, after the 3 of the tag and the 12 of the
  // reference. In <a><b></a> it is 9, after the </ of the wrong end tag.
  const OneLine cases[] = {
      {"<a>x</a>", false, true, 0, 0, 0},
      {"<?xml version='1.0'?>\n<a/>", false, true, 0, 0, 0},
      {"<a>", false, false, 2, 1, 4},
      {"<a><b></a>", false, false, 2, 1, 9},
      {"<a x='1' x='2'/>", false, false, 2, 1, 12},
      {"<a>&undeclared;</a>", false, false, 2, 1, 16},
      {"<a/><b/>", false, false, 2, 1, 5},
      {"\n\n<a>\n</b>", false, false, 2, 4, 3},
      {"<a>x</a>", true, false, 1, 1, 3},
      {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>x</a>", true, true, 0, 0, 0},
      {"<!DOCTYPE a [<!ELEMENT a EMPTY>]><a>x</a>", true, false, 1, 1, 38},
      {"<!DOCTYPE a [<!ELEMENT a EMPTY>]><a>x</a>", false, true, 0, 0, 0},
      // An error and then a fatal error: the first one's place, the fatal severity.
      {"<!DOCTYPE a [<!ELEMENT a EMPTY>]><a>x</b>", true, false, 2, 1, 38},
  };
  for (const OneLine& c : cases) {
    // The same text occurs with and without validation, so the trace has to tell the two apart.
    SCOPED_TRACE(std::string(c.text) + (c.validate ? " (validating)" : ""));
    const LoadOutcome outcome = load(c.text, c.validate);
    EXPECT_EQ(outcome.status == LoadOutcome::Status::loaded, c.loaded);
    EXPECT_EQ(outcome.tree != nullptr, c.loaded);
    EXPECT_EQ(outcome.error.errorCode, c.errorCode);
    EXPECT_EQ(outcome.error.line, c.line);
    EXPECT_EQ(outcome.error.linepos, c.column);
    // A reason is present exactly when the load failed.
    EXPECT_EQ(outcome.error.reason.empty(), c.loaded);
    if (!c.loaded) {
      EXPECT_EQ(outcome.error.systemId, path("doc.xml"));
    }
  }
}

TEST_F(LoadTest, SourcesThatAreNoLocalFileAreRefused) {
  xmi_test::writeFile(scratch_.path("folder/inner.xml"), "<a/>");
  // A missing file, a folder, an empty name, a URL, two devices and a name with a NUL inside. The
  // last would open the existing inner.xml if the name were cut at the NUL, which is why that file
  // is written first.
  const std::u16string sources[] = {path("missing.xml"), path("folder"), u"", u"http://127.0.0.1:9/doc.xml",
                                    u"/dev/zero", u"/dev/stdin", path("folder/inner.xml") + u'\0' + u"x"};
  for (const std::u16string& source : sources) {
    SCOPED_TRACE(std::string(source.begin(), source.end()));
    const LoadOutcome outcome = vendle::LoadDocument(source, false);
    EXPECT_EQ(outcome.status, LoadOutcome::Status::failed);
    EXPECT_EQ(outcome.error.errorCode, 2);
    EXPECT_EQ(outcome.error.line, 0);
    EXPECT_EQ(outcome.error.linepos, 0);
    EXPECT_FALSE(outcome.error.reason.empty());
    // The source comes back as it was given, including the part after the NUL, since string
    // comparison covers the full length.
    EXPECT_EQ(outcome.error.systemId, source);
  }
}

TEST_F(LoadTest, EmptyAndTruncatedDocumentsFailWithAFatalError) {
  // The empty file, a prolog without a root, unclosed elements and an unfinished attribute. Only a
  // line of at least 1 is asked for, which sets these apart from sources that are refused before
  // parsing.
  for (const char* text : {"", "<?xml version='1.0'?>", "<a><b>text", "<a x='1"}) {
    SCOPED_TRACE(text);
    const LoadOutcome outcome = load(text, false);
    EXPECT_EQ(outcome.status, LoadOutcome::Status::failed);
    EXPECT_EQ(outcome.error.errorCode, 2);
    EXPECT_GE(outcome.error.line, 1);
  }
}

// The tree builder refuses what the scanner let through; that too is a failed load.
TEST_F(LoadTest, ExceptionsOfTheTreeBuilderFailTheLoad) {
  const LoadOutcome outcome = load("<?xml version='1.:'?><a/>", false);
  EXPECT_EQ(outcome.status, LoadOutcome::Status::failed);
  EXPECT_EQ(outcome.error.errorCode, 2);
  EXPECT_FALSE(outcome.error.reason.empty());
  EXPECT_EQ(outcome.error.systemId, path("doc.xml"));
}

// Depth 2 gives <e><e></e></e>: all start tags come first, so the n-th one ends at column 3n.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e>";
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}

TEST_F(LoadTest, NestingPastTheLimitFailsAtItsPlace) {
  // 512 levels is the deepest document that loads.
  const LoadOutcome deepest = load(nested(512), false);
  EXPECT_EQ(deepest.status, LoadOutcome::Status::loaded);
  const LoadOutcome tooDeep = load(nested(100000), false);
  EXPECT_EQ(tooDeep.status, LoadOutcome::Status::failed);
  EXPECT_EQ(tooDeep.error.errorCode, 2);
  EXPECT_EQ(tooDeep.error.line, 1);
  // The 513th start tag is the first one too many. Each tag has 3 characters, so the column just
  // after it is 513 * 3 + 1 = 1540. The 100000 levels show that parsing stops there and does not
  // run on to the end.
  EXPECT_EQ(tooDeep.error.linepos, 513 * 3 + 1);
  EXPECT_EQ(tooDeep.error.systemId, path("doc.xml"));
  // Empty elements close as they open.
  std::string flat = "<a>";
  // 2000 elements are far more than the 512 levels allowed, yet the depth never passes 2. A depth
  // count that missed the end of an empty element would fail this document.
  for (int i = 0; i < 2000; ++i) flat += "<e/>";
  EXPECT_EQ(load(flat + "</a>", false).status, LoadOutcome::Status::loaded);
}

TEST_F(LoadTest, EntityAmplificationIsStopped) {
  // Each level names the one below ten times, so l9 stands for 10^9 copies of the three letters in
  // l0, about 3 * 10^9 characters from a short document.
  std::string laughs = "<!DOCTYPE a [<!ENTITY l0 'lol'>";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "'>";
  }
  laughs += "]><a>&l9;</a>";
  // One large entity used many times: few expansions, much text.
  std::string wide = "<!DOCTYPE a [<!ENTITY big '" + std::string(40000, 'x') + "'>]><a>";
  for (int i = 0; i < 5000; ++i) wide += "&big;";
  wide += "</a>";
  // The same amount of text, but expanded inside attribute values, where it never becomes element
  // content.
  std::string inAttributes = "<!DOCTYPE a [<!ENTITY big '" + std::string(40000, 'x') + "'>]><a>";
  for (int i = 0; i < 5000; ++i) inAttributes += "<b v='&big;'/>";
  inAttributes += "</a>";
  for (const std::string* text : {&laughs, &wide, &inAttributes}) {
    // The limits must hold in both modes.
    for (const bool validate : {false, true}) {
      const LoadOutcome outcome = load(*text, validate);
      EXPECT_EQ(outcome.status, LoadOutcome::Status::failed);
      EXPECT_EQ(outcome.error.errorCode, 2);
      EXPECT_GE(outcome.error.line, 1);
      EXPECT_GT(outcome.error.linepos, 1);
    }
  }
}

TEST_F(LoadTest, ExternalEntitiesReadAsEmpty) {
  // The file really exists beside the document, so empty text shows that it was not read, not that
  // it was missing.
  xmi_test::writeFile(scratch_.path("secret.txt"), "SECRET");
  for (const bool validate : {false, true}) {
    const LoadOutcome outcome = load(
        "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ENTITY s SYSTEM 'secret.txt'><!ENTITY n SYSTEM "
        "'http://127.0.0.1:9/x'>]><a>[&s;&n;]</a>",
        validate);
    ASSERT_EQ(outcome.status, LoadOutcome::Status::loaded);
    // The brackets stand around the two references. That they alone remain shows both entities
    // gave nothing while the text around them was kept.
    EXPECT_EQ(textOf(outcome.tree->getDocumentElement()), u"[]");
  }
}

TEST_F(LoadTest, TheDtdIsReadBesideTheDocumentOnlyWhenValidating) {
  const char* dtd = "<!ELEMENT a (b)*><!ELEMENT b EMPTY><!ENTITY e 'from the DTD'>";
  xmi_test::writeFile(scratch_.path("sub/a.dtd"), dtd);
  const std::string valid = "<!DOCTYPE a SYSTEM 'a.dtd'><a><b/></a>";
  EXPECT_EQ(load(valid, true, "sub/doc.xml").status, LoadOutcome::Status::loaded);
  EXPECT_EQ(load(valid, false, "sub/doc.xml").status, LoadOutcome::Status::loaded);

  const LoadOutcome invalid = load("<!DOCTYPE a SYSTEM 'a.dtd'>\n<a><c/></a>", true, "sub/doc.xml");
  EXPECT_EQ(invalid.error.errorCode, 1);
  EXPECT_EQ(invalid.error.line, 2);

  // Without validation the DTD is not read: its entities give no text.
  const LoadOutcome unread = load("<!DOCTYPE a SYSTEM 'a.dtd'><a>[&e;]</a>", false, "sub/doc.xml");
  ASSERT_EQ(unread.status, LoadOutcome::Status::loaded);
  EXPECT_EQ(textOf(unread.tree->getDocumentElement()), u"[]");
  const LoadOutcome withEntity = load("<!DOCTYPE a SYSTEM 'a.dtd'><a>&e;</a>", true, "sub/doc.xml");
  EXPECT_EQ(withEntity.error.errorCode, 1);  // text is not allowed in a
}

TEST_F(LoadTest, AMissingOrRemoteDtdFailsOnlyAValidatingLoad) {
  for (const char* dtd : {"missing.dtd", "http://127.0.0.1:9/remote.dtd", "/dev/zero"}) {
    SCOPED_TRACE(dtd);
    const std::string text = std::string("<!DOCTYPE a SYSTEM '") + dtd + "'><a/>";
    EXPECT_EQ(load(text, false).status, LoadOutcome::Status::loaded);
    const LoadOutcome validating = load(text, true);
    EXPECT_EQ(validating.status, LoadOutcome::Status::failed);
    // Either severity is accepted, as long as the load fails.
    EXPECT_GE(validating.error.errorCode, 1);
  }
}

TEST_F(LoadTest, EncodingsAreReadAsDeclared) {
  // Starts with the byte order mark of little-endian UTF-16; the loop then writes each character
  // as its low byte followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("<?xml version='1.0' encoding='UTF-16'?><a>\xE9</a>")) {
    utf16 += c;
    utf16 += '\0';
  }
  // The closing </a> takes the last 8 bytes, so the two bytes before it, at size - 10 and size -
  // 9, are the single character of content. Both become 0x3B, which makes it U+3B3B, the text
  // expected below.
  utf16[utf16.size() - 10] = '\x3B';  // U+3BE9 in place of U+00E9
  utf16[utf16.size() - 9] = '\x3B';
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xE9 \xFF</a>", u"caf\u00E9 \u00FF"},
      {"<?xml version='1.0' encoding='UTF-8'?><a>caf\xC3\xA9</a>", u"caf\u00E9"},
      {"<?xml version='1.0' encoding='Shift_JIS'?><a>\x93\xFA\x96\x7B</a>", u"\u65E5\u672C"},
      {utf16, u"\u3B3B"},
  };
  for (const Case& c : cases) {
    const LoadOutcome outcome = load(c.bytes, false);
    ASSERT_EQ(outcome.status, LoadOutcome::Status::loaded) << std::string(outcome.error.reason.begin(), outcome.error.reason.end());
    EXPECT_EQ(textOf(outcome.tree->getDocumentElement()), c.text);
  }
}

}  // namespace
