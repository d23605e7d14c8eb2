/*
 * Builds a Rose model of a given size breadth first. GenerateModel makes the categories one level
 * at a time and hands each to FillCategory with the next run of class numbers. The numbering runs
 * on across categories, so class names are unique in the model, while the relations stay inside a
 * category.
 */
#include "model_generator.hpp"

#include <string>
#include <vector>

namespace rose_export_bench {

using platform::rose::CategoryRef;
using platform::rose::ClassRef;
using platform::rose::Fixture;

namespace {

constexpr int kClassesPerCategory = 50;
constexpr int kCategoriesPerLevel = 10;
constexpr int kShownPerDiagram = 5;

void FillCategory(Fixture& f, CategoryRef category, int first, int count) {
  auto diagram = category.classDiagram("Main");
  std::vector<ClassRef> classes;
  for (int i = 0; i < count; ++i) {
    const std::string name = "C" + std::to_string(first + i);
    ClassRef cls = category.cls(name);
    for (int a = 0; a < 5; ++a) cls.attribute("a" + std::to_string(a), "int", "0");
    for (int o = 0; o < 3; ++o) cls.op("op" + std::to_string(o), "void").param("p", "int");
    // The class joins the list only at the end of the round, so back() is still the previous class
    // here. The first class of a category has no relations.
    if (!classes.empty()) {
      f.associate(classes.back(), cls).roleA("prev", "1").roleB("next", "0..*");
      cls.dependsOn(classes.back());
      cls.inherits(classes.front());
    }
    if (i == 0) {
      auto machine = cls.stateMachine("Life");
      auto start = machine.initial("Start");
      auto open = machine.state("Open").entry("enter").exit("leave");
      auto closed = machine.state("Closed");
      start.to(open);
      open.to(closed).event("close").guard("ready").action("log");
      closed.to(open).event("open");
    }
    if (i < kShownPerDiagram) diagram.show(cls);
    classes.push_back(cls);
  }
}

}  // namespace

Fixture GenerateModel(int classes) {
  Fixture f;
  auto root = f.logicalView();
  int made = 0;
  int categories = 0;
  std::vector<CategoryRef> level{root};
  while (made < classes) {
    std::vector<CategoryRef> next;
    for (CategoryRef parent : level) {
      for (int c = 0; c < kCategoriesPerLevel && made < classes; ++c) {
        CategoryRef category = parent.category("P" + std::to_string(categories++));
        // The last category takes what is left: 120 classes give 50, 50 and 20.
        const int count = std::min(kClassesPerCategory, classes - made);
        FillCategory(f, category, made, count);
        made += count;
        next.push_back(category);
      }
      if (made >= classes) break;
    }
    // The categories just made become the parents of the next level. For 10 000 classes the 200
    // categories fall into levels of 10, 100 and 90.
    level = std::move(next);
  }
  return f;
}

}  // namespace rose_export_bench
