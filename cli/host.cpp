#include "host.hpp"

#include "commands.hpp"
#include "console.hpp"
#include "results.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

namespace xmi_rose {
namespace {

constexpr std::string_view kUsageText =
    "usage: xmi-rose export MODEL.mdl [OUT.xml] [--unicode|--mbcs] [--rose-version TEXT] [--path-map NAME=DIR]... [--force]\n"
    "       xmi-rose import IN.xml [OUT.mdl] [--validate] [--start|--attach] [--rose-version TEXT] [--force]\n"
    "       xmi-rose sample OUT.mdl [--force]\n"
    "       xmi-rose compare A.mdl B.mdl [--losses FILE] [--path-map NAME=DIR]...\n"
    "       xmi-rose demo [MODEL.mdl] [DIR]\n"
    "export and import also take --silence-repeats (answer No to \"further instances\") and --trace;\n"
    "every command takes --quiet (only errors and the result). xmi-rose COMMAND --help tells more.\n";

// How Rose prints its version: "Rose 8.5.0506.2811".
constexpr std::string_view kRosePrefix = "Rose ";

// --path-map NAME=DIR, repeatable.
void AddPathMapOption(CLI::App& command, std::vector<std::string>& pathMaps) {
  command.add_option("--path-map", pathMaps, "the folder of $NAME in the units' file names (relative: from the model's folder)")
      ->type_name("NAME=DIR")
      ->check(CLI::Validator(
          [](const std::string& value) {
            const std::size_t equals = value.find('=');
            const bool named = equals != std::string::npos && equals > (value.starts_with('$') ? 1u : 0u);
            return named ? std::string() : "--path-map takes NAME=DIR, not " + value;
          },
          "NAME=DIR"));
}

void AddRunOptions(CLI::App& command, RunSettings& run) {
  command.add_option("--rose-version", run.roseVersion, "the Rose version the stand-in answers as (7.0, Rose 8.5.0506.2811)")
      ->type_name("TEXT")
      ->transform(CLI::Validator(
          [](std::string& value) {
            const std::string given = value;
            if (value.starts_with(kRosePrefix)) value.erase(0, kRosePrefix.size());
            const bool number = !value.empty() && value.front() >= '0' && value.front() <= '9';
            return number ? std::string() : "takes a version such as 7.0 or \"Rose 8.5.0506.2811\", not \"" + given + "\"";
          },
          ""));
  command.add_flag("--silence-repeats", run.silenceRepeats, "answer No when asked to show further instances");
  command.add_flag("--trace", run.trace, "copy the add-in's trace to standard error");
}

// A file name the command takes, set where the command keeps it.
template <class Target>
CLI::Option* AddFile(CLI::App& command, const std::string& name, Target& target, const std::string& help) {
  return command.add_option_function<std::string>(name, [&target](const std::string& value) { target = value; }, help);
}

void DeclareExport(CLI::App& command, ExportSettings& settings) {
  AddFile(command, "MODEL.mdl", settings.model, "the Rose model")->required();
  AddFile(command, "OUT.xml", settings.out, "the XMI file (default: beside the model, as MODEL.xml)");
  CLI::Option* unicode = command.add_flag("--unicode", settings.unicode, "write UTF-16 (the default)");
  command.add_flag("--mbcs", settings.mbcs, "write the ANSI code page")->excludes(unicode);
  AddPathMapOption(command, settings.pathMaps);
  command.add_flag("--force", settings.force, "replace OUT and its trace and log");
  AddRunOptions(command, settings.run);
}

void DeclareImport(CLI::App& command, ImportSettings& settings) {
  AddFile(command, "IN.xml", settings.in, "the XMI file")->required();
  AddFile(command, "OUT.mdl", settings.out, "the model (default: IN with .mdl for .xml)");
  command.add_flag("--validate", settings.validate, "validate against the DTD the file names");
  CLI::Option* start = command.add_flag("--start", settings.start, "the import starts Rose");
  command.add_flag("--attach", settings.attach, "the import attaches to a running Rose")->excludes(start);
  command.add_flag("--force", settings.force, "replace OUT and its trace and log");
  AddRunOptions(command, settings.run);
}

void DeclareSample(CLI::App& command, SampleSettings& settings) {
  AddFile(command, "OUT.mdl", settings.out, "the model file")->required();
  command.add_flag("--force", settings.force, "replace OUT");
}

void DeclareCompare(CLI::App& command, CompareSettings& settings) {
  AddFile(command, "A.mdl", settings.left, "a model")->required();
  AddFile(command, "B.mdl", settings.right, "the other model")->required();
  AddFile(command, "--losses", settings.losses, "the differences to expect, one a line");
  AddPathMapOption(command, settings.pathMaps);
}

// [MODEL.mdl] [DIR]: a word ending in ".mdl" is the model.
void DeclareDemo(CLI::App& command, DemoSettings& settings) {
  command
      .add_option_function<std::vector<std::string>>(
          "MODEL_AND_DIR",
          [&settings](const std::vector<std::string>& words) {
            for (const std::string& word : words) {
              if (std::filesystem::path(word).extension() == ".mdl" && !settings.model) settings.model = word;
              else settings.dir = word;
            }
          },
          "a model instead of the sample; the folder (default build/demo)")
      ->expected(0, 2);
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  CLI::App app("Exports Rose models (.mdl) to XMI and imports XMI into Rose models.", "xmi-rose");
  app.set_version_flag("--version", "xmi-rose " XMI_VERSION);
  app.require_subcommand(1);
  app.fallthrough();
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, "say only errors and the final result");
  ExportSettings exporting;
  ImportSettings importing;
  SampleSettings sampling;
  CompareSettings comparing;
  DemoSettings demo;
  CLI::App* exportCommand = app.add_subcommand("export", "write the model as UML 1.1 XMI");
  CLI::App* importCommand = app.add_subcommand("import", "read UML 1.1 XMI into a Rose model");
  CLI::App* sampleCommand = app.add_subcommand("sample", "write the sample model (a small bank)");
  CLI::App* compareCommand = app.add_subcommand("compare", "list the differences of two models");
  CLI::App* demoCommand = app.add_subcommand("demo", "export and import a model, then compare the two");
  DeclareExport(*exportCommand, exporting);
  DeclareImport(*importCommand, importing);
  DeclareSample(*sampleCommand, sampling);
  DeclareCompare(*compareCommand, comparing);
  DeclareDemo(*demoCommand, demo);

  std::vector<std::string> words(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
  try {
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    const CLI::App* asked = app.get_subcommands().empty() ? &app : app.get_subcommands().front();
    std::cout << (asked == &app ? std::string(kUsageText) + "\n" + app.help() : asked->help());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << "xmi-rose " XMI_VERSION "\n";
    return 0;
  } catch (const CLI::ParseError& error) {
    console::Error(error.what());
    std::cerr << kUsageText;
    return kUsage;
  }
  console::SetQuiet(quiet);
  if (exportCommand->parsed()) return Export(exporting);
  if (importCommand->parsed()) return Import(importing);
  if (sampleCommand->parsed()) return Sample(sampling);
  if (compareCommand->parsed()) return Compare(comparing);
  return Demo(demo);
}

}  // namespace xmi_rose
