// The XMI writer through the flat export functions: the bytes of whole documents, the forms
// of references and proxies, escaping, and writes that fail.
#include "support/test_support.hpp"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestrom_test;
using xercesc::XMLString;

// ---- helpers ----------------------------------------------------------------------------------

struct Destroy {
  void operator()(KestromObject* object) const { UMLDestroy(object); }
};
using Owned = std::unique_ptr<KestromObject, Destroy>;

struct DeleteHeader {
  // The header record stays with the caller. An export only reads it, and one record serves
  // several exports in the tests below.
  void operator()(KestromHeader* header) const { destroyExportHeader(header); }
};
using Header = std::unique_ptr<KestromHeader, DeleteHeader>;

// Gives what lies between the first "from" and the next "to" after it, without either marker: in
// "a<b>c" the markers "<" and ">" give "b". If one of them is absent the result is empty, so a
// comparison with expected text fails instead of throwing.
std::string slice(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(to, start + from.size());
  return end == std::string::npos ? std::string() : text.substr(start + from.size(), end - start - from.size());
}

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" occurs
// once in "aaa". The part must not be empty, or the position would never advance.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A parse of written text by Xerces without validation; the document lives as long as this.
class Parsed : public xercesc::ErrorHandler {
 public:
  explicit Parsed(const std::string& text) {
    // Xerces must be initialised before any of its objects is made. The parser is therefore held
    // by pointer and created after this call; a direct member would be constructed before the
    // constructor's body runs.
    xercesc::XMLPlatformUtils::Initialize();
    parser_ = std::make_unique<xercesc::XercesDOMParser>();
    // The written documents name a DTD that the tests do not provide, so the parser must neither
    // validate nor fetch it. Namespaces are off because many documents here use the UML prefix
    // without declaring it, and the lookups go by the whole tag name, such as "UML:Class".
    parser_->setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser_->setLoadExternalDTD(false);
    parser_->setDoNamespaces(false);
    // The parser keeps a pointer to this object, so the object must stay where it is as long as
    // the parser lives.
    parser_->setErrorHandler(this);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                            "written");
    parser_->parse(source);
  }

  int problems() const { return problems_; }
  const std::string& firstMessage() const { return firstMessage_; }

  // The value of an attribute of the first element of that tag name; "<none>" when none.
  std::string attribute(const char* tag, const char* name) const {
    const xercesc::DOMElement* element = first(tag);
    // The mark keeps an absent element apart from an absent attribute: for an element that lacks
    // the attribute, the DOM answers an empty string.
    if (element == nullptr) return "<none>";
    return narrow(element->getAttribute(wide(name).get()));
  }
  std::string text(const char* tag) const {
    const xercesc::DOMElement* element = first(tag);
    return element == nullptr ? "<none>" : narrow(element->getTextContent());
  }

  // Warnings count like errors, so a result of 0 problems means that the parser had nothing at all
  // to report. Nothing is thrown, and the caller decides what a problem means.
  void warning(const xercesc::SAXParseException& e) override { record(e); }
  void error(const xercesc::SAXParseException& e) override { record(e); }
  void fatalError(const xercesc::SAXParseException& e) override { record(e); }
  void resetErrors() override {}

 private:
  struct Release {
    // Text made by transcode belongs to the memory manager of Xerces and has to go back through
    // release, not delete.
    void operator()(XMLCh* text) const { XMLString::release(&text); }
  };
  static std::unique_ptr<XMLCh, Release> wide(const char* text) {
    return std::unique_ptr<XMLCh, Release>(XMLString::transcode(text));
  }
  // Latin-1 back from the parser's UTF-16.
  static std::string narrow(const XMLCh* text) {
    std::string out;
    // Each UTF-16 unit is cut to one byte, which is exact up to U+00FF: U+00E9 becomes the byte
    // E9. Characters beyond that would be mangled, so tests should keep to Latin-1. A null text
    // gives an empty string.
    for (const XMLCh* p = text; p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
    return out;
  }
  const xercesc::DOMElement* first(const char* tag) const {
    xercesc::DOMDocument* document = parser_->getDocument();
    if (document == nullptr) return nullptr;
    xercesc::DOMNodeList* found = document->getElementsByTagName(wide(tag).get());
    // getElementsByTagName lists elements only, which makes the downcast valid. The node belongs
    // to the parser's document.
    return found->getLength() == 0 ? nullptr : static_cast<const xercesc::DOMElement*>(found->item(0));
  }
  void record(const xercesc::SAXParseException& e) {
    // Only the first message is kept, because later ones are often just consequences of it.
    if (problems_++ == 0) {
      firstMessage_ = narrow(e.getMessage()) + " at line " + std::to_string(e.getLineNumber());
    }
  }

  std::unique_ptr<xercesc::XercesDOMParser> parser_;
  int problems_ = 0;
  std::string firstMessage_;
};

// Each test writes into its own folder; objects it made are destroyed with the fixture.
class WriterTest : public KestromTest {
 protected:
  KestromObject* make(const char* className) {
    KestromObject* made = create(className);
    EXPECT_NE(made, nullptr) << className;
    // The fixture owns the object from here on, so the returned pointer is good until the test
    // ends and must not be destroyed or added to a composition.
    owned_.emplace_back(made);
    return made;
  }
  // An object that is about to be added to a composition, which then owns it.
  static KestromObject* child(const char* className, const char* id) {
    KestromObject* made = create(className);
    EXPECT_NE(made, nullptr) << className;
    // A null id leaves the object without an xmi.id. Nothing owns the object yet: the caller has
    // to add it to a collection, or it is never destroyed.
    if (id != nullptr) setXid(made, id);
    return made;
  }
  static void add(KestromObjectColl* collection, KestromObject* member) {
    // Add_Object answers 1 on success. ASSERT needs a function that returns void, and a failure
    // leaves this helper only, so the test itself goes on.
    ASSERT_EQ(Add_Object(collection, member), 1);
  }

  // A whole document holding the objects, without header record (no timestamp to vary).
  std::string document(const std::vector<KestromObject*>& objects, int32_t style) {
    const std::string path = scratch_.path("written.xmi");
    // The order of calls is open, content start, objects, content end, finish. finalizeExport
    // answers -1 for success and 0 for failure. The file may be read only after it, because the
    // document appears at its path when the export is finished and not before.
    KestromStream* out = initializeExportEx(path.c_str(), "UML13.dtd", nullptr, 0);
    EXPECT_NE(out, nullptr);
    initializeContent(out);
    for (KestromObject* o : objects) exportObject(out, o, style);
    finalizeContent(out);
    EXPECT_EQ(finalizeExport(out), -1);
    return readFile(path);
  }
  // What the content section holds for one object.
  std::string content(KestromObject* o, int32_t style) {
    // Just the lines between the content tags remain, so a test can compare the bytes of a single
    // object without repeating the prolog and the closing tags.
    return slice(document({o}, style), "<XMI.content>\n", "</XMI.content>\n");
  }
  // A document with no content: prolog, start tag and header for the record, closing line.
  std::string documentStart(KestromHeader* header) {
    const std::string path = scratch_.path("header.xmi");
    // Neither content function is called, so the document goes from the header straight to its end
    // tag.
    KestromStream* out = initializeExportEx(path.c_str(), "UML13.dtd", header, 0);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(finalizeExport(out), -1);
    return readFile(path);
  }

  ScratchDir scratch_;

 private:
  // Top-level objects only. A child that was added to a composition is destroyed by its owner and
  // would be destroyed twice if it were listed here too.
  std::vector<Owned> owned_;
};

// ---- whole documents --------------------------------------------------------------------------

class ClassDocumentTest : public WriterTest {
 protected:
  // A Class owning one Attribute, in a table without a name.
  void SetUp() override {
    WriterTest::SetUp();
    // The table's empty name matters: references between objects of a nameless table can be
    // written as plain ids in the start tag, while a named table leads to reference elements.
    KestromRefTable* table = CreateRefTable("", nullptr);
    class_ = make("Class");
    setXid(class_, "a1");
    setQualifiedName(class_, "P::Foo");
    setName(class_, "Foo");
    setRefTable(class_, table);
    KestromObject* attribute = child("Attribute", "a2");
    setName(attribute, "bar");
    add(getFeature(class_), attribute);
  }

