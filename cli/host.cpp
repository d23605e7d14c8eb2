/*
 * Turns the command line into one run of a command and its exit status. RunCommand turns away an
 * unknown command word, then declares the CLI11 subcommands, whose options write by reference into
 * local settings that have to live through the parse. The subcommand that was parsed then decides
 * which settings are handed on. Run flushes standard output last, so that a failed write can still
 * change the status.
 */
#include "host.hpp"

#include "commands.hpp"
#include "console.hpp"
#include "results.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace xmi_rose {
namespace {

struct CommandUsage {
  std::string_view name, synopsis, summary;
};

// Feeds the usage lines, the summaries and the spelling suggestions. A row lets a word past
// UnknownCommand, but the command also has to be added, declared and dispatched in RunCommand.
constexpr CommandUsage kCommands[] = {
    {"export", "MODEL.mdl [OUT.xml] [--unicode|--mbcs] [--rose-version TEXT] [--path-map NAME=DIR]... [--force]",
     "write the model as UML 1.1 XMI"},
    {"import", "IN.xml [OUT.mdl] [--validate] [--start|--attach] [--rose-version TEXT] [--force]",
     "read UML 1.1 XMI into a Rose model"},
    {"sample", "OUT.mdl [--force]", "write the sample model (a small bank)"},
    {"compare", "A.mdl B.mdl [--losses FILE] [--path-map NAME=DIR]...", "list the differences of two models"},
    {"demo", "[MODEL.mdl] [DIR] [--path-map NAME=DIR]...", "export and import a model, then compare the two"},
    {"help", "[COMMAND]", "say how xmi-rose or one of its commands is used"},
};

constexpr std::string_view kUsageFooter =
    "export and import also take --silence-repeats (answer No to \"further instances\") and --trace;\n"
    "every command takes --quiet (only errors and the result). xmi-rose help COMMAND tells more.\n";

// The most edits (a letter added, dropped, changed, or two swapped) between a misspelt command
// and the command it is taken for.
constexpr std::size_t kMostEdits = 2;

const CommandUsage* Find(std::string_view name) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [name](const CommandUsage& command) { return command.name == name; });
  return found == std::end(kCommands) ? nullptr : found;
}

std::string UsageLine(const CommandUsage& command) {
  return "xmi-rose " + std::string(command.name) + " " + std::string(command.synopsis);
}

std::string Usage() {
  std::string text;
  for (const CommandUsage& command : kCommands)
    text += (text.empty() ? "usage: " : "       ") + UsageLine(command) + "\n";
  return text + std::string(kUsageFooter);
}

// The usage of one command, or of them all without one.
std::string UsageOf(const CommandUsage* command) { return command ? "usage: " + UsageLine(*command) + "\n" : Usage(); }

// The usage as the table above says it, instead of the parser's own line.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string) const override {
    // An app without a parent is the program itself, which gets the usage of all commands.
    return UsageOf(app->get_parent() ? Find(app->get_name()) : nullptr);
  }
};

// The edits between two words, a swap of neighbours counting one.
std::size_t Edits(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits between the first i letters of a and the first j of b; against
  // an empty word, each letter costs one.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // For "exprot" and "export", i = j = 5 finds "ro" against "or" and takes d[3][3] + 1 = 1,
      // where two changes would cost 2. The tests for above 1 keep the indices in range.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// Says that `word` is no command, with the command it may stand for; answers kUsage.
int SayNoCommand(std::string_view word) {
  const CommandUsage* nearest = nullptr;
  std::size_t fewest = kMostEdits + 1;
  // The strict comparison keeps the earlier row on a tie. A word must also be longer than its
  // edits: "hel" is one edit from "help" and is matched, while "he" needs two and gets no
  // suggestion.
  for (const CommandUsage& command : kCommands)
    if (const std::size_t edits = Edits(word, command.name); edits < fewest && edits < word.size()) {
      fewest = edits;
      nearest = &command;
    }
  console::Error("no command \"" + std::string(word) + "\"" +
                 (nearest ? "; did you mean \"" + std::string(nearest->name) + "\"?" : ""));
  std::cerr << Usage();
  return kUsage;
}

// The first word that is no option of xmi-rose itself (they take no value) must be a command.
std::optional<std::string> UnknownCommand(const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments) {
    // In "--quiet exprot a.mdl" this passes over --quiet, and exprot is reported. With options
    // alone nothing is, and the parser decides.
    if (word.starts_with('-')) continue;
    if (Find(word)) return std::nullopt;
    return word;
  }
  return std::nullopt;
}

