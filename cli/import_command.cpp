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
#include "staged_names.hpp"

#include <platform/com/variant.hpp>
#include <platform/rose/automation.hpp>
#include <rose_common/results/entry_flags.hpp>
#include <rose_common/results/results.hpp>

#include <algorithm>
#include <sstream>
#include <vector>

namespace xmi_rose {
namespace {

namespace com = platform::com;
namespace rose = platform::rose;
namespace fs = std::filesystem;

constexpr std::size_t kHeaderBytes = 1 << 16;
constexpr std::string_view kParserLine = "Parsing: ";

// The files of one import in the staging folder and the user's folder.
struct ImportFiles {
  fs::path in, out, trace, log;
};

ImportFiles UserFiles(const ImportSettings& settings) {
  const fs::path out = settings.out ? *settings.out : fs::path(*files::AddinBase(settings.in, ".xml") + "mdl");
  return {settings.in, out, fs::path(out).replace_extension(".pmt"), fs::path(out).replace_extension(".log")};
}

// Short, so that the staged path stays short.
ImportFiles StagedFiles(const fs::path& staging) {
  const fs::path staged = staging / "in.xml";
  return {staged, {}, fs::path(staged).replace_extension(".pmt"), fs::path(staged).replace_extension(".log")};
}

std::optional<fs::path> SavedModel(const fs::path& staging, const fs::path& stagedIn) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(staging, error))
    if (entry.path() != stagedIn && entry.path().extension() == ".mdl") return entry.path();
  return std::nullopt;
}

