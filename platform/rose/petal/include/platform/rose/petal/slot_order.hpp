// For open-addressing tables larger than the cache: entries visited in the order of their home
// slots walk the table front to back instead of at random.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>
#include <span>
#include <vector>

namespace platform::rose::petal {

// The entries (each with a `hash`) in the order of their home slots among mask + 1 slots, a
// power of two: a stable counting sort on the slots' top bits, so entries of one hash keep
// their order.
template <class Entry>
std::vector<Entry> InSlotOrder(std::span<const Entry> entries, std::size_t mask) {
  const int slotBits = static_cast<int>(std::bit_width(mask));
  // Few enough buckets that their counters stay in the nearest cache.
  const int bucketBits = std::min({slotBits, static_cast<int>(std::bit_width(entries.size())), 12});
  const auto bucketOf = [&](const Entry& entry) { return (entry.hash & mask) >> (slotBits - bucketBits); };
  std::vector<std::size_t> starts((std::size_t{1} << bucketBits) + 1);
  for (const Entry& entry : entries) ++starts[bucketOf(entry) + 1];
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::vector<Entry> sorted(entries.size());
  for (const Entry& entry : entries) sorted[starts[bucketOf(entry)]++] = entry;
  return sorted;
}

}  // namespace platform::rose::petal
