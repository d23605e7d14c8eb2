// Documents that cannot be read, hostile documents and wrong handles: each answers with an
// error record or the failure value, and nothing crashes or reaches outside the document.
#include "support/import_support.hpp"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

using namespace kestrom_test;

// The parser library leaks the entity record of every external DTD it loads (about 130 bytes a
// validated document); the leak is the library's, not the reader's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this hook by its exact name, so it needs C linkage and default visibility.
  // The returned text holds one suppression per line, matched against the frames of a leak's
  // stack.
  return "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}

namespace {

const std::string readerData = std::string(KESTROM_TEST_DATA_DIR) + "/reader/";

// The same file may stand in two rows with different outcomes: missing-dtd.xml parses when it is
// merely read and fails when validate is set.
struct BadCase {
  const char* file;
  bool validate;
  bool parses;
  std::optional<std::int32_t> severity;  // unset: whatever the parser reports, but an error
  const char* message;                  // null: any message
};

// Imports every item, writes what came out and frees it all: the path every caller takes.
std::string importAll(KestromReader* reader, const std::string& outPath) {
  // The table stays current during the import and the export and is popped at the end, so calls
  // for several documents do not pile up tables.
  KestromRefTable* table = CreateRefTable("bad", "");
  std::vector<Owned> objects;
  for (std::int32_t i = 0; i < countImportableContents(reader); ++i) objects.emplace_back(importContentItem(reader, i, table));
  for (std::int32_t i = 0; i < countImportableExtensions(reader); ++i) objects.emplace_back(importExtensionItem(reader, i));
  std::string written;
  // An import may answer null, as it does for a tag the reader does not know. Such entries are
  // kept in the vector and skipped here, so a document that yields no object gives an empty
  // string.
  for (const Owned& o : objects) {
    if (o) written += exportText(outPath, {o.get()}, 1);
  }
  // The objects go before PopRefTable, so they are destroyed while the table they were imported
  // into is still in place.
  objects.clear();
  PopRefTable();
  return written;
}

class BadInputTest : public KestromTest {
 protected:
  // GoogleTest builds the fixture anew for each test, so files written by one test cannot be
  // picked up by another.
  ScratchDir scratch;
};

}  // namespace

TEST_F(BadInputTest, EachBadDocumentGivesAnErrorRecord) {
  const std::vector<BadCase> cases = {
      {"not-xml.xml", false, false, 2, nullptr},
      {"wrong-root.xml", false, false, 1, "XMI element not found"},
      {"no-content.xml", false, false, 1, "Initial parse failed"},
      {"truncated.xml", false, false, 2, nullptr},
      {"empty.xml", false, false, 2, nullptr},
      {"no-such-file.xml", false, false, 2, nullptr},
      {"billion-laughs.xml", false, false, std::nullopt, nullptr},
      {"many-expansions.xml", false, false, std::nullopt, nullptr},
      {"amplified-text.xml", false, false, 2, "Document text too large"},
      {"amplified-attribute.xml", false, false, 2, "Document text too large"},
      {"missing-dtd.xml", false, true, 0, ""},
      {"missing-dtd.xml", true, false, std::nullopt, nullptr},
      {"valid.xml", true, true, 0, ""},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.validate ? " validating" : ""));
    Reader reader = openImport(readerData + c.file, nullptr, c.validate);
    // A failed parse still has to hand out a reader, because the error record is read through it.
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(importParseOK(reader.get()), c.parses ? -1 : 0);
    const ErrorInfo info = errorInfo(reader.get());
    if (c.severity) {
      EXPECT_EQ(info.severity, *c.severity) << info.message;
    } else {
      // Without a fixed severity, a failed parse must still report at least 1, while 0 is accepted
      // for a document that parses.
      EXPECT_GE(info.severity, c.parses ? 0 : 1) << info.message;
    }
    if (c.message != nullptr) {
      EXPECT_EQ(info.message, c.message);
    }
    if (!c.parses) {
      EXPECT_FALSE(info.message.empty());
      EXPECT_EQ(countImportableContents(reader.get()), 0);
      EXPECT_EQ(countImportableExtensions(reader.get()), 0);
      // Position 0 would be the first item. Asking for it regardless of the count shows that the
      // import checks the position itself.
      EXPECT_EQ(importContentItem(reader.get(), 0, nullptr), nullptr);
    }
    // Output must be empty exactly when the parse failed. For valid.xml, !c.parses is false, so
    // some text has to be written.
    EXPECT_EQ(importAll(reader.get(), scratch.path("out.xml")).empty(), !c.parses);
  }
}

