// The model's property definitions by class name, and by class name, tool and property name:
// made at the first lookup after a definition was made, changed or removed, so that the lookups
// of an item's properties never scan the model's default sets.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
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
  Node* find(const Node& holder, std::uint64_t revision, std::string_view className, std::string_view tool,
                   std::string_view name);
  // The same of those in the property set `set` (Rose's "default").
  Node* findInSet(const Node& holder, std::uint64_t revision, std::string_view className, std::string_view tool,
                        std::string_view set, std::string_view name);
  // The holder's definitions of the class, in the order of its children.
  std::span<Node* const> ofClass(const Node& holder, std::uint64_t revision, std::string_view className);

 private:
  // Made anew when the holder or the definitions' revision is not the one it was made for.
  void refresh(const Node& holder, std::uint64_t revision);

  const Node* holder_ = nullptr;
  std::uint64_t revision_ = 0;
  std::map<std::array<std::string, 3>, Node*, TextsLess> byKey_;
  std::map<std::array<std::string, 4>, Node*, TextsLess> bySet_;
  std::map<std::string, std::vector<Node*>, std::less<>> byClass_;
};

}  // namespace platform::rose
