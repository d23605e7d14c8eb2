// Every real Rose file through xmi-rose export and import, the model that comes back compared with
// the original: no difference outside cli/round_trip_losses.txt (the corpus export test checks
// the message boxes of both steps). The saved model goes through the trip again, as a user's next
// export of it does, and a third trip brings back the second's model unchanged. The multi-file
// model is read through its path map. It prints, per model and trip, the differences outside the
// losses file by kind and field.
#include "../support/rose_corpus.hpp"

#include <platform/rose/compare.hpp>
#include <platform/rose/petal_file.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace rose = platform::rose;

namespace {

// The command's exit status and what it wrote on both streams.
std::pair<int, std::string> RunXmiRose(const std::string& arguments) {
  const std::string command = XMI_ROSE_BINARY " " + arguments + " --silence-repeats 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, {}};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The export's warning of two items under one key.
constexpr char kDuplicate[] = "is a duplicate.";

// One trip: the model exported into `dir` and the document imported into `dir`/import.
struct Trip {
  int exported = -1, imported = -1;
  std::string output;  // both commands'
  fs::path saved;
};

Trip RunTrip(const fs::path& model, const rose::PathMap& pathMap, const fs::path& dir) {
  fs::create_directories(dir / "import");
  Trip trip;
  const fs::path xmi = dir / model.filename().replace_extension(".xml");
  trip.saved = dir / "import" / model.filename();
  std::string exportArguments = "export '" + model.string() + "' '" + xmi.string() + "' --force";
  for (const auto& [name, folder] : pathMap) exportArguments += " --path-map '" + name + "=" + folder + "'";
  std::string output;
  std::tie(trip.exported, output) = RunXmiRose(exportArguments);
  trip.output = output;
  std::tie(trip.imported, output) = RunXmiRose("import '" + xmi.string() + "' '" + trip.saved.string() + "' --force");
  trip.output += output;
  return trip;
}

// The differences of two models outside the losses, printed by kind and field under `title`.
std::vector<rose::Difference> DifferencesOutside(const fs::path& left, const rose::PathMap& pathMap,
                                                 const fs::path& right, const std::vector<std::string>& losses,
                                                 const std::string& title) {
  rose::PetalLoaded before = rose::LoadPetal(left.string(), pathMap);
  rose::PetalLoaded after = rose::LoadPetal(right.string());
  if (!before.arena || !after.arena) {
    ADD_FAILURE() << "a model does not load: " << left << " or " << right;
    return {};
  }
  before.arena->rename(*before.arena->model(), "");
  after.arena->rename(*after.arena->model(), "");
  auto differences = rose::Compare(*before.arena, *after.arena, {.ignoreUids = true, .expectedLosses = losses});
  std::map<std::string, std::size_t> byKind;
  for (const rose::Difference& d : differences) ++byKind[d.kind + (d.field.empty() ? "" : "." + d.field)];
  std::printf("%s: %zu differences outside the losses\n", title.c_str(), differences.size());
  for (const auto& [kind, count] : byKind) std::printf("  %6zu %s\n", count, kind.c_str());
  return differences;
}

class CorpusRoundTrip : public testing::TestWithParam<xmi_test::CorpusModel> {};

// The first trip brings the model back but for the listed losses; the second, from the saved
// model, does so too with no internal error, its import answering as the first's; the third
// changes nothing.
TEST_P(CorpusRoundTrip, ComesBackButForTheListedLosses) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const auto& [model, pathMap] = GetParam();
  const auto losses = rose::ReadExpectedLosses(XMI_ROUND_TRIP_LOSSES);
  ASSERT_TRUE(losses) << XMI_ROUND_TRIP_LOSSES;
  const fs::path dir = fs::temp_directory_path() /
                       ("xmi_rose_corpus_round_trip_" + xmi_test::TestNameOf(GetParam()) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);  // a failed run keeps its folder, and a later process may have its pid
  SCOPED_TRACE(model.string());
  const std::string name = model.filename().string();

  const Trip first = RunTrip(model, pathMap, dir / "first");
  const rose::PetalLoaded original = rose::LoadPetal(model.string(), pathMap);
  EXPECT_EQ(first.exported, xmi_test::ExportStatusOf(original.warnings)) << first.output;
  EXPECT_EQ(first.imported, 0) << first.output;
  EXPECT_TRUE(DifferencesOutside(model, pathMap, first.saved, losses->model, name).empty());

  const Trip second = RunTrip(first.saved, {}, dir / "second");
  SCOPED_TRACE("the second trip");
  EXPECT_EQ(xmi_test::InternalErrorBoxes(second.output), std::vector<std::string>{});
  // What the first export tells apart, the second does too.
  const auto duplicates = [](const std::string& output) { return output.find(kDuplicate) != std::string::npos; };
  EXPECT_EQ(duplicates(second.output), duplicates(first.output)) << second.output;
  // A saved model holds every unit it has: its export is partial no more.
  EXPECT_EQ(second.exported, xmi_test::ExportStatusOf(rose::LoadPetal(first.saved.string()).warnings)) << second.output;
  EXPECT_EQ(second.imported, first.imported) << second.output;
  EXPECT_TRUE(DifferencesOutside(first.saved, {}, second.saved, losses->model, name + ", second trip").empty());

  const Trip third = RunTrip(second.saved, {}, dir / "third");
  SCOPED_TRACE("the third trip");
  EXPECT_EQ(third.exported, second.exported) << third.output;
  EXPECT_EQ(third.imported, second.imported) << third.output;
  EXPECT_TRUE(DifferencesOutside(second.saved, {}, third.saved, {}, name + ", third trip").empty());
  if (!HasFailure()) fs::remove_all(dir);
}

// One case per corpus model, so that the models run side by side.
INSTANTIATE_TEST_SUITE_P(EveryRealModel, CorpusRoundTrip, testing::ValuesIn(xmi_test::RoseCorpusModels()),
                         [](const auto& info) { return xmi_test::TestNameOf(info.param); });

}  // namespace
