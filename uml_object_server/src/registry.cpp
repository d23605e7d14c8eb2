#include "registry.hpp"

#include <algorithm>
#include <utility>

namespace lissow {

ElementRegistry::~ElementRegistry() {
  for (auto& [id, entries] : entries_) {
    entries.first.element.Detach();
    for (Entry& entry : entries.later) entry.element.Detach();
  }
}

ElementRegistry::Ticket ElementRegistry::Enter(platform::com::ComPtr<IUnknown> element, const std::u16string& id) {
  auto [slot, added] = entries_.try_emplace(id, Entries{Entry{next_, element}, {}});
  if (!added) slot->second.later.push_back(Entry{next_, std::move(element)});
  return next_++;
}

void ElementRegistry::Leave(const std::u16string& id, Ticket ticket) noexcept {
  auto slot = entries_.find(id);
  if (slot == entries_.end()) return;
  Entries& entries = slot->second;
  // Released last, when the registry is consistent again: the release may make others leave.
  platform::com::ComPtr<IUnknown> element;
  if (entries.first.ticket == ticket) {
    element = std::move(entries.first.element);
    if (entries.later.empty()) {
      entries_.erase(slot);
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

platform::com::ComPtr<IUnknown> ElementRegistry::Find(std::u16string_view id) const {
  auto slot = entries_.find(id);
  return slot == entries_.end() ? platform::com::ComPtr<IUnknown>{} : slot->second.first.element;
}

void ElementRegistry::Release() noexcept {
  auto detached = std::exchange(entries_, {});
}

ElementRegistry& Registry() {
  static ElementRegistry registry;
  return registry;
}

}  // namespace lissow
