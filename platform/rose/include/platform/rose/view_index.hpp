// Each holder's (a diagram's, an association view's) first view of each item, in the order of
// the holder's children: made at the holder's first lookup, then kept in step by the arena as
// views are made, given items, moved and removed, so that lookups never scan.
#pragma once

#include <platform/rose/node_map.hpp>

#include <unordered_map>

namespace platform::rose {

class ViewIndex {
 public:
  Node* find(const Node& holder, const Node& item);
  // After the view's item changed from `before`.
  void itemChanged(Node& view, const Node* before);
  // After the view moved among its holder's children.
  void moved(const Node& view);
  // After the view was unlinked from the holder.
  void removed(const Node& view, const Node& holder);

 private:
  using Table = NodeMap<Node*>;
  // The holder's table, or none while it has not been asked.
  Table* tableOf(const Node& holder);
  // The item's entry, set by a scan of the holder's children.
  static void rescan(const Node& holder, Table& table, const Node& item);

  std::unordered_map<const Node*, Table> byHolder_;
  // The holder asked last: lookups come in runs on one diagram.
  const Node* lastHolder_ = nullptr;
  Table* lastTable_ = nullptr;
};

}  // namespace platform::rose