// Empties the staging folder but for the model that is kept in it for the user.
void KeepOnly(const fs::path& staging, const fs::path& model) {
  std::error_code error;
  std::vector<fs::path> others;
  for (const auto& entry : fs::directory_iterator(staging, error))
    if (entry.path() != model) others.push_back(entry.path());
  for (const fs::path& other : others) fs::remove_all(other, error);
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

// The start of an XMI file as text, whatever its encoding.
std::string HeadText(const fs::path& in) { return console::TextAsUtf8(files::Head(in, kHeaderBytes)); }

// The quoted text at `at` after blanks, with `at` moved past it; none without one. Read by hand:
// a head of hostile text must not make a pattern matcher recurse once a character.
std::optional<std::string> QuotedAt(std::string_view text, std::size_t& at) {
  at = std::min(text.find_first_not_of(" \t\r\n", at), text.size());
  if (at == text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
  const std::size_t close = text.find(text[at], at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string quoted(text.substr(at + 1, close - at - 1));
  at = close + 1;
  return quoted;
}

// The UML version an XMI header names, if it names one.
std::string MetamodelVersion(const fs::path& in) {
  constexpr std::string_view kElement = "<XMI.metamodel", kVersion = "xmi.version";
  const std::string head = HeadText(in);
  const std::size_t element = head.find(kElement);
  if (element == std::string::npos) return {};
  const std::string_view tag = std::string_view(head).substr(element, head.find('>', element) - element);
  std::size_t at = tag.find(kVersion);
  if (at == std::string_view::npos) return {};
  at = std::min(tag.find_first_not_of(" \t\r\n", at + kVersion.size()), tag.size());
  if (at == tag.size() || tag[at] != '=') return {};
  return QuotedAt(tag, ++at).value_or(std::string());
}

// The DTD an XMI file names (its DOCTYPE's system id), if it names one.
std::optional<std::string> DtdOf(const fs::path& in) {
  constexpr std::string_view kDoctype = "<!DOCTYPE", kBlanks = " \t\r\n";
  const std::string text = HeadText(in);
  const std::string_view head = text;
  const std::size_t doctype = head.find(kDoctype);
  if (doctype == std::string_view::npos) return std::nullopt;
  // <!DOCTYPE NAME SYSTEM "id" or <!DOCTYPE NAME PUBLIC "public id" "id"
  std::size_t at = std::min(head.find_first_not_of(kBlanks, doctype + kDoctype.size()), head.size());
  at = std::min(head.find_first_of(kBlanks, at), head.size());
  at = std::min(head.find_first_not_of(kBlanks, at), head.size());
  const std::string_view keyword = head.substr(at, std::string_view("SYSTEM").size());
  if (keyword != "SYSTEM" && keyword != "PUBLIC") return std::nullopt;
  at += keyword.size();
  std::optional<std::string> id = QuotedAt(head, at);
  if (keyword == "PUBLIC" && id) id = QuotedAt(head, at);
  return id;
}

// Where the parser finds a relative DTD: beside the file it reads, the staged copy of IN. A DTD
// beside IN is copied there; an absolute one is read where it is.
struct Dtd {
  std::string named;  // as IN names it
  fs::path read;      // where the import reads it, as the user knows it
  std::string problem;  // why it is not there, if it is not
};

Dtd StageDtd(const fs::path& in, const fs::path& stagedIn) {
  Dtd dtd;
  const auto named = DtdOf(in);
  if (!named) return {{}, {}, "it names none (<!DOCTYPE XMI SYSTEM \"FILE.dtd\">)"};
  dtd.named = *named;
  const fs::path path(*named);
  dtd.read = path.is_absolute() ? path : files::FolderOf(in) / path;
  if (named->find("://") != std::string::npos) {
    dtd.problem = "only local files are read";
    return dtd;
  }
  if (const auto problem = files::InputProblem(dtd.read)) {
    dtd.problem = *problem;
    return dtd;
  }
  if (path.is_absolute()) return dtd;
  const fs::path staged = (files::FolderOf(stagedIn) / path).lexically_normal();
  if (const fs::path inside = staged.lexically_relative(files::FolderOf(stagedIn).lexically_normal());
      inside.empty() || *inside.begin() == "..") {
    dtd.problem = "a DTD outside IN's folder is not read (give its absolute path)";
    return dtd;
  }
  std::error_code error;
  fs::create_directories(staged.parent_path(), error);
  if (const auto failure = files::CopyToNew(dtd.read, staged)) dtd.problem = "cannot be copied: " + *failure;
  return dtd;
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
    application = rose::DefaultApplication();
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
  if (!files::AddinBase(settings.in, ".xml")) {
    console::Error(settings.in.string() + ": the XMI file's name must hold \".xml\"");
    return -rose_common::results::kNotXmlName;
  }
  const ImportFiles user = UserFiles(settings);
  if (const auto problem = files::OutputProblem({user.out, user.trace, user.log}, settings.force)) {
    console::Error(*problem);
    return kCannotCreate;
  }
  const fs::path folder = files::FolderOf(user.out);
  cleanup::Staging staging(folder);
  if (staging.path().empty()) return SayNoStaging(folder, staging);
  const ImportFiles staged = StagedFiles(staging.path());
  StagedNames names(staging.path(), folder);
  for (const auto& [from, to] : {std::pair{staged.in, user.in}, {staged.trace, user.trace}, {staged.log, user.log}})
    names.Add(from, to);
  names.AddAny(".mdl", user.out);
  if (const auto failure = files::CopyToNew(settings.in, staged.in)) {
    // The system's reason ("No space left on device") ends the text; the staged copy is no name of the user's.
    console::Error("cannot copy " + settings.in.string() + " beside " + user.out.string() + ": " +
                   failure->substr(failure->rfind(": ") + 2));
    return kIoError;
  }
  const std::optional<Dtd> dtd = settings.validate ? std::optional(StageDtd(settings.in, staged.in)) : std::nullopt;
  const com::ComPtr<com::IDispatch> palmund = servers::Create(u"Palmund.XML2Rose");
  if (!palmund) return kUnavailable;
  ApplyRunSettings(settings.run);
  const std::optional<int> result = CallImport(palmund.Get(), settings, staged.in);
  const std::size_t errors = SayMessageBoxes(names);
  if (!result) return kUnavailable;

  int status = ExitOf(Addin::Import, *result);
  if (*result == rose_common::results::kNotParsed) {
    if (const std::string line = ParserLine(console::TextFileAsUtf8(staged.log.string())); !line.empty())
      console::Error(names(line));
    if (dtd && !dtd->problem.empty())
      console::Error(dtd->named.empty()
                         ? "--validate needs the DTD that " + settings.in.string() + " names: " + dtd->problem
                         : "--validate reads the DTD that " + settings.in.string() + " names, \"" + dtd->named +
                               "\", from " + dtd->read.string() + ": " + dtd->problem);
  }
  if (*result == rose_common::results::kNotUml11)
    if (const std::string version = MetamodelVersion(settings.in); !version.empty() && version != "1.1")
      console::Error("this import reads UML 1.1 XMI; " + settings.in.string() + " is UML " + version);
  const cleanup::Committing committing;
  status = MoveTexts({{staged.trace, user.trace}, {staged.log, user.log}}, names, status);
  std::error_code error;
  if (settings.run.trace && fs::is_regular_file(user.trace, error)) ShowFile(user.trace, user.trace);
  const std::string outcome = "import: result " + std::to_string(*result) + ": " + MeaningOf(Addin::Import, *result);
  if (errors == 0) {
    console::Result(outcome);
  } else {
    const std::string reported = std::to_string(errors) + " error" + (errors == 1 ? "" : "s") + " (" +
                                 user.log.string() + " lists them)";
    console::Result(*result == 0 ? "import: result 0, but the import reported " + reported
                                 : outcome + "; the import reported " + reported);
  }
  if (status != 0) return status;

  const std::optional<fs::path> model = SavedModel(staging.path(), staged.in);
  if (!model) {
    console::Error("import: the add-in saved no model");
    return kFailed;
  }
  const bool clean = errors == 0;
  if (!clean && fs::exists(fs::symlink_status(user.out, error))) {
    KeepOnly(staging.path(), *model);
    staging.Keep();
    console::Error("import: " + user.out.string() + " was kept; the model imported with errors is " +
                   model->lexically_normal().string());
    return kImportErrors;
  }
  if (const auto failure = files::MoveReplacing(*model, user.out)) {
    KeepOnly(staging.path(), *model);
    staging.Keep();
    console::Error("cannot write " + user.out.string() + " (" + *failure + "), which was kept; the imported model is " +
                   model->lexically_normal().string());
    return kIoError;
  }
  console::Step("wrote " + user.out.string());
  return clean ? 0 : kImportErrors;
}

}  // namespace xmi_rose
