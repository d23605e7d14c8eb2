// xmi-rose sample and demo: the sample model written as petal, and the round trip of a model
// (the sample or one given) through both add-ins in DIR/export and DIR/import.
#include "commands.hpp"
#include "compare_command.hpp"
#include "console.hpp"
#include "files.hpp"
#include "model_loading.hpp"
#include "results.hpp"
#include "servers.hpp"

#include <platform/rose/petal_file.hpp>
#include <platform/rose/sample.hpp>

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

// Copies `from` over `to`; false after saying why.
bool CopyOver(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) return true;
  console::Error(from.string() + ": cannot be copied to " + to.string() + ": " + error.message());
  return false;
}

// The export of `original` beside it, then the import of a copy of its XMI as `imported`, each
// replacing what an earlier demo left: the demo owns its folder.
int RoundTrip(const fs::path& original, const fs::path& imported) {
  RunSettings run;
  run.silenceRepeats = true;
  ExportSettings exporting;
  exporting.model = original;
  exporting.out = fs::path(original).replace_extension(".xml");
  exporting.force = true;
  exporting.run = run;
  const int exported = Export(exporting);
  console::Step("demo: export answered " + std::to_string(exported));
  if (exported != 0) return exported;
  ImportSettings importing;
  importing.in = fs::path(imported).replace_extension(".xml");
  importing.out = imported;
  importing.force = true;
  importing.run = run;
  if (!CopyOver(*exporting.out, importing.in)) return kIoError;
  const int importedStatus = Import(importing);
  console::Step("demo: import answered " + std::to_string(importedStatus));
  return importedStatus;
}

void PrintSummary(const fs::path& dir, const std::string& stem, const Comparison& comparison) {
  std::cout << "demo summary (" << dir.string() << ")\n"
            << "  model:   " << stem << ".mdl: " << comparison.left << '\n'
            << "  export:  result 0, " << MeaningOf(Addin::Export, 0) << ": "
            << Present(dir / "export", stem, {"xml", "dvt", "log"}) << '\n'
            << "  import:  result 0, " << MeaningOf(Addin::Import, 0) << ": "
            << Present(dir / "import", stem, {"mdl", "pmt", "log"}) << " (" << comparison.right << ")\n";
  if (comparison.unexpected.empty()) {
    std::cout << "  compare: " << Outcome(comparison) << (comparison.expected.empty() ? "\n" : ":\n");
    for (const rose::Difference& difference : comparison.expected) std::cout << "    " << Render(difference) << '\n';
  } else {
    std::cout << "  compare: " << comparison.unexpected.size() << " differences outside the expected losses (above)\n";
  }
}

}  // namespace

int Sample(const SampleSettings& settings) {
  if (const auto existing = files::ExistingOutput({settings.out}, settings.force)) {
    console::Error(existing->string() + ": exists; --force replaces it");
    return kCannotCreate;
  }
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
  const fs::path& dir = settings.dir;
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
  const fs::path original = dir / "export" / (stem + ".mdl");
  if (settings.model) {
    if (!CopyOver(*settings.model, original)) return kIoError;
  } else if (const int sampled = Sample({.out = original, .force = true}); sampled != 0) {
    return sampled;
  }
  const fs::path imported = dir / "import" / (stem + ".mdl");
  if (const int trip = RoundTrip(original, imported); trip != 0) return trip;
  const auto comparison = CompareFiles(original, imported, losses->model, {}, status);
  if (!comparison) return status;
  const int compared = Report(*comparison);
  PrintSummary(dir, stem, *comparison);
  return compared;
}

}  // namespace xmi_rose