  std::string exported(int32_t style, int32_t flags = 0, const char* exporter = "Tool") {
    const std::string path = scratch_.path("Model1.xml");
    // This entry point takes the header values as arguments, where initializeExportEx takes a
    // header record. It writes the current time, so a test has to normalise the text before
    // comparing it with a stored file.
    KestromStream* out = initializeExport(path.c_str(), "UML13.dtd", exporter, "UML", "1.3", "2.0", flags);
    EXPECT_NE(out, nullptr);
    initializeContent(out);
    exportObject(out, class_, style);
    finalizeContent(out);
    EXPECT_EQ(finalizeExport(out), -1);
    return readFile(path);
  }

  KestromObject* class_ = nullptr;
};

// The current time is written as "Wed May 15 00:54:40 2002"; the golden files hold that one.
// A text whose timestamp has another shape comes back unchanged.
std::string withFixedTimestamp(const std::string& text) {
  static const std::string key = "timestamp = '";
  static const std::string shape = "Aaa Aaa #9 99:99:99 9999";  // A upper, a lower, 9 digit, # blank or digit
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return text;
  const std::size_t start = at + key.size();
  // The closing quote must stand exactly 24 characters after the opening one, the length of the
  // shape. The size is tested first so that the index is within the text.
  if (text.size() <= start + shape.size() || text[start + shape.size()] != '\'') return text;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[start + i];
    // Letters, digits and the day's first place are checked by class, and each other character of
    // the shape must match itself, such as the colons and blanks. "Wed May  5 01:02:03 2024" fits,
    // because the tens place of the day may be blank; a day written as "05" does not.
    const bool fits = shape[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                      : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                      : shape[i] == '9' ? (c >= '0' && c <= '9')
                      : shape[i] == '#' ? (c == ' ' || (c >= '1' && c <= '3'))
                                        : c == shape[i];
    if (!fits) return text;
  }
  std::string fixed = text;
  // The replacement has the same 24 characters as the shape, so nothing after the timestamp moves.
  fixed.replace(start, shape.size(), "Wed May 15 00:54:40 2002");
  return fixed;
}

TEST_F(ClassDocumentTest, WritesTheGoldenDocumentInBothStyles) {
  for (const auto& [style, golden] : {std::pair{1, "class_attribute_style1.xmi"}, {0, "class_attribute_style0.xmi"}}) {
    SCOPED_TRACE(golden);
    const std::string expected = readFile(std::string(KESTROM_TEST_DATA_DIR) + "/writer/" + golden);
    // An empty text would mean that the stored file could not be read, which deserves its own
    // failure ahead of a long mismatch.
    ASSERT_FALSE(expected.empty());
    const std::string written = exported(style);
    // The helper returns its input unchanged when it finds no well-shaped timestamp. A difference
    // therefore shows that one was written, and that it is the current time rather than the one in
    // the stored file.
    EXPECT_NE(written, withFixedTimestamp(written)) << "no current timestamp of 24 characters";
    EXPECT_EQ(withFixedTimestamp(written), expected);
  }
}

TEST_F(ClassDocumentTest, CommentedDoctypeAndMissingExporter) {
  // Flag 1 puts the doctype inside a comment, so the document still shows which DTD it was written
  // for but does not refer a parser to it.
  const std::string commented = exported(1, 1);
  EXPECT_NE(commented.find("\n<!-- <!DOCTYPE XMI SYSTEM 'UML13.dtd' > -->\n"), std::string::npos);

  const std::string anonymous = exported(1, 0, nullptr);
  // The '>' in the search text matters: without it "XMI.exporter" would also match the
  // exporterVersion element, which is still written when the exporter is null.
  EXPECT_EQ(anonymous.find("XMI.exporter>"), std::string::npos);
  EXPECT_NE(anonymous.find("  <XMI.documentation>\n"
                           "   <XMI.exporterVersion>2.0</XMI.exporterVersion>\n"
                           "  </XMI.documentation>\n"),
            std::string::npos);
}

TEST_F(WriterTest, StartTagWithoutHeaderRecordHasNoHeader) {
  // With no record there are neither attributes nor a header element, but the blank before '>'
  // stays. These are exact bytes, so even that blank is part of the expected output.
  EXPECT_EQ(documentStart(nullptr),
            "<?xml version = '1.0' encoding = 'ISO-8859-1' ?>\n"
            "<!DOCTYPE XMI SYSTEM 'UML13.dtd' >\n"
            "<XMI >\n"
            "</XMI>\n");
}

TEST_F(WriterTest, HeaderRecordWritesEveryKeyInItsPlace) {
  const Header header(createExportHeader());
  for (const char* key : {"xmi.version", "xmlns", "href", "timestamp", "verified", "documentation",
                          "longdescription", "shortdescription", "owner", "contact", "exporter",
                          "exporterversion", "exporterid", "notice", "model", "modelversion", "modelhref",
                          "metamodel", "metamodelversion", "metamodelhref", "metametamodel", "import",
                          "importversion", "importhref"}) {
    // Each value is built from its own key, "v-owner" for "owner" for instance, so a value that
    // landed in the wrong place can be recognised in the output.
    setExportHeader(header.get(), key, (std::string("v-") + key).c_str());
  }
  setExportHeader(header.get(), "xmlns", "UML");
  // Keys ignore case: "TimeStamp" replaces the value set under "timestamp", and the upper-case
  // spelling reads it back. An unknown key answers null.
  setExportHeader(header.get(), "TimeStamp", "Thu Jan  1 00:00:00 1970");
  EXPECT_STREQ(getExportHeader(header.get(), "TIMESTAMP"), "Thu Jan  1 00:00:00 1970");
  EXPECT_EQ(getExportHeader(header.get(), "no such key"), nullptr);

  // Without metametamodelversion the metametamodel group is left out; documentation and the
  // href outside xmlns are never written.
  EXPECT_EQ(documentStart(header.get()),
            "<?xml version = '1.0' encoding = 'ISO-8859-1' ?>\n"
            "<!DOCTYPE XMI SYSTEM 'UML13.dtd' >\n"
            "<XMI xmi.version = 'v-xmi.version' xmlns:UML='v-href' timestamp = 'Thu Jan  1 00:00:00 1970' "
            "verified = 'v-verified' >\n"
            " <XMI.header>\n"
            "  <XMI.documentation>\n"
            "   <XMI.owner>v-owner</XMI.owner>\n"
            "   <XMI.contact>v-contact</XMI.contact>\n"
            "   <XMI.longDescription>v-longdescription</XMI.longDescription>\n"
            "   <XMI.shortDescription>v-shortdescription</XMI.shortDescription>\n"
            "   <XMI.exporter>v-exporter</XMI.exporter>\n"
            "   <XMI.exporterVersion>v-exporterversion</XMI.exporterVersion>\n"
            "   <XMI.exporterID>v-exporterid</XMI.exporterID>\n"
            "   <XMI.notice>v-notice</XMI.notice>\n"
            "  </XMI.documentation>\n"
            "  <XMI.model xmi.name = 'v-model' xmi.version = 'v-modelversion' href = 'v-modelhref'/>\n"
            "  <XMI.metamodel xmi.name = 'v-metamodel' xmi.version = 'v-metamodelversion' "
            "href = 'v-metamodelhref'/>\n"
            "  <XMI.import xmi.name = 'v-import' xmi.version = 'v-importversion' href = 'v-importhref'/>\n"
            " </XMI.header>\n"
            "</XMI>\n");
}

TEST_F(WriterTest, StoredTimestampIsCutTo63Characters) {
  const Header header(createExportHeader());
  // 70 characters go in and the first 63 come out, with no error reported. The search text
  // includes the closing quote, so one character more or less would fail.
  const std::string stamp(70, 't');
  setExportHeader(header.get(), "timestamp", stamp.c_str());
  EXPECT_NE(documentStart(header.get()).find("<XMI timestamp = '" + stamp.substr(0, 63) + "' >\n"), std::string::npos);
}

