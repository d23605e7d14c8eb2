#include "members.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace sarnec {

using namespace platform::com;

HRESULT Store(std::u16string& field, BSTR value) noexcept {
  return Guarded([&] {
    field = View(value);
    return S_OK;
  });
}

Variant IndexValue(const VARIANT& index) {
  if (index.vt != (VT_BYREF | VT_VARIANT)) return Variant::CopyOf(index);
  if (index.pvarVal == nullptr) return Variant();
  if (index.pvarVal->vt == (VT_BYREF | VT_VARIANT)) throw AutomationError(DISP_E_TYPEMISMATCH);
  return Variant::CopyOf(*index.pvarVal);
}

namespace {

void PushIdentity(IUnknown* object, std::vector<ComPtr<IUnknown>>& into) {
  ComPtr<IUnknown> identity;
  if (object != nullptr && SUCCEEDED(ComPtr<IUnknown>(object).As(identity))) into.push_back(std::move(identity));
}

// Pushes each item of one owned collection of owner, as its canonical IUnknown.
template <class Owner, class Item>
void PushEach(const ComPtr<Owner>& owner, HRESULT (Owner::*count)(LONG*), HRESULT (Owner::*get)(VARIANT*, Item**),
              std::vector<ComPtr<IUnknown>>& into) {
  LONG n = 0;
  if (!owner || FAILED((owner.Get()->*count)(&n))) return;
  for (std::int32_t i = 1; i <= n; ++i) {
    Variant index(i);
    ComPtr<Item> item;
    if (SUCCEEDED((owner.Get()->*get)(&index, item.Out()))) PushIdentity(item.Get(), into);
  }
}

// The items that item owns directly: its diagrams and, for a namespace, its elements.
void PushOwned(IUnknown* item, std::vector<ComPtr<IUnknown>>& into) {
  const ComPtr<IUnknown> object(item);
  PushEach(object.As<_YelModelElement>(), &_YelModelElement::CountOwneddiagrams, &_YelModelElement::GetOwnedDiagram,
           into);
  PushEach(object.As<_YelNamespace>(), &_YelNamespace::CountOwnedElements, &_YelNamespace::GetOwnedElement, into);
}

OwnItem* OwnItemOf(IUnknown* item) { return dynamic_cast<OwnItem*>(item); }

// A walk down from item through what it owns, looking for target, one item a step.
class DownWalk {
 public:
  DownWalk(IUnknown* item, const IUnknown* target) : target_(target) { PushIdentity(item, pending_); }

  WalkStep Next() {
    if (pending_.empty()) return WalkStep::Done;
    const ComPtr<IUnknown> next = std::move(pending_.back());
    pending_.pop_back();
    if (next.Get() == target_) return WalkStep::Found;
    // What another server's item owns is its own affair, as it is seen by no walk up.
    if (OwnItemOf(next.Get()) && seen_.insert(next.Get()).second) PushOwned(next.Get(), pending_);
    return WalkStep::More;
  }

 private:
  std::vector<ComPtr<IUnknown>> pending_;
  std::unordered_set<const IUnknown*> seen_;
  const IUnknown* target_;
};

// A walk up from an item through its owners, looking for another, one item a step.
class UpWalk {
 public:
  UpWalk(const OwnItem* start, const OwnItem* target) : target_(target) {
    if (start != nullptr) pending_.push_back(start);
  }

  WalkStep Next() {
    if (pending_.empty()) return WalkStep::Done;
    const OwnItem* next = pending_.back();
    pending_.pop_back();
    if (next == target_) return WalkStep::Found;
    if (seen_.insert(next).second) next->ForEachOwner([&](const OwnItem* owner) { pending_.push_back(owner); });
    return WalkStep::More;
  }

 private:
  std::vector<const OwnItem*> pending_;
  std::unordered_set<const OwnItem*> seen_;
  const OwnItem* target_;
};

// Whether target is item or is owned by item at any depth.
bool Reaches(IUnknown* item, IUnknown* target) {
  DownWalk down(item, target);
  UpWalk up(OwnItemOf(target), OwnItemOf(item));
  return EitherWalkFinds(up, down);
}

}  // namespace

HRESULT AnswerIsType(std::span<const std::u16string_view> names, BSTR type, VARIANT_BOOL* result) {
  if (result == nullptr) return E_POINTER;
  const bool found = std::find(names.begin(), names.end(), View(type)) != names.end();
  *result = found ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT OwnedItems::Count(LONG* count) const noexcept {
  if (count == nullptr) return E_POINTER;
  *count = items_.Count();
  return S_OK;
}

HRESULT OwnedItems::Insert(IUnknown* item, std::u16string_view key, IUnknown* owner) noexcept {
  ComPtr<IUnknown> identity;
  ComPtr<IUnknown> ownerIdentity;
  if (FAILED(ComPtr<IUnknown>(item).As(identity)) || FAILED(ComPtr<IUnknown>(owner).As(ownerIdentity))) return E_INVALIDARG;
  return Guarded([&] {
    if (Reaches(identity.Get(), ownerIdentity.Get())) return E_INVALIDARG;  // a cycle of owners
    OwnItem* const added = OwnItemOf(identity.Get());
    owner_ = OwnItemOf(ownerIdentity.Get());
    if (added != nullptr && owner_ != nullptr) added->OwnedBy(*owner_);
    try {
      items_.Add(std::move(identity), key);
    } catch (...) {
      if (added != nullptr && owner_ != nullptr) added->LeftBy(*owner_);
      throw;
    }
    return S_OK;
  });
}

OwnedItems::~OwnedItems() {
  if (owner_ == nullptr) return;
  for (std::int32_t number = 1; number <= items_.Count(); ++number)
    if (OwnItem* item = OwnItemOf(items_.Find(number)->Get())) item->LeftBy(*owner_);
}

HRESULT OwnedItems::Find(const VARIANT& index, IUnknown*& found) noexcept {
  return Guarded([&] {
    const Variant value = IndexValue(index);
    const ComPtr<IUnknown>* item = items_.Find(static_cast<const VARIANT&>(value));
    found = item != nullptr ? item->Get() : nullptr;
    return S_OK;
  });
}

}  // namespace sarnec
