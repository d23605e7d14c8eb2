#include "registry.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace lissow {
namespace {

constexpr std::size_t kMostIdChars = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ElementRegistry::~ElementRegistry() {
  for (Entries& entries : ids_) {
    entries.first.element.Detach();
    for (Entry& entry : entries.later) entry.element.Detach();
  }
}

std::size_t ElementRegistry::Locate(std::u16string_view id, std::size_t hash) const {
  return index_.Locate(hash, [&](std::size_t position) { return IdOf(ids_[position]) == id; });
}

ElementRegistry::Ticket ElementRegistry::Enter(platform::com::ComPtr<IUnknown> element, const std::u16string& id) {
  const std::size_t hash = HashOf(id);
  if (const std::size_t slot = Locate(id, hash); slot != platform::com::SlotIndex::kNone) {
    ids_[index_.PositionAt(slot)].later.push_back(Entry{next_, std::move(element)});
    return next_++;
  }
  // Room first: a failed allocation enters nothing.
  if (id.size() >= kMostIdChars - idChars_.size()) throw std::bad_alloc();
  index_.ReserveOneMore(ids_.size(), ids_.size());
  const auto idAt = static_cast<std::uint32_t>(idChars_.size());
  idChars_.append(id);
  try {
    ids_.push_back(Entries{idAt, static_cast<std::uint32_t>(id.size()), hash, Entry{next_, std::move(element)}, {}});
  } catch (...) {
    idChars_.resize(idAt);
    throw;
  }
  index_.Place(hash, ids_.size() - 1);
  return next_++;
}

void ElementRegistry::Leave(const std::u16string& id, Ticket ticket) noexcept {
  const std::size_t slot = Locate(id, HashOf(id));
  if (slot == platform::com::SlotIndex::kNone) return;
  Entries& entries = ids_[index_.PositionAt(slot)];
  // Released last, when the registry is consistent again: the release may make others leave.
  platform::com::ComPtr<IUnknown> element;
  if (entries.first.ticket == ticket) {
    element = std::move(entries.first.element);
    if (entries.later.empty()) {
      Erase(slot);
      return;
    }
    entries.first = std::move(entries.later.front());
    entries.later.erase(entries.later.begin());
    return;
  }
  auto entry = std::find_if(entries.later.begin(), entries.later.end(), [&](const Entry& e) { return e.ticket == ticket; });
  if (entry == entries.later.end()) return;
  element = std::move(entry->element);
  entries.later.erase(entry);
}

void ElementRegistry::Erase(std::size_t slot) noexcept {
  const std::size_t position = index_.PositionAt(slot);
  index_.Erase(slot);
  removedIdChars_ += ids_[position].idLength;
  const std::size_t last = ids_.size() - 1;
  if (position != last) {
    index_.Move(ids_[last].hash, last, position);
    ids_[position] = std::move(ids_[last]);
  }
  ids_.pop_back();
  if (2 * removedIdChars_ > idChars_.size()) CompactIds();
}

void ElementRegistry::CompactIds() noexcept {
  std::u16string packed;
  try {
    packed.reserve(idChars_.size() - removedIdChars_);
  } catch (const std::bad_alloc&) {
    return;  // kept as they are, and tried again at the next erasing
  }
  for (Entries& entries : ids_) {
    const auto idAt = static_cast<std::uint32_t>(packed.size());
    packed.append(IdOf(entries));
    entries.idAt = idAt;
  }
  idChars_ = std::move(packed);
  removedIdChars_ = 0;
}

platform::com::ComPtr<IUnknown> ElementRegistry::Find(std::u16string_view id) const {
  const std::size_t slot = Locate(id, HashOf(id));
  return slot == platform::com::SlotIndex::kNone ? platform::com::ComPtr<IUnknown>{}
                                                 : ids_[index_.PositionAt(slot)].first.element;
}

void ElementRegistry::Release() noexcept {
  auto detached = std::exchange(ids_, {});
  index_.Clear();
  idChars_.clear();
  removedIdChars_ = 0;
}

ElementRegistry& Registry() {
  static ElementRegistry registry;
  return registry;
}

}  // namespace lissow
