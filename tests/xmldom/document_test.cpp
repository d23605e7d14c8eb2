// The document: load outcomes and the parse error, its state before and between loads, and the
// members that refuse.
#include "com_support.hpp"

namespace vendle_test {
namespace {

// The numbers start at -7, which no test expects, so a getter that answers S_OK without writing
// its result is noticed.
struct ParseErrorValues {
  LONG errorCode = -7;
  LONG filepos = -7;
  LONG line = -7;
  LONG linepos = -7;
  std::u16string reason, srcText, url;
};

// The document hands out a parse error object even when nothing failed. The texts go through
// handedOut, which also requires a non-null BSTR, so an empty reason must be an empty string and
// not null.
ParseErrorValues errorOf(IXMLDOMDocument& document) {
  ComPtr<IXMLDOMParseError> error;
  EXPECT_EQ(document.get_parseError(error.Out()), S_OK);
  ParseErrorValues values;
  EXPECT_EQ(error->get_errorCode(&values.errorCode), S_OK);
  EXPECT_EQ(error->get_filepos(&values.filepos), S_OK);
  EXPECT_EQ(error->get_line(&values.line), S_OK);
  EXPECT_EQ(error->get_linepos(&values.linepos), S_OK);
  values.reason = handedOut([&](BSTR* out) { return error->get_reason(out); });
  values.srcText = handedOut([&](BSTR* out) { return error->get_srcText(out); });
  values.url = handedOut([&](BSTR* out) { return error->get_url(out); });
  return values;
}

std::u16string urlOf(IXMLDOMDocument& document) {
  return handedOut([&](BSTR* out) { return document.get_url(out); });
}

using DocumentTest = ServerTest;

// One input and what its load must leave. Code 0 is no error, 1 a validation error and 2 a
// document that cannot be parsed; line and linepos count from 1 and are 0 when there is no error.
struct OneLine {
  const char* text;
  VARIANT_BOOL validateOnParse;
  VARIANT_BOOL isSuccessful;
  LONG errorCode;
  LONG line;
  LONG linepos;
};

// Parser messages are not pinned; severity and position are. Any non-zero flag validates.
TEST_F(DocumentTest, LoadOutcomesOfOneLineDocuments) {
  // For a mismatched end tag linepos is the column of its name: in <a><b></a> six characters and
  // the two of </ come first, which gives 9. The row with EMPTY and </b> is wrong in both ways and
  // expects code 2, yet at column 38, the position of the content error in the row before it. The
  // flag 0x100 has a zero low byte, so it would read as false if cut to one byte.
  const OneLine cases[] = {
      {"<a>x</a>", 0, VARIANT_TRUE, 0, 0, 0},
      {"<a>", 0, VARIANT_FALSE, 2, 1, 4},
      {"<a><b></a>", 0, VARIANT_FALSE, 2, 1, 9},
      {"\n\n<a>\n</b>", 0, VARIANT_FALSE, 2, 4, 3},
      {"", 0, VARIANT_FALSE, 2, 1, 1},
      {"<a>x</a>", VARIANT_TRUE, VARIANT_FALSE, 1, 1, 3},
      {"<a>x</a>", 1, VARIANT_FALSE, 1, 1, 3},
      {"<a>x</a>", 0x100, VARIANT_FALSE, 1, 1, 3},
      {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>x</a>", VARIANT_TRUE, VARIANT_TRUE, 0, 0, 0},
      {"<!DOCTYPE a [<!ELEMENT a EMPTY>]><a>x</a>", VARIANT_TRUE, VARIANT_FALSE, 1, 1, 38},
      {"<!DOCTYPE a [<!ELEMENT a EMPTY>]><a>x</b>", VARIANT_TRUE, VARIANT_FALSE, 2, 1, 38},
      {"<!DOCTYPE a SYSTEM 'missing.dtd'><a/>", 0, VARIANT_TRUE, 0, 0, 0},
  };
  for (const OneLine& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " validateOnParse " + std::to_string(c.validateOnParse));
    ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
    ASSERT_EQ(document->put_validateOnParse(c.validateOnParse), S_OK);
    VARIANT_BOOL stored = 0;
    EXPECT_EQ(document->get_validateOnParse(&stored), S_OK);
    // The flag comes back exactly as it was put: 1 stays 1 and does not become VARIANT_TRUE.
    EXPECT_EQ(stored, c.validateOnParse);
    const std::u16string source = write("doc.xml", c.text);
    EXPECT_EQ(load(*document, source), c.isSuccessful);
    const ParseErrorValues error = errorOf(*document);
    EXPECT_EQ(error.errorCode, c.errorCode);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.linepos, c.linepos);
    // The file position is -1 with or without an error.
    EXPECT_EQ(error.filepos, -1);
    EXPECT_EQ(error.reason.empty(), c.errorCode == 0);
    // Despite its name, srcText carries the name that was passed to load, not a piece of the
    // document.
    EXPECT_EQ(error.srcText, c.errorCode == 0 ? u"" : source);
    EXPECT_EQ(error.url, error.srcText);
    // The two urls exclude each other: the document has one only after a successful load, the
    // parse error only after a failed one.
    EXPECT_EQ(urlOf(*document), c.isSuccessful ? source : u"");
    ComPtr<IXMLDOMElement> root = rootOf(*document);
    // A validation error leaves no tree either, although the text is well formed.
    EXPECT_EQ(root != nullptr, c.isSuccessful == VARIANT_TRUE);
  }
}

TEST_F(DocumentTest, SourcesThatNameNoLocalFileFailWithARecord) {
  write("folder/inner.xml", "<a/>");
  // A missing file, a folder, a web address, a name with an embedded null and an empty name. The
  // part before the null names an existing file, so a server that stopped reading there would load
  // it and fail this test.
  const std::u16string sources[] = {path("missing.xml"), path("folder"), u"http://127.0.0.1:9/doc.xml",
                                    path("folder/inner.xml") + u'\0' + u"tail", u""};
  for (const std::u16string& source : sources) {
    SCOPED_TRACE(ToUtf8(source));
    ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
    EXPECT_EQ(load(*document, source), VARIANT_FALSE);
    const ParseErrorValues error = errorOf(*document);
    EXPECT_EQ(error.errorCode, 2);
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.linepos, 0);
    EXPECT_FALSE(error.reason.empty());
    // Compared over the full length, so the name must come back with its embedded null and the
    // tail behind it.
    EXPECT_EQ(error.srcText, source);
    EXPECT_EQ(error.url, source);
  }
  // A null source is the empty name.
  ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
  VARIANT_BOOL loaded = 1;
  EXPECT_EQ(document->load(nullptr, &loaded), S_OK);
  EXPECT_EQ(loaded, VARIANT_FALSE);
  EXPECT_EQ(errorOf(*document).errorCode, 2);
}

