// The symbol pass over generated models of 1 000 and 10 000 classes: symbols per second, and
// the time ratio from 1 000 to 10 000 classes (linear growth gives 10; the target is at most 12).
// Each size takes the best of three passes.
#include "model_generator.hpp"

#include "rose_export/support/module_data.hpp"
#include "rose_export/symbols/symbol_pass.hpp"

#include <platform/com/dispatch_client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

struct Figures {
  double seconds;
  long symbols;
};

Figures Measure(int classes) {
  const auto generating = std::chrono::steady_clock::now();
  platform::rose::Fixture f = rose_export_bench::GenerateModel(classes);
  std::fprintf(stderr, "%d classes generated in %.3f s\n", classes,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - generating).count());
  auto& data = dovrett::Data();
  data.roseModel = platform::com::Get(f.app(), 211).AsObject();
  data.roseVersion = 70;
  data.modelFileName = u"bench.mdl";
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    dovrett::BuildSymbolTable(dovrett::Data());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const auto& tables = data.symbols;
  const Figures figures{best, static_cast<long>(tables.ScopedCount()) + tables.GlobalCount() + tables.StereotypeCount()};
  dovrett::ResetModuleData();
  return figures;
}

}  // namespace

// Sizes: 1 000 and 10 000 classes, or the two given.
int main(int argc, char** argv) {
  const int smallSize = argc > 2 ? std::atoi(argv[1]) : 1000;
  const int largeSize = argc > 2 ? std::atoi(argv[2]) : 10000;
  const Figures small = Measure(smallSize);
  const Figures large = Measure(largeSize);
  for (const auto& [classes, figures] : {std::pair{smallSize, small}, std::pair{largeSize, large}})
    std::printf("%6d classes: %8ld symbols in %8.3f s, %10.0f symbols/s\n", classes, figures.symbols, figures.seconds,
                static_cast<double>(figures.symbols) / figures.seconds);
  std::printf("ratio %d / %d classes: %.2f (target at most 12 for ten times the classes)\n", largeSize, smallSize,
              large.seconds / small.seconds);
  return 0;
}
