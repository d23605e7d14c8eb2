#include "host.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/errors.hpp>
#include <platform/rose/automation.hpp>
#include <platform/rose/compare.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/petal_file.hpp>
#include <platform/rose/sample.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace xmi_rose {
namespace {

namespace com = platform::com;
namespace rose = platform::rose;
namespace fs = std::filesystem;

constexpr std::string_view kUsageText =
    "usage: xmi-rose export MODEL.mdl [OUT.xml] [--unicode|--mbcs] [--rose-version TEXT] [--path-map NAME=DIR]...\n"
    "       xmi-rose import IN.xml [OUT.mdl] [--validate] [--start|--attach] [--rose-version TEXT] [--force]\n"
    "       xmi-rose sample OUT.mdl\n"
    "       xmi-rose compare A.mdl B.mdl [--losses FILE]\n"
    "       xmi-rose demo [MODEL.mdl] [DIR]\n"
    "options for export and import: --silence-repeats (answer No to \"further instances\"), --trace\n";

void Say(const std::string& line) { std::cerr << "xmi-rose: " << line << '\n'; }

int Usage(const std::string& problem) {
  Say(problem);
  std::cerr << kUsageText;
  return kUsage;
}

const std::map<int, std::string_view> kExportResults = {
    {0, "the export ran to the end"},
    {-1, "no model was given"},
    {-2, "no XMI name was given and the model's name does not contain \".mdl\""},
    {-3, "the XMI name does not contain \".xml\""},
    {-4, "the XMI file or the trace file cannot be created"},
    {-5, "the Windows version query failed"},
};

const std::map<int, std::string_view> kImportResults = {
    {0, "success"},
    {-1, "the file name is empty"},
    {-2, "the file name does not contain \".xml\""},
    {-3, "the XMI file did not parse"},
    {-4, "Rose has no current model"},
    {-5, "exactly one of model and application was passed"},
    {-6, "the Windows version query failed"},
    {-7, "an operation of the import controller failed"},
    {-100, "no XMI.content was read"},
    {-101, "the XMI header was refused"},
    {-102, "the XMI header was refused"},
    {-103, "the XMI header was refused"},
    {-104, "the XMI header was refused"},
    {-110, "the second pass found no XMI.content"},
};

// 0 for success, the negated code for a known failure.
int ExitOf(int result, const std::map<int, std::string_view>& known) {
  return result == 0 ? 0 : known.contains(result) ? -result : kFailed;
}

std::string MeaningOf(int result, const std::map<int, std::string_view>& known) {
  const auto found = known.find(result);
  return found == known.end() ? "an unknown result" : std::string(found->second);
}

// The command's words: positional arguments, flags and options with a value.
struct CommandLine {
  std::vector<std::string> positional;
  std::multimap<std::string, std::string, std::less<>> options;  // a repeated option keeps each value
  std::string problem;

  bool has(std::string_view name) const { return options.contains(name); }
  std::string value(std::string_view name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
  }
};

CommandLine Parse(const std::vector<std::string>& words, std::initializer_list<std::string_view> flags,
                  std::initializer_list<std::string_view> valued) {
  CommandLine line;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.rfind("--", 0) != 0) {
      line.positional.push_back(word);
    } else if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
      line.options.emplace(word, "");
    } else if (std::find(valued.begin(), valued.end(), word) != valued.end()) {
      if (i + 1 == words.size()) line.problem = word + " needs a value";
      else line.options.emplace(word, words[++i]);
    } else {
      line.problem = "unknown option " + word;
    }
  }
  return line;
}

void ApplyUiOptions(const CommandLine& line) {
  // The only Yes/No box of both add-ins asks whether to show further instances.
  if (line.has("--silence-repeats")) setenv("XMI_MSGBOX_ANSWER", "No", 1);
}

std::string VersionText(const CommandLine& line) {
  return line.has("--rose-version") ? line.value("--rose-version") : rose::DefaultApplication()->version();
}

std::size_t CountNodes(const rose::Node& node, bool views) {
  std::size_t count = (views ? rose::IsView(node.kind()) : rose::IsItem(node.kind())) ? 1 : 0;
  for (const rose::Node* child : node.children()) count += CountNodes(*child, views);
  return count;
}

std::string Describe(const rose::Arena& arena) {
  return std::to_string(CountNodes(*arena.model(), false)) + " items, " +
         std::to_string(CountNodes(*arena.model(), true)) + " views";
}

