// xmi-rose export: the model loaded into the stand-in and handed to the export add-in, which
// writes into a staging folder beside OUT; its XMI then goes to OUT as given, its trace and log
// beside OUT under the names the add-in gives them.
#include "addin_run.hpp"
#include "cleanup.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "files.hpp"
#include "mbcs_output.hpp"
#include "model_loading.hpp"
#include "results.hpp"
#include "servers.hpp"
#include "staged_names.hpp"

#include <platform/com/variant.hpp>
#include <platform/rose/petal_file.hpp>
#include <rose_common/results/entry_flags.hpp>
#include <rose_common/results/results.hpp>

namespace xmi_rose {
namespace {

namespace com = platform::com;
namespace rose = platform::rose;
namespace fs = std::filesystem;

// The files of one export: the XMI file, the trace and the log.
struct ExportFiles {
  fs::path xmi, trace, log;
};

// As the add-in names them from the XMI name it is given: BASE is that name up to its first
// ".xml", whatever its case, and the XMI file itself BASE + "xml".
ExportFiles AddinFiles(const fs::path& xmi) {
  const std::string base = *files::AddinBase(xmi, ".xml");
  return {base + "xml", base + "dvt", base + "log"};
}

// OUT as given, else the model's name up to ".mdl" with "xml"; none, after saying why, for a
// name the add-in refuses.
std::optional<fs::path> OutOf(const ExportSettings& settings, int& status) {
  if (settings.out) {
    if (files::AddinBase(*settings.out, ".xml")) return *settings.out;
    console::Error(settings.out->string() + ": the XMI file's name must hold \".xml\"");
    status = -rose_common::results::kNoXmlName;
    return std::nullopt;
  }
  if (const auto base = files::AddinBase(settings.model, ".mdl")) return *base + "xml";
  console::Error(settings.model.string() + ": without OUT the model's name must hold \".mdl\"");
  status = -rose_common::results::kNoModelFile;
  return std::nullopt;
}

}  // namespace

int Export(const ExportSettings& settings) {
  int status = 0;
  const std::optional<fs::path> out = OutOf(settings, status);
  if (!out) return status;
  ExportFiles user = AddinFiles(*out);
  user.xmi = *out;  // the user's XMI file is OUT as given
  if (const auto problem = files::OutputProblem({user.xmi, user.trace, user.log}, settings.force)) {
    console::Error(*problem);
    return kCannotCreate;
  }
  cleanup::Staging staging(files::FolderOf(*out));
  if (staging.path().empty()) return SayNoStaging(files::FolderOf(*out), staging);
  const ExportFiles staged = AddinFiles(staging.path() / out->filename());
  StagedNames names(staging.path(), files::FolderOf(*out));
  for (const auto& [from, to] : {std::pair{staged.xmi, user.xmi}, {staged.trace, user.trace}, {staged.log, user.log}})
    names.Add(from, to);

  console::Step("export: loading " + settings.model.string());
  OpenedModel opened = OpenModel(settings.model, PathMapOf(settings.pathMaps));
  if (!opened.arena) return opened.status;
  rose::Arena& arena = **opened.arena;
  arena.setVersion(VersionOf(settings.run));
  console::Step("export: " + Describe(arena) +
                (opened.writtenBy.empty() ? "" : ", written by " + opened.writtenBy) +
                "; the stand-in answers as Rose " + arena.version());
  SayWhatTheVersionLeavesOut(arena);
  // What an import could not save as a model file is not exported.
  if (const rose::Node* deep = rose::PackageTooDeepToSave(arena)) {
    console::Error(settings.model.string() + ": package " + deep->qualifiedName() +
                   " nests deeper than the " + std::to_string(rose::kMaxPackageLevels) +
                   " packages below its view that a model file holds: not exported");
    return kBadModel;
  }
  if (settings.mbcs && !ChooseMbcsCodePage(arena, opened.charSet)) return kBadModel;
  const com::ComPtr<com::IDispatch> dovrett = servers::Create(u"Ambrel.Dovrett");
  if (!dovrett) return kUnavailable;
  ApplyRunSettings(settings.run);
  namespace results = rose_common::results;
  const std::int32_t flags = settings.mbcs ? results::kForceMbcs : settings.unicode ? results::kForceUnicode : 0;
  console::Step("export: ExportXML(model, \"" + out->string() + "\", " + std::to_string(flags) + ")");
  const std::optional<int> result =
      CallEntry(dovrett.Get(), u"Ambrel.Dovrett", u"ExportXML", com::Variant(static_cast<com::IDispatch*>(arena.model())),
                com::Variant(com::ToUtf16(staged.xmi.string())), com::Variant(flags));
  SayMessageBoxes(names);
  if (!result) return kUnavailable;

  status = ExitOf(Addin::Export, *result);
  std::error_code error;
  const cleanup::Committing committing;
  if (*result == 0 && fs::is_regular_file(staged.xmi, error)) {
    if (const auto failure = files::MoveReplacing(staged.xmi, user.xmi)) {
      console::Error("cannot write " + user.xmi.string() + ": " + *failure);
      status = kIoError;
    } else {
      console::Step("wrote " + user.xmi.string());
    }
  }
  status = MoveTexts({{staged.trace, user.trace}, {staged.log, user.log}}, names, status);
  if (settings.run.trace && fs::is_regular_file(user.trace, error)) ShowFile(user.trace, user.trace);
  console::Result("export: result " + std::to_string(*result) + ": " + MeaningOf(Addin::Export, *result));
  if (status == 0 && opened.partial) {
    console::Error("export: " + settings.model.string() + " was exported without the units named above");
    return kPartialModel;
  }
  return status;
}

}  // namespace xmi_rose
