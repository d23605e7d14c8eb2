// The model's property definitions by class name, and by class name, tool and property name:
// made at the first lookup, then extended by the definitions made since, and made anew only after
// an indexed definition changed, moved or went, so that the lookups of an item's properties never
// scan the model's default sets.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform::rose {

class Node;

// Orders keys of several texts (arrays of strings), and finds them by arrays of views.
struct TextsLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](std::string_view x, std::string_view y) { return x < y; });
  }
};

class DefinitionIndex {
 public:
  // The first definition of the holder's children with those texts, or none.
  Node* find(const Node& holder, std::string_view className, std::string_view tool, std::string_view name);
  // The same of those in the property set `set` (Rose's "default").
  Node* findInSet(const Node& holder, std::string_view className, std::string_view tool, std::string_view set,
                  std::string_view name);
  // The holder's definitions of the class, in the order of its children.
  std::span<Node* const> ofClass(const Node& holder, std::string_view className);

  // Before a definition's texts change.
  void changing(const Node& definition) {
    if (indexed_.contains(&definition)) stale_ = true;
  }
  // After definitions moved or went.
  void reorder() { stale_ = true; }

 private:
  // Made anew for another holder or when stale; then the holder's children not yet seen added.
  void refresh(const Node& holder);

  const Node* holder_ = nullptr;
  bool stale_ = true;
  std::size_t seen_ = 0;  // the holder's children indexed
  std::unordered_set<const Node*> indexed_;
  std::map<std::array<std::string, 3>, Node*, TextsLess> byKey_;
  std::map<std::array<std::string, 4>, Node*, TextsLess> bySet_;
  std::map<std::string, std::vector<Node*>, std::less<>> byClass_;
};

}  // namespace platform::rose
