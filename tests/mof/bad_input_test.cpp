// The UML library's documents that cannot be read, and its hostile ones, made MOF documents:
// each answers with an error record, and nothing crashes or reaches outside the document.
#include "support/ferrand_support.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The parser library leaks the entity record of every external DTD it loads; the leak is the
// library's, not the reader's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this hook up by name, hence the C linkage and default visibility. The
  // pattern is matched against the leak's call stack and names the versioned Xerces namespace, so
  // it stops matching when that version changes.
  return "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}

namespace {

using namespace ferrand_test;

struct ErrorRecord {
  std::string message;
  // No case expects -1, so a severity that the reader never wrote fails both the exact checks and
  // the "at least 1" checks.
  std::int32_t severity = -1;
};

// The two lengths go in as buffer sizes and come back as text lengths. The message is built from
// the returned length, so it does not depend on a terminating null.
ErrorRecord errorRecord(FerrandReader* reader) {
  char systemId[256];
  char message[512];
  std::int32_t systemIdLength = sizeof systemId;
  std::int32_t messageLength = sizeof message;
  std::int32_t line = 0;
  std::int32_t column = 0;
  ErrorRecord record;
  getImportErrorInfo(reader, systemId, &systemIdLength, message, &messageLength, &record.severity, &line, &column);
  record.message.assign(message, static_cast<std::size_t>(messageLength));
  return record;
}

class BadInputTest : public FerrandTest {
 protected:
  // The UML library's reader documents with their UML tags made MOF ones, in the scratch folder.
  void SetUp() override {
    FerrandTest::SetUp();
    for (const auto& entry : std::filesystem::directory_iterator(KESTROM_READER_DATA_DIR)) {
      std::string text = readFile(entry.path().string());
      // The search resumes where the replacement starts. This cannot loop forever, because
      // "Model:" does not contain "UML:". For example, "UML:Class" becomes "Model:Class".
      for (std::size_t at = text.find("UML:"); at != std::string::npos; at = text.find("UML:", at)) {
        text.replace(at, 4, "Model:");
      }
      writeFile(scratch_.path(entry.path().filename().string()), text);
    }
  }
  // Imports every item and writes what came out: the path every caller takes.
  std::string importAll(FerrandReader* reader) {
    // Each imported object is destroyed at the end of its loop pass, so none is left when the
    // table is popped. An item that imports as null is skipped, and out.xml is overwritten each
    // time while the returned text grows.
    FerrandRefTable* table = CreateRefTable("bad", "");
    std::string written;
    for (std::int32_t i = 0; i < countImportableContents(reader); ++i) {
      const Owned object(importContentItem(reader, i, table));
      if (object) written += writeDocument(scratch_.path("out.xml"), {object.get()}, 1);
    }
    PopRefTable();
    return written;
  }
};

TEST_F(BadInputTest, EachBadDocumentGivesAnErrorRecord) {
  struct Case {
    const char* file;
    bool validate;
    bool parses;
    std::optional<std::int32_t> severity;  // unset: any error
    const char* message;                  // null: any message
  };
  // missing-dtd.xml appears twice on purpose: without validation the absent DTD is no error, and
  // with validation the same document must fail. For no-such-file.xml the scratch folder is
  // expected to hold nothing, so it covers a path that cannot be opened.
  const std::vector<Case> cases = {
      {"not-xml.xml", false, false, 2, nullptr},
      {"wrong-root.xml", false, false, 1, "XMI element not found"},
      {"no-content.xml", false, false, 1, "Initial parse failed"},
      {"truncated.xml", false, false, 2, nullptr},
      {"empty.xml", false, false, 2, nullptr},
      {"no-such-file.xml", false, false, 2, nullptr},
      {"billion-laughs.xml", false, false, std::nullopt, nullptr},
      {"missing-dtd.xml", false, true, 0, ""},
      {"missing-dtd.xml", true, false, std::nullopt, nullptr},
      {"valid.xml", true, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.validate ? " validating" : ""));
    const Reader reader(initializeImport(scratch_.path(c.file).c_str(), nullptr, c.validate ? 1 : 0));
    ASSERT_NE(reader, nullptr);
    // Success is -1 and failure 0, so a test for 1 would be wrong.
    EXPECT_EQ(importParseOK(reader.get()), c.parses ? -1 : 0);
    const ErrorRecord record = errorRecord(reader.get());
    if (c.severity) {
      EXPECT_EQ(record.severity, *c.severity) << record.message;
    } else {
      EXPECT_GE(record.severity, 1) << record.message;
    }
    if (c.message != nullptr) {
      EXPECT_EQ(record.message, c.message);
    }
    if (!c.parses) {
      EXPECT_EQ(countImportableContents(reader.get()), 0);
    }
    // For a failed document the item count is 0, so the loop in importAll never runs and the text
    // stays empty. A document that parses must yield at least one written item.
    EXPECT_EQ(importAll(reader.get()).empty(), !c.parses);
  }
}

