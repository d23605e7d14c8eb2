#include <platform/rose/uid_index.hpp>

#include <platform/rose/model.hpp>
#include <platform/rose/petal/slot_order.hpp>

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace platform::rose {

namespace {

std::size_t HashOf(std::string_view uid) { return std::hash<std::string_view>{}(uid); }

}  // namespace

std::size_t UidIndex::position(std::string_view uid, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.node || (slot.hash == hash && slot.node->uid() == uid)) return at;
  }
}

Node* UidIndex::find(std::string_view uid) const {
  if (size_ == 0) return nullptr;
  return slots_[position(uid, HashOf(uid))].node;
}

bool UidIndex::insert(Node& node) {
  if ((size_ + 1) * 4 > slots_.size() * 3) rehash(std::max<std::size_t>(16, slots_.size() * 2));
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
  reserve(size_ + waiting.size());
  std::vector<Node*> refused;
  for (const Waiting& entry : petal::InSlotOrder<Waiting>(waiting, slots_.size() - 1)) {
    Slot& slot = slots_[position(entry.uid, entry.hash)];
    if (slot.node) {
      refused.push_back(entry.node);
      continue;
    }
    slot = {entry.hash, entry.node};
    ++size_;
  }
  std::sort(refused.begin(), refused.end(), [](const Node* a, const Node* b) { return a->serial() < b->serial(); });
  return refused;
}

void UidIndex::erase(std::string_view uid) {
  if (size_ == 0) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = position(uid, HashOf(uid));
  if (!slots_[hole].node) return;
  slots_[hole] = {};
  --size_;
  // Moves back each later node of the run whose home slot does not lie between hole and it.
  for (std::size_t at = (hole + 1) & mask; slots_[at].node; at = (at + 1) & mask) {
    const std::size_t home = slots_[at].hash & mask;
    if (((at - home) & mask) < ((at - hole) & mask)) continue;
    slots_[hole] = slots_[at];
    slots_[at] = {};
    hole = at;
  }
}

void UidIndex::reserve(std::size_t count) {
  const std::size_t needed = std::bit_ceil(std::max<std::size_t>(16, (count * 4 + 2) / 3));
  if (needed > slots_.size()) rehash(needed);
}

void UidIndex::rehash(std::size_t slotCount) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
  const std::size_t mask = slotCount - 1;
  for (const Slot& slot : old) {
    if (!slot.node) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].node) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace platform::rose
