/*
 * Groups nodes into lists by name and remembers each listed node's list and index, so a removal
 * needs no search. Both maps must change together, and lists_ must keep its entries at fixed
 * addresses because the remembered places point at them.
 */
#include <platform/rose/named_nodes.hpp>

namespace platform::rose {

void NamedNodes::add(std::string name, Node& node) {
  Lists::value_type& list = *lists_.try_emplace(std::move(name)).first;
  if (!places_.tryEmplace(&node, {&list, list.second.size()}).second) return;
  list.second.push_back(&node);
}

// The list's last node takes the place of the one removed.
void NamedNodes::remove(const Node& node) {
  const Place* place = places_.find(&node);
  if (!place) return;
  const Place removed = *place;
  std::vector<Node*>& nodes = removed.list->second;
  if (removed.at + 1 != nodes.size()) {
    nodes[removed.at] = nodes.back();
    // The moved node's stored index must follow it, or its own later removal would take out the
    // wrong slot.
    places_.find(nodes.back())->at = removed.at;
  }
  nodes.pop_back();
  places_.erase(&node);
  if (nodes.empty()) lists_.erase(lists_.find(removed.list->first));
}

const std::vector<Node*>& NamedNodes::find(std::string_view name) const {
  static const std::vector<Node*> kNone;
  const auto found = lists_.find(name);
  return found == lists_.end() ? kNone : found->second;
}

void NamedNodes::clear() {
  lists_.clear();
  places_ = {};
}

void NamedNodes::reserve(std::size_t nodes) { lists_.reserve(nodes); }

}  // namespace platform::rose
