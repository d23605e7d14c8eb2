// Nodes by a name, for `resolve`: the nodes of each name in a list, and each node's place in its
// list, so that a node leaves the index at once however many nodes share its name.
#pragma once

#include <platform/rose/node_map.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::rose {

class NamedNodes {
 public:
  // Adds the node under the name; a node indexed already stays where it is.
  void add(std::string name, Node& node);
  void remove(const Node& node);
  // The nodes of that name, in no particular order; empty for none.
  const std::vector<Node*>& find(std::string_view name) const;
  void clear();
  void reserve(std::size_t nodes);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Lists = std::unordered_map<std::string, std::vector<Node*>, TextHash, std::equal_to<>>;
  struct Place {
    Lists::value_type* list = nullptr;  // elements stay where they are when the map grows
    std::size_t at = 0;
  };

  Lists lists_;
  NodeMap<Place> places_;
};

}  // namespace platform::rose