std::string HelpOf(const CLI::App& command) {
  // Asks the formatter directly, because App::help hands over to a parsed subcommand: a bare
  // "xmi-rose help" would then describe help instead of the program.
  return command.get_formatter()->make_help(&command, command.get_name(), CLI::AppFormatMode::Normal);
}

void AddQuiet(CLI::App& command, bool& quiet) {
  // The program and its commands bind the same bool, so --quiet works before and after the
  // command's name.
  command.add_flag("-q,--quiet", quiet, "say only errors and the final result");
}

// How Rose prints its version: "Rose 8.5.0506.2811".
constexpr std::string_view kRosePrefix = "Rose ";

// --path-map NAME=DIR, repeatable.
void AddPathMapOption(CLI::App& command, std::vector<std::string>& pathMaps) {
  command.add_option("--path-map", pathMaps, "the folder of $NAME in the units' file names (relative: from the model's folder)")
      ->type_name("NAME=DIR")
      ->check(CLI::Validator(
          [](const std::string& value) {
            const std::size_t equals = value.find('=');
            // The name must not be empty, with or without its dollar sign: "$LIB=dir" has the
            // equals sign at 4 and passes, while "$=dir" (1) and "=dir" (0) do not.
            const bool named = equals != std::string::npos && equals > (value.starts_with('$') ? 1u : 0u);
            return named ? std::string() : "--path-map takes NAME=DIR, not " + value;
          },
          ""));
}