// The $NAME folders of controlled units, from --path-map NAME=DIR options.
std::optional<rose::PathMap> PathMapOf(const CommandLine& line) {
  rose::PathMap map;
  const auto [first, last] = line.options.equal_range("--path-map");
  for (auto it = first; it != last; ++it) {
    const std::size_t equals = it->second.find('=');
    if (equals == 0 || equals == std::string::npos) return std::nullopt;
    map[it->second.substr(0, equals)] = it->second.substr(equals + 1);
  }
  return map;
}

// A model file, petal or the stand-in's own text, as a new application's model named after it.
std::optional<rose::ArenaRef> LoadModelFile(const std::string& path, const std::string& version,
                                            const rose::PathMap& pathMap = {}) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  if (!in || std::filesystem::is_directory(path, error)) {
    Say(path + ": cannot read the model file");
    return std::nullopt;
  }
  const std::string head(std::istreambuf_iterator<char>(in), {});
  std::unique_ptr<rose::Arena> arena;
  if (rose::IsPetal(head)) {
    rose::PetalLoaded loaded = rose::LoadPetal(path, pathMap);
    for (const std::string& warning : loaded.warnings) Say(warning);
    for (const std::string& error : loaded.errors) Say(error);
    arena = std::move(loaded.arena);
  } else {
    rose::Loaded loaded = rose::ReadModel(head);
    if (loaded.error) Say(path + ":" + std::to_string(loaded.error->line) + ": " + loaded.error->message);
    arena = std::move(loaded.arena);
  }
  if (!arena) return std::nullopt;
  arena->rename(*arena->model(), path);
  arena->setVersion(version);
  return rose::Arena::Adopt(std::move(arena));
}

// An add-in by its ProgID, or none after saying why.
com::ComPtr<com::IDispatch> CreateServer(std::u16string_view progId) {
  com::ComPtr<com::IDispatch> server;
  const com::HRESULT hr = com::CreateByProgId(progId, server);
  if (com::FAILED(hr) || !server) {
    Say("cannot create " + com::ToUtf8(progId) + ": " + com::ToUtf8(com::Describe(hr)));
    return {};
  }
  return server;
}

// The files an add-in names after the first ".xml" (or ".mdl") of a name: base + extension.
std::string BaseOf(const std::string& name, std::string_view marker) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.find(marker);
  return at == std::string::npos ? std::string() : name.substr(0, at + 1);
}

void ListFiles(const std::string& base, std::initializer_list<std::string_view> extensions) {
  if (base.empty()) return;
  for (std::string_view extension : extensions) {
    const std::string path = base + std::string(extension);
    std::error_code error;
    if (fs::is_regular_file(path, error)) Say("wrote " + path);
  }
}

void CopyTrace(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  Say("trace " + path + ":");
  std::cerr << in.rdbuf();
}

// Calls a member by name; an entry the server lacks or a failing call is said and answered.
std::optional<int> CallEntry(com::IDispatch* server, std::u16string_view progId, std::u16string_view member,
                             auto&&... arguments) {
  try {
    const com::Variant result = com::CallByName(server, member, std::forward<decltype(arguments)>(arguments)...);
    return result.AsI2();
  } catch (const com::AutomationError& error) {
    if (error.hresult() == com::DISP_E_UNKNOWNNAME || error.hresult() == com::DISP_E_MEMBERNOTFOUND)
      Say(com::ToUtf8(progId) + " offers no " + com::ToUtf8(member) + " in this build");
    else
      Say(com::ToUtf8(member) + " failed: " + error.what());
  }
  return std::nullopt;
}

