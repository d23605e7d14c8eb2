// Many controlled units from one pattern, loaded into the stand-in's model: the input's first
// byte gives how many files (u0.cat, the model, to u<N-1>.cat), the rest is the text of each
// (or the model's text, a separator line and the units' text), in which %next, %same, %first,
// %half and %gone name the unit after it, itself, the model, the unit at half its number and no
// file, and %number is the unit's number (for quids of their own). So one input makes chains,
// cycles and units named again and again. Never a crash; a model that loads without errors
// saves and loads again the same.
#include "petal_units.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMostUnits = 200;

std::string UnitName(std::size_t unit) { return "u" + std::to_string(unit) + ".cat"; }

// The pattern with its names for one unit.
std::string Instance(std::string_view pattern, std::size_t unit) {
  const std::array<std::pair<std::string_view, std::string>, 6> names = {{{"%next", UnitName(unit + 1)},
                                                                          {"%same", UnitName(unit)},
                                                                          {"%first", UnitName(0)},
                                                                          {"%half", UnitName(unit / 2)},
                                                                          {"%gone", "gone.cat"},
                                                                          {"%number", std::to_string(unit)}}};
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size();) {
    const auto* name = pattern[at] == '%' ? std::find_if(names.begin(), names.end(), [&](const auto& entry) {
      return pattern.substr(at).starts_with(entry.first);
    })
                                          : names.end();
    if (name == names.end()) {
      text += pattern[at++];
      continue;
    }
    text += name->second;
    at += name->first.size();
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("rose-petal-chain-fuzz");
  static std::size_t written = 0;  // by the input before: its units past this one's go
  if (size == 0) return 0;
  const std::size_t units = 1 + data[0] % kMostUnits;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = input.find(fuzz::kFileSeparator);
  const std::string_view model = input.substr(0, split);
  const std::string_view pattern = split == std::string_view::npos ? model : input.substr(split + fuzz::kFileSeparator.size());
  for (std::size_t unit = 0; unit < units; ++unit)
    fuzz::writeText(folder.path() + "/" + UnitName(unit), Instance(unit == 0 ? model : pattern, unit));
  for (std::size_t unit = units; unit < written; ++unit) {
    std::error_code ignored;
    std::filesystem::remove(folder.path() + "/" + UnitName(unit), ignored);
  }
  written = units;
  fuzz::loadSaveAndLoadAgain(folder.path() + "/" + UnitName(0));
  return 0;
}
