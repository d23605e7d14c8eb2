// Speed of TypeCode collections: a structure of 80 000 fields, each with an id, made and destroyed.
#include <tylbur/tylbur.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int fieldCount = 80000;

void MakeAndDestroyLargeStructure(benchmark::State& state) {
  for (auto _ : state) {
    TylburTypeCode* structure = VESKCreate("VeskStruct");
    TylburCollection* members = getMembers(structure);
    for (int i = 0; i < fieldCount; ++i) {
      TylburTypeCode* field = VESKCreate("VeskField");
      setTcId(field, ("IDL:F" + std::to_string(i) + ":1.0").c_str());
      Add_Object(members, field);
    }
    VESKDestroy(structure);
  }
  state.counters["fields"] = fieldCount;
}

}  // namespace

BENCHMARK(MakeAndDestroyLargeStructure)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