int Export(const std::vector<std::string>& words) {
  const CommandLine line =
      Parse(words, {"--unicode", "--mbcs", "--silence-repeats", "--trace"}, {"--rose-version", "--path-map"});
  if (!line.problem.empty()) return Usage(line.problem);
  if (line.positional.empty() || line.positional.size() > 2) return Usage("export takes MODEL.mdl and OUT.xml");
  if (line.has("--unicode") && line.has("--mbcs")) return Usage("--unicode and --mbcs exclude each other");
  const std::optional<rose::PathMap> pathMap = PathMapOf(line);
  if (!pathMap) return Usage("--path-map takes NAME=DIR");
  ApplyUiOptions(line);
  const std::string& modelPath = line.positional[0];
  const std::string out = line.positional.size() > 1 ? line.positional[1] : std::string();
  Say("export: loading " + modelPath);
  const std::optional<rose::ArenaRef> arena = LoadModelFile(modelPath, VersionText(line), *pathMap);
  if (!arena) return kBadModel;
  Say("export: " + Describe(**arena) + ", Rose " + (*arena)->version());
  const com::ComPtr<com::IDispatch> dovrett = CreateServer(u"Ambrel.Dovrett");
  if (!dovrett) return kUnavailable;
  const std::int32_t flags = line.has("--mbcs") ? 2 : line.has("--unicode") ? 1 : 0;
  Say("export: ExportXML(model, \"" + out + "\", " + std::to_string(flags) + ")");
  const std::optional<int> result =
      CallEntry(dovrett.Get(), u"Ambrel.Dovrett", u"ExportXML", com::Variant(static_cast<com::IDispatch*>((*arena)->model())),
                com::Variant(com::ToUtf16(out)), com::Variant(flags));
  if (!result) return kUnavailable;
  Say("export: result " + std::to_string(*result) + ": " + MeaningOf(*result, kExportResults));
  const std::string base = out.empty() ? BaseOf(modelPath, ".mdl") : BaseOf(out, ".xml");
  ListFiles(base, {"xml", "dvt", "log"});
  if (line.has("--trace") && !base.empty()) CopyTrace(base + "dvt");
  return ExitOf(*result, kExportResults);
}

// Moves a file, also across file systems; an existing target is replaced.
bool MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return true;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) return false;
  fs::remove(from, error);
  return true;
}

