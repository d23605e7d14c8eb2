// The stand-in's view lookups at scale: a class diagram given N classes one by one (each Show
// asks the diagram for the class's view first), then asked for the view of every class (the best
// of several runs). The growth of each from 1 000 to 10 000 classes is the median of alternated
// rounds (bench::roundRatio), each run in a process of its own; at most 11.
#include "../../measure.hpp"

#include <platform/rose/fixture.hpp>
#include <platform/rose/operations.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform::rose;

constexpr int kClassesPerCategory = 100;
constexpr int kLookUpPasses = 10;
// A run of the lookups lasts well under a millisecond: the best of several is the one no
// interrupt fell into.
constexpr int kLookUpRuns = 5;

struct Times {
  double show;
  double lookUp;
};

// Seconds of showing `classes` classes on one diagram, and of looking each one's view up.
Times ShowAndLookUp(int classes) {
  Fixture f{"views.mdl"};
  std::vector<Node*> made;
  CategoryRef category = f.logicalView().category("C0");
  for (int i = 0; i < classes; ++i) {
    if (i % kClassesPerCategory == 0) category = f.logicalView().category("C" + std::to_string(i));
    made.push_back(&category.cls("K" + std::to_string(i)).node());
  }
  Node& diagram = f.logicalView().classDiagram("All").node();
  Times times{};
  times.show = bench::seconds([&] {
    for (Node* cls : made) Show(diagram, *cls);
  });
  times.lookUp = bench::bestOf(kLookUpRuns, [&] {
    for (int pass = 0; pass < kLookUpPasses; ++pass) {
      for (Node* cls : made) {
        if (ViewOf(diagram, *cls) == nullptr) std::abort();
      }
    }
  });
  return times;
}

}  // namespace

int main() {
  constexpr int kRounds = 9;
  std::vector<double> show;
  std::vector<double> lookUp;
  for (int round = 0; round < kRounds; ++round) {
    const auto run = [](int classes) { return bench::inChildProcess<Times>([classes] { return ShowAndLookUp(classes); }); };
    std::array<Times, 4> smalls{};
    for (int i = 0; i < 2; ++i) smalls[static_cast<std::size_t>(i)] = run(1000);
    const Times large = run(10000);
    for (int i = 2; i < 4; ++i) smalls[static_cast<std::size_t>(i)] = run(1000);
    if (round == 0) {
      std::printf("1 000 classes: show %.3f ms, look up %.3f ms; 10 000 classes: show %.3f ms, look up %.3f ms\n",
                  smalls[0].show * 1e3, smalls[0].lookUp * 1e3, large.show * 1e3, large.lookUp * 1e3);
    }
    show.push_back(bench::roundRatio({smalls[0].show, smalls[1].show, smalls[2].show, smalls[3].show}, large.show));
    lookUp.push_back(
        bench::roundRatio({smalls[0].lookUp, smalls[1].lookUp, smalls[2].lookUp, smalls[3].lookUp}, large.lookUp));
  }
  bool met = true;
  for (const auto& [what, ratios] : {std::pair{"show", show}, std::pair{"view lookups", lookUp}}) {
    const bench::Growth growth = bench::growthOf(ratios);
    std::printf("%s, 1 000 -> 10 000 classes (at most 11): %.1f (median of %d rounds, %.1f to %.1f)\n", what,
                growth.median, growth.rounds, growth.lowest, growth.highest);
    met = met && growth.median <= 11;
  }
  return met ? 0 : 1;
}
