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
  command.add_option("--rose-version", run.roseVersion, "the Rose version the stand-in answers as")
      ->type_name("TEXT");
  command.add_flag("--silence-repeats", run.silenceRepeats, "answer No when asked to show further instances");
  command.add_flag("--trace", run.trace, "copy the add-in's trace to standard error");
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
  CLI::App* exportCommand = app.add_subcommand("export", "write the model as UML 1.1 XMI");
  std::string exportModel, exportOut;
  exportCommand->add_option("MODEL.mdl", exportModel, "the Rose model")->required();
  CLI::Option* exportOutOption =
      exportCommand->add_option("OUT.xml", exportOut, "the XMI file (default: beside the model, as MODEL.xml)");
  CLI::Option* unicode = exportCommand->add_flag("--unicode", exporting.unicode, "write UTF-16 (the default)");
  exportCommand->add_flag("--mbcs", exporting.mbcs, "write the ANSI code page")->excludes(unicode);
  AddPathMapOption(*exportCommand, exporting.pathMaps);
  exportCommand->add_flag("--force", exporting.force, "replace OUT and its trace and log");
  AddRunOptions(*exportCommand, exporting.run);

  ImportSettings importing;
  CLI::App* importCommand = app.add_subcommand("import", "read UML 1.1 XMI into a Rose model");
  std::string importIn, importOut;
  importCommand->add_option("IN.xml", importIn, "the XMI file")->required();
  CLI::Option* importOutOption =
      importCommand->add_option("OUT.mdl", importOut, "the model (default: IN with .mdl for .xml)");
  importCommand->add_flag("--validate", importing.validate, "validate against the DTD the file names");
  CLI::Option* start = importCommand->add_flag("--start", importing.start, "the import starts Rose");
  importCommand->add_flag("--attach", importing.attach, "the import attaches to a running Rose")->excludes(start);
  importCommand->add_flag("--force", importing.force, "replace OUT and its trace and log");
  AddRunOptions(*importCommand, importing.run);

  SampleSettings sampling;
  CLI::App* sampleCommand = app.add_subcommand("sample", "write the sample model (a small bank)");
  std::string sampleOut;
  sampleCommand->add_option("OUT.mdl", sampleOut, "the model file")->required();
  sampleCommand->add_flag("--force", sampling.force, "replace OUT");

  CompareSettings comparing;
  CLI::App* compareCommand = app.add_subcommand("compare", "list the differences of two models");
  std::string left, right, losses;
  compareCommand->add_option("A.mdl", left, "a model")->required();
  compareCommand->add_option("B.mdl", right, "the other model")->required();
  CLI::Option* lossesOption = compareCommand->add_option("--losses", losses, "the differences to expect, one a line");
  AddPathMapOption(*compareCommand, comparing.pathMaps);

  DemoSettings demo;
  std::vector<std::string> demoWords;
  CLI::App* demoCommand = app.add_subcommand("demo", "export and import a model, then compare the two");
  demoCommand->add_option("MODEL_AND_DIR", demoWords, "a model instead of the sample; the folder (default build/demo)")
      ->expected(0, 2);

  std::vector<std::string> words(arguments.rbegin(), arguments.rend());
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
  exporting.model = exportModel;
  if (exportOutOption->count() > 0) exporting.out = exportOut;
  importing.in = importIn;
  if (importOutOption->count() > 0) importing.out = importOut;
  sampling.out = sampleOut;
  comparing.left = left;
  comparing.right = right;
  if (lossesOption->count() > 0) comparing.losses = losses;
  for (const std::string& word : demoWords) {
    if (std::filesystem::path(word).extension() == ".mdl" && !demo.model) demo.model = word;
    else demo.dir = word;
  }
  if (exportCommand->parsed()) return Export(exporting);
  if (importCommand->parsed()) return Import(importing);
  if (sampleCommand->parsed()) return Sample(sampling);
  if (compareCommand->parsed()) return Compare(comparing);
  return Demo(demo);
}

}  // namespace xmi_rose
