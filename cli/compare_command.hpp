// Two models compared with uids and model names ignored, their differences split by a losses
// file into the expected and the others (used by compare and demo).
#pragma once

#include <platform/rose/compare.hpp>
#include <platform/rose/loaded.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace xmi_rose {

struct Comparison {
  std::vector<platform::rose::Difference> expected;
  std::vector<platform::rose::Difference> unexpected;
  std::string left, right;  // the two models, described
  bool partial = false;      // some unit of either model did not load
};

// The losses file, or none after saying why (`status` then holds the exit status): a file that
// cannot be read, or the lines it cannot read with their numbers.
std::optional<platform::rose::ExpectedLosses> ReadLosses(const std::filesystem::path& path, int& status);
// None after saying why a model did not load (`status` as above).
std::optional<Comparison> CompareFiles(const std::filesystem::path& left, const std::filesystem::path& right,
                                       const std::vector<std::string>& losses,
                                       const platform::rose::PathMap& pathMap, int& status);
// "path (kind) field: left / right"
std::string Render(const platform::rose::Difference& difference);
// Prints the unexpected differences on standard output and says the outcome: 0 or kDifferent.
int Report(const Comparison& comparison);
// "equal", "equal except N expected losses" or "N differences outside the ..."
std::string Outcome(const Comparison& comparison);

}  // namespace xmi_rose
