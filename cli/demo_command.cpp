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
    if (!fs::copy_file(*settings.model, original, fs::copy_options::overwrite_existing, error)) {
      console::Error(settings.model->string() + ": cannot be copied: " + error.message());
      return kIoError;
    }
  } else if (const int sampled = Sample({.out = original, .force = true}); sampled != 0) {
    return sampled;
  }
  // The demo owns its folder: each step replaces what an earlier demo left there.
  RunSettings run;
  run.silenceRepeats = true;
  const fs::path xmi = dir / "export" / (stem + ".xml");
  ExportSettings exporting;
  exporting.model = original;
  exporting.out = xmi;
  exporting.force = true;
  exporting.run = run;
  const int exported = Export(exporting);
  console::Step("demo: export answered " + std::to_string(exported));
  if (exported != 0) return exported;
  const fs::path staged = dir / "import" / (stem + ".xml");
  if (!fs::copy_file(xmi, staged, fs::copy_options::overwrite_existing, error)) {
    console::Error(xmi.string() + ": cannot be copied: " + error.message());
    return kIoError;
  }
  const fs::path imported = dir / "import" / (stem + ".mdl");
  ImportSettings importing;
  importing.in = staged;
  importing.out = imported;
  importing.force = true;
  importing.run = run;
  const int importedStatus = Import(importing);
  console::Step("demo: import answered " + std::to_string(importedStatus));
  if (importedStatus != 0) return importedStatus;
  const auto comparison = CompareFiles(original, imported, losses->model, {}, status);
  if (!comparison) return status;
  const int compared = Report(*comparison);
  std::cout << "demo summary (" << dir.string() << ")\n"
            << "  model:   " << original.filename().string() << ": " << comparison->left << '\n'
            << "  export:  result 0, " << MeaningOf(Addin::Export, 0) << ": "
            << Present(dir / "export", stem, {"xml", "dvt", "log"}) << '\n'
            << "  import:  result 0, " << MeaningOf(Addin::Import, 0) << ": "
            << Present(dir / "import", stem, {"mdl", "pmt", "log"}) << " (" << comparison->right << ")\n";
  if (compared == 0) {
    std::cout << "  compare: " << Outcome(*comparison) << (comparison->expected.empty() ? "\n" : ":\n");
    for (const rose::Difference& difference : comparison->expected) std::cout << "    " << Render(difference) << '\n';
  } else {
    std::cout << "  compare: " << comparison->unexpected.size() << " differences outside the expected losses (above)\n";
  }
  return compared;
}

}  // namespace xmi_rose
