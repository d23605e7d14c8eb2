#include "members.hpp"

#include <algorithm>

namespace sarnec {

using namespace platform::com;

HRESULT CopyOut(std::u16string_view text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT Store(std::u16string& field, BSTR value) noexcept {
  return Guarded([&] {
    field = View(value);
    return S_OK;
  });
}

Variant IndexValue(const VARIANT& index) {
  const VARIANT* value = &index;
  while (value->vt == (VT_BYREF | VT_VARIANT)) {
    if (value->pvarVal == nullptr) return Variant();
    value = value->pvarVal;
  }
  return Variant::CopyOf(*value);
}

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

HRESULT OwnedItems::Insert(IUnknown* item, std::u16string_view key) noexcept {
  ComPtr<IUnknown> identity;
  if (FAILED(ComPtr<IUnknown>(item).As(identity))) return E_INVALIDARG;
  return Guarded([&] {
    items_.Add(std::move(identity), key);
    return S_OK;
  });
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
