// The results the add-ins' entries answer (ExportXML, ImportXML and their kin), one enumerator
// and one meaning text per code. The host prints the texts; an add-in returns the enumerators.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rose_common::results {

enum ExportResult : std::int16_t {
  kExportDone = 0,
  kNoModel = -1,
  kNoModelFile = -2,
  kNoXmlName = -3,
  kOutputFailed = -4,
  kNoPlatform = -5,
  kExportRunning = -6,  // called again on the thread while an export yields
};

enum ImportResult : std::int16_t {
  kImportDone = 0,
  kNoFileName = -1,
  kNotXmlName = -2,
  kNotParsed = -3,
  kNoCurrentModel = -4,
  kModelOrApplication = -5,
  kNoWindowsVersion = -6,
  kControllerFailed = -7,
  kNoContentRead = -100,
  kHeaderUnreadable = -101,
  kUnknownDocumentation = -102,
  kNotUml = -103,
  kNotUml11 = -104,
  kNoContent = -110,
};

struct Meaning {
  std::int16_t code;
  std::string_view text;
};

inline constexpr Meaning kExportMeanings[] = {
    {kExportDone, "the export ran to the end"},
    {kNoModel, "no model was given"},
    {kNoModelFile, "no XMI name was given and the model's name does not contain \".mdl\""},
    {kNoXmlName, "the XMI name does not contain \".xml\""},
    {kOutputFailed, "the XMI file or the trace file cannot be created"},
    {kNoPlatform, "the Windows version query failed"},
    {kExportRunning, "an export is already running on this thread"},
};

inline constexpr Meaning kImportMeanings[] = {
    {kImportDone, "success"},
    {kNoFileName, "the file name is empty"},
    {kNotXmlName, "the file name does not contain \".xml\""},
    {kNotParsed, "the XMI file did not parse"},
    {kNoCurrentModel, "Rose has no current model"},
    {kModelOrApplication, "exactly one of model and application was passed"},
    {kNoWindowsVersion, "the Windows version query failed"},
    {kControllerFailed, "an operation of the import controller failed"},
    {kNoContentRead, "no XMI.content was read"},
    {kHeaderUnreadable, "the XMI header was refused"},
    {kUnknownDocumentation, "the XMI header was refused"},
    {kNotUml, "the XMI header was refused"},
    {kNotUml11, "the XMI header was refused"},
    {kNoContent, "the second pass found no XMI.content"},
};

// The meaning of a code the add-in answered; none for a code it does not answer.
constexpr std::optional<std::string_view> MeaningIn(std::span<const Meaning> meanings, std::int32_t code) {
  const auto found = std::find_if(meanings.begin(), meanings.end(), [&](const Meaning& m) { return m.code == code; });
  if (found == meanings.end()) return std::nullopt;
  return found->text;
}
constexpr std::optional<std::string_view> ExportMeaning(std::int32_t code) { return MeaningIn(kExportMeanings, code); }
constexpr std::optional<std::string_view> ImportMeaning(std::int32_t code) { return MeaningIn(kImportMeanings, code); }

}  // namespace rose_common::results
