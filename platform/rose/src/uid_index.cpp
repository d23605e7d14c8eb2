/*
 * Finds nodes by uid in a hash table whose slots hold a node and its hash. Nodes enter at once
 * through insert, or are queued by insertLater and placed together by insertWaiting; until then
 * find does not see them. The uid is compared on the node itself, so it must not change while the
 * node is indexed.
 */
#include <platform/rose/uid_index.hpp>

#include <platform/rose/model.hpp>
#include <platform/rose/petal/slot_order.hpp>

#include <algorithm>
#include <functional>
#include <utility>

namespace platform::rose {

namespace {

std::size_t HashOf(std::string_view uid) { return std::hash<std::string_view>{}(uid); }

}  // namespace

std::size_t UidIndex::position(std::string_view uid, std::size_t hash) const {
  // Comparing hashes first spares most text comparisons. The result is the matching slot or the
  // free one where the uid would go.
  return slots_.Probe(hash, [&](const Slot& slot) { return slot.hash == hash && slot.node->uid() == uid; });
}

Node* UidIndex::find(std::string_view uid) const {
  if (size_ == 0) return nullptr;
  return slots_[position(uid, HashOf(uid))].node;
}

bool UidIndex::insert(Node& node) {
  // Room is made before the slot is looked up, as growing afterwards could leave the reference
  // pointing at the old table.
  slots_.ReserveOneMore(size_);
  const std::size_t hash = HashOf(node.uid());
  Slot& slot = slots_[position(node.uid(), hash)];
  if (slot.node) return false;
  slot = {hash, &node};
  ++size_;
  return true;
}

void UidIndex::insertLater(Node& node) { waiting_.push_back({HashOf(node.uid()), node.uid(), &node}); }

std::vector<Node*> UidIndex::insertWaiting() {
  const std::vector<Waiting> waiting = std::exchange(waiting_, {});
  // Reserved for the whole batch first, so that the mask used for the order below fits the final
  // table.
  reserve(size_ + waiting.size());
  std::vector<Node*> refused;
  for (const Waiting& entry : petal::InSlotOrder<Waiting>(waiting, slots_.Mask())) {
    Slot& slot = slots_[position(entry.uid, entry.hash)];
    if (slot.node) {
      refused.push_back(entry.node);
      continue;
    }
    slot = {entry.hash, entry.node};
    ++size_;
  }
  // The nodes were visited in slot order, so sorting by serial gives the refused ones a stable
  // order.
  std::sort(refused.begin(), refused.end(), [](const Node* a, const Node* b) { return a->serial() < b->serial(); });
  return refused;
}

void UidIndex::erase(std::string_view uid) {
  if (size_ == 0) return;
  const std::size_t at = position(uid, HashOf(uid));
  if (!slots_[at].node) return;
  --size_;
  slots_.Erase(at);
}

void UidIndex::reserve(std::size_t count) { slots_.Reserve(count); }

}  // namespace platform::rose
