// Reading and writing the largest real Rose file (MB/s of its petal text).
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

namespace petal = platform::rose::petal;

namespace {

// The static's initializer runs on the first call only, so both benchmarks share one copy of the
// bytes. Each calls this before its timed loop, which keeps the disk out of the figures. A file
// that cannot be opened gives an empty string here, not an error.
const std::string& LargestFile() {
  static const std::string bytes = [] {
    std::ifstream file(PETAL_LARGEST_FILE, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void ReadLargestFile(benchmark::State& state) {
  const std::string& bytes = LargestFile();
  for (auto _ : state) {
    petal::ReadResult result = petal::Read(bytes, "large.mdl");
    if (!result.document) state.SkipWithError(PETAL_LARGEST_FILE " did not read (XMI_CORPUS_DIR names the corpus)");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void WriteLargestFile(benchmark::State& state) {
  const petal::ReadResult result = petal::Read(LargestFile(), "large.mdl");
  // The file is parsed once, before the loop, so only Write is timed. The return keeps the loop
  // from dereferencing an absent document.
  if (!result.document) return state.SkipWithError(PETAL_LARGEST_FILE " did not read (XMI_CORPUS_DIR names the corpus)");
  std::size_t written = 0;
  for (auto _ : state) {
    const std::string text = petal::Write(*result.document);
    // The rate counts the bytes Write produced, which need not equal the size of the file read.
    written = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

}  // namespace

BENCHMARK(ReadLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLargestFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
