// xmi-rose import: the add-in imports a copy of IN in a staging folder of its own beside OUT
// (it saves into the XMI file's folder under the model's name); the saved model then goes to
// OUT and the trace and log beside it under OUT's name.
#include "addin_run.hpp"
#include "cleanup.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "files.hpp"
#include "results.hpp"
#include "servers.hpp"

#include <platform/com/variant.hpp>
#include <platform/rose/automation.hpp>
#include <rose_common/results/entry_flags.hpp>
#include <rose_common/results/results.hpp>

#include <cerrno>
#include <fstream>
#include <cstring>
#include <regex>
#include <sstream>

namespace xmi_rose {
namespace {

namespace com = platform::com;
namespace rose = platform::rose;
namespace fs = std::filesystem;

constexpr std::size_t kHeaderBytes = 1 << 16;
constexpr std::string_view kParserLine = "Parsing: ";
constexpr std::string_view kByteOrderMark = "\xFF\xFE";

// Short, so that the staged path stays short; ".xml" only when IN's name has it, which the
// add-in asks for.
fs::path StagedName(const fs::path& in) {
  return files::AddinBase(in, ".xml") ? "in.xml" : "in";
}

// The files of one import in the staging folder and the user's folder.
struct ImportFiles {
  fs::path in, out, trace, log;
};

ImportFiles UserFiles(const ImportSettings& settings) {
  const auto base = files::AddinBase(settings.in, ".xml");
  const fs::path beside = base ? fs::path(*base + "mdl") : fs::path(settings.in).replace_extension(".mdl");
  const fs::path out = settings.out ? *settings.out : beside;
  return {settings.in, out, fs::path(out).replace_extension(".pmt"), fs::path(out).replace_extension(".log")};
}

ImportFiles StagedFiles(const fs::path& staging, const fs::path& in) {
  const fs::path staged = staging / StagedName(in);
  return {staged, {}, fs::path(staged).replace_extension(".pmt"), fs::path(staged).replace_extension(".log")};
}

// The staged names in the add-in's texts as the user's files.
std::string AsUserNames(std::string text, const ImportFiles& staged, const ImportFiles& user, const fs::path& staging) {
  const std::pair<std::string, std::string> names[] = {
      {staged.log.string(), user.log.string()},
      {staged.trace.string(), user.trace.string()},
      {staged.in.string(), user.in.string()},
      {staging.string(), user.out.parent_path().empty() ? "." : user.out.parent_path().string()},
  };
  for (const auto& [from, to] : names)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}

std::optional<fs::path> SavedModel(const fs::path& staging, const fs::path& stagedIn) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(staging, error))
    if (entry.path() != stagedIn && entry.path().extension() == ".mdl") return entry.path();
  return std::nullopt;
}

// The parser's own line of the log ("Parsing: FILE: Error: ..."), else its first line.
std::string ParserLine(const std::string& log) {
  std::istringstream lines(log);
  std::string first;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kParserLine)) return line;
    if (first.empty()) first = line;
  }
  return first;
}

// The add-in's UTF-16 trace and log name the staged files: the user keeps them under other names.
void RenameInUnicodeFile(const fs::path& path, const Renaming& rename) {
  if (!files::Head(path, kByteOrderMark.size()).starts_with(kByteOrderMark)) return;
  const std::u16string text = com::ToUtf16(rename(console::TextFileAsUtf8(path.string())));
  std::string bytes(kByteOrderMark);
  bytes.reserve(bytes.size() + 2 * text.size());
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The UML version an XMI header names, if it names one.
std::string MetamodelVersion(const fs::path& in) {
  static const std::regex metamodel(R"re(<XMI\.metamodel[^>]*xmi\.version\s*=\s*["']([^"']*)["'])re");
  const std::string head = files::Head(in, kHeaderBytes);
  std::smatch match;
  return std::regex_search(head, match, metamodel) ? match[1].str() : std::string();
}