TEST_F(BadInputTest, ExternalEntitiesReadAsEmpty) {
  for (const bool validate : {false, true}) {
    Reader reader = openImport(readerData + "external-entity.xml", nullptr, validate);
    KestromRefTable* table = CreateRefTable("t", "");
    Owned c(importContentItem(reader.get(), 0, table));
    // Only the run without validation has a fixed outcome: the document parses and the name is
    // empty. The validating run may fail, but must still pass the two searches below.
    if (!validate) {
      ASSERT_EQ(importParseOK(reader.get()), -1) << errorInfo(reader.get()).message;
      ASSERT_NE(c, nullptr);
      EXPECT_STREQ(getName(c.get()), "");
    }
    const std::string written = importAll(reader.get(), scratch.path("out.xml"));
    // Entity content could surface in the exported objects or be quoted in an error message, so
    // both are searched for the same text.
    EXPECT_EQ(written.find("root:"), std::string::npos);
    EXPECT_EQ(errorInfo(reader.get()).message.find("root:"), std::string::npos);
  }
}

TEST_F(BadInputTest, DeepNestingIsRefusedWithAnErrorRecord) {
  // A document whose elements nest exactly depth levels, the root and the content section included.
  const auto nested = [](int depth) {
    std::string open = "<XMI><XMI.content>";
    std::string close;
    // The count starts at 2 for XMI and XMI.content, and each package adds two levels. For depth 5
    // the loop runs once and reaches 4, then the class becomes the fifth level.
    int levels = 2;
    for (; levels + 2 <= depth; levels += 2) {
      open += "<UML:Package><UML:Namespace.ownedElement>";
      // Appending the end tags in the same order is correct because the pairs are identical; with
      // differing names they would have to be prepended.
      close += "</UML:Namespace.ownedElement></UML:Package>";
    }
    if (levels < depth) open += "<UML:Class/>";
    return open + close + "</XMI.content></XMI>";
  };
  const int limit = kestrom::XmiImportReader::maxNesting;
  // The limit itself must still parse and one level more must not, which pins the comparison
  // exactly. The last depth lies far beyond both.
  for (const int depth : {limit, limit + 1, 100000}) {
    SCOPED_TRACE(depth);
    writeFile(scratch.path("deep.xml"), nested(depth));
    Reader reader = openImport(scratch.path("deep.xml"));
    EXPECT_EQ(importParseOK(reader.get()), depth <= limit ? -1 : 0);
    if (depth > limit) {
      const ErrorInfo info = errorInfo(reader.get());
      EXPECT_EQ(info.message, "Element nesting too deep");
      EXPECT_EQ(info.severity, 2);
      EXPECT_EQ(info.line, 1);
      EXPECT_GT(info.column, 0);
    }
    // This runs for the accepted depth too, so importing, exporting and freeing must also cope
    // with the deepest tree allowed.
    importAll(reader.get(), scratch.path("out.xml"));
  }
}

TEST_F(BadInputTest, ManySiblingsAreNoNesting) {
  std::string content;
  // Each class closes before the next one opens, so the depth stays constant. A nesting counter
  // that was not lowered at an end tag would climb with the siblings.
  for (int i = 0; i < 5000; ++i) content += "<UML:Class/>";
  writeFile(scratch.path("wide.xml"), xmiDocument("<UML:Package><UML:Namespace.ownedElement>" + content +
                                                  "</UML:Namespace.ownedElement></UML:Package>"));
  Reader reader = openImport(scratch.path("wide.xml"));
  ASSERT_EQ(importParseOK(reader.get()), -1) << errorInfo(reader.get()).message;
  Owned package(importContentItem(reader.get(), 0, nullptr));
  EXPECT_EQ(Count_Object(getOwnedElement(package.get())), 5000);
}