TEST_F(WriterTest, ExtensionSectionWithAndWithoutExtender) {
  KestromObject* comment = make("Comment");
  setName(comment, "note");
  // The cast gives both list elements the type const char*; a bare nullptr would leave the type of
  // the list undeduced.
  for (const char* extender : {"Ext'1", static_cast<const char*>(nullptr)}) {
    const std::string path = scratch_.path("extensions.xmi");
    KestromStream* out = initializeExportEx(path.c_str(), "UML13.dtd", nullptr, 0);
    ASSERT_NE(out, nullptr);
    // The content section is opened and closed empty, since the extension section follows it and
    // is not nested in it.
    initializeContent(out);
    finalizeContent(out);
    initializeExtension(out, extender);
    exportExtension(out, comment, 1);
    // A null object adds nothing: the expected text holds the one comment and goes straight on to
    // the closing tag.
    exportExtension(out, nullptr, 1);
    finalizeExtension(out);
    EXPECT_EQ(finalizeExport(out), -1);
    const std::string opening = extender ? "<XMI.extensions xmi.extender = 'Ext&apos;1'>\n" : "<XMI.extensions>\n";
    EXPECT_NE(readFile(path).find("<XMI.content>\n</XMI.content>\n" + opening +
                                  "<UML:Comment \n  name = 'note' visibility = 'public' "
                                  "isSpecification = 'false' />\n</XMI.extensions>\n</XMI>\n"),
              std::string::npos)
        << readFile(path);
  }
}

// ---- objects ----------------------------------------------------------------------------------

TEST_F(WriterTest, BareRootObjectInBothStyles) {
  KestromObject* root = make("RefBaseObj");
  // Style 1 is the short form, with the UML prefix and a tag that closes itself when there is
  // nothing inside. Style 0 uses package-qualified names and separate end tags; the root class has
  // no package, so its bare name is written.
  EXPECT_EQ(content(root, 1), "<UML:RefBaseObj />\n");
  EXPECT_EQ(content(root, 0), "<RefBaseObj >\n</RefBaseObj>\n");
}

TEST_F(WriterTest, EnumerationOutOfRangeWritesNoLiteral) {
  KestromObject* comment = make("Comment");
  // The setter takes any number and the getter gives it back. Only writing looks for a literal: it
  // finds none for 7, so the short form gets an empty attribute and the other form an element
  // without xmi.value.
  setVisibility(comment, 7);
  EXPECT_EQ(content(comment, 1), "<UML:Comment \n  name = '' visibility = '' isSpecification = 'false' />\n");
  EXPECT_NE(content(comment, 0).find("\n  <Foundation.Core.ModelElement.visibility/>\n"), std::string::npos);
  EXPECT_EQ(getVisibility(comment), 7);
}

TEST_F(WriterTest, ExtensionIdWritesItsBlockBetweenAttributesAndReferences) {
  KestromRefTable* table = CreateRefTable("Model", nullptr);
  KestromObject* comment = make("Comment");
  setXid(comment, "c1");
  setExtensionID(comment, "ext'1");
  // No object here has the id p1. The namespace role is written all the same, and that is what
  // gives the block something to stand in front of.
  setNamespace_ref(comment, "p1");
  setRefTable(comment, table);
  const std::string block =
      "<XMI.extension xmi.extender = 'Corvan.Kez.1' xmi.extenderID = 'corvan'>\n"
      "<XMI.reference xmi.idref = 'ext&apos;1'/>\n"
      "</XMI.extension>\n";
  EXPECT_NE(content(comment, 0).find("  <Foundation.Core.ModelElement.isSpecification xmi.value = \"false\"/>\n" +
                                     block + "  <Foundation.Core.ModelElement.namespace>\n"),
            std::string::npos);

  // In the short form the block alone keeps the start tag open.
  setNamespace_ref(comment, nullptr);
  EXPECT_EQ(content(comment, 1), "<UML:Comment xmi.id = 'c1' \n  name = '' visibility = 'public' "
                                 "isSpecification = 'false' >\n" + block + "</UML:Comment>\n");
}

TEST_F(WriterTest, ExtensionIdReadsBack) {
  KestromObject* comment = make("Comment");
  setXid(comment, "c1");
  setExtensionID(comment, "ext1");
  const std::string path = scratch_.path("Extended.xml");
  // Copied to a file of its own, because each call of the document helper writes to the same path.
  // The file name also matches the table that the import below reads into.
  writeFile(path, document({comment}, 1));
  KestromReader* reader = initializeImport(path.c_str(), nullptr, 0);
  ASSERT_EQ(importParseOK(reader), -1);
  // Item 0 is the first object of the content section. The caller owns it, and it stays usable
  // after finalizeImport has ended the reader.
  const Owned read(importContentItem(reader, 0, CreateRefTable("Extended", nullptr)));
  finalizeImport(reader);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(getExtensionID(read.get()), "ext1");
}

// ---- reference forms --------------------------------------------------------------------------

// An Attribute inside a Class, whose type is the DataType a7 (uuid U7, qualified name P::Integer).
class ReferenceFormTest : public WriterTest {
 protected:
  KestromObject* makeType() {
    // Each identity of the type shows up in a different form: the id in an idref, the uuid in a
    // link to another document and the qualified name in the trailing comment. The type gets no
    // table here, since the table is what the tests vary.
    KestromObject* type = make("DataType");
    setXid(type, "a7");
    setUuid(type, "U7");
    setQualifiedName(type, "P::Integer");
    return type;
  }
  // The class in the given table (none for null); the attribute's type is set to reference.
  void makeClass(KestromRefTable* table, const char* reference = "a7") {
    class_ = make("Class");
    setXid(class_, "a1");
    if (table != nullptr) setRefTable(class_, table);
    attribute_ = child("Attribute", "a2");
    add(getFeature(class_), attribute_);
    // The reference is plain text that may name an object which does not exist. A bare "a7" is an
    // id; the prefixes "anid=", "uuid=" and "href=" choose the kind explicitly.
    setType_ref(attribute_, reference);
  }
  std::string typeRole(int32_t style) {
    // The lines inside the role are indented by eight blanks and its end tag by six, so the first
    // "</" behind six blanks is the end of the role. What remains is exactly the line written for
    // the reference.
    return slice(content(class_, style), style > 0 ? "<UML:StructuralFeature.type>\n" : "<Foundation.Core.StructuralFeature.type>\n",
                 "      </");
  }

  KestromObject* class_ = nullptr;
  KestromObject* attribute_ = nullptr;
};

