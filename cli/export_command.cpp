// xmi-rose export: the model loaded into the stand-in and handed to the export add-in.
#include "addin_run.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "files.hpp"
#include "mbcs_output.hpp"
#include "model_loading.hpp"
#include "results.hpp"
#include "servers.hpp"

#include <platform/com/variant.hpp>

namespace xmi_rose {
namespace {

namespace com = platform::com;
namespace rose = platform::rose;
namespace fs = std::filesystem;

constexpr std::int32_t kUnicodeFlag = 1;
constexpr std::int32_t kMbcsFlag = 2;

}  // namespace

int Export(const ExportSettings& settings) {
  const rose::PathMap pathMap = PathMapOf(settings.pathMaps);
  const auto base = files::AddinBase(settings.out ? *settings.out : settings.model, settings.out ? ".xml" : ".mdl");
  std::vector<fs::path> outputs;
  if (base) outputs = {settings.out ? *settings.out : fs::path(*base + "xml"), *base + "dvt", *base + "log"};
  if (const auto existing = files::ExistingOutput(outputs, settings.force)) {
    console::Error(existing->string() + ": exists; --force replaces it");
    return kCannotCreate;
  }
  console::Step("export: loading " + settings.model.string());
  OpenedModel opened = OpenModel(settings.model, pathMap);
  if (!opened.arena) return opened.status;
  rose::Arena& arena = **opened.arena;
  arena.setVersion(VersionOf(settings.run));
  console::Step("export: " + Describe(arena) +
                (opened.writtenBy.empty() ? "" : ", written by " + opened.writtenBy) +
                "; the stand-in answers as Rose " + arena.version());
  SayWhatTheVersionLeavesOut(arena);
  if (settings.mbcs && !ChooseMbcsCodePage(arena, opened.charSet)) return kBadModel;
  const com::ComPtr<com::IDispatch> dovrett = servers::Create(u"Ambrel.Dovrett");
  if (!dovrett) return kUnavailable;
  ApplyRunSettings(settings.run);
  const std::int32_t flags = settings.mbcs ? kMbcsFlag : settings.unicode ? kUnicodeFlag : 0;
  const std::string out = settings.out ? settings.out->string() : std::string();
  console::Step("export: ExportXML(model, \"" + out + "\", " + std::to_string(flags) + ")");
  const files::Changes changes(outputs);
  const std::optional<int> result =
      CallEntry(dovrett.Get(), u"Ambrel.Dovrett", u"ExportXML", com::Variant(static_cast<com::IDispatch*>(arena.model())),
                com::Variant(com::ToUtf16(out)), com::Variant(flags));
  SayMessageBoxes();
  if (!result) return kUnavailable;
  for (const fs::path& written : changes.Written()) console::Step("wrote " + written.string());
  if (settings.run.trace && base) ShowFile(*base + "dvt", *base + "dvt");
  console::Result("export: result " + std::to_string(*result) + ": " + MeaningOf(Addin::Export, *result));
  const int status = ExitOf(Addin::Export, *result);
  if (status == 0 && opened.partial) {
    console::Error("export: " + settings.model.string() + " was exported without the units named above");
    return kPartialModel;
  }
  return status;
}

}  // namespace xmi_rose
