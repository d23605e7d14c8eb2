// Speed of allSupertypes on chains of 1 000 to 100 000 classes, each the supertype of the one
// before it: the time per supertype listed should stay flat as the chain grows.
#include <ferrand/ferrand.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A chain of classes in one table; destroyed with the benchmark.
class Chain {
 public:
  explicit Chain(std::int64_t length) {
    FerrandRefTable* table = CreateRefTable("bench", "");
    for (std::int64_t i = 0; i < length; ++i) {
      FerrandObject* element = MOFCreate("Class");
      setXid(element, ("c" + std::to_string(i)).c_str());
      setRefTable(element, table);
      if (i + 1 < length) AddRefTo(getSupertypes(element), ("c" + std::to_string(i + 1)).c_str());
      elements_.push_back(element);
    }
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() {
    for (FerrandObject* element : elements_) MOFDestroy(element);
    while (PopRefTable() != nullptr) {
    }
  }
  FerrandObject* start() const { return elements_.front(); }

 private:
  std::vector<FerrandObject*> elements_;
};

void AllSupertypesOfAChain(benchmark::State& state) {
  const Chain chain(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Count_Reference(allSupertypes(chain.start())));
  state.SetItemsProcessed(state.iterations() * (state.range(0) - 1));
  state.SetLabel("items: supertypes listed");
}
BENCHMARK(AllSupertypesOfAChain)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
