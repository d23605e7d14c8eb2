/*
 * Keeps elements under string ids through three structures that must agree: ids_ holds one record
 * per id, idChars_ the characters that record points to, and index_ the way from an id's hash to
 * its position in ids_. Enter, Leave and Find all begin with Locate, which turns an id into an
 * index slot. When the last entry under an id leaves, Erase updates all three together.
 */
#include "registry.hpp"

#include <algorithm>
#include <utility>

namespace lissow {

ElementRegistry::~ElementRegistry() {
  for (Entries& entries : ids_) {
    entries.first.element.Detach();
    for (Entry& entry : entries.later) entry.element.Detach();
  }
}

std::size_t ElementRegistry::Locate(std::u16string_view id, std::size_t hash) const {
  // Different ids can share a hash, so the characters decide.
  return index_.Locate(hash, [&](std::size_t position) { return idChars_.View(ids_[position].id) == id; });
}

ElementRegistry::Ticket ElementRegistry::Enter(platform::com::ComPtr<IUnknown> element, const std::u16string& id) {
  const std::size_t hash = HashOf(id);
  if (const std::size_t slot = Locate(id, hash); slot != platform::com::SlotIndex::kNone) {
    ids_[index_.PositionAt(slot)].later.push_back(Entry{next_, std::move(element)});
    return next_++;
  }
  // Room first: a failed allocation enters nothing.
  index_.ReserveOneMore(ids_.size(), ids_.size());
  const platform::com::PackedStrings::Place place = idChars_.Append(id);
  try {
    // Nothing refers to the appended characters until this succeeds, so the handler can simply
    // take them back.
    ids_.push_back(Entries{place, hash, Entry{next_, std::move(element)}, {}});
  } catch (...) {
    idChars_.Unappend(place);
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
    // With tickets 4, 7 and 9 under one id, leaving 4 makes 7 the first and keeps 9 in later, so
    // Find then answers 7's element.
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
  idChars_.Release(ids_[position].id);
  const std::size_t last = ids_.size() - 1;
  if (position != last) {
    // The last record fills the hole: erasing position 1 of five moves record 4 there, and without
    // this step its id would still lead to position 4, past the new end.
    index_.Move(ids_[last].hash, last, position);
    ids_[position] = std::move(ids_[last]);
  }
  ids_.pop_back();
  if (idChars_.WantsCompacting())
    idChars_.Compact([this](const auto& visit) {
      for (Entries& entries : ids_) visit(entries.id);
    });
}

platform::com::ComPtr<IUnknown> ElementRegistry::Find(std::u16string_view id) const {
  const std::size_t slot = Locate(id, HashOf(id));
  return slot == platform::com::SlotIndex::kNone ? platform::com::ComPtr<IUnknown>{}
                                                 : ids_[index_.PositionAt(slot)].first.element;
}

void ElementRegistry::Release() noexcept {
  // detached is destroyed on return, after the index is emptied, so a Leave called by a dying
  // element finds no slot and does nothing.
  auto detached = std::exchange(ids_, {});
  index_.Clear();
  idChars_.Clear();
}

ElementRegistry& Registry() {
  static ElementRegistry registry;
  return registry;
}

}  // namespace lissow
