/*
 * Text and exit status rest on one lookup in the add-in's own table, so they agree on which codes
 * are known.
 */
#include "results.hpp"

#include <rose_common/results/results.hpp>

namespace xmi_rose {
namespace {

std::optional<std::string_view> Meaning(Addin addin, int result) {
  namespace results = rose_common::results;
  return addin == Addin::Export ? results::ExportMeaning(result) : results::ImportMeaning(result);
}

}  // namespace

std::string MeaningOf(Addin addin, int result) {
  return std::string(Meaning(addin, result).value_or("an unknown result"));
}

int ExitOf(Addin addin, int result) {
  if (result == 0) return 0;
  // A known -3 exits with 3, an unknown one with 70.
  return Meaning(addin, result) ? -result : kFailed;
}

}  // namespace xmi_rose
