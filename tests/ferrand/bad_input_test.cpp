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
  return "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}

namespace {

using namespace ferrand_test;

struct ErrorRecord {
  std::string message;
  std::int32_t severity = -1;
};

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
      for (std::size_t at = text.find("UML:"); at != std::string::npos; at = text.find("UML:", at)) {
        text.replace(at, 4, "Model:");
      }
      writeFile(scratch_.path(entry.path().filename().string()), text);
    }
  }
  // Imports every item and writes what came out: the path every caller takes.
  std::string importAll(FerrandReader* reader) {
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
    EXPECT_EQ(importAll(reader.get()).empty(), !c.parses);
  }
}

TEST_F(BadInputTest, ExternalEntitiesReadAsEmpty) {
  const Reader reader(initializeImport(scratch_.path("external-entity.xml").c_str(), nullptr, 0));
  ASSERT_EQ(importParseOK(reader.get()), -1) << errorRecord(reader.get()).message;
  const Owned read(importContentItem(reader.get(), 0, nullptr));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(getName(read.get()), "");
  EXPECT_EQ(importAll(reader.get()).find("root:"), std::string::npos);
}

}  // namespace