// Each load replaces what an earlier one left: a failed load leaves no tree and no url, a
// successful one no parse error.
TEST_F(DocumentTest, ALoadReplacesWhatAnEarlierOneLeft) {
  ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
  const std::u16string first = write("first.xml", "<first/>");
  const std::u16string broken = write("broken.xml", "<a>\n<b>");
  const std::u16string second = write("second.xml", "<second/>");

  ASSERT_EQ(load(*document, first), VARIANT_TRUE);
  // Held across the next loads to show that an element keeps its tree usable after the document
  // has dropped it.
  const ComPtr<IXMLDOMElement> held = rootOf(*document);
  ASSERT_EQ(load(*document, broken), VARIANT_FALSE);
  EXPECT_EQ(urlOf(*document), u"");
  EXPECT_EQ(rootOf(*document), nullptr);
  // The list of children is still an object after a failed load; it is just empty.
  EXPECT_EQ(lengthOf(*childrenOf(*document)), 0);
  EXPECT_EQ(textOf(*document), u"");
  EXPECT_EQ(handedOut([&](BSTR* out) { return held->get_tagName(out); }), u"first");  // still its own tree's
  const ParseErrorValues failed = errorOf(*document);
  EXPECT_EQ(failed.errorCode, 2);
  EXPECT_EQ(failed.line, 2);
  EXPECT_EQ(failed.srcText, broken);

  ASSERT_EQ(load(*document, second), VARIANT_TRUE);
  EXPECT_EQ(urlOf(*document), second);
  EXPECT_EQ(handedOut([&](BSTR* out) { return rootOf(*document)->get_tagName(out); }), u"second");
  const ParseErrorValues cleared = errorOf(*document);
  EXPECT_EQ(cleared.errorCode, 0);
  EXPECT_EQ(cleared.line, 0);
  EXPECT_EQ(cleared.linepos, 0);
  EXPECT_EQ(cleared.reason, u"");
  EXPECT_EQ(cleared.srcText, u"");
  EXPECT_EQ(cleared.url, u"");

  // Repeated gets with no load between them answer the same object.
  ComPtr<IXMLDOMParseError> once;
  ComPtr<IXMLDOMParseError> again;
  ASSERT_EQ(document->get_parseError(once.Out()), S_OK);
  ASSERT_EQ(document->get_parseError(again.Out()), S_OK);
  EXPECT_EQ(once.Get(), again.Get());
}

