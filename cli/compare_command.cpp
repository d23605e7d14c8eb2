// xmi-rose compare, and the comparison the demo ends with.
#include "compare_command.hpp"

#include "commands.hpp"
#include "console.hpp"
#include "files.hpp"
#include "model_loading.hpp"
#include "results.hpp"

#include <algorithm>
#include <iostream>

namespace xmi_rose {
namespace rose = platform::rose;
namespace fs = std::filesystem;

// `status` is written on failure alone, so a caller's 0 survives a good read. A file with any
// unreadable line is refused whole, after every such line has been said, and counts as kBadModel
// rather than kNoInput.
std::optional<rose::ExpectedLosses> ReadLosses(const fs::path& path, int& status) {
  if (const auto problem = files::InputProblem(path)) {
    console::Error(path.string() + ": " + *problem);
    status = kNoInput;
    return std::nullopt;
  }
  auto losses = rose::ReadExpectedLosses(path.string());
  if (!losses) {
    console::Error(path.string() + ": cannot be read");
    status = kNoInput;
    return std::nullopt;
  }
  if (!losses->problems.empty()) {
    for (const std::string& problem : losses->problems) console::Error(problem);
    status = kBadModel;
    return std::nullopt;
  }
  return losses;
}

// The left model is opened first, and when it fails the right one is not tried, so `status` holds
// the first failure. A model that loaded in part still has an arena and is compared, with
// `partial` set in the answer.
std::optional<Comparison> CompareFiles(const fs::path& left, const fs::path& right,
                                       const std::vector<std::string>& losses, const rose::PathMap& pathMap,
                                       int& status) {
  OpenedModel a = OpenModel(left, pathMap);
  if (!a.arena) {
    status = a.status;
    return std::nullopt;
  }
  OpenedModel b = OpenModel(right, pathMap);
  if (!b.arena) {
    status = b.status;
    return std::nullopt;
  }
  rose::Arena& l = **a.arena;
  rose::Arena& r = **b.arena;
  // Both names are made equal in the loaded arenas before either comparison runs, so that a model
  // saved under another name does not differ by that alone.
  l.rename(*l.model(), "");
  r.rename(*r.model(), "");
  Comparison comparison;
  // The first run leaves out the listed losses and the second leaves out none, so what only the
  // second reports is expected. If the second finds A, B and C and the first finds B, then B is
  // unexpected and A and C are expected. Both runs need the same other options, or a difference
  // would land on the wrong side.
  comparison.unexpected = rose::Compare(l, r, {.ignoreUids = true, .expectedLosses = losses});
  for (rose::Difference& difference : rose::Compare(l, r, {.ignoreUids = true}))
    if (std::find(comparison.unexpected.begin(), comparison.unexpected.end(), difference) == comparison.unexpected.end())
      comparison.expected.push_back(std::move(difference));
  comparison.left = Describe(l);
  comparison.right = Describe(r);
  comparison.partial = a.partial || b.partial;
  return comparison;
}

// The line goes to standard output without passing through Emit, so it is made printable here. An
// empty side is shown as "missing", as in "path (kind) field: missing / x".
std::string Render(const rose::Difference& difference) {
  return console::Printable(difference.path + " (" + difference.kind + ")" +
                            (difference.field.empty() ? "" : " " + difference.field) + ": " +
                            (difference.left.empty() ? "missing" : difference.left) + " / " +
                            (difference.right.empty() ? "missing" : difference.right));
}

namespace {

// "1 difference", "2 differences"
std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// With two unexpected differences and one expected this gives "2 differences outside the 1
// expected loss"; with none of either, "equal".
std::string Outcome(const Comparison& comparison) {
  const std::string expected = Counted(comparison.expected.size(), "expected loss", "expected losses");
  const std::string found =
      !comparison.unexpected.empty()
          ? Counted(comparison.unexpected.size(), "difference", "differences") + " outside the " + expected
          : (comparison.expected.empty() ? "equal" : "equal except " + expected);
  return comparison.partial ? found + ", compared without the units named above" : found;
}

// Unexpected differences outrank a partial load: kPartialModel is answered only when there are
// none. Expected losses leave the status alone.
int Report(const Comparison& comparison) {
  for (const rose::Difference& difference : comparison.unexpected) std::cout << Render(difference) << '\n';
  console::Result("compare: " + Outcome(comparison));
  if (!comparison.unexpected.empty()) return kDifferent;
  return comparison.partial ? kPartialModel : 0;
}

// Without a losses file the list stays empty, so no difference is set aside as expected.
int Compare(const CompareSettings& settings) {
  int status = 0;
  rose::ExpectedLosses losses;
  if (settings.losses) {
    auto read = ReadLosses(*settings.losses, status);
    if (!read) return status;
    losses = std::move(*read);
  }
  const auto comparison = CompareFiles(settings.left, settings.right, losses.model, PathMapOf(settings.pathMaps), status);
  return comparison ? Report(*comparison) : status;
}

}  // namespace xmi_rose
