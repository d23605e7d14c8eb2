// Every add-in's string table holds the rows its error reporting reads: the error module's own
// texts and the titles the add-in reports under.
#include "rose_common/error_reporting/error_handlers.hpp"
#include "rose_export/support/export_strings.hpp"
#include "rose_import/support/import_strings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct AddinTable {
  const char* addin;
  const platform::win::StringTable& strings;
  std::vector<std::int16_t> titles;
};

TEST(StringTablesTest, EachTableHoldsTheErrorReportingsRows) {
  const AddinTable tables[] = {
      {"export", dovrett::ExportStrings(), {dovrett::kExportTitle, dovrett::kCollaborationExportTitle}},
      {"import", palmund::ImportStrings(), {palmund::kImportTitle}},
  };
  for (const AddinTable& table : tables) {
    std::vector<std::int16_t> rows(table.titles);
    rows.insert(rows.end(), rose_common::error_reporting::kHandlerTexts.begin(),
                rose_common::error_reporting::kHandlerTexts.end());
    for (const std::int16_t row : rows) {
      SCOPED_TRACE(std::string(table.addin) + " row " + std::to_string(row));
      EXPECT_NO_THROW(EXPECT_FALSE(table.strings.LoadResString(row).empty()));
    }
  }
}

}  // namespace
