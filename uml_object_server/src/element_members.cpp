/*
 * Carries out the gets, puts and look-ups behind the element classes' members on fields the caller
 * passes in, so nothing is kept here between calls. Results go through an out pointer and failures
 * through the HRESULT. References by id become elements through the shared registry, where Resolve
 * and FindById differ in what they treat as an error.
 */
#include "element_members.hpp"

#include "registry.hpp"

#include <platform/com/bstr.hpp>

#include <algorithm>
#include <new>

namespace lissow::kinds {

using platform::com::E_INVALIDARG;
using platform::com::E_OUTOFMEMORY;
using platform::com::E_POINTER;
using platform::com::FAILED;
using platform::com::S_OK;
using platform::com::View;

HRESULT GetString(const std::u16string& field, BSTR* value) { return GetName(field, value); }

HRESULT PutString(std::u16string& field, BSTR value) {
  try {
    field.assign(View(value));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT PutValue(std::u16string& field, BSTR value, Names literals) {
  // The match is exact, and a refused value leaves the field as it was.
  if (std::find(literals.begin(), literals.end(), View(value)) == literals.end()) return E_INVALIDARG;
  return PutString(field, value);
}

HRESULT GetLong(LONG field, LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = field;
  return S_OK;
}

HRESULT PutLong(LONG& field, LONG value) {
  field = value;
  return S_OK;
}

HRESULT GetBoolean(LONG field, LONG* value) { return GetLong(field != 0 ? -1 : 0, value); }

HRESULT GetName(std::u16string_view name, BSTR* value) { return platform::com::CopyOut(name, value); }

HRESULT IsType(Names names, BSTR type, LONG* result) {
  return GetLong(std::find(names.begin(), names.end(), View(type)) != names.end() ? -1 : 0, result);
}

ComPtr<IUnknown> Identity(IUnknown* object) {
  ComPtr<IUnknown> identity;
  // COM gives the same pointer for IID_IUnknown whichever interface of an object is asked, so
  // identities can be compared.
  if (object != nullptr) object->QueryInterface(platform::com::IID_IUnknown, identity.OutVoid());
  return identity;
}

HRESULT Hand(IUnknown* element, const GUID& iid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  return element->QueryInterface(iid, result);
}

HRESULT Resolve(const std::u16string& id, Variant variant, std::u16string_view classTest,
                IUMLModelElement** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (id.empty()) return S_OK;
  ComPtr<IUnknown> found = Registry().Find(id);
  // With no element under the id, only untyped_lenient gives S_OK and null; with one of the wrong
  // class, lenient does so as well. A strict reference therefore fails in both cases, a lenient
  // one only when the target is missing.
  if (!found) return variant == Variant::untyped_lenient ? S_OK : E_INVALIDARG;
  // A registered element that is no model element (a presentation) counts as the wrong class.
  const HRESULT wrongClass = variant == Variant::strict || variant == Variant::untyped ? E_INVALIDARG : S_OK;
  ComPtr<IUMLModelElement> element;
  if (FAILED(found.As(element))) return wrongClass;
  if (!classTest.empty()) {
    platform::com::Bstr name(classTest);
    if (!name) return E_OUTOFMEMORY;
    LONG answer = 0;
    if (const HRESULT hr = element->IsUMLType(name.Get(), &answer); FAILED(hr)) return hr;
    if (answer == 0) return wrongClass;
  }
  *result = element.Detach();
  return S_OK;
}

HRESULT FindById(BSTR id, IUMLModelElement** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  // The reverse of Resolve for an empty id, which is an error here and S_OK there; an unknown id
  // gives S_OK and null.
  if (View(id).empty()) return E_INVALIDARG;
  ComPtr<IUnknown> found = Registry().Find(View(id));
  if (found) found->QueryInterface(IID_IUMLModelElement, reinterpret_cast<void**>(result));
  return S_OK;
}

}  // namespace lissow::kinds
