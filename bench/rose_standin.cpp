// The Rose stand-in at scale: N classes in 100 categories with two relations each, built by the
// fixture builder and by creation calls, then saved, loaded and compared; a sequence diagram of
// N objects saved and its links' messages asked; and the cost of one member call on kinds with small and large member tables.
// Items per second; compare the 10 000 rows with the 1 000 rows to see how the costs grow.
#include <platform/rose/compare.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/rose/members.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/operations.hpp>
#include <platform/rose/petal_file.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace platform::rose;

constexpr int kCategories = 100;

std::string Numbered(char prefix, int number) { return prefix + std::to_string(number); }

Fixture BuildWithBuilder(int classes) {
  Fixture f{"bench.mdl"};
  std::vector<CategoryRef> categories;
  for (int c = 0; c < kCategories; ++c) categories.push_back(f.logicalView().category(Numbered('C', c)));
  std::vector<ClassRef> made;
  for (int i = 0; i < classes; ++i) {
    made.push_back(categories[static_cast<std::size_t>(i % kCategories)].cls(Numbered('K', i)));
    if (i == 0) continue;
    made.back().inherits(made[static_cast<std::size_t>(i - 1)]);
    f.associate(made.back(), made[static_cast<std::size_t>(i / 2)]);
  }
  return f;
}

std::unique_ptr<Arena> BuildByCalls(int classes) {
  auto arena = std::make_unique<Arena>("bench.mdl");
  Target logical = std::get<Target>(Of(&arena->logicalView()));
  std::vector<Target> categories;
  for (int c = 0; c < kCategories; ++c)
    categories.push_back(std::get<Target>(Invoke(logical, 423, kMethod, {Numbered('C', c)})));
  std::vector<std::string> names;
  for (int i = 0; i < classes; ++i) {
    Target& category = categories[static_cast<std::size_t>(i % kCategories)];
    Target cls = std::get<Target>(Invoke(category, 421, kMethod, {Numbered('K', i)}));
    names.push_back(cls.node->qualifiedName());
    if (i == 0) continue;
    Invoke(cls, 437, kMethod, {std::string(), names[static_cast<std::size_t>(i - 1)]});
    Invoke(cls, 429, kMethod, {std::string(), names[static_cast<std::size_t>(i / 2)]});
  }
  return arena;
}

void ReportItems(benchmark::State& state, const Arena& arena) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * arena.nodeCount()));
  state.counters["nodes"] = static_cast<double>(arena.nodeCount());
}

void BM_BuildWithBuilder(benchmark::State& state) {
  std::size_t nodes = 0;
  for (auto _ : state) nodes = BuildWithBuilder(static_cast<int>(state.range(0))).arena().nodeCount();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * nodes));
}

void BM_BuildByCalls(benchmark::State& state) {
  std::size_t nodes = 0;
  for (auto _ : state) nodes = BuildByCalls(static_cast<int>(state.range(0)))->nodeCount();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * nodes));
}

void BM_Save(benchmark::State& state) {
  Fixture f = BuildWithBuilder(static_cast<int>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() / "rose_standin_bench.mdl").string();
  for (auto _ : state) Save(f.arena(), path);
  ReportItems(state, f.arena());
  std::filesystem::remove(path);
}

void BM_Load(benchmark::State& state) {
  Fixture f = BuildWithBuilder(static_cast<int>(state.range(0)));
  const std::string text = WriteModel(f.arena());
  for (auto _ : state) benchmark::DoNotOptimize(ReadModel(text));
  ReportItems(state, f.arena());
}

// Rose's own files: a generated model saved and loaded as petal, and the largest real file.
void BM_SavePetal(benchmark::State& state) {
  Fixture f = BuildWithBuilder(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = WritePetal(f.arena()).size();
  ReportItems(state, f.arena());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A sequence diagram of N objects in a ring, each linked to the next with a message on the link
// and one more message that no link carries.
struct Ring {
  Fixture fixture{"bench.mdl"};
  std::vector<Node*> links;
};

std::unique_ptr<Ring> MakeRing(int objects) {
  auto ring = std::make_unique<Ring>();
  ScenarioRef diagram = ring->fixture.logicalView().scenarioDiagram("ring");
  std::vector<ObjectRef> made;
  for (int i = 0; i < objects; ++i) made.push_back(diagram.object(Numbered('o', i)));
  for (int i = 0; i < objects; ++i) {
    const ObjectRef& next = made[static_cast<std::size_t>((i + 1) % objects)];
    const ObjectRef& across = made[static_cast<std::size_t>((i + objects / 2) % objects)];
    ring->links.push_back(&diagram.link(made[static_cast<std::size_t>(i)], next));
    diagram.message(Numbered('m', i), made[static_cast<std::size_t>(i)], next, 2 * i + 1);
    diagram.message(Numbered('x', i), made[static_cast<std::size_t>(i)], across, 2 * i + 2);
  }
  return ring;
}

// The ring saved as petal.
void BM_SaveSequenceDiagram(benchmark::State& state) {
  const auto ring = MakeRing(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(WritePetal(ring->fixture.arena()));
  ReportItems(state, ring->fixture.arena());
}

// The messages of every link of the ring, asked after a change, as an export asks them.
void BM_LinkMessages(benchmark::State& state) {
  const auto ring = MakeRing(static_cast<int>(state.range(0)));
  Arena& arena = ring->fixture.arena();
  for (auto _ : state) {
    arena.rename(*ring->links.front(), "");  // a new revision: the diagram is indexed afresh
    for (const Node* link : ring->links) benchmark::DoNotOptimize(MessagesAlong(*link));
  }
  ReportItems(state, arena);
}

void LoadPetalFile(benchmark::State& state, const std::string& path) {
  std::size_t nodes = 0;
  for (auto _ : state) {
    PetalLoaded loaded = LoadPetal(path);
    if (!loaded.arena) return state.SkipWithError((path + " did not load").c_str());
    nodes = loaded.arena->nodeCount();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * nodes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
  state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_LoadPetal(benchmark::State& state) {
  Fixture f = BuildWithBuilder(static_cast<int>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() / "rose_standin_bench_petal.mdl").string();
  SavePetal(f.arena(), path);
  LoadPetalFile(state, path);
  std::filesystem::remove(path);
}

void BM_LoadLargestRoseFile(benchmark::State& state) { LoadPetalFile(state, PETAL_LARGEST_FILE); }

void BM_Compare(benchmark::State& state) {
  Fixture left = BuildWithBuilder(static_cast<int>(state.range(0)));
  Fixture right = BuildWithBuilder(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Compare(left.arena(), right.arena()));
  ReportItems(state, left.arena());
}

// One get on a kind with few members (a collection's count) and on one with many (a class).
void BM_InvokeSmallTable(benchmark::State& state) {
  Fixture f;
  Target root = std::get<Target>(Of(&f.arena().logicalView()));
  Target list = std::get<Target>(Invoke(root, 413, kGet));
  for (auto _ : state) benchmark::DoNotOptimize(Invoke(list, 202, kGet));
  state.SetItemsProcessed(state.iterations());
}

void BM_InvokeLargeTable(benchmark::State& state) {
  Fixture f;
  Target cls = std::get<Target>(Of(&f.logicalView().cls("A").node()));
  for (auto _ : state) benchmark::DoNotOptimize(Invoke(cls, 12640, kGet));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BuildWithBuilder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildByCalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePetal)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPetal)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSequenceDiagram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkMessages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestRoseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvokeSmallTable);
BENCHMARK(BM_InvokeLargeTable);

}  // namespace

BENCHMARK_MAIN();