// A folder of its own beside the output; removed with everything in it.
class Staging {
 public:
  explicit Staging(const fs::path& beside) {
    std::string pattern = (beside / ".xmi-rose-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int Import(const std::vector<std::string>& words) {
  const CommandLine line = Parse(words, {"--validate", "--start", "--attach", "--force", "--silence-repeats", "--trace"},
                                 {"--rose-version"});
  if (!line.problem.empty()) return Usage(line.problem);
  if (line.positional.empty() || line.positional.size() > 2) return Usage("import takes IN.xml and OUT.mdl");
  if (line.has("--start") && line.has("--attach")) return Usage("--start and --attach exclude each other");
  ApplyUiOptions(line);
  const fs::path in = line.positional[0];
  const std::optional<fs::path> out = line.positional.size() > 1 ? std::optional<fs::path>(line.positional[1]) : std::nullopt;
  const bool force = line.has("--force");
  std::error_code error;
  if (out && fs::exists(*out, error) && !force) {
    Say(out->string() + " exists; --force replaces it");
    return kCannotCreate;
  }
  const fs::path folder = in.has_parent_path() ? in.parent_path() : fs::path(".");
  const Staging staging(folder);
  if (staging.path().empty()) {
    Say("cannot make a staging folder in " + folder.string());
    return kIoError;
  }
  // The import saves into the XMI file's folder, so it reads a copy in a folder of its own.
  const fs::path staged = staging.path() / in.filename();
  if (fs::is_regular_file(in, error) && !fs::copy_file(in, staged, error)) {
    Say("cannot copy " + in.string() + " to " + staged.string());
    return kIoError;
  }
  const com::ComPtr<com::IDispatch> palmund = CreateServer(u"Palmund.XML2Rose");
  if (!palmund) return kUnavailable;

  const std::string version = VersionText(line);
  rose::ArenaRef application;
  com::Variant model(static_cast<com::IDispatch*>(nullptr));
  com::Variant app(static_cast<com::IDispatch*>(nullptr));
  std::u16string_view member = u"ImportXML";
  if (line.has("--start")) {
    Say("import: Rose is started by the import");
    rose::RegisterApplicationClass([&application, version] {
      application = rose::DefaultApplication();
      application->setVersion(version);
      return application;
    });
  } else {
    application = rose::Arena::Create("");
    application->setVersion(version);
    if (line.has("--attach")) {
      Say("import: Rose runs and the import attaches to it");
      // Attaching finds the running object through the application's ProgID.
      rose::RegisterApplicationClass([application] { return application; });
      rose::RegisterActive(*application);
      member = u"ImportXML2";
    } else {
      model = com::Variant(static_cast<com::IDispatch*>(application->model()));
      app = com::Variant(static_cast<com::IDispatch*>(&application->application()));
    }
  }
  com::Variant name(com::ToUtf16(staged.string()));
  com::Variant flags(static_cast<std::int32_t>(line.has("--validate") ? 0 : 1));
  Say("import: " + com::ToUtf8(member) + " of " + in.string() + ", Rose " + version);
  const std::optional<int> result =
      CallEntry(palmund.Get(), u"Palmund.XML2Rose", member, com::ByRef(model), com::ByRef(app), com::ByRef(name),
                com::ByRef(flags));
  if (line.has("--attach")) rose::RevokeActive(*application);
  if (line.has("--start") || line.has("--attach")) rose::Unregister();
  if (!result) return kUnavailable;
  Say("import: result " + std::to_string(*result) + ": " + MeaningOf(*result, kImportResults));

  // The trace and the error log go beside the XMI file, the saved model to OUT.
  int status = ExitOf(*result, kImportResults);
  for (const auto& entry : fs::directory_iterator(staging.path(), error)) {
    const fs::path& file = entry.path();
    if (file.filename() == staged.filename()) continue;
    fs::path target = folder / file.filename();
    if (file.extension() == ".mdl") {
      target = out ? *out : target;
      if (fs::exists(target, error) && !force) {
        Say(target.string() + " exists; --force replaces it");
        status = status == 0 ? kCannotCreate : status;
        continue;
      }
    }
    if (!MoveFile(file, target)) {
      Say("cannot move " + file.string() + " to " + target.string());
      status = status == 0 ? kIoError : status;
      continue;
    }
    Say("wrote " + target.string());
    if (line.has("--trace") && target.extension() == ".pmt") CopyTrace(target.string());
  }
  return status;
}

int Sample(const std::vector<std::string>& words) {
  const CommandLine line = Parse(words, {}, {});
  if (!line.problem.empty()) return Usage(line.problem);
  if (line.positional.size() != 1) return Usage("sample takes OUT.mdl");
  const std::string& path = line.positional[0];
  rose::Fixture sample = rose::BuildSample(path);
  try {
    rose::SavePetal(sample.arena(), path);
  } catch (const rose::ModelError& error) {
    Say(error.what());
    return kIoError;
  }
  Say("sample: wrote " + path + " (" + Describe(sample.arena()) + ")");
  return 0;
}

std::string Render(const rose::Difference& difference) {
  return difference.path + " (" + difference.kind + ")" + (difference.field.empty() ? "" : " " + difference.field) +
         ": " + (difference.left.empty() ? "missing" : difference.left) + " / " +
         (difference.right.empty() ? "missing" : difference.right);
}

// Both models compared with uids and model names ignored, the differences split by the losses.
struct Comparison {
  std::vector<rose::Difference> expected;
  std::vector<rose::Difference> unexpected;
  std::string original, imported;  // the two models, described
};

std::optional<Comparison> CompareFiles(const std::string& a, const std::string& b,
                                       const std::vector<std::string>& losses) {
  const std::string version = rose::DefaultApplication()->version();
  const std::optional<rose::ArenaRef> left = LoadModelFile(a, version);
  const std::optional<rose::ArenaRef> right = LoadModelFile(b, version);
  if (!left || !right) return std::nullopt;
  (*left)->rename(*(*left)->model(), "");
  (*right)->rename(*(*right)->model(), "");
  Comparison comparison;
  comparison.unexpected = rose::Compare(**left, **right, {.ignoreUids = true, .expectedLosses = losses});
  for (rose::Difference& difference : rose::Compare(**left, **right, {.ignoreUids = true}))
    if (std::find(comparison.unexpected.begin(), comparison.unexpected.end(), difference) == comparison.unexpected.end())
      comparison.expected.push_back(std::move(difference));
  comparison.original = Describe(**left);
  comparison.imported = Describe(**right);
  return comparison;
}

// Prints the differences outside the losses; 0 when there are none.
int Report(const Comparison& comparison) {
  for (const rose::Difference& difference : comparison.unexpected) std::cout << Render(difference) << '\n';
  const std::string expected = std::to_string(comparison.expected.size()) + " expected losses";
  if (comparison.unexpected.empty()) {
    Say("compare: equal except " + expected);
    return 0;
  }
  Say("compare: " + std::to_string(comparison.unexpected.size()) + " differences outside the " + expected);
  return kDifferent;
}

std::optional<rose::ExpectedLosses> ReadLosses(const std::string& path) {
  auto losses = rose::ReadExpectedLosses(path);
  if (!losses) Say("cannot read " + path);
  return losses;
}

int Compare(const std::vector<std::string>& words) {
  const CommandLine line = Parse(words, {}, {"--losses"});
  if (!line.problem.empty()) return Usage(line.problem);
  if (line.positional.size() != 2) return Usage("compare takes A.mdl and B.mdl");
  rose::ExpectedLosses losses;
  if (line.has("--losses")) {
    const auto read = ReadLosses(line.value("--losses"));
    if (!read) return kIoError;
    losses = *read;
  }
  const auto comparison = CompareFiles(line.positional[0], line.positional[1], losses.model);
  return comparison ? Report(*comparison) : kBadModel;
}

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

int Demo(const std::vector<std::string>& words) {
  const CommandLine line = Parse(words, {}, {});
  if (!line.problem.empty()) return Usage(line.problem);
  std::optional<std::string> model;
  fs::path dir = "build/demo";
  for (const std::string& word : line.positional) {
    if (fs::path(word).extension() == ".mdl" && !model) model = word;
    else dir = word;
  }
  std::error_code error;
  fs::create_directories(dir / "export", error);
  fs::create_directories(dir / "import", error);
  if (error) {
    Say("cannot make " + dir.string() + ": " + error.message());
    return kIoError;
  }
  const auto losses = ReadLosses(XMI_ROUND_TRIP_LOSSES);
  if (!losses) return kIoError;
  const std::string stem = model ? fs::path(*model).stem().string() : "Sample";
  const fs::path original = dir / "export" / (stem + ".mdl");
  if (model) {
    if (!fs::copy_file(*model, original, fs::copy_options::overwrite_existing, error)) {
      Say("cannot copy " + *model + ": " + error.message());
      return kIoError;
    }
  } else if (const int status = Sample({"sample", original.string()}); status != 0) {
    return status;
  }
  const fs::path xmi = dir / "export" / (stem + ".xml");
  const int exported = Export({"export", original.string(), xmi.string(), "--silence-repeats"});
  Say("demo: export answered " + std::to_string(exported));
  if (exported != 0) return exported;
  const fs::path staged = dir / "import" / (stem + ".xml");
  if (!fs::copy_file(xmi, staged, fs::copy_options::overwrite_existing, error)) return kIoError;
  const fs::path imported = dir / "import" / (stem + ".mdl");
  const int importedStatus = Import({"import", staged.string(), imported.string(), "--force", "--silence-repeats"});
  Say("demo: import answered " + std::to_string(importedStatus));
  if (importedStatus != 0) return importedStatus;
  const auto comparison = CompareFiles(original.string(), imported.string(), losses->model);
  if (!comparison) return kBadModel;
  const int compared = Report(*comparison);
  std::cout << "demo summary (" << dir.string() << ")\n"
            << "  model:   " << original.filename().string() << ": " << comparison->original << '\n'
            << "  export:  result 0, " << MeaningOf(0, kExportResults) << ": "
            << Present(dir / "export", stem, {"xml", "dvt", "log"}) << '\n'
            << "  import:  result 0, " << MeaningOf(0, kImportResults) << ": "
            << Present(dir / "import", stem, {"mdl", "pmt", "log"}) << " (" << comparison->imported << ")\n";
  if (compared == 0) {
    std::cout << "  compare: equal except " << comparison->expected.size() << " expected losses:\n";
    for (const rose::Difference& difference : comparison->expected) std::cout << "    " << Render(difference) << '\n';
  } else {
    std::cout << "  compare: " << comparison->unexpected.size() << " differences outside the expected losses (above)\n";
  }
  return compared;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Usage("a command is needed");
  const std::string& command = arguments[0];
  if (command == "export") return Export(arguments);
  if (command == "import") return Import(arguments);
  if (command == "sample") return Sample(arguments);
  if (command == "compare") return Compare(arguments);
  if (command == "demo") return Demo(arguments);
  if (command == "--help" || command == "help") {
    std::cout << kUsageText;
    return 0;
  }
  return Usage("unknown command " + command);
}

}  // namespace xmi_rose
