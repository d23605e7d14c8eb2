// Every real Rose file through xmi-rose export and import, the model that comes back compared with
// the original: no difference outside cli/round_trip_losses.txt (the corpus export test checks
// the message boxes of both steps). The multi-file model is read through its path map.
// It prints, per model, the differences outside the losses file by kind and field.
#include "../support/rose_corpus.hpp"

#include <platform/rose/compare.hpp>
#include <platform/rose/petal_file.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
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

class CorpusRoundTrip : public testing::TestWithParam<xmi_test::CorpusModel> {};

TEST_P(CorpusRoundTrip, ComesBackButForTheListedLosses) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const auto& [model, pathMap] = GetParam();
  const auto losses = rose::ReadExpectedLosses(XMI_ROUND_TRIP_LOSSES);
  ASSERT_TRUE(losses) << XMI_ROUND_TRIP_LOSSES;
  const fs::path dir = fs::temp_directory_path() /
                       ("xmi_rose_corpus_round_trip_" + xmi_test::TestNameOf(GetParam()) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);  // a failed run keeps its folder, and a later process may have its pid
  fs::create_directories(dir / "import");
  SCOPED_TRACE(model.string());
  const fs::path xmi = dir / model.filename().replace_extension(".xml");
  const fs::path back = dir / "import" / model.filename();
  std::string exportArguments = "export '" + model.string() + "' '" + xmi.string() + "'";
  for (const auto& [name, folder] : pathMap) exportArguments += " --path-map '" + name + "=" + folder + "'";
  rose::PetalLoaded before = rose::LoadPetal(model.string(), pathMap);
  const auto [exported, exportOutput] = RunXmiRose(exportArguments);
  EXPECT_EQ(exported, xmi_test::ExportStatusOf(before.warnings)) << exportOutput;
  const auto [imported, importOutput] = RunXmiRose("import '" + xmi.string() + "' '" + back.string() + "' --force");
  EXPECT_EQ(imported, 0) << importOutput;

  rose::PetalLoaded after = rose::LoadPetal(back.string());
  ASSERT_TRUE(before.arena && after.arena);
  before.arena->rename(*before.arena->model(), "");
  after.arena->rename(*after.arena->model(), "");
  const auto differences =
      rose::Compare(*before.arena, *after.arena, {.ignoreUids = true, .expectedLosses = losses->model});
  std::map<std::string, std::size_t> byKind;
  for (const rose::Difference& d : differences) ++byKind[d.kind + (d.field.empty() ? "" : "." + d.field)];
  std::printf("%s: %zu differences outside the losses\n", model.filename().c_str(), differences.size());
  for (const auto& [kind, count] : byKind) std::printf("  %6zu %s\n", count, kind.c_str());
  EXPECT_TRUE(differences.empty());
  if (!HasFailure()) fs::remove_all(dir);
}

// One case per corpus model, so that the models run side by side.
INSTANTIATE_TEST_SUITE_P(EveryRealModel, CorpusRoundTrip, testing::ValuesIn(xmi_test::RoseCorpusModels()),
                         [](const auto& info) { return xmi_test::TestNameOf(info.param); });

}  // namespace
