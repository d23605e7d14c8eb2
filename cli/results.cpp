#include "results.hpp"

#include <map>
#include <string_view>

namespace xmi_rose {
namespace {

const std::map<int, std::string_view> kExportResults = {
    {0, "the export ran to the end"},
    {-1, "no model was given"},
    {-2, "no XMI name was given and the model's name does not contain \".mdl\""},
    {-3, "the XMI name does not contain \".xml\""},
    {-4, "the XMI file or the trace file cannot be created"},
    {-5, "the Windows version query failed"},
    {-6, "an export is already running"},
};

const std::map<int, std::string_view> kImportResults = {
    {0, "success"},
    {-1, "the file name is empty"},
    {-2, "the file name does not contain \".xml\""},
    {-3, "the XMI file did not parse"},
    {-4, "Rose has no current model"},
    {-5, "exactly one of model and application was passed"},
    {-6, "the Windows version query failed"},
    {-7, "an operation of the import controller failed"},
    {-100, "no XMI.content was read"},
    {-101, "the XMI header was refused"},
    {-102, "the XMI header was refused"},
    {-103, "the XMI header was refused"},
    {-104, "the XMI header was refused"},
    {-110, "the second pass found no XMI.content"},
};

const std::map<int, std::string_view>& TableOf(Addin addin) {
  return addin == Addin::Export ? kExportResults : kImportResults;
}

}  // namespace

std::string MeaningOf(Addin addin, int result) {
  const auto& table = TableOf(addin);
  const auto found = table.find(result);
  return found == table.end() ? "an unknown result" : std::string(found->second);
}

int ExitOf(Addin addin, int result) {
  if (result == 0) return 0;
  return TableOf(addin).contains(result) ? -result : kFailed;
}

}  // namespace xmi_rose
