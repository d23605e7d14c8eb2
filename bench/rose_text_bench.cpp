// Removing "{...}" spans from a name of N groups: the cost per group stays flat as N grows
// (compare the rows, or read the fitted complexity).
#include "rose_common/text/strip_spans.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void StripManySpans(benchmark::State& state) {
  std::u16string name;
  for (std::int64_t group = 0; group < state.range(0); ++group) name += u"x{a}";
  for (auto _ : state) benchmark::DoNotOptimize(rose_common::text::StripSpans(name, u"{", u"}"));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StripManySpans)->RangeMultiplier(4)->Range(1000, 256000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
