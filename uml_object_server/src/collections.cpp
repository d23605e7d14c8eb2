/*
 * Keeps the members of three collections and answers look-ups by position or, in object
 * collections, also by id. An add to a holding collection takes the element's canonical IUnknown,
 * asks ReachesCollection whether that element already holds the collection, and notes the
 * collection in the element; object collections also enter it in the registry. The upward walk
 * follows those notes, so Remove and the destructors take them back with NoteLeft. A failed
 * allocation during an add is answered with E_OUTOFMEMORY.
 */
#include "collections.hpp"

#include "element_members.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/held_by.hpp>

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

namespace lissow {

using platform::com::E_INVALIDARG;
using platform::com::E_OUTOFMEMORY;
using platform::com::E_POINTER;
using platform::com::FAILED;
using platform::com::S_OK;
using platform::com::VT_BSTR;
using platform::com::VT_I2;
using platform::com::VT_I4;
using platform::com::View;

namespace {

// A 1-based position as VT_I2 or VT_I4 (nothing by reference), or none for any other type.
std::optional<LONG> PositionOf(const VARIANT& index) {
  if (index.vt == VT_I4) return index.lVal;
  if (index.vt == VT_I2) return index.iVal;
  return std::nullopt;
}

// The 0-based slot of a position among count: below 1 is the first, above count none.
std::optional<std::size_t> SlotOf(LONG position, std::size_t count) {
  // The sign is tested before the cast, because a negative position cast to size_t would become
  // huge and fall out of range instead of meaning the first. With count 3, positions -5, 0 and 1
  // give slot 0, 3 gives slot 2 and 4 gives none; with count 0 even position 0 gives none.
  if (count == 0 || (position > 0 && static_cast<std::size_t>(position) > count)) return std::nullopt;
  return position < 1 ? 0 : static_cast<std::size_t>(position) - 1;
}

template <class T>
HRESULT CountOf(const std::vector<T>& list, LONG* result) {
  if (result == nullptr) return E_POINTER;
  *result = static_cast<LONG>(list.size());
  return S_OK;
}

// The element's id as its xid answers it; E_INVALIDARG for an empty one.
HRESULT IdOf(IUMLElement* element, std::u16string& id) {
  platform::com::Bstr xid;
  if (const HRESULT hr = element->get_xid(xid.Out()); FAILED(hr)) return hr;
  if (xid.View().empty()) return E_INVALIDARG;
  try {
    id.assign(xid.View());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

Holder* HolderOf(IUnknown* element) { return dynamic_cast<Holder*>(element); }

// A walk up from a collection through its owner and the collections that hold the owner,
// looking for one element, one collection a step.
class UpWalk {
 public:
  UpWalk(const Holding& start, const Holder& target) : pending_{&start}, target_(target) {}

  // An owner already expanded is not expanded again, so shared holders cost one visit. If the
  // start collection's owner sits in a second collection owned by the target, the first step
  // pushes that second collection and the second step answers Found.
  platform::com::WalkStep Next() {
    using platform::com::WalkStep;
    if (pending_.empty()) return WalkStep::Done;
    const Holder* owner = pending_.back()->Owner();
    pending_.pop_back();
    if (owner == &target_) return WalkStep::Found;
    if (owner != nullptr && seen_.insert(owner).second)
      owner->ForEachHolding([&](const Holding* holding) { pending_.push_back(holding); });
    return WalkStep::More;
  }

 private:
  std::vector<const Holding*> pending_;
  std::unordered_set<const Holder*> seen_;
  const Holder& target_;
};

// A walk down from an element through the members of its holding collections, looking for one
// collection, one element a step.
class DownWalk {
 public:
  DownWalk(const Holder& start, const Holding& target) : pending_{&start}, target_(target) {}

  platform::com::WalkStep Next() {
    using platform::com::WalkStep;
    if (pending_.empty()) return WalkStep::Done;
    const Holder* next = pending_.back();
    pending_.pop_back();
    // An element reached through several collections is opened once; the answer is More, not Done,
    // because others may still be pending.
    if (!seen_.insert(next).second) return WalkStep::More;
    holdings_.clear();
    next->AppendHoldings(holdings_);
    for (const Holding* holding : holdings_) {
      if (holding == &target_) return WalkStep::Found;
      members_.clear();
      holding->AppendMembers(members_);
      for (IUnknown* member : members_)
        if (const Holder* holder = HolderOf(member)) pending_.push_back(holder);
    }
    return WalkStep::More;
  }

 private:
  std::vector<const Holder*> pending_;
  std::unordered_set<const Holder*> seen_;
  std::vector<const Holding*> holdings_;
  std::vector<IUnknown*> members_;
  const Holding& target_;
};

// A member that holds nothing needs no note of where it is held.
void NoteHeld(IUnknown* member, const Holding& collection) {
  if (Holder* holder = HolderOf(member)) holder->HeldIn(collection);
}

void NoteLeft(IUnknown* member, const Holding& collection) {
  if (Holder* holder = HolderOf(member)) holder->LeftBy(collection);
}

}  // namespace

bool ReachesCollection(IUnknown* element, const Holding& collection) {
  const Holder* holder = HolderOf(element);
  if (holder == nullptr) return false;  // it holds nothing
  // Both walks answer the same question from opposite ends. An element added to a collection it
  // made itself is found by the first upward step, since the collection's owner is the target. The
  // walks allocate and may throw bad_alloc, so the callers run this inside a try.
  UpWalk up(collection, *holder);
  DownWalk down(*holder, collection);
  return platform::com::EitherWalkFinds(up, down);
}

// ---- ObjectCollection

ObjectCollection::~ObjectCollection() {
  // The elements are still alive here, as NoteLeft needs: members_ lets go of them only after this
  // body has run. The ticket is the one Append got for this member.
  for (const Member& member : members_) {
    Registry().Leave(member.id, member.ticket);
    NoteLeft(member.element.Get(), *this);
  }
}

HRESULT ObjectCollection::Add(IUMLModelElement* element) {
  ComPtr<IUMLModelElement> model;
  if (element == nullptr || FAILED(ComPtr<IUnknown>(element).As(model))) return E_INVALIDARG;
  platform::com::Bstr type(u"UMLModelElement");
  if (!type) return E_OUTOFMEMORY;
  LONG answer = 0;
  if (const HRESULT hr = model->IsUMLType(type.Get(), &answer); FAILED(hr)) return hr;
  if (answer == 0) return E_INVALIDARG;
  return Append(model.Get());
}

HRESULT ObjectCollection::ElementAdd(IUMLElement* element) {
  // Elements that are no model elements may join this way, without the type test of Add; Item then
  // answers S_OK with null for such a member, while ElementItem hands it out.
  return element == nullptr ? E_INVALIDARG : Append(element);
}

// Enters the element in this collection and in the registry, both or neither.
HRESULT ObjectCollection::Append(IUnknown* element) {
  ComPtr<IUMLElement> checked;
  if (FAILED(ComPtr<IUnknown>(element).As(checked))) return E_INVALIDARG;
  std::u16string id;
  if (const HRESULT hr = IdOf(checked.Get(), id); FAILED(hr)) return hr;
  ComPtr<IUnknown> identity = kinds::Identity(element);
  if (!identity) return E_INVALIDARG;
  try {
    if (ReachesCollection(identity.Get(), *this)) return E_INVALIDARG;
    // Room first, growing geometrically, so that the push cannot fail after the registry entry.
    if (members_.size() == members_.capacity()) members_.reserve(std::max<std::size_t>(8, members_.size() * 2));
    NoteHeld(identity.Get(), *this);
    try {
      const ElementRegistry::Ticket ticket = Registry().Enter(identity, id);
      members_.push_back(Member{std::move(identity), std::move(id), ticket});
    } catch (...) {
      NoteLeft(identity.Get(), *this);
      throw;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  try {
    // The member is already in, so trouble with the id map must not fail the add. try_emplace
    // keeps an existing entry: if slots 0 and 2 share an id, the map goes on naming slot 0.
    if (positions_) positions_->try_emplace(members_.back().id, members_.size() - 1);
  } catch (const std::bad_alloc&) {
    positions_.reset();  // made again at the next lookup by id
  }
  return S_OK;
}

HRESULT ObjectCollection::Count(LONG* result) { return CountOf(members_, result); }

void ObjectCollection::AppendMembers(std::vector<IUnknown*>& into) const {
  for (const Member& member : members_) into.push_back(member.element.Get());
}

// Null with S_OK means that nothing is there, for an unknown id or a position past the end; only
// an index of another type sets E_INVALIDARG. The pointer goes into members_ and is good until the
// list changes.
const ObjectCollection::Member* ObjectCollection::Find(const VARIANT& index, HRESULT& result) const {
  result = S_OK;
  if (index.vt == VT_BSTR) return FindId(View(index.bstrVal));
  const std::optional<LONG> position = PositionOf(index);
  if (!position) {
    result = E_INVALIDARG;
    return nullptr;
  }
  const std::optional<std::size_t> slot = SlotOf(*position, members_.size());
  return slot ? &members_[*slot] : nullptr;
}

const ObjectCollection::Member* ObjectCollection::FindId(std::u16string_view id) const {
  try {
    if (!positions_) {
      // Built apart and moved in when complete, so that a throw midway leaves no half-filled map
      // for the next look-up.
      Positions positions;
      positions.reserve(members_.size());
      for (std::size_t slot = 0; slot < members_.size(); ++slot) positions.try_emplace(members_[slot].id, slot);
      positions_ = std::move(positions);
    }
    const auto found = positions_->find(id);
    return found == positions_->end() ? nullptr : &members_[found->second];
  } catch (const std::bad_alloc&) {
    // Without memory for the map, a plain search from the front finds the same first member, only
    // slower.
    const auto found = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.id == id; });
    return found == members_.end() ? nullptr : &*found;
  }
}

HRESULT ObjectCollection::ItemAs(const VARIANT& index, const GUID& iid, void** result) const {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  HRESULT hr = S_OK;
  const Member* member = Find(index, hr);
  // The answer of QueryInterface is not passed on: a member without the interface reads like an
  // absent one, null with S_OK.
  if (member != nullptr) member->element->QueryInterface(iid, result);
  return hr;
}

HRESULT ObjectCollection::ElementItem(VARIANT index, IUMLElement** result) {
  return ItemAs(index, IID_IUMLElement, reinterpret_cast<void**>(result));
}

HRESULT ObjectCollection::Item(VARIANT index, IUMLModelElement** result) {
  return ItemAs(index, IID_IUMLModelElement, reinterpret_cast<void**>(result));
}

// The member leaves this collection only; its registry entry stays.
HRESULT ObjectCollection::Remove(VARIANT index) {
  HRESULT hr = S_OK;
  const Member* member = Find(index, hr);
  if (member != nullptr) {
    // Moving the member out keeps the element alive through the erase, so NoteLeft gets a valid
    // pointer and the release comes last. Later members move down one slot, which makes their
    // entries in the id map wrong, so the map is dropped.
    Member removed = std::move(members_[member - members_.data()]);
    members_.erase(members_.begin() + (member - members_.data()));
    positions_.reset();
    NoteLeft(removed.element.Get(), *this);
  }
  return hr;
}

// ---- ReferenceCollection

HRESULT ReferenceCollection::AddRefTo(BSTR id) {
  try {
    // The id is stored as given, duplicates and empty ids included; whether it names a registered
    // element is tested only in ReferencedItem.
    ids_.emplace_back(View(id));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ReferenceCollection::Count(LONG* result) { return CountOf(ids_, result); }

HRESULT ReferenceCollection::ItemRef(VARIANT index, BSTR* result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  const std::optional<LONG> position = PositionOf(index);
  if (!position) return E_INVALIDARG;
  const std::optional<std::size_t> slot = SlotOf(*position, ids_.size());
  return slot ? kinds::GetString(ids_[*slot], result) : S_OK;
}

HRESULT ReferenceCollection::ReferencedItem(VARIANT index, IUMLModelElement** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  const std::optional<LONG> position = PositionOf(index);
  // Stricter than ItemRef: with two ids, position 3 gives S_OK and null there but E_INVALIDARG
  // here, as do an empty id and one the registry does not know.
  const std::optional<std::size_t> slot = position ? SlotOf(*position, ids_.size()) : std::nullopt;
  if (!slot || ids_[*slot].empty()) return E_INVALIDARG;
  ComPtr<IUnknown> found = Registry().Find(ids_[*slot]);
  if (!found) return E_INVALIDARG;
  // A registered element that is no model element counts as the wrong class.
  return FAILED(found->QueryInterface(IID_IUMLModelElement, reinterpret_cast<void**>(result))) ? E_INVALIDARG : S_OK;
}

HRESULT ReferenceCollection::RemoveRefTo(BSTR id) {
  // Only the first equal id goes, so an id added twice needs two calls; an id that is not in the
  // list is no error.
  auto found = std::find(ids_.begin(), ids_.end(), View(id));
  if (found != ids_.end()) ids_.erase(found);
  return S_OK;
}

// ---- SimpleCollection

HRESULT SimpleCollection::Add(IUnknown* element) {
  // Null is accepted and ignored, where ObjectCollection refuses it.
  if (element == nullptr) return S_OK;
  ComPtr<IUMLElement> checked;
  if (FAILED(ComPtr<IUnknown>(element).As(checked))) return E_INVALIDARG;
  ComPtr<IUnknown> identity = kinds::Identity(element);
  if (!identity) return E_INVALIDARG;
  try {
    if (ReachesCollection(identity.Get(), *this)) return E_INVALIDARG;
    members_.push_back(std::move(identity));
    try {
      // The note uses members_.back() because identity has been moved from; if it throws, the
      // member is taken out again, so that no element is held without a note.
      NoteHeld(members_.back().Get(), *this);
    } catch (...) {
      members_.pop_back();
      throw;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

SimpleCollection::~SimpleCollection() {
  for (const ComPtr<IUnknown>& member : members_) NoteLeft(member.Get(), *this);
}

HRESULT SimpleCollection::Count(LONG* result) { return CountOf(members_, result); }

void SimpleCollection::AppendMembers(std::vector<IUnknown*>& into) const {
  for (const ComPtr<IUnknown>& member : members_) into.push_back(member.Get());
}

HRESULT SimpleCollection::Item(VARIANT index, IUMLElement** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  const std::optional<LONG> position = PositionOf(index);
  if (!position) return E_INVALIDARG;
  const std::optional<std::size_t> slot = SlotOf(*position, members_.size());
  if (slot) members_[*slot]->QueryInterface(IID_IUMLElement, reinterpret_cast<void**>(result));
  return S_OK;
}

HRESULT SimpleCollection::Remove(VARIANT index) {
  const std::optional<LONG> position = PositionOf(index);
  if (!position) return E_INVALIDARG;
  if (const std::optional<std::size_t> slot = SlotOf(*position, members_.size())) {
    // Held until the end of the block, as NoteLeft needs the element after the erase has dropped
    // it from the list.
    ComPtr<IUnknown> removed = std::move(members_[*slot]);
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(*slot));
    NoteLeft(removed.Get(), *this);
  }
  return S_OK;
}

}  // namespace lissow
