// Throughput of text streams against fwrite of the same bytes, and of reporting a silenced
// message against a bare WriteLine of its text. Prints each ratio: for streams the baseline's time
// over the stream's (at least 0.5 wanted), for reports the report's time over the WriteLine's.
#include "rose_common/error_reporting/error_handlers.hpp"
#include "platform/win/code_page.hpp"
#include "platform/win/message_box.hpp"
#include "platform/win/text_stream.hpp"
#include "rose_export/support/export_strings.hpp"

#include <platform/com/registry.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace win = platform::win;

namespace {

using Seconds = std::chrono::duration<double>;

// Returns the shortest of five runs in seconds. The starting value of 1e9 is longer than any real
// run, so the first round replaces it. Whatever `run` does to open and close its files is timed
// too.
double Best(const std::function<void()>& run) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

constexpr int kLines = 200000;

// Writes the same line kLines times through a TextStream and through fwrite, one after the other
// to the same path, and prints both rates.
void Compare(const char* name, const std::u16string& line, bool unicode, win::CodePage codePage,
             const std::string& path) {
  platform::com::registry::ScopedRegistry registry;
  if (codePage == win::CodePage::ShiftJis) {
    // Create below is given no code page, only the unicode flag, so for CP932 the setting goes
    // into the registry before any stream is opened. The encoder is told the page directly.
    platform::com::registry::SetValue(platform::com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\Platform",
                                      u"AnsiCodePage", u"932");
  }
  std::string bytes = unicode ? std::string("\xFF\xFE") : std::string();
  auto encoder = unicode ? win::TextEncoder::Unicode() : win::TextEncoder(codePage);
  encoder.Append(bytes, line);
  encoder.Append(bytes, u"\n");
  // Each char becomes one UTF-16 unit, which keeps the path right as long as it is ASCII.
  const std::u16string wide(path.begin(), path.end());
  const double stream = Best([&] {
    auto file = win::TextStream::Create(wide, true, unicode);
    for (int i = 0; i < kLines; ++i) file.WriteLine(line);
    // Closing belongs to the timed run, as fclose does in the baseline, so that output still held
    // in a buffer is paid for on both sides.
    file.Close();
  });
  const double baseline = Best([&] {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kLines; ++i) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  });
  // The ratio is the baseline's time over the stream's, so higher is better: 0.10 s for fwrite and
  // 0.20 s for the stream give 0.50.
  std::printf("%-28s stream %7.1f MB/s  fwrite %7.1f MB/s  ratio %.2f\n", name,
              bytes.size() * kLines / stream / 1e6, bytes.size() * kLines / baseline / 1e6, baseline / stream);
}

// A silenced message is formatted and logged, but shows no box.
void CompareSilencedReport(const std::string& path) {
  platform::com::registry::ScopedRegistry registry;
  const std::u16string wide(path.begin(), path.end());
  rose_common::error_reporting::ErrorHandlers handlers(dovrett::ExportStrings(), u"Dovrett");
  const std::u16string text =
      u"Warning: Class \"Customer\" is a duplicate.  Check and correct the model--this export will not be usable.";
  const double reported = Best([&] {
    // Each of the five runs makes its own script with a single IDNO queued, and clears the
    // recorder at its end, so no run starts with the boxes recorded by the one before.
    win::ui::Script script;
    script.push(win::IDNO);
    // Starting and ending the error handling are inside the timing, but spread over 200 000
    // reports they add little to the time of one.
    handlers.InitErrorHandling(wide, false);
    for (int i = 0; i < kLines; ++i) handlers.ReportError(113, 120, u"Class", u"Customer");
    handlers.EndErrorHandling();
    win::ui::Recorder::Clear();
  });
  const double written = Best([&] {
    auto file = win::TextStream::Create(wide);
    for (int i = 0; i < kLines; ++i) file.WriteLine(text);
    file.Close();
  });
  // Times are per line: 0.1 s for 200 000 lines is 500 ns. The ratio is the report's time over the
  // WriteLine's, the other way round from Compare, so here lower is better.
  std::printf("%-28s report %7.0f ns  WriteLine %7.0f ns  ratio %.2f (at most 3)\n", "ReportError silenced",
              reported / kLines * 1e9, written / kLines * 1e9, reported / written);
}

}  // namespace

int main() {
  // The process id in the name keeps two benchmarks running at once from writing the same file.
  const std::string path = (std::filesystem::temp_directory_path() / ("xmi_stream_bench_" + std::to_string(getpid()))).string();
  const std::u16string latin = u"    <Foundation.Core.ModelElement.name>Caf\u00e9 order line</Foundation.Core.ModelElement.name>";
  // The six Japanese characters take two bytes each in CP932, so this line exercises the
  // double-byte path, while the Latin line has one accented letter that ISO-8859-1 holds in a
  // single byte.
  const std::u16string japanese = u"    <Foundation.Core.ModelElement.name>\u65e5\u672c\u8a9e\u306e\u540d\u524d abc</Foundation.Core.ModelElement.name>";
  Compare("WriteLine UTF-16", latin, true, win::CodePage::Latin1, path);
  Compare("WriteLine ISO-8859-1", latin, false, win::CodePage::Latin1, path);
  Compare("WriteLine CP932", japanese, false, win::CodePage::ShiftJis, path);
  CompareSilencedReport(path);
  // Each comparison wrote over this one file, so it is removed once, after the last.
  std::filesystem::remove(path);
  return 0;
}
