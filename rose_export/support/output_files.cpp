/*
 * Writes the XMI text to a partial file that replaces the target only after a complete export,
 * beside a trace file whose stream module_data.cpp holds. OpenOutputFiles sets up the per-thread
 * state, the WriteXml functions append to the stream or the record, and CloseOutputFiles decides
 * between renaming the partial file and deleting it. A non-empty `partial` means that such a file
 * still has to be dealt with.
 */
#include "rose_export/support/output_files.hpp"

#include "rose_common/error_reporting/description.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/win/text_stream.hpp>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace dovrett {
namespace {

namespace fs = std::filesystem;

struct XmlOutput {
  std::optional<platform::win::TextStream> stream;
  std::u16string target;   // the XMI file's name
  std::u16string partial;  // the name it is written under until complete
  std::u16string trace;    // the trace file's name
  std::optional<std::u16string> record;
};

thread_local XmlOutput xml;

fs::path NativePath(std::u16string_view path) { return fs::path(com::ToUtf8(path)); }

// A read-only file (no write permission for anyone, whoever runs the export) is refused like
// a file that cannot be created.
void RequireWritable(std::u16string_view path) {
  // The XMI stream is created under the partial name, so creating it tells nothing about a
  // read-only target; hence this test. A missing file passes, as does one whose status cannot be
  // read.
  std::error_code error;
  const fs::file_status status = fs::status(NativePath(path), error);
  if (error || !fs::exists(status)) return;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & kWrite) == fs::perms::none) throw com::RuntimeError(com::kPermissionDenied);
}

void ReportFileFailure(std::u16string_view fileName, std::u16string_view description) {
  ReportError(kFileOpenFailed, kExportTitle, std::u16string(fileName), std::u16string(description));
}

void DiscardPartial() {
  if (xml.partial.empty()) return;
  std::error_code error;
  fs::remove(NativePath(xml.partial), error);
  xml.partial.clear();
}

void Write(std::u16string_view text, std::int16_t indent, bool endLine) {
  // Either a stream or a record is enough. With indent 2, the text "x" and endLine set, the record
  // receives two blanks, the x and an LF.
  if (!xml.stream && !xml.record) throw com::RuntimeError(com::kObjectNotSet);
  std::u16string line(indent > 0 ? static_cast<std::size_t>(indent) : 0, u' ');
  line += text;
  if (xml.record) {
    *xml.record += line;
    if (endLine) *xml.record += u'\n';
  }
  if (!xml.stream) return;
  if (endLine) {
    xml.stream->WriteLine(line);
  } else {
    xml.stream->Write(line);
  }
}

}  // namespace

bool OpenOutputFiles(std::u16string_view basePath, bool unicode) {
  if (basePath.empty()) return true;
  // Finishes the files of an earlier export before their names in `xml` are overwritten.
  CloseOutputFiles();
  const std::u16string base(basePath);
  // Follows the file being opened, so the report names the right one. The base path brings its own
  // dot: "model." gives model.xml, model.xml.part and model.dvt.
  std::u16string failedFile = base + u"xml";
  try {
    xml.target = failedFile;
    RequireWritable(xml.target);
    xml.partial = xml.target + u".part";
    xml.stream.emplace(platform::win::TextStream::Create(xml.partial, true, unicode));
    failedFile = xml.trace = base + u"dvt";
    RequireWritable(xml.trace);
    OpenTraceFile(xml.trace, unicode);
    return true;
  } catch (const std::exception& error) {
    ReportFileFailure(failedFile, error_reporting::DescriptionOf(error));
  }
  // When the trace file fails, the XMI stream is already open. It is dropped and its partial file
  // deleted first, so that CloseOutputFiles finds nothing to rename over the target.
  if (xml.stream) {
    Guarded(kSkipFailures, [] { xml.stream->Close(); });
    xml.stream.reset();
  }
  DiscardPartial();
  CloseOutputFiles();
  return false;
}

bool CloseOutputFiles() {
  bool complete = true;
  if (xml.stream) {
    // Taken out before Close, so a failing Close leaves no stream that Write would still use.
    std::optional<platform::win::TextStream> stream = std::exchange(xml.stream, std::nullopt);
    try {
      stream->Close();
    } catch (const std::exception& error) {
      ReportFileFailure(xml.target, error_reporting::DescriptionOf(error));
      DiscardPartial();
      complete = false;
    }
  }
  try {
    CloseTraceFile();
  } catch (const std::exception& error) {
    ReportFileFailure(xml.trace, error_reporting::DescriptionOf(error));
    complete = false;
  }
  // A trace file that fails to close also costs the XMI file: `complete` is false, the partial
  // file is deleted and the target stays as it was. After a successful rename DiscardPartial finds
  // no file and just clears the name.
  if (!xml.partial.empty()) {
    std::error_code error;
    if (complete) fs::rename(NativePath(xml.partial), NativePath(xml.target), error);
    if (error) {
      ReportFileFailure(xml.target, com::ToUtf16(error.message()));
      complete = false;
    }
    DiscardPartial();
  }
  return complete;
}

void WriteXmlLine(std::u16string_view text, std::int16_t indent) { Write(text, indent, true); }
void WriteXmlText(std::u16string_view text, std::int16_t indent) { Write(text, indent, false); }

std::u16string StartTag(std::u16string_view element, std::u16string_view attributes) {
  return u"<" + std::u16string(element) + (attributes.empty() ? u"" : u" " + std::u16string(attributes)) + u">";
}

std::u16string EndTag(std::u16string_view element) { return u"</" + std::u16string(element) + u">"; }

std::u16string EmptyTag(std::u16string_view element, std::u16string_view attributes) {
  return u"<" + std::u16string(element) + u" " + std::u16string(attributes) + u"/>";
}

void RecordXml() { xml.record.emplace(); }

std::u16string TakeXml() {
  if (!xml.record) return {};
  return std::exchange(*xml.record, {});
}

}  // namespace dovrett
