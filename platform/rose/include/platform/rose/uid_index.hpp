// Nodes by uid, for models of many thousands of nodes: open addressing with each node's hash
// beside it, so that a lookup reads one slot array and only the nodes whose hash matches.
#pragma once

#include <platform/com/open_table.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::rose {

class Node;

class UidIndex {
 public:
  Node* find(std::string_view uid) const;
  // Adds the node under its uid; false, and nothing added, when the uid is taken.
  bool insert(Node& node);
  // Adds the node at the next `insertWaiting`; until then `find` does not see it.
  void insertLater(Node& node);
  // Adds the waiting nodes at once, walking the slots front to back instead of at random. A uid
  // that is taken, or given twice, stays with the node made first; the others are returned, in
  // the order they were made, and not added.
  std::vector<Node*> insertWaiting();
  void erase(std::string_view uid);
  void reserve(std::size_t count);

 private:
  struct Slot {
    std::size_t hash = 0;
    Node* node = nullptr;  // null: free
    bool Free() const noexcept { return node == nullptr; }
    std::size_t Hash() const noexcept { return hash; }
  };
  // The slot holding the uid, or the free slot where it would go.
  std::size_t position(std::string_view uid, std::size_t hash) const;

  com::OpenTable<Slot> slots_;
  std::size_t size_ = 0;
  // Hashed while the node is fresh in the cache.
  struct Waiting {
    std::size_t hash;
    std::string_view uid;
    Node* node;
  };
  std::vector<Waiting> waiting_;
};

}  // namespace platform::rose