TEST_F(BadInputTest, ExternalEntitiesReadAsEmpty) {
  const Reader reader(initializeImport(scratch_.path("external-entity.xml").c_str(), nullptr, 0));
  ASSERT_EQ(importParseOK(reader.get()), -1) << errorRecord(reader.get()).message;
  const Owned read(importContentItem(reader.get(), 0, nullptr));
  ASSERT_NE(read, nullptr);
  // The name must be an empty string and not null: the attribute or element was read, but the
  // entity added no text to it.
  EXPECT_STREQ(getName(read.get()), "");
  // "root:" is how a Unix password file usually begins, so finding it in the output would mean
  // that text from outside the document had been read.
  EXPECT_EQ(importAll(reader.get()).find("root:"), std::string::npos);
}

// Values, multiplicities and TypeCodes that make no sense read as what they can be, and the
// document writes back; a reference no character matches fails the parse with a record.
TEST_F(BadInputTest, HostileValuesReadWithoutHarm) {
  std::string deepAlias = "<XMI.VeskLong/>";
  // Each pass wraps the text so far in two more elements, so after 100 passes the innermost type
  // lies 200 elements deep. This exercises recursion in both reading and writing.
  for (int i = 0; i < 100; ++i) deepAlias = "<XMI.VeskAlias><XMI.CorbaTypeCode>" + deepAlias + "</XMI.CorbaTypeCode></XMI.VeskAlias>";
  std::string manyTypeCodes;
  // Even passes add an alias with no target and odd ones a short, giving 500 of each side by side
  // where a single TypeCode belongs.
  for (int i = 0; i < 1000; ++i) manyTypeCodes += i % 2 ? "<XMI.VeskShort/>" : "<XMI.VeskAlias/>";
  // Only the lone surrogate fails to parse: D800 is not a legal XML character, so the document is
  // not well formed. The other rows are well-formed XML whose content makes no sense to the model,
  // such as a lower bound of 'x', and must still import.
  const struct {
    const char* what;
    std::string content;
    bool parses;
  } cases[] = {
      {"a long text", "<Model:Constant><Model:Constant.value><XMI.any xmi.type='string'>" + std::string(100000, 'x') +
                          "</XMI.any></Model:Constant.value></Model:Constant>", true},
      {"nested any", "<Model:Constant><Model:Constant.value><XMI.any xmi.type='long'><XMI.any xmi.type='long'>1"
                     "</XMI.any></XMI.any></Model:Constant.value></Model:Constant>", true},
      {"a lone surrogate reference", "<Model:Constant><Model:Constant.value><XMI.any xmi.type='wstring'>&#xD800;"
                                     "</XMI.any></Model:Constant.value></Model:Constant>", false},
      {"fields inside fields", "<Model:Attribute><Model:StructuralFeature.multiplicity><XMI.field><XMI.field>1"
                               "</XMI.field></XMI.field><Model:MultiplicityType lower='x' upper=''/>"
                               "</Model:StructuralFeature.multiplicity></Model:Attribute>", true},
      {"values of another class's role", "<Model:Class><Model:Tag.values><XMI.any xmi.type='long'>1</XMI.any>"
                                         "</Model:Tag.values><Model:DataType.typeCode/></Model:Class>", true},
      {"aliases 100 deep", "<Model:DataType><Model:DataType.typeCode><XMI.CorbaTypeCode>" + deepAlias +
                               "</XMI.CorbaTypeCode></Model:DataType.typeCode></Model:DataType>", true},
      {"a thousand TypeCodes", "<Model:DataType><Model:DataType.typeCode><XMI.CorbaTypeCode>" + manyTypeCodes +
                                   "</XMI.CorbaTypeCode></Model:DataType.typeCode></Model:DataType>", true},
      {"TypeCode parts alone", "<Model:DataType><Model:DataType.typeCode><XMI.CorbaTypeCode><XMI.VeskField/>"
                               "<XMI.VeskUnionMbr/><XMI.VeskEnumLabel/></XMI.CorbaTypeCode></Model:DataType.typeCode>"
                               "</Model:DataType>", true},
      {"a union of nothing", "<Model:DataType><Model:DataType.typeCode><XMI.CorbaTypeCode><XMI.VeskUnion>"
                             "<XMI.VeskUnion.discriminator><XMI.VeskNothing/></XMI.VeskUnion.discriminator>"
                             "<XMI.VeskUnion.members><Model:Class/></XMI.VeskUnion.members></XMI.VeskUnion>"
                             "</XMI.CorbaTypeCode></Model:DataType.typeCode></Model:DataType>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(scratch_.path("values.xml"), documentWith(c.content));
    const Reader reader(initializeImport(scratch_.path("values.xml").c_str(), nullptr, 0));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(importParseOK(reader.get()), c.parses ? -1 : 0);
    if (c.parses) {
      // The closing tag shows that the writer got through the content to its end. Comparing the
      // values would not work, since senseless ones need not come back as they were.
      EXPECT_NE(importAll(reader.get()).find("</XMI.content>"), std::string::npos);
    } else {
      EXPECT_GE(errorRecord(reader.get()).severity, 1);
      EXPECT_EQ(countImportableContents(reader.get()), 0);
    }
  }
}

}  // namespace