TEST_F(BadInputTest, NullHandlesAnswerTheFailureValue) {
  EXPECT_EQ(initializeImport(nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(importParseOK(nullptr), 0);
  EXPECT_EQ(getImportHeader(nullptr), nullptr);
  EXPECT_EQ(getImportHeaderItem(nullptr, "exporter"), nullptr);
  EXPECT_EQ(countImportableContents(nullptr), 0);
  EXPECT_EQ(importContentItem(nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(countImportableExtensions(nullptr), 0);
  EXPECT_EQ(importExtensionItem(nullptr, 0), nullptr);
  // Here the reader and the places for the results are null together. This call and the two after
  // it answer nothing, so the check is that they return.
  getImportErrorInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  getExporter(nullptr, nullptr, nullptr);
  finalizeImport(nullptr);

  writeFile(scratch.path("ok.xml"), xmiDocument("<UML:Class xmi.id='c1'/>"));
  Reader reader = openImport(scratch.path("ok.xml"));
  EXPECT_EQ(getImportHeaderItem(getImportHeader(reader.get()), nullptr), nullptr);
  // Items count from 0 and the document has one, so -1 and 1 are the nearest positions outside on
  // either side.
  EXPECT_EQ(importContentItem(reader.get(), -1, nullptr), nullptr);
  EXPECT_EQ(importContentItem(reader.get(), 1, nullptr), nullptr);
  EXPECT_EQ(importExtensionItem(reader.get(), 0), nullptr);
}

TEST_F(BadInputTest, UnknownTagsGiveNoObject) {
  writeFile(scratch.path("unknown.xml"), xmiDocument("<Vendor:Widget xmi.id='w'/><UML:Class xmi.id='c'/>"));
  Reader reader = openImport(scratch.path("unknown.xml"));
  // The unknown element is counted and keeps its position, which is why the class is found at 1
  // and not at 0.
  EXPECT_EQ(countImportableContents(reader.get()), 2);
  EXPECT_EQ(importContentItem(reader.get(), 0, nullptr), nullptr);
  Owned c(importContentItem(reader.get(), 1, nullptr));
  EXPECT_NE(c, nullptr);
}

TEST_F(BadInputTest, ImportedObjectsOfTheWrongClassAnswerZero) {
  writeFile(scratch.path("c.xml"), xmiDocument("<UML:Class xmi.id='c' name='C'/>"));
  Reader reader = openImport(scratch.path("c.xml"));
  Owned c(importContentItem(reader.get(), 0, nullptr));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(getClient(c.get()), nullptr);
  EXPECT_EQ(getBody_Constraint(c.get()), nullptr);
  EXPECT_EQ(getRange(c.get()), nullptr);
  EXPECT_EQ(getLower(c.get()), 0);
  EXPECT_EQ(getKind(c.get()), 0);
  EXPECT_EQ(getModelElement_TaggedValue_ref(c.get()), nullptr);
  // Setters that do not fit the class must leave the object alone; the name is read afterwards to
  // show that it is still intact.
  setDiscriminator(c.get(), "ignored");
  setLower(c.get(), 3);
  EXPECT_STREQ(getName(c.get()), "C");
}

TEST_F(BadInputTest, DtdThatIsNoFileIsNotRead) {
  // Opening a pipe for reading blocks until someone opens it for writing. Nobody does here, so a
  // reader that opened this DTD would hang instead of failing.
  ASSERT_EQ(mkfifo(scratch.path("pipe.dtd").c_str(), 0600), 0);
  writeFile(scratch.path("d.xml"), "<!DOCTYPE XMI SYSTEM 'pipe.dtd'>\n<XMI><XMI.content><UML:Class/></XMI.content></XMI>\n");
  Reader reader = openImport(scratch.path("d.xml"), nullptr, true);
  EXPECT_EQ(importParseOK(reader.get()), 0);
  EXPECT_GT(errorInfo(reader.get()).severity, 0);
  // Without validation the same document parses although its DTD is not read. The temporary reader
  // lives until the end of the full expression, so the handle stays valid during the call.
  EXPECT_EQ(importParseOK(openImport(scratch.path("d.xml")).get()), -1);
}

TEST_F(BadInputTest, FileNamesBeyondAscii) {
  // The first name is valid UTF-8. The second holds a lone Latin-1 byte and the third holds bytes
  // that never occur in UTF-8, so the path must not depend on a successful decoding.
  for (const char* name : {"caf\xc3\xa9.xml", "caf\xe9.xml", "bad\xff\xfe.xml"}) {
    SCOPED_TRACE(name);
    writeFile(scratch.path(name), xmiDocument("<UML:Class xmi.id='c'/>"));
    Reader reader = openImport(scratch.path(name));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(importParseOK(reader.get()), -1) << errorInfo(reader.get()).message;
  }
}