TEST_F(ReferenceFormTest, LocalTargetGoesIntoTheStartTag) {
  KestromRefTable* top = CreateRefTable("", nullptr);
  setRefTable(makeType(), top);
  makeClass(top);
  // Class and type share the nameless table, so the id alone finds the target. The short style
  // then needs no role element and adds the id to the attribute's start tag.
  const std::string written = content(class_, 1);
  EXPECT_NE(written.find("targetScope = 'instance' \n      type = 'a7' >\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("StructuralFeature.type"), std::string::npos);
  // The package-qualified form always writes elements.
  EXPECT_EQ(typeRole(0), "        <Foundation.Core.Classifier xmi.idref = 'a7'/>  <!-- P::Integer -->\n");
}

TEST_F(ReferenceFormTest, TargetInTheOwnNamedTableIsAnIdref) {
  KestromRefTable* model = CreateRefTable("Model", nullptr);
  setRefTable(makeType(), model);
  makeClass(model);
  // The one change from the nameless case is the table's name. Even inside its own document the
  // reference then becomes an element, followed by the target's qualified name as a comment.
  EXPECT_NE(content(class_, 1).find("      <UML:StructuralFeature.type>\n"
                                    "        <UML:Classifier xmi.idref = 'a7'/>  <!-- P::Integer -->\n"
                                    "      </UML:StructuralFeature.type>\n"),
            std::string::npos);
}

TEST_F(ReferenceFormTest, TargetWithAnEmptyQualifiedNameKeepsAnEmptyComment) {
  KestromRefTable* model = CreateRefTable("Model", nullptr);
  KestromObject* type = makeType();
  setQualifiedName(type, "");
  setRefTable(type, model);
  makeClass(model);
  // An empty qualified name is still present, so the comment stays with its two inner blanks and
  // nothing between them.
  EXPECT_EQ(typeRole(1), "        <UML:Classifier xmi.idref = 'a7'/>  <!--  -->\n");
}

TEST_F(ReferenceFormTest, TargetInAnotherDocumentIsALinkByUuid) {
  setRefTable(makeType(), CreateRefTable("Types", "/models"));
  makeClass(CreateRefTable("Model", "/models"));
  // Both documents lie in "/models", so the link needs no folder part. It is built from the
  // table's name with ".xml" and the target's uuid, which is preferred to its id.
  EXPECT_EQ(typeRole(1), "        <UML:Classifier xml:link = 'simple' href = 'Types.xml|.//[@xmi.uuid=U7]'/>\n");
}

TEST_F(ReferenceFormTest, TargetWithoutUuidIsALinkById) {
  KestromObject* type = makeType();
  setUuid(type, nullptr);
  setRefTable(type, CreateRefTable("Types", "/models"));
  makeClass(CreateRefTable("Model", "/models"));
  // Without a uuid the part after the bar is the bare id, which a reader takes as a reference by
  // xmi.id.
  EXPECT_EQ(typeRole(1), "        <UML:Classifier xml:link = 'simple' href = 'Types.xml|a7'/>\n");
}

// The folder part of a link is the way from the referencing document's folder to the target's.
TEST_F(ReferenceFormTest, LinkFolderIsRelative) {
  struct Case {
    const char* from;
    const char* to;
    const char* prefix;
  };
  // If one folder lies inside the other, only the difference is written: from "/m/sub/deep" to
  // "/m" it is "../../". Otherwise the path climbs once for each part of the first folder,
  // counting the empty part before a leading slash, and then names the whole target: "/m/b" has
  // three parts and gives "../../..//m/bc/". Whole folder names are compared, so "/m/b" does not
  // count as the beginning of "/m/bc", and '\' separates like '/'.
  for (const Case& c : {Case{"/m", "/m/", ""}, Case{"/m", "/m/sub", "sub/"}, Case{"/m/sub/deep", "/m", "../../"},
                        Case{"/m\\sub", "/m/sub/x", "x/"}, Case{"/m/b", "/m/bc", "../../..//m/bc/"},
                        Case{"/m/bc", "/m/b", "../../..//m/b/"}, Case{"/a", "/b", "../..//b/"},
                        Case{"", "lib", "lib/"}, Case{"lib", "", "../"}}) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Drops the tables of the previous round, so that Types and Model are created afresh with the
    // folders of this case.
    popAllTables();
    setRefTable(makeType(), CreateRefTable("Types", c.to));
    makeClass(CreateRefTable("Model", c.from));
    EXPECT_EQ(typeRole(1), std::string("        <UML:Classifier xml:link = 'simple' href = '") + c.prefix +
                               "Types.xml|.//[@xmi.uuid=U7]'/>\n");
  }
}

TEST_F(ReferenceFormTest, OverriddenDocumentWithoutTheTargetStillNamesItsId) {
  KestromRefTable* holder = CreateRefTable(nullptr, nullptr);
  setRefTable(makeType(), holder);
  // The override says that a7 is found in the document Types. That table exists but knows no a7,
  // so the link falls back to the id, even though the type itself has the uuid U7.
  OverrideRefTableName(holder, "a7", "Types");
  CreateRefTable("Types", nullptr);
  makeClass(CreateRefTable("Model", nullptr));
  EXPECT_EQ(typeRole(0), "        <Foundation.Core.Classifier xml:link = 'simple' href = 'Types.xml|a7'/>\n");
}

TEST_F(ReferenceFormTest, TargetNowhereIsAnUnavailableComment) {
  for (const char* reference : {"anid=a7", "uuid=U7"}) {
    popAllTables();
    // No type is made at all, so neither kind of reference can be resolved. The comment repeats
    // the reference with its prefix, which tells a reader of the file what was looked for.
    makeClass(CreateRefTable("Model", nullptr), reference);
    EXPECT_EQ(typeRole(1), std::string("        <!-- Unavailable UML:Classifier: ") + reference + " -->\n");
  }
}

// A uuid reference to an object of another document links there by the uuid; an override of the
// target's id names the document.
TEST_F(ReferenceFormTest, UuidTargetInAnotherDocumentIsALink) {
  KestromRefTable* types = CreateRefTable("Types", "/models/lib");
  setRefTable(makeType(), types);
  makeClass(CreateRefTable("Model", "/models"), "uuid=U7");
  // From "/models" to "/models/lib" the way is "lib/". The link keeps to the uuid by which the
  // reference was made.
  EXPECT_EQ(typeRole(1), "        <UML:Classifier xml:link = 'simple' href = 'lib/Types.xml|.//[@xmi.uuid=U7]'/>\n");
  // The override is keyed by the target's id but also applies to a reference by uuid. It replaces
  // the document's name only: the folder still comes from the target's own table.
  OverrideRefTableName(types, "a7", "Elsewhere");
  EXPECT_EQ(typeRole(0), "        <Foundation.Core.Classifier xml:link = 'simple' href = 'lib/Elsewhere.xml|.//[@xmi.uuid=U7]'/>\n");
}

// The reader splits an id list at blanks: an id with a blank takes the element form and reads back whole.
TEST_F(ReferenceFormTest, IdWithABlankIsWrittenAsAnElement) {
  KestromRefTable* top = CreateRefTable("", nullptr);
  KestromObject* type = makeType();
  setXid(type, "a 7");
  setRefTable(type, top);
  makeClass(top, "a 7");
  KestromObject* plain = make("Dependency");
  setXid(plain, "d1");
  setRefTable(plain, top);
  // One plain id and one with a blank: a single id that cannot stand in the list is enough to send
  // both to elements.
  AddRefTo(getClientDependency(attribute_), "d1");
  AddRefTo(getClientDependency(attribute_), "a 7");
  const std::string written = content(class_, 1);
  EXPECT_EQ(written.find("type = '"), std::string::npos) << written;
  EXPECT_EQ(written.find("clientDependency = '"), std::string::npos) << written;
  EXPECT_EQ(typeRole(1), "        <UML:Classifier xmi.idref = 'a 7'/>  <!-- P::Integer -->\n");

  const std::string path = scratch_.path("blank.xml");
  writeFile(path, document({class_}, 1));
  KestromReader* reader = initializeImport(path.c_str(), nullptr, 0);
  // The import is given no table, so the references are compared as the reader stored them, each
  // with the prefix "anid=". Items are counted from 1.
  Owned read(importContentItem(reader, 0, nullptr));
  finalizeImport(reader);
  ASSERT_NE(read, nullptr);
  KestromObject* attribute = Item_Object_inx(getFeature(read.get()), 1);
  EXPECT_STREQ(getType_ref(attribute), "anid=a 7");
  EXPECT_STREQ(ItemRef(getClientDependency(attribute), 1), "anid=d1");
  EXPECT_STREQ(ItemRef(getClientDependency(attribute), 2), "anid=a 7");
}

TEST_F(ReferenceFormTest, ObjectWithoutTableWritesNoRef) {
  makeClass(nullptr);
  // Without a table there is nowhere to look up a7. The comment names just the expected class and
  // not the reference.
  EXPECT_EQ(typeRole(1), "        <!-- No ref to: UML:Classifier -->\n");
}

TEST_F(ReferenceFormTest, LinkReadFromAnotherDocumentIsWrittenBack) {
  // No table named Other exists, and none is needed: an href is written back as it was given,
  // apart from the apostrophe, which would otherwise end the attribute.
  makeClass(CreateRefTable("Model", nullptr), "href=Other.xml|.//[@xmi.uuid=U'9]");
  EXPECT_EQ(typeRole(1), "        <UML:Classifier xml:link = 'simple' href = 'Other.xml|.//[@xmi.uuid=U&apos;9]'/>\n");
}

TEST_F(WriterTest, ChildHeldInAnotherTableIsAProxy) {
  KestromRefTable* model = CreateRefTable("Model", "/m");
  KestromRefTable* types = CreateRefTable("Types", "/m/lib");
  KestromObject* owner = make("Namespace");
  setXid(owner, "n1");
  setRefTable(owner, model);
  KestromObject* held = child("Class", "c2");
  setName(held, "Held");
  add(getOwnedElement(owner), held);
  // The child belongs to the other document and is indexed there.
  setRefTable(held, types);
  // The test enters the child in the other table's index under c2 itself. The flat handle has to
  // be cast back to the table type to reach that index.
  reinterpret_cast<kestrom::RefTablePtr*>(types)->index().insert(object(held), "c2", nullptr);

  // The child is owned by n1 but its table belongs to another document, so only a link to it is
  // written. Its name "Held" appears nowhere in the output. The folder part is the way from "/m"
  // to "/m/lib".
  EXPECT_EQ(content(owner, 1), "<UML:Namespace xmi.id = 'n1' \n  name = '' visibility = 'public' isSpecification = 'false' >\n"
                               "  <UML:Namespace.ownedElement>\n"
                               "    <UML:Class xml:link = 'simple' href = 'lib/Types.xml|c2'/>\n"
                               "  </UML:Namespace.ownedElement>\n"
                               "</UML:Namespace>\n");
  // An empty uuid is still a uuid: the link changes from the id form to the uuid form with nothing
  // after '='. Only a null uuid falls back to the id.
  setUuid(held, "");
  EXPECT_NE(content(owner, 0).find("    <Foundation.Core.Class xml:link = 'simple' href = 'lib/Types.xml|.//[@xmi.uuid=]'/>\n"),
            std::string::npos);
}

// ---- reference lists --------------------------------------------------------------------------

class ReferenceListTest : public WriterTest {
 protected:
  // A class with `count` client dependencies d1, d2, ..., each a Dependency in the top table.
  void SetUp() override {
    WriterTest::SetUp();
    table_ = CreateRefTable("", nullptr);
    class_ = make("Class");
    setRefTable(class_, table_);
    for (int i = 1; i <= count; ++i) {
      const std::string id = "d" + std::to_string(i);
      KestromObject* dependency = make("Dependency");
      setXid(dependency, id.c_str());
      setRefTable(dependency, table_);
      AddRefTo(getClientDependency(class_), id.c_str());
      // Builds the expected list next to the objects. A line feed takes the place of the blank in
      // front of d20 and d40, so the lines hold 19, 20 and 6 ids.
      ids_ += (i == 1 ? "" : i % 20 == 0 ? "\n" : " ") + id;
    }
  }

  // High enough for two line breaks, so the test sees that the break recurs and does not come just
  // once.
  static constexpr int count = 45;
  KestromRefTable* table_ = nullptr;
  KestromObject* class_ = nullptr;
  std::string ids_;
};

TEST_F(ReferenceListTest, LocalIdsFormOneAttributeBrokenBeforeEveryTwentiethId) {
  // These two checks concern the expected text itself: they make sure that it really has the
  // breaks the test is about.
  EXPECT_NE(ids_.find("d19\nd20 "), std::string::npos);
  EXPECT_NE(ids_.find("d39\nd40 "), std::string::npos);
  const std::string written = content(class_, 1);
  EXPECT_NE(written.find("isActive = 'false' \n  clientDependency = '" + ids_ + "' />\n"), std::string::npos) << written;
  // A parser folds the line feeds to blanks, which still separate the ids.
  Parsed parsed(document({class_}, 1));
  EXPECT_EQ(parsed.problems(), 0) << parsed.firstMessage();
  std::string folded = ids_;
  for (char& c : folded) c = c == '\n' ? ' ' : c;
  EXPECT_EQ(parsed.attribute("UML:Class", "clientDependency"), folded);
}

TEST_F(ReferenceListTest, OneNonLocalIdSendsTheWholeListToElements) {
  // No object has this id, so it cannot stand in the start tag. The attribute holds ids and
  // nothing else, and leaving this one out would lose it without a trace.
  AddRefTo(getClientDependency(class_), "elsewhere");
  const std::string written = content(class_, 1);
  EXPECT_EQ(written.find("clientDependency = '"), std::string::npos);
  const std::string role = slice(written, "  <UML:ModelElement.clientDependency>\n", "  </UML:ModelElement.clientDependency>\n");
  // All 45 local ids must still be there as elements. The number is appended directly after "d",
  // so the open search text matches each of them.
  EXPECT_EQ(occurrences(role, "    <UML:Dependency xmi.idref = 'd"), static_cast<std::size_t>(count));
  // These objects have no qualified name, so no comment follows the element, unlike for a target
  // with an empty one.
  EXPECT_EQ(role.substr(0, role.find('\n') + 1), "    <UML:Dependency xmi.idref = 'd1'/>\n");
  EXPECT_NE(role.find("<!-- Unavailable UML:Dependency: anid=elsewhere -->\n"), std::string::npos);
}

// ---- escaping ---------------------------------------------------------------------------------

TEST_F(WriterTest, MarkupCharactersInStartTagAndContent) {
  KestromObject* comment = make("Comment");
  setName(comment, "a<b&c>'d\"e");
  // Attributes are quoted with apostrophes, so in the start tag the apostrophe is escaped and the
  // double quote is not. In element text neither needs it, and both stay as they are.
  EXPECT_NE(content(comment, 1).find("name = 'a&lt;b&amp;c&gt;&apos;d\"e' "), std::string::npos);
  EXPECT_NE(content(comment, 0).find(
                "<Foundation.Core.ModelElement.name>a&lt;b&amp;c&gt;'d\"e</Foundation.Core.ModelElement.name>"),
            std::string::npos);
  EXPECT_EQ(Parsed(document({comment}, 1)).attribute("UML:Comment", "name"), "a<b&c>'d\"e");
  EXPECT_EQ(Parsed(document({comment}, 0)).text("Foundation.Core.ModelElement.name"), "a<b&c>'d\"e");
}

// In the short form a name with white space other than blanks moves to a child element.
TEST_F(WriterTest, StringsThatDoNotFitAnAttribute) {
  struct Case {
    const char* name;
    const char* startTag;  // what the start tag ends with
    const char* element;   // the name element, empty when none
  };
  // A parser turns a raw tab or line feed in an attribute into a blank, so such a name would not
  // read back. Inside an element the line feed stays as it is, the tab becomes a character
  // reference, and so does the carriage return, which a parser would otherwise turn into a line
  // feed. A name of blanks alone survives in the attribute.
  for (const Case& c : {Case{"a\tb", "  visibility = 'public' isSpecification = 'false' >\n",
                             "  <UML:ModelElement.name>a&#x0009;b</UML:ModelElement.name>\n"},
                        Case{"a\nb", "  visibility = 'public' isSpecification = 'false' >\n",
                             "  <UML:ModelElement.name>a\nb</UML:ModelElement.name>\n"},
                        Case{"a\rb", "  visibility = 'public' isSpecification = 'false' >\n",
                             "  <UML:ModelElement.name>a&#x000d;b</UML:ModelElement.name>\n"},
                        Case{"  ", "  name = '  ' visibility = 'public' isSpecification = 'false' />\n", ""}}) {
    SCOPED_TRACE(c.name);
    KestromObject* comment = make("Comment");
    setName(comment, c.name);
    const std::string written = content(comment, 1);
    // The name is absent from the start tag when it has its own element, and that element alone
    // decides whether the tag stays open and needs an end tag.
    EXPECT_EQ(written, std::string("<UML:Comment \n") + c.startTag + c.element + (*c.element ? "</UML:Comment>\n" : ""));
    Parsed parsed(document({comment}, 1));
    EXPECT_EQ(parsed.problems(), 0) << parsed.firstMessage();
    EXPECT_EQ(*c.element ? parsed.text("UML:ModelElement.name") : parsed.attribute("UML:Comment", "name"), c.name);
  }
}

TEST_F(WriterTest, ControlBytesBecomeQuestionMarks) {
  KestromObject* comment = make("Comment");
  // The literal is split because a hex escape takes as many hex digits as follow: "\x01b" would be
  // read as one character. The control bytes are not allowed in XML 1.0 even as references, so
  // they are replaced, while E9 is a valid character and is kept as a reference.
  setName(comment, "a\x01" "b\x1f" "c\xe9");
  setQualifiedName(comment, "q\x02");
  EXPECT_NE(content(comment, 1).find("name = 'a?b?c&#x00e9;' "), std::string::npos);
  const std::string packaged = content(comment, 0);
  EXPECT_NE(packaged.find(">a?b?c&#x00e9;</"), std::string::npos);
  // The banner comment above an object takes the same replacement, since a control byte makes the
  // document ill-formed wherever it stands.
  EXPECT_NE(packaged.find("<!-- ==================== q?    [Comment] ==================== -->\n"), std::string::npos);
  Parsed parsed(document({comment}, 1));
  EXPECT_EQ(parsed.problems(), 0) << parsed.firstMessage();
}

TEST_F(WriterTest, HyphenPairsInCommentsAreSplit) {
  struct Case {
    const char* name;
    const char* banner;
  };
  // XML forbids two hyphens in a row inside a comment. Going from the left, a hyphen directly
  // after a written hyphen is replaced, and the next one starts over: "a---b" becomes "a-&#45;-b"
  // and "----" becomes "-&#45;-&#45;". A single hyphen at the end may stay, as blanks separate it
  // from the comment's own end.
  for (const Case& c : {Case{"P--Q", "P-&#45;Q"}, Case{"a---b", "a-&#45;-b"}, Case{"----", "-&#45;-&#45;"},
                        Case{"end-", "end-"}}) {
    SCOPED_TRACE(c.name);
    KestromObject* comment = make("Comment");
    setQualifiedName(comment, c.name);
    const std::string written = document({comment}, 1);
    EXPECT_NE(written.find(std::string("<!-- ==================== ") + c.banner + "    [Comment] ==================== -->\n"),
              std::string::npos);
    Parsed parsed(written);
    EXPECT_EQ(parsed.problems(), 0) << parsed.firstMessage();
  }
}

// Every value written into an attribute is escaped for its quote, and a parser reads it back.
TEST_F(WriterTest, IdentitiesLinksAndHeaderValuesAreEscaped) {
  // Both kinds of quotes, the markup characters and a tab in one value: each place that writes it
  // must keep it whole.
  const char* awkward = "x'<&>\"\ty";
  KestromRefTable* model = CreateRefTable("Mo'del", nullptr);
  KestromObject* target = make("DataType");
  setXid(target, awkward);
  setQualifiedName(target, "T--<>");
  // The target is in the comment's own table, so the first reference becomes an idref element. The
  // second is an href and is written as a link.
  setRefTable(target, model);
  KestromObject* comment = make("Comment");
  setXid(comment, "c'1");
  setUuid(comment, awkward);
  setExtensionID(comment, awkward);
  setRefTable(comment, model);
  AddRefTo(getAnnotatedElement(comment), awkward);
  AddRefTo(getAnnotatedElement(comment), "href=Ot'her.xml|<x>");

  const Header header(createExportHeader());
  for (const char* key : {"xmi.version", "timestamp", "verified", "exporter", "model", "modelversion", "modelhref"}) {
    setExportHeader(header.get(), key, awkward);
  }
  const std::string path = scratch_.path("escaped.xmi");
  KestromStream* out = initializeExportEx(path.c_str(), "UML'13&.dtd", header.get(), 0);
  ASSERT_NE(out, nullptr);
  initializeContent(out);
  exportObject(out, comment, 1);
  finalizeContent(out);
  initializeExtension(out, awkward);
  finalizeExtension(out);
  ASSERT_EQ(finalizeExport(out), -1);
  const std::string written = readFile(path);

  // In the doctype the apostrophe becomes %27 and the ampersand stays, because entities are not
  // expanded in a system identifier. An "&apos;" would become part of the name.
  EXPECT_NE(written.find("<!DOCTYPE XMI SYSTEM 'UML%2713&.dtd' >\n"), std::string::npos);
  EXPECT_NE(written.find("xmi.uuid = 'x&apos;&lt;&amp;&gt;\"&#x0009;y' "), std::string::npos);
  EXPECT_NE(written.find("   <XMI.exporter>x'&lt;&amp;&gt;\"&#x0009;y</XMI.exporter>\n"), std::string::npos);
  // Inside a comment, angle brackets are harmless and stay as they are; only the pair of hyphens
  // is split.
  EXPECT_NE(written.find("  <!-- T-&#45;<> -->\n"), std::string::npos);
  Parsed parsed(written);
  // Asserted, because the values read below mean little if the text was not parsed without
  // problems.
  ASSERT_EQ(parsed.problems(), 0) << parsed.firstMessage() << "\n" << written;
  EXPECT_EQ(parsed.attribute("UML:Comment", "xmi.id"), "c'1");
  EXPECT_EQ(parsed.attribute("UML:Comment", "xmi.uuid"), awkward);
  EXPECT_EQ(parsed.attribute("XMI.reference", "xmi.idref"), awkward);
  EXPECT_EQ(parsed.attribute("UML:ModelElement", "xmi.idref"), awkward);
  EXPECT_EQ(parsed.attribute("XMI", "xmi.version"), awkward);
  EXPECT_EQ(parsed.attribute("XMI", "timestamp"), awkward);
  EXPECT_EQ(parsed.attribute("XMI", "verified"), awkward);
  EXPECT_EQ(parsed.text("XMI.exporter"), awkward);
  EXPECT_EQ(parsed.attribute("XMI.model", "xmi.name"), awkward);
  EXPECT_EQ(parsed.attribute("XMI.model", "href"), awkward);
  EXPECT_EQ(parsed.attribute("XMI.extensions", "xmi.extender"), awkward);
  EXPECT_NE(written.find("<UML:ModelElement xml:link = 'simple' href = 'Ot&apos;her.xml|&lt;x&gt;'/>"), std::string::npos);
}

TEST_F(WriterTest, NamespacePrefixThatIsNoNameIsLeftOut) {
  const Header header(createExportHeader());
  setExportHeader(header.get(), "href", "urn:x");
  setExportHeader(header.get(), "timestamp", "now");
  // A blank, a digit in front, nothing at all, an apostrophe and a colon: none of these makes a
  // valid namespace prefix. The whole declaration is then left out together with the href, because
  // writing the prefix would break the start tag.
  for (const char* prefix : {"U M", "1UML", "", "a'b", "U:M"}) {
    SCOPED_TRACE(prefix);
    setExportHeader(header.get(), "xmlns", prefix);
    const std::string written = documentStart(header.get());
    EXPECT_NE(written.find("<XMI timestamp = 'now' >\n"), std::string::npos);
    EXPECT_EQ(Parsed(written).problems(), 0);
  }
  // A dot, a hyphen, a digit and an underscore are allowed after the first letter, so this prefix
  // is written unchanged.
  setExportHeader(header.get(), "xmlns", "U.M-L_2");
  EXPECT_NE(documentStart(header.get()).find("<XMI xmlns:U.M-L_2='urn:x' timestamp = 'now' >\n"), std::string::npos);
}

TEST_F(WriterTest, DoctypeNamesAreSafeInBothForms) {
  const std::string path = scratch_.path("doctype.xmi");
  // The doctype is inside a comment here, so two rules apply at once: the hyphen pair is split as
  // in a comment, while the apostrophe becomes %27 and the control byte a question mark.
  KestromStream* out = initializeExportEx(path.c_str(), "a--b'\x01.dtd", nullptr, 1);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(finalizeExport(out), -1);
  const std::string written = readFile(path);
  EXPECT_NE(written.find("\n<!-- <!DOCTYPE XMI SYSTEM 'a-&#45;b%27?.dtd' > -->\n"), std::string::npos);
  EXPECT_EQ(Parsed(written).problems(), 0);

  // A null DTD name gives an empty system identifier; the doctype line itself is still written.
  out = initializeExportEx(path.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(finalizeExport(out), -1);
  EXPECT_NE(readFile(path).find("\n<!DOCTYPE XMI SYSTEM '' >\n"), std::string::npos);
}

// ---- a model of every Foundation Core class -------------------------------------------------

class FoundationModelTest : public WriterTest {
 protected:
  // The list is used for searching only. SetUp has to make at least one object of each class named
  // here, or the search for its tag fails.
  static constexpr const char* classes[] = {
      "Element", "ModelElement", "GeneralizableElement", "Namespace", "Classifier", "Class", "DataType",
      "Interface", "Component", "Node", "ElementResidence", "Feature", "StructuralFeature", "Attribute",
      "BehavioralFeature", "Method", "Operation", "Parameter", "Relationship", "Generalization", "Association",
      "AssociationEnd", "AssociationClass", "Dependency", "Abstraction", "Usage", "Permission", "Binding",
      "Flow", "Comment", "Constraint", "PresentationElement", "TemplateParameter"};

  // Each class made by its name, with features of every kind set; the root Namespace n0 owns them.
  void SetUp() override {
    WriterTest::SetUp();
    KestromObject* external = make("DataType");
    setXid(external, "t1");
    setUuid(external, "T-1");
    // The external type sits in a named table of its own, so references to t1 become links by its
    // uuid. The model below lives in the nameless table.
    setRefTable(external, CreateRefTable("Types", nullptr));
    KestromRefTable* table = CreateRefTable("", nullptr);

    root_ = make("Namespace");
    setXid(root_, "n0");
    setQualifiedName(root_, "Model");
    setName(root_, "Model");
    setRefTable(root_, table);
    int next = 1;
    // Ids are handed out in the order of the calls, e1 to e36. A reference to e99 or e999
    // therefore never finds an object, but would begin to if the model grew that far. The new
    // object also names n0 as its namespace, even when another object owns it.
    const auto own = [&](KestromObjectColl* collection, const char* className) {
      const std::string id = std::string("e") + std::to_string(next++);
      KestromObject* made = child(className, id.c_str());
      setNamespace_ref(made, "n0");
      add(collection, made);
      return made;
    };
    KestromObjectColl* contents = getOwnedElement(root_);
    for (const char* name : {"Element", "ModelElement", "GeneralizableElement", "Namespace", "Classifier",
                             "DataType", "Interface", "Node", "Feature", "StructuralFeature", "BehavioralFeature",
                             "Relationship", "Usage", "Permission", "PresentationElement"}) {
      KestromObject* made = own(contents, name);
      setName(made, name);
    }
    KestromObject* cls = own(contents, "Class");
    setName(cls, "Order\tLine");  // a string that needs an element in both styles
    setQualifiedName(cls, "Model::Order");
    setIsActive(cls, 1);
    setIsRoot(cls, 1);
    setExtensionID(cls, "x1");
    AddRefTo(getGeneralization(cls), "e99");  // unavailable
    AddRefTo(getSpecialization(cls), "t1");   // in another document

    KestromObject* attribute = own(getFeature(cls), "Attribute");
    setChangeability(attribute, 1);
    setType_ref(attribute, "t1");
    setOwner_ref(attribute, getXid(cls));
    setBody(getInitialValue(attribute), "0");
    // Made with child and not with own: a range is a data value and gets neither an id nor a
    // namespace.
    KestromObject* range = child("MultiplicityRange", nullptr);
    setLower(range, 1);
    setUpper(range, -1);
    add(getRange(getMultiplicity_StructuralFeature(attribute)), range);

    KestromObject* operation = own(getFeature(cls), "Operation");
    // The short-form test below depends on these numbers: concurrency 2 is written as
    // 'concurrent', changeability 1 as 'frozen' and parameter kind 3 as 'return'.
    setConcurrency(operation, 2);
    // The line feed moves this text to an element of its own in the short style too, and the '>'
    // has to be escaped there.
    setSpecification_Operation(operation, "pre: x > 0\npost: y");
    setIsQuery(operation, 1);
    KestromObject* parameter = own(getParameter(operation), "Parameter");
    setKind(parameter, 3);
    setType_Parameter_ref(parameter, "t1");
    setLanguage(getDefaultValue(parameter), "OCL");
    KestromObject* method = own(getFeature(cls), "Method");
    setSpecification_Method_ref(method, getXid(operation));
    setBody(getBody_Method(method), "return x;");
    // Operation and method refer to each other by id, so both must exist before the second
    // reference can be set.
    AddRefTo(getMethod(operation), getXid(method));

    KestromObject* generalization = own(contents, "Generalization");
    setDiscriminator(generalization, "kind");
    setChild_ref(generalization, getXid(cls));
    setParent_ref(generalization, "t1");

    KestromObject* association = own(contents, "Association");
    KestromObject* end = own(getConnection(association), "AssociationEnd");
    setIsNavigable(end, 1);
    setAggregation(end, 2);
    setOrdering(end, 1);
    setAssociation_ref(end, getXid(association));
    setType_AssociationEnd_ref(end, getXid(cls));
    own(getQualifier(end), "Attribute");
    KestromObject* associationClass = own(contents, "AssociationClass");
    own(getConnection(associationClass), "AssociationEnd");
    own(getFeature(associationClass), "Attribute");

    KestromObject* component = own(contents, "Component");
    KestromObject* residence = own(getResidentElement(component), "ElementResidence");
    setVisibility_ElementResidence(residence, 2);
    setResident_ElementResidence_ref(residence, getXid(cls));
    setImplementationLocation_ref(residence, getXid(component));
    AddRefTo(getDeploymentLocation(component), "e999");

    KestromObject* dependency = own(contents, "Dependency");
    AddRefTo(getClient(dependency), getXid(cls));
    AddRefTo(getSupplier(dependency), "t1");
    KestromObject* abstraction = own(contents, "Abstraction");
    setBody(getMapping(abstraction), "a -> b");
    KestromObject* binding = own(contents, "Binding");
    AddRefTo(getArgument(binding), getXid(cls));
    // Set this late because the class was made long before the binding whose id it needs.
    setBinding_ref(cls, getXid(binding));
    KestromObject* flow = own(contents, "Flow");
    AddRefTo(getTarget(flow), getXid(cls));
    AddRefTo(getSource(flow), getXid(component));

    KestromObject* comment = own(contents, "Comment");
    setName(comment, "a<b&c>'d");
    AddRefTo(getAnnotatedElement(comment), getXid(cls));
    KestromObject* constraint = own(contents, "Constraint");
    setBody(getBody_Constraint(constraint), "self.x > 0");
    AddRefTo(getConstrainedElement(constraint), getXid(cls));
    KestromObject* parameterOfTemplate = own(getTemplateParameter(cls), "TemplateParameter");
    setModelElement_ref(parameterOfTemplate, getXid(cls));
    setDefaultElement_ref(parameterOfTemplate, "t1");
  }

  KestromObject* root_ = nullptr;
};

TEST_F(FoundationModelTest, EveryClassIsWrittenWellFormedInBothStyles) {
  for (const int32_t style : {1, 0}) {
    SCOPED_TRACE(style);
    const std::string written = document({root_}, style);
    Parsed parsed(written);
    EXPECT_EQ(parsed.problems(), 0) << parsed.firstMessage() << "\n" << written;
    for (const char* name : classes) {
      // The blank at the end is part of the search: "<UML:Class " must not be satisfied by
      // "<UML:Classifier ".
      const std::string tag = (style > 0 ? "<UML:" : "<Foundation.Core.") + std::string(name) + " ";
      EXPECT_NE(written.find(tag), std::string::npos) << tag;
    }
    // In the package-qualified style the data types belong to a different package from the classes
    // above; in the short style they share the one prefix.
    const std::string data = style > 0 ? "<UML:" : "<Foundation.Data_Types.";
    for (const char* value : {"Multiplicity ", "MultiplicityRange ", "Expression ", "ProcedureExpression ",
                              "MappingExpression ", "BooleanExpression "}) {
      EXPECT_NE(written.find(data + value), std::string::npos) << value;
    }
    // The search begins after the tag name, so the same text fits both styles. The "Unavailable"
    // comments below it come from the references to e99 and e999.
    EXPECT_NE(written.find("xml:link = 'simple' href = 'Types.xml|.//[@xmi.uuid=T-1]'/>"), std::string::npos);
    EXPECT_NE(written.find("<!-- Unavailable "), std::string::npos);
    EXPECT_NE(written.find("<XMI.reference xmi.idref = 'x1'/>"), std::string::npos);
  }
}

TEST_F(FoundationModelTest, KindsTakeTheirFormsInTheShortStyle) {
  const std::string written = document({root_}, 1);
  EXPECT_NE(written.find("isActive = 'true' "), std::string::npos);
  EXPECT_NE(written.find("changeability = 'frozen' "), std::string::npos);
  EXPECT_NE(written.find("concurrency = 'concurrent' "), std::string::npos);
  EXPECT_NE(written.find("kind = 'return' "), std::string::npos);
  EXPECT_NE(written.find("<UML:Operation.specification>pre: x &gt; 0\npost: y</UML:Operation.specification>"),
            std::string::npos);
  EXPECT_NE(written.find("<UML:MultiplicityRange \n"), std::string::npos);
  EXPECT_NE(written.find("lower = '1' upper = '-1' "), std::string::npos);
  // Neither style may contain a tag of the other one. This catches a class or role whose name was
  // written without regard to the style.
  EXPECT_EQ(written.find("<Foundation."), std::string::npos);
  const std::string packaged = document({root_}, 0);
  EXPECT_NE(packaged.find("<Foundation.Data_Types.MultiplicityRange.lower>1</Foundation.Data_Types.MultiplicityRange.lower>"),
            std::string::npos);
  EXPECT_NE(packaged.find("<Foundation.Core.Class.isActive xmi.value = \"true\"/>"), std::string::npos);
  EXPECT_EQ(packaged.find("<UML:"), std::string::npos);
}

// ---- failed writes ----------------------------------------------------------------------------

TEST_F(WriterTest, FileThatCannotBeOpenedGivesNoStream) {
  // Three ways to fail: a folder that does not exist, a path that is itself a folder, and an empty
  // path.
  for (const std::string& path : {scratch_.path("missing/folder/x.xmi"), scratch_.root().string(), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(initializeExport(path.c_str(), "UML13.dtd", "Tool", "UML", "1.3", "2.0", 0), nullptr);
    EXPECT_EQ(initializeExportEx(path.c_str(), "UML13.dtd", nullptr, 0), nullptr);
  }
  EXPECT_EQ(initializeExportEx(nullptr, "UML13.dtd", nullptr, 0), nullptr);
  // Every later call of the export ignores the missing stream.
  KestromObject* comment = make("Comment");
  initializeContent(nullptr);
  exportObject(nullptr, comment, 1);
  finalizeContent(nullptr);
  initializeExtension(nullptr, "x");
  exportExtension(nullptr, comment, 1);
  finalizeExtension(nullptr);
  // Without a stream the answer is 0, the same as for a failed write, so a caller that checks only
  // this last result still learns of the failure.
  EXPECT_EQ(finalizeExport(nullptr), 0);
}

// A document takes the place of the file at its path only when all of it was written: a failed
// export leaves the earlier file as it was, and no partial file anywhere.
TEST_F(WriterTest, FailedWriteKeepsTheEarlierFile) {
  const std::string path = scratch_.path("kept.xmi");
  writeFile(path, "earlier\n");
  // An unusual mode, so that the check further down can tell the kept mode from the one a newly
  // created file would get.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  {
    // The output class is used directly, because the flat functions offer no way to make a write
    // fail on purpose. Once marked as failed, close answers false and the text is dropped.
    kestrom::XmiOutput out;
    ASSERT_TRUE(out.open(path.c_str()));
    out << "cut short";
    out.fail();
    EXPECT_FALSE(out.close());
  }
  {
    // Here the object is destroyed without a call of close, which must count as giving up and not
    // as finishing.
    kestrom::XmiOutput abandoned;
    ASSERT_TRUE(abandoned.open(path.c_str()));
    abandoned << "never closed";
  }
  EXPECT_EQ(readFile(path), "earlier\n");

  // A link to the file stays a link; the file it names gets the document and keeps its mode.
  const std::string link = scratch_.path("link.xmi");
  std::filesystem::create_symlink(path, link);
  KestromStream* out = initializeExportEx(link.c_str(), "UML13.dtd", nullptr, 0);
  ASSERT_NE(out, nullptr);
  initializeContent(out);
  exportObject(out, make("Comment"), 1);
  finalizeContent(out);
  ASSERT_EQ(finalizeExport(out), -1);
  EXPECT_NE(readFile(path).find("<UML:Comment "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  std::vector<std::string> names;
  // The whole folder is listed, so a temporary file left by any of the three exports would appear
  // as an extra name. Sorting is needed because the directory gives its entries in no particular
  // order.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.root())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.xmi", "link.xmi"}));
}

// Packages nested count deep, built from the innermost out.
Owned nestedPackages(int count) {
  // For a count of 3 the innermost package is p0 and the outermost p2. Adding hands each package
  // to the next outer one, so in the end only the outermost needs an owner. The count must be at
  // least 1.
  KestromObject* inner = create("Package");
  setXid(inner, "p0");
  for (int i = 1; i < count; ++i) {
    KestromObject* outer = create("Package");
    setXid(outer, ("p" + std::to_string(i)).c_str());
    EXPECT_EQ(Add_Object(getOwnedElement(outer), inner), 1);
    inner = outer;
  }
  return Owned(inner);
}

// The writer refuses the nesting the reader refuses: the export fails and keeps the earlier
// file. However deep a model, writing and destroying it take no deeper stack.
TEST_F(WriterTest, NestingBeyondWhatAReaderAcceptsFailsTheExport) {
  const std::string path = scratch_.path("nested.xmi");
  const auto exportTo = [&](KestromObject* model, int32_t style) {
    // The result is returned without a check, because the callers expect success in some cases and
    // failure in others.
    KestromStream* out = initializeExportEx(path.c_str(), "UML13.dtd", nullptr, 0);
    initializeContent(out);
    exportObject(out, model, style);
    finalizeContent(out);
    return finalizeExport(out);
  };
  for (const int32_t style : {1, 0}) {
    SCOPED_TRACE(style);
    // The innermost package lies 2 * count + 1 deep (its roles one deeper in style 0).
    const Owned deepest = nestedPackages(255);
    ASSERT_EQ(exportTo(deepest.get(), style), -1);
    // Kept to show afterwards that the refused export left this document in place, byte for byte.
    const std::string written = readFile(path);
    KestromReader* reader = initializeImport(path.c_str(), nullptr, 0);
    EXPECT_EQ(importParseOK(reader), -1);
    // The reader accepts 255 packages, so the writer's limit is not looser than what can be read
    // back.
    const Owned read(importContentItem(reader, 0, nullptr));
    finalizeImport(reader);
    EXPECT_NE(read, nullptr);

    // One package more lies 2 * 256 + 1 = 513 deep, where 255 gave 511, and that is too much in
    // both styles. The temporary model lives until the call has returned.
    EXPECT_EQ(exportTo(nestedPackages(256).get(), style), 0);
    EXPECT_EQ(readFile(path), written);
  }
  // A step that called itself once or more for each level could use up the stack at this depth.
  // The reset below brings the destruction into the test as well.
  Owned veryDeep = nestedPackages(40000);
  EXPECT_EQ(exportTo(veryDeep.get(), 1), 0);
  veryDeep.reset();
}

TEST_F(WriterTest, FullDeviceIsReportedAsFailure) {
  // The device accepts being opened and then fails each write for lack of space. It exists on
  // Linux, so the test is skipped where it is absent.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  KestromObject* small = make("Comment");
  KestromObject* large = make("Namespace");
  // The two sizes can fail at different times: a small document may meet the error only when the
  // output is flushed at the end, a large one while its objects are still being written. Both must
  // be reported by finalizeExport, since the calls before it return nothing that the test could
  // check.
  for (int i = 0; i < 2000; ++i) add(getOwnedElement(large), child("Class", ("c" + std::to_string(i)).c_str()));
  for (KestromObject* model : {small, large}) {
    KestromStream* out = initializeExport("/dev/full", "UML13.dtd", "Tool", "UML", "1.3", "2.0", 0);
    ASSERT_NE(out, nullptr);
    initializeContent(out);
    exportObject(out, model, 1);
    finalizeContent(out);
    EXPECT_EQ(finalizeExport(out), 0);
  }
}

}  // namespace