void AddRunOptions(CLI::App& command, RunSettings& run) {
  command.add_option("--rose-version", run.roseVersion, "the Rose version the stand-in answers as (7.0, Rose 8.5.0506.2811)")
      ->type_name("TEXT")
      ->transform(CLI::Validator(
          [](std::string& value) {
            // Kept so that the message quotes what was typed, as the prefix is erased from the
            // value itself: "Rose 7.0" is stored as "7.0".
            const std::string given = value;
            if (value.starts_with(kRosePrefix)) value.erase(0, kRosePrefix.size());
            // Looks at the first character alone, after making sure there is one.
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
  // Plain assignment serves both paths and optionals, and an optional stays empty when the file is
  // not given. CLI11 takes a name without dashes as a positional, filled in the order of
  // declaration.
  return command.add_option_function<std::string>(name, [&target](const std::string& value) { target = value; }, help)
      ->type_name("");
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
  command.add_flag("--validate", settings.validate, "validate against the DTD the file names (read from IN's folder)");
  CLI::Option* start = command.add_flag("--start", settings.start, "the import starts Rose");
  // With neither flag, CallImport passes the model and application objects to the add-in itself.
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
  AddFile(command, "--losses", settings.losses, "the differences to expect, one a line")->type_name("FILE");
  AddPathMapOption(command, settings.pathMaps);
}

// [MODEL.mdl] [DIR], kept as given in `words`: a word ending in ".mdl" is the model.
void DeclareDemo(CLI::App& command, DemoSettings& settings, std::vector<std::string>& words) {
  // Both positionals feed one list, since either may be left out: a lone folder lands in the
  // MODEL.mdl slot, and SortDemoWords tells them apart after the parse.
  const auto keep = [&words](const std::string& word) { words.push_back(word); };
  command.add_option_function<std::string>("MODEL.mdl", keep, "a model instead of the sample")->type_name("");
  command.add_option_function<std::string>("DIR", keep, "the folder (default: ${XDG_CACHE_HOME:-~/.cache}/xmi-toolkit/demo)")
      ->type_name("");
  AddPathMapOption(command, settings.pathMaps);
}

void SortDemoWords(const std::vector<std::string>& words, DemoSettings& settings) {
  for (const std::string& word : words) {
    // The first word ending in .mdl, in lower case, is the model; a second one is taken as the
    // folder.
    if (std::filesystem::path(word).extension() == ".mdl" && !settings.model) settings.model = word;
    else settings.dir = word;
  }
}

// Standard output, flushed: false after saying why it could not be written.
bool OutputWritten() {
  // Cleared because a stream that failed earlier makes no new system call here, and an old errno
  // would name the wrong reason.
  errno = 0;
  if (std::cout.flush()) return true;
  console::Error(std::string("cannot write standard output: ") + (errno != 0 ? std::strerror(errno) : "failed"));
  return false;
}

int RunCommand(const std::vector<std::string>& arguments) {
  if (const auto unknown = UnknownCommand(arguments)) return SayNoCommand(*unknown);
  CLI::App app("Exports Rose models (.mdl) to XMI and imports XMI into Rose models.", "xmi-rose");
  app.formatter(std::make_shared<UsageFormatter>());  // before the commands, which take it on
  app.set_version_flag("--version", "xmi-rose " XMI_VERSION);
  // Once one command is taken, CLI11 matches no further command names, so "help export" leaves
  // export to the COMMAND positional.
  app.require_subcommand(1);
  // Set before the commands are added, which inherit it: an option that a command does not know is
  // then looked up in the program, as in "export --version".
  app.fallthrough();
  bool quiet = false;
  AddQuiet(app, quiet);
  ExportSettings exporting;
  ImportSettings importing;
  SampleSettings sampling;
  CompareSettings comparing;
  DemoSettings demo;
  std::vector<std::string> demoWords;
  std::optional<std::string> helpTopic;
  const auto add = [&](std::string_view name) {
    // Find's answer is used unchecked, so a name given to add needs a row in kCommands.
    CLI::App* command = app.add_subcommand(std::string(name), std::string(Find(name)->summary));
    AddQuiet(*command, quiet);
    return command;
  };
  CLI::App* exportCommand = add("export");
  CLI::App* importCommand = add("import");
  CLI::App* sampleCommand = add("sample");
  CLI::App* compareCommand = add("compare");
  CLI::App* demoCommand = add("demo");
  CLI::App* helpCommand = add("help");
  DeclareExport(*exportCommand, exporting);
  DeclareImport(*importCommand, importing);
  DeclareSample(*sampleCommand, sampling);
  DeclareCompare(*compareCommand, comparing);
  DeclareDemo(*demoCommand, demo, demoWords);
  AddFile(*helpCommand, "COMMAND", helpTopic, "the command to tell about");

  std::vector<std::string> words(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
  try {
    // CallForHelp and CallForVersion derive from ParseError, so their handlers have to come first,
    // or --help would end as a usage error.
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    std::cout << HelpOf(app.get_subcommands().empty() ? app : *app.get_subcommands().front());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << "xmi-rose " XMI_VERSION "\n";
    return 0;
  } catch (const CLI::ParseError& error) {
    console::Error(error.what());
    const std::vector<CLI::App*> given = app.get_subcommands();
    // The command reached before the error narrows the usage to its own line; without one, all are
    // shown.
    const CommandUsage* command = given.empty() ? nullptr : Find(given.front()->get_name());
    std::cerr << UsageOf(command) << (command ? "xmi-rose help " + std::string(command->name) + " tells more.\n" : "");
    return kUsage;
  }
  // The flag is filled by the parse, and has to take effect before a command prints.
  console::SetQuiet(quiet);
  if (exportCommand->parsed()) return Export(exporting);
  if (importCommand->parsed()) return Import(importing);
  if (sampleCommand->parsed()) return Sample(sampling);
  if (compareCommand->parsed()) return Compare(comparing);
  if (demoCommand->parsed()) {
    SortDemoWords(demoWords, demo);
    return Demo(demo);
  }
  if (!helpTopic) {
    std::cout << HelpOf(app);
    return 0;
  }
  // Tested first because get_subcommand throws on an unknown name; a misspelt topic gets the same
  // suggestion and status as a misspelt command.
  if (!Find(*helpTopic)) return SayNoCommand(*helpTopic);
  std::cout << HelpOf(*app.get_subcommand(*helpTopic));
  return 0;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  const int status = RunCommand(arguments);
  // The flush is tried whatever the status, but a command's own failure wins: only a 0 turns into
  // kIoError when the output could not be written.
  return OutputWritten() || status != 0 ? status : kIoError;
}

}  // namespace xmi_rose
