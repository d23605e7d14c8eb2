// What the four classes share: the server's module, string members, the owned items keyed by
// their extension id, and the members of _YelModelElement and _YelNamespace written once for
// every class that serves them (a class lists its type names in kTypes, its own first).
#pragma once

#include <sarnec/interfaces.hpp>

#include <platform/com/bstr.hpp>
#include <platform/com/held_by.hpp>
#include <platform/com/keyed_collection.hpp>
#include <platform/com/module.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <new>
#include <span>
#include <string>
#include <string_view>

namespace sarnec {

using platform::com::Bstr;
using platform::com::FAILED;
using platform::com::ComPtr;
using platform::com::IUnknown;
using platform::com::Variant;

extern platform::com::Module serverModule;

// Runs body, turning an exception into its result code.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const platform::com::AutomationError& error) {
    return error.hresult();
  } catch (const std::bad_alloc&) {
    return platform::com::E_OUTOFMEMORY;
  } catch (...) {
    return platform::com::E_UNEXPECTED;
  }
}

using platform::com::CopyOut;
// Replaces field with a copy of value.
HRESULT Store(std::u16string& field, BSTR value) noexcept;
// A by-value copy of an index, its one by-reference level removed; an index that refers to
// another by-reference variant throws DISP_E_TYPEMISMATCH.
Variant IndexValue(const VARIANT& index);
// -1 when type equals one of names exactly, else 0.
HRESULT AnswerIsType(std::span<const std::u16string_view> names, BSTR type, VARIANT_BOOL* result);

// What every item of this server is: it knows the items that own it, for the cycle check's
// walk up, which passes over the items of other servers.
class OwnItem {
 public:
  void OwnedBy(const OwnItem& owner) { owners_.Add(&owner); }
  void LeftBy(const OwnItem& owner) { owners_.Remove(&owner); }
  template <class Visit>
  void ForEachOwner(Visit&& visit) const {
    owners_.ForEach([&](const void* owner) { visit(static_cast<const OwnItem*>(owner)); });
  }

 protected:
  ~OwnItem() = default;

 private:
  platform::com::HeldBy owners_;
};

// Items in the order of adding, keyed by the extension id each had when it was added, held as
// their canonical IUnknown.
class OwnedItems {
 public:
  OwnedItems() = default;
  OwnedItems(const OwnedItems&) = delete;
  OwnedItems& operator=(const OwnedItems&) = delete;
  ~OwnedItems();

  // Reads the item's extension id through I and adds it under that key; a null item, one
  // without I, and one that is owner or owns owner at any depth are refused with E_INVALIDARG,
  // a key already present with run-time error 457.
  template <class I>
  HRESULT Add(I** item, IUnknown* owner) noexcept {
    if (item == nullptr || *item == nullptr) return platform::com::E_INVALIDARG;
    ComPtr<I> checked;
    if (FAILED(ComPtr<IUnknown>(*item).As(checked))) return platform::com::E_INVALIDARG;
    Bstr key;
    if (const HRESULT hr = checked->get_extId(key.Out()); FAILED(hr)) return hr;
    return Insert(checked.Get(), key.View(), owner);
  }
  HRESULT Count(LONG* count) const noexcept;
  // The item at a position or key as I; null when there is none or it lacks I.
  template <class I>
  HRESULT Get(VARIANT* index, I** result) noexcept {
    if (result == nullptr || index == nullptr) return platform::com::E_POINTER;
    *result = nullptr;
    IUnknown* found = nullptr;
    if (const HRESULT hr = Find(*index, found); FAILED(hr)) return hr;
    if (found != nullptr && FAILED(found->QueryInterface(platform::com::IidOf<I>(), reinterpret_cast<void**>(result)))) {
      *result = nullptr;
    }
    return platform::com::S_OK;
  }

 private:
  HRESULT Insert(IUnknown* item, std::u16string_view key, IUnknown* owner) noexcept;
  HRESULT Find(const VARIANT& index, IUnknown*& found) noexcept;

  platform::com::KeyedCollection<ComPtr<IUnknown>> items_;
  const OwnItem* owner_ = nullptr;  // the one owner, known from the first add
};

// The members of _YelModelElement on every face of Final.
template <class Final, class Base>
class ElementPart : public Base, public OwnItem {
 public:
  HRESULT get_extId(BSTR* value) override { return CopyOut(extId_, value); }
  HRESULT put_extId(BSTR value) override { return Store(extId_, value); }
  HRESULT get_documentation(BSTR* value) override { return CopyOut(documentation_, value); }
  HRESULT put_documentation(BSTR value) override { return Store(documentation_, value); }
  HRESULT get_TypeUML(BSTR* value) override { return CopyOut(Final::kTypes[0], value); }
  HRESULT IsUMLType(BSTR type, VARIANT_BOOL* result) override { return AnswerIsType(Final::kTypes, type, result); }
  HRESULT AddOwnedDiagram(_YelDiagram** diag) override { return diagrams_.Add(diag, this->Identity()); }
  HRESULT CountOwneddiagrams(LONG* count) override { return diagrams_.Count(count); }
  HRESULT GetOwnedDiagram(VARIANT* inx, _YelDiagram** result) override { return diagrams_.Get(inx, result); }

 private:
  std::u16string extId_;
  std::u16string documentation_;
  OwnedItems diagrams_;
};

// The owned-element members of _YelNamespace on every face of Final.
template <class Base>
class NamespacePart : public Base {
 public:
  HRESULT AddOwnedElement(_YelModelElement** elem) override { return elements_.Add(elem, this->Identity()); }
  HRESULT CountOwnedElements(LONG* count) override { return elements_.Count(count); }
  HRESULT GetOwnedElement(VARIANT* inx, _YelModelElement** result) override { return elements_.Get(inx, result); }

 private:
  OwnedItems elements_;
};

}  // namespace sarnec