// Calls the add-in on one of its three roads; none when the call failed.
std::optional<int> CallImport(com::IDispatch* palmund, const ImportSettings& settings, const fs::path& staged) {
  const std::string version = VersionOf(settings.run);
  rose::ArenaRef application;
  com::Variant model(static_cast<com::IDispatch*>(nullptr));
  com::Variant app(static_cast<com::IDispatch*>(nullptr));
  std::u16string_view member = u"ImportXML";
  if (settings.start) {
    console::Step("import: Rose is started by the import");
    rose::RegisterApplicationClass([&application, version] {
      application = rose::DefaultApplication();
      application->setVersion(version);
      return application;
    });
  } else {
    application = rose::Arena::Create("");
    application->setVersion(version);
    if (settings.attach) {
      console::Step("import: Rose runs and the import attaches to it");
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
  com::Variant flags(static_cast<std::int32_t>(settings.validate ? 0 : rose_common::results::kNoValidation));
  console::Step("import: " + com::ToUtf8(member) + " of " + settings.in.string() + ", Rose " + version);
  const std::optional<int> result = CallEntry(palmund, u"Palmund.XML2Rose", member, com::ByRef(model), com::ByRef(app),
                                              com::ByRef(name), com::ByRef(flags));
  if (settings.attach) rose::RevokeActive(*application);
  if (settings.start || settings.attach) rose::Unregister();
  return result;
}

}  // namespace

int Import(const ImportSettings& settings) {
  if (const auto problem = files::InputProblem(settings.in)) {
    console::Error(settings.in.string() + ": " + *problem);
    return kNoInput;
  }
  const ImportFiles user = UserFiles(settings);
  if (const auto existing = files::ExistingOutput({user.out, user.trace, user.log}, settings.force)) {
    console::Error(existing->string() + ": exists; --force replaces it");
    return kCannotCreate;
  }
  const fs::path folder = user.out.has_parent_path() ? user.out.parent_path() : fs::path(".");
  cleanup::Staging staging(folder);
  if (staging.path().empty()) {
    console::Error(folder.string() + ": cannot make a staging folder: " + std::strerror(errno));
    return kIoError;
  }
  const ImportFiles staged = StagedFiles(staging.path(), settings.in);
  std::error_code error;
  if (!fs::copy_file(settings.in, staged.in, error)) {
    console::Error(settings.in.string() + ": cannot be copied beside " + user.out.string() + ": " + error.message());
    return kIoError;
  }
  const com::ComPtr<com::IDispatch> palmund = servers::Create(u"Palmund.XML2Rose");
  if (!palmund) return kUnavailable;
  ApplyRunSettings(settings.run);
  const std::optional<int> result = CallImport(palmund.Get(), settings, staged.in);
  const Renaming rename = [&](std::string text) { return AsUserNames(std::move(text), staged, user, staging.path()); };
  const std::size_t errors = SayMessageBoxes(rename);
  if (!result) return kUnavailable;

  int status = ExitOf(Addin::Import, *result);
  if (*result == rose_common::results::kNotParsed)
    if (const std::string line = ParserLine(console::TextFileAsUtf8(staged.log.string())); !line.empty())
      console::Error(rename(line));
  if (*result == rose_common::results::kNotUml11)
    if (const std::string version = MetamodelVersion(settings.in); !version.empty() && version != "1.1")
      console::Error("this import reads UML 1.1 XMI; " + settings.in.string() + " is UML " + version);
  for (const auto& [from, to] : {std::pair{staged.trace, user.trace}, std::pair{staged.log, user.log}}) {
    if (!fs::is_regular_file(from, error)) continue;
    RenameInUnicodeFile(from, rename);
    if (const auto failure = files::MoveReplacing(from, to)) {
      console::Error("cannot move the import's " + to.extension().string() + " file: " + *failure);
      status = status == 0 ? kIoError : status;
      continue;
    }
    console::Step("wrote " + to.string());
  }
  if (settings.run.trace && fs::is_regular_file(user.trace, error)) ShowFile(user.trace, user.trace);
  console::Result("import: result " + std::to_string(*result) + ": " + MeaningOf(Addin::Import, *result));
  if (status != 0) return status;

  const std::optional<fs::path> model = SavedModel(staging.path(), staged.in);
  if (!model) {
    console::Error("import: the add-in saved no model");
    return kFailed;
  }
  const bool clean = errors == 0;
  if (!clean) {
    console::Error("import: the import reported " + std::to_string(errors) + " error" + (errors == 1 ? "" : "s") +
                   " (" + user.log.string() + " lists them)");
  }
  if (!clean && fs::exists(user.out, error)) {
    staging.Keep();
    console::Error("import: " + user.out.string() + " was kept; the model imported with errors is " + model->string());
    return kImportErrors;
  }
  if (const auto failure = files::MoveReplacing(*model, user.out)) {
    staging.Keep();
    console::Error("cannot write " + user.out.string() + " (" + *failure + "), which was kept; the imported model is " +
                   model->string());
    return kIoError;
  }
  console::Step("wrote " + user.out.string());
  return clean ? 0 : kImportErrors;
}

}  // namespace xmi_rose
