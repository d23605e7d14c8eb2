// The behaviour of each member kind, which every generated element class calls with its own
// fields. Held objects are kept as their canonical IUnknown and handed out as the declared
// interface; a null out pointer gives E_POINTER; no exception leaves a member.
#pragma once

#include "collections.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/object.hpp>
#include <platform/com/ptr.hpp>

#include <new>
#include <span>
#include <string>
#include <string_view>

namespace lissow {

using platform::com::ComPtr;
using platform::com::NewOrThrow;

namespace kinds {

// How a reference by id resolves: with or without a class test, and whether a target that is
// missing (untyped lenient) or of the wrong class (lenient) gives S_OK and null.
enum class Variant { strict, lenient, untyped, untyped_lenient };

using Names = std::span<const std::u16string_view>;

HRESULT GetString(const std::u16string& field, BSTR* value);
HRESULT PutString(std::u16string& field, BSTR value);
// Stores value only when it is one of literals.
HRESULT PutValue(std::u16string& field, BSTR value, Names literals);
HRESULT GetLong(LONG field, LONG* value);
HRESULT PutLong(LONG& field, LONG value);
// -1 for any stored value but 0.
HRESULT GetBoolean(LONG field, LONG* value);
HRESULT GetName(std::u16string_view name, BSTR* value);
// -1 when type is one of names, exactly.
HRESULT IsType(Names names, BSTR type, LONG* result);
HRESULT Resolve(const std::u16string& id, Variant variant, std::u16string_view classTest,
                IUMLModelElement** result);
// The model-wide look-up: the first element registered under id.
HRESULT FindById(BSTR id, IUMLModelElement** result);

// The canonical IUnknown of object, or null when it has none.
ComPtr<IUnknown> Identity(IUnknown* object);
// QueryInterface of element for iid into result (null first; E_POINTER for a null result).
HRESULT Hand(IUnknown* element, const GUID& iid, void** result);

template <class I>
HRESULT GetHeld(const ComPtr<IUnknown>& field, I** value) {
  if (value == nullptr) return platform::com::E_POINTER;
  *value = nullptr;
  return field ? Hand(field.Get(), platform::com::IidOf<I>(), reinterpret_cast<void**>(value)) : platform::com::S_OK;
}

// A non-null value must answer I; null clears the field.
template <class I>
HRESULT PutHeld(ComPtr<IUnknown>& field, I* value) {
  if (value == nullptr) {
    field.Reset();
    return platform::com::S_OK;
  }
  ComPtr<I> declared;
  ComPtr<IUnknown>(value).As(declared);
  ComPtr<IUnknown> identity = Identity(value);
  if (!declared || !identity) return platform::com::E_INVALIDARG;
  field = std::move(identity);
  return platform::com::S_OK;
}

// The collection is made at the first get: most elements never hand out most of theirs.
template <class Collection, class I>
HRESULT GetCollection(ComPtr<I>& field, I** value) {
  if (value == nullptr) return platform::com::E_POINTER;
  *value = nullptr;
  if (!field) {
    try {
      field = NewOrThrow<Collection>();
    } catch (const std::bad_alloc&) {
      return platform::com::E_OUTOFMEMORY;
    }
  }
  *value = field.Get();
  (*value)->AddRef();
  return platform::com::S_OK;
}

// A holding collection is made like any other and knows the element that made it.
template <class Collection, class I>
HRESULT GetHolding(ComPtr<I>& field, I** value, const Holder& owner) {
  const bool made = !field;
  const HRESULT hr = GetCollection<Collection>(field, value);
  if (made && field) static_cast<Collection*>(field.Get())->SetOwner(&owner);
  return hr;
}

}  // namespace kinds
}  // namespace lissow
