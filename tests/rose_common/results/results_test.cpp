/*
 * Checks the meaning tables of the export and the import: first that the codes, texts and lookup
 * of each table agree, then that one number, -6, reads differently in the two.
 */
#include "rose_common/results/results.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace rose_common::results;

// Each table holds every code its add-in answers once, and a code no add-in answers has no meaning.
TEST(ResultMeanings, EveryCodeHasOneMeaningAndOthersNone) {
  const struct {
    std::span<const Meaning> meanings;
    std::set<std::int16_t> codes;
  } addins[] = {
      {kExportMeanings, {kExportDone, kNoModel, kNoModelFile, kNoXmlName, kOutputFailed, kNoPlatform, kExportRunning}},
      {kImportMeanings,
       {kImportDone, kNoFileName, kNotXmlName, kNotParsed, kNoCurrentModel, kModelOrApplication, kNoWindowsVersion,
        kControllerFailed, kNoContentRead, kHeaderUnreadable, kUnknownDocumentation, kNotUml, kNotUml11, kNoContent}},
  };
  for (const auto& addin : addins) {
    std::set<std::int16_t> seen;
    for (const Meaning& meaning : addin.meanings) {
      // A repeated code fails here, because second is false on the second insert; the set
      // comparison after the loop could not show it.
      EXPECT_TRUE(seen.insert(meaning.code).second) << meaning.code;
      EXPECT_FALSE(meaning.text.empty()) << meaning.code;
      EXPECT_EQ(MeaningIn(addin.meanings, meaning.code), meaning.text);
    }
    EXPECT_EQ(seen, addin.codes);
    // 32768 is one past the largest std::int16_t, so the lookup must compare it whole and not
    // narrowed.
    for (const std::int32_t unknown : {1, -8, -99, -105, -111, 32768}) EXPECT_FALSE(MeaningIn(addin.meanings, unknown));
  }
}

TEST(ResultMeanings, AnExportAlreadyRunningIsNamed) {
  EXPECT_EQ(ExportMeaning(-6), "an export is already running on this thread");
  EXPECT_EQ(ImportMeaning(-6), "the Windows version query failed");
}

}  // namespace
