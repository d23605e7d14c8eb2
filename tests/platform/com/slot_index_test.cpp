// The slot index against a plain list of keys, through adds, removals in both ways its
// containers remove (closing the gap, moving the last into it) and growth, with hashes that
// spread, that collide in the home slot and that collide whole.
#include <platform/com/slot_index.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <random>
#include <vector>

using platform::com::SlotIndex;

namespace {

using Hash = std::function<std::size_t(std::uint32_t)>;

// The keys by position, indexed the way the keyed containers do.
class Indexed {
 public:
  explicit Indexed(Hash hash) : hash_(std::move(hash)) {}

  std::size_t Locate(std::uint32_t key) const {
    const std::size_t slot = index_.Locate(hash_(key), [&](std::size_t position) { return keys_.at(position) == key; });
    return slot == SlotIndex::kNone ? SlotIndex::kNone : index_.PositionAt(slot);
  }
  void Add(std::uint32_t key) {
    index_.ReserveOneMore(keys_.size(), keys_.size());
    keys_.push_back(key);
    index_.Place(hash_(key), keys_.size() - 1);
  }
  // Later positions move down by one, as in a numbered collection.
  void RemoveClosing(std::size_t position) {
    index_.Erase(SlotOf(position));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(position));
    index_.CloseGapAt(position);
  }
  // The last key takes the position, as in an unordered registry.
  void RemoveMovingLast(std::size_t position) {
    index_.Erase(SlotOf(position));
    const std::size_t last = keys_.size() - 1;
    if (position != last) {
      index_.Move(hash_(keys_[last]), last, position);
      keys_[position] = keys_[last];
    }
    keys_.pop_back();
  }
  void Clear() {
    index_.Clear();
    keys_.clear();
  }
  const std::vector<std::uint32_t>& Keys() const { return keys_; }

  // Every key of 0..domain found at its position, every other one not found.
  void ExpectAgrees(std::uint32_t domain) const {
    std::vector<std::size_t> expected(domain, SlotIndex::kNone);
    for (std::size_t position = 0; position < keys_.size(); ++position) expected[keys_[position]] = position;
    for (std::uint32_t key = 0; key < domain; ++key) {
      ASSERT_EQ(Locate(key), expected[key]) << "key " << key << " of " << keys_.size();
    }
  }

 private:
  std::size_t SlotOf(std::size_t position) const {
    const std::uint32_t key = keys_[position];
    return index_.Locate(hash_(key), [&](std::size_t at) { return keys_[at] == key; });
  }

  Hash hash_;
  SlotIndex index_;
  std::vector<std::uint32_t> keys_;
};

struct HashCase {
  const char* name;
  Hash hash;
};

const HashCase kHashes[] = {
    {"spread", [](std::uint32_t key) { return std::size_t{key} * 0x9E3779B97F4A7C15ull; }},
    // Seven home slots at the array's end, and tags that tell the keys apart: long probe runs
    // that wrap to the start.
    {"same home", [](std::uint32_t key) { return (0xFFFFFu - key % 7) | (std::size_t{key} << 20); }},
    // Equal tags: only the container's compare tells the keys apart.
    {"same hash", [](std::uint32_t key) { return std::size_t{key} % 5; }},
};

TEST(SlotIndex, AgreesWithAListThroughAddsRemovalsAndGrowth) {
  constexpr std::uint32_t kDomain = 1500;
  for (const HashCase& hashCase : kHashes) {
    SCOPED_TRACE(hashCase.name);
    Indexed indexed(hashCase.hash);
    std::mt19937 random(43);
    for (int step = 0; step < 6000; ++step) {
      const std::uint32_t key = random() % kDomain;
      const std::size_t count = indexed.Keys().size();
      const auto kind = random() % 8;
      if (kind < 5 || count == 0) {
        if (indexed.Locate(key) == SlotIndex::kNone) indexed.Add(key);
      } else if (kind < 7) {
        indexed.RemoveClosing(random() % count);
      } else {
        indexed.RemoveMovingLast(random() % count);
      }
      if (step % 250 == 0) indexed.ExpectAgrees(kDomain);
    }
    indexed.ExpectAgrees(kDomain);
    // Emptied by removals, then grown again from the same index.
    while (!indexed.Keys().empty()) indexed.RemoveMovingLast(0);
    indexed.ExpectAgrees(kDomain);
    for (std::uint32_t key = 0; key < kDomain; key += 3) indexed.Add(key);
    indexed.ExpectAgrees(kDomain);
    indexed.Clear();
    indexed.ExpectAgrees(kDomain);
  }
}

// Many doublings and a large array.
TEST(SlotIndex, AgreesWithAListWhenLarge) {
  constexpr std::uint32_t kDomain = 400000;
  Indexed indexed(kHashes[0].hash);
  for (std::uint32_t key = 0; key < kDomain; key += 4) indexed.Add(key);
  for (std::uint32_t key = 1; key < kDomain; key += 4) indexed.Add(key);
  for (std::size_t position = 0; position < indexed.Keys().size(); position += 3) indexed.RemoveMovingLast(position);
  indexed.ExpectAgrees(kDomain);
}

TEST(SlotIndex, RefusesAPositionPastItsLimit) {
  SlotIndex index;
  EXPECT_THROW(index.ReserveOneMore(0, SlotIndex::kMostPositions), std::bad_alloc);
  EXPECT_NO_THROW(index.ReserveOneMore(0, SlotIndex::kMostPositions - 1));
  index.Place(1, SlotIndex::kMostPositions - 1);
  EXPECT_EQ(index.PositionAt(index.Locate(1, [](std::size_t) { return true; })), SlotIndex::kMostPositions - 1);
}

}  // namespace