TEST_F(DocumentTest, BeforeAnyLoadEverythingIsEmpty) {
  ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
  EXPECT_EQ(rootOf(*document), nullptr);
  EXPECT_EQ(lengthOf(*childrenOf(*document)), 0);
  EXPECT_EQ(textOf(*document), u"");
  EXPECT_EQ(typeOf(*document), NODE_DOCUMENT);
  EXPECT_EQ(urlOf(*document), u"");
  // Starts at 5 so that the default of 0 must really have been written.
  VARIANT_BOOL validate = 5;
  EXPECT_EQ(document->get_validateOnParse(&validate), S_OK);
  EXPECT_EQ(validate, 0);
  const ParseErrorValues error = errorOf(*document);
  EXPECT_EQ(error.errorCode, 0);
  EXPECT_EQ(error.filepos, -1);
  EXPECT_EQ(error.line, 0);
  EXPECT_EQ(error.linepos, 0);
  EXPECT_EQ(error.reason, u"");
  EXPECT_EQ(error.srcText, u"");
  EXPECT_EQ(error.url, u"");
}

TEST_F(DocumentTest, ADocumentIsANodeOfItsTree) {
  // The XML declaration is not a child, which leaves the comment and the root element.
  ComPtr<IXMLDOMDocument> document = loaded("<?xml version='1.0'?><!--c--><a>x<?p d?></a>");
  ComPtr<IXMLDOMNodeList> children = childrenOf(*document);
  ASSERT_EQ(lengthOf(*children), 2);
  EXPECT_EQ(typeOf(*itemOf(*children, 0)), NODE_COMMENT);
  EXPECT_EQ(typeOf(*itemOf(*children, 1)), NODE_ELEMENT);
  // The text joins the content of all nodes in document order: c from the comment, x from the
  // text, and d from the processing instruction, whose target p is left out.
  EXPECT_EQ(textOf(*document), u"cxd");
  ComPtr<IXMLDOMNode> asNode;
  // Seen through the node interface, the document must give the same type, text and children.
  ASSERT_EQ(document.As(asNode), S_OK);
  EXPECT_EQ(typeOf(*asNode), NODE_DOCUMENT);
  EXPECT_EQ(textOf(*asNode), u"cxd");
  EXPECT_EQ(lengthOf(*childrenOf(*asNode)), 2);
}

// The arguments are valid, even the document's own root, so E_NOTIMPL is an answer to the call
// itself. The tree is read again afterwards to show that a refused setter has not changed it.
TEST_F(DocumentTest, SettersThatDoNotExistChangeNothing) {
  ComPtr<IXMLDOMDocument> document = loaded("<a>text</a>");
  ComPtr<IXMLDOMElement> root = rootOf(*document);
  const Bstr other(u"other");
  EXPECT_EQ(document->put_text(other.Get()), E_NOTIMPL);
  EXPECT_EQ(document->put_documentElement(root.Get()), E_NOTIMPL);
  EXPECT_EQ(root->put_text(other.Get()), E_NOTIMPL);
  ComPtr<IXMLDOMNode> text = itemOf(*childrenOf(*root), 0);
  EXPECT_EQ(text->put_text(other.Get()), E_NOTIMPL);
  EXPECT_EQ(textOf(*document), u"text");
  EXPECT_EQ(textOf(*text), u"text");
  EXPECT_EQ(lengthOf(*childrenOf(*rootOf(*document))), 1);
}

// Every other argument is valid, such as an existing attribute name and index 0 of a list with one
// child, so the null out pointer is the only reason to refuse.
TEST_F(DocumentTest, NullOutPointersAreRefused) {
  ComPtr<IXMLDOMDocument> document = loaded("<a x='1'>text</a>");
  ComPtr<IXMLDOMElement> root = rootOf(*document);
  ComPtr<IXMLDOMNodeList> children = childrenOf(*root);
  ComPtr<IXMLDOMNode> text = itemOf(*children, 0);
  ComPtr<IXMLDOMParseError> error;
  ASSERT_EQ(document->get_parseError(error.Out()), S_OK);
  const Bstr name(u"x");
  // The objects are all fetched beforehand and the calls run in the order written.
  const HRESULT results[] = {
      document->load(name.Get(), nullptr), document->get_url(nullptr), document->get_validateOnParse(nullptr),
      document->get_documentElement(nullptr), document->get_parseError(nullptr), document->get_childNodes(nullptr),
      document->get_nodeType(nullptr), document->get_text(nullptr), root->get_tagName(nullptr),
      root->getAttribute(name.Get(), nullptr), root->get_childNodes(nullptr), root->get_nodeType(nullptr),
      root->get_text(nullptr), text->get_childNodes(nullptr), text->get_nodeType(nullptr), text->get_text(nullptr),
      children->item(0, nullptr), children->get_length(nullptr), error->get_errorCode(nullptr),
      error->get_filepos(nullptr), error->get_line(nullptr), error->get_linepos(nullptr),
      error->get_reason(nullptr), error->get_srcText(nullptr), error->get_url(nullptr)};
  // The index counts from 0 through the list above; call 8, for example, is get_tagName on the
  // root.
  for (std::size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], E_POINTER) << "call " << i;
}

}  // namespace
}  // namespace vendle_test
