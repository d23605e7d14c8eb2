// xmi-rose sample and demo: the sample model written as petal, and the round trip of a model
// (the sample, written in DIR/export, or one given, read where it is with its units) through
// both add-ins into DIR/export and DIR/import.
#include "addin_run.hpp"
#include "cleanup.hpp"
#include "commands.hpp"
#include "compare_command.hpp"
#include "console.hpp"
#include "files.hpp"
#include "model_loading.hpp"
#include "results.hpp"
#include "servers.hpp"

#include <platform/rose/petal_file.hpp>
#include <platform/rose/sample.hpp>

#include <cstdlib>
#include <iostream>

namespace xmi_rose {
namespace {

namespace rose = platform::rose;
namespace fs = std::filesystem;

constexpr std::string_view kLossesFile = "round_trip_losses.txt";

// The files of a step that exist, by their names.
std::string Present(const fs::path& dir, const std::string& stem, std::initializer_list<std::string_view> extensions) {
  std::string names;
  for (std::string_view extension : extensions) {
    std::error_code error;
    const std::string name = stem + "." + std::string(extension);
    if (fs::is_regular_file(dir / name, error)) names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

// The demo's folder when none is given: the user's cache, else the current folder.
fs::path DefaultDemoFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && fs::path(cache).is_absolute()) return fs::path(cache) / "xmi-toolkit" / "demo";
  const char* home = std::getenv("HOME");
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".cache" / "xmi-toolkit" / "demo";
  return "xmi-rose-demo";
}

// The export of `original` into DIR/export, then the import of its XMI as `imported`, each
// replacing what an earlier demo left: the demo owns its folder. The export's status when it ran
// on what loaded of a model (kPartialModel), else the first status that is not 0.
int RoundTrip(const fs::path& original, const fs::path& xmi, const fs::path& imported,
              const std::vector<std::string>& pathMaps) {
  RunSettings run;
  run.silenceRepeats = true;
  const int exported = Export({.model = original, .out = xmi, .pathMaps = pathMaps, .force = true, .run = run});
  console::Step("demo: export answered " + std::to_string(exported));
  if (exported != 0 && exported != kPartialModel) return exported;
  const int importedStatus = Import({.in = xmi, .out = imported, .force = true, .run = run});
  console::Step("demo: import answered " + std::to_string(importedStatus));
  return importedStatus != 0 ? importedStatus : exported;
}

void PrintSummary(const fs::path& dir, const fs::path& model, const Comparison& comparison, bool partial) {
  const std::string stem = model.stem().string();
  std::cout << "demo summary (" << dir.string() << ")\n"
            << "  model:   " << model.filename().string() << ": " << comparison.left
            << (partial ? " (without the units named above)" : "") << '\n'
            << "  export:  result 0, " << MeaningOf(Addin::Export, 0) << ": "
            << Present(dir / "export", stem, {"xml", "dvt", "log"}) << '\n'
            << "  import:  result 0, " << MeaningOf(Addin::Import, 0) << ": "
            << Present(dir / "import", stem, {"mdl", "pmt", "log"}) << " (" << comparison.right << ")\n";
  if (comparison.unexpected.empty()) {
    std::cout << "  compare: " << Outcome(comparison) << (comparison.expected.empty() ? "\n" : ":\n");
    for (const rose::Difference& difference : comparison.expected) std::cout << "    " << Render(difference) << '\n';
  } else {
    std::cout << "  compare: " << Outcome(comparison) << " (above)\n";
  }
}

}  // namespace

int Sample(const SampleSettings& settings) {
  if (const auto problem = files::OutputProblem({settings.out}, settings.force)) {
    console::Error(*problem);
    return kCannotCreate;
  }
  if (const cleanup::Staging probe(files::FolderOf(settings.out)); probe.path().empty())
    return SayNoStaging(files::FolderOf(settings.out), probe);
  rose::Fixture sample = rose::BuildSample(settings.out.string());
  try {
    rose::SavePetal(sample.arena(), settings.out.string());
  } catch (const rose::ModelError& error) {
    console::Error(error.what());
    return kIoError;
  }
  console::Result("sample: wrote " + settings.out.string() + " (" + Describe(sample.arena()) + ")");
  return 0;
}

int Demo(const DemoSettings& settings) {
  const fs::path dir = settings.dir ? *settings.dir : DefaultDemoFolder();
  if (settings.model)
    if (const auto problem = files::InputProblem(*settings.model)) {
      console::Error(settings.model->string() + ": " + *problem);
      return kNoInput;
    }
  int status = 0;
  const auto losses = ReadLosses(servers::DataFolder() / kLossesFile, status);
  if (!losses) return status;
  std::error_code error;
  fs::create_directories(dir / "export", error);
  if (!error) fs::create_directories(dir / "import", error);
  if (error) {
    console::Error(dir.string() + ": cannot be made: " + error.message());
    return kIoError;
  }
  const std::string stem = settings.model ? settings.model->stem().string() : "Sample";
  const fs::path original = settings.model ? *settings.model : dir / "export" / (stem + ".mdl");
  const fs::path imported = dir / "import" / (stem + ".mdl");
  if (fs::equivalent(original, imported, error)) {
    console::Error(original.string() + ": the demo's import would replace it; give another DIR");
    return kCannotCreate;
  }
  if (!settings.model)
    if (const int sampled = Sample({.out = original, .force = true}); sampled != 0) return sampled;
  const int trip = RoundTrip(original, dir / "export" / (stem + ".xml"), imported, settings.pathMaps);
  if (trip != 0 && trip != kPartialModel) return trip;
  const auto comparison = CompareFiles(original, imported, losses->model, PathMapOf(settings.pathMaps), status);
  if (!comparison) return status;
  const int compared = Report(*comparison);
  PrintSummary(dir, original, *comparison, trip == kPartialModel);
  return trip == kPartialModel ? trip : compared;
}

}  // namespace xmi_rose
