/*
 * Implements a diagram's presentation list on top of a Lissow object collection, which
 * FinalConstruct creates and the other methods forward to. The collection deals in IUMLElement, so
 * presentations are converted to that interface on the way in and back on the way out. Positions
 * run from 1.
 */
#include "classes.hpp"

namespace sarnec {

using namespace platform::com;
using lissow::IUMLElement;
using lissow::IUMLModelElement;
using lissow::IUMLPresentation;

HRESULT YelDiagram::FinalConstruct() {
  return CoCreateInstance(lissow::CLSID_UMLObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                          IidOf<lissow::IUMLObjectCollection>(), presentations_.OutVoid());
}

HRESULT YelDiagram::AddPresentation(IUMLPresentation** oPresentation) {
  if (oPresentation == nullptr || *oPresentation == nullptr) return E_INVALIDARG;
  ComPtr<IUnknown> given(*oPresentation);
  ComPtr<IUMLPresentation> presentation;
  ComPtr<IUMLElement> element;
  // Both conversions go through QueryInterface, so an object lacking either interface is refused
  // before the collection is touched.
  if (FAILED(given.As(presentation)) || FAILED(presentation.As(element))) return E_INVALIDARG;
  return presentations_->ElementAdd(element.Get());
}

HRESULT YelDiagram::CountPresentations(LONG* count) {
  if (count == nullptr) return E_POINTER;
  return presentations_->Count(count);
}

HRESULT YelDiagram::GetPresentation(VARIANT* index, IUMLPresentation** result) {
  if (result == nullptr || index == nullptr) return E_POINTER;
  *result = nullptr;
  // IndexValue can throw, for instance on a doubly nested by-reference index, and Guarded keeps
  // the exception from crossing the COM boundary.
  return Guarded([&] {
    ComPtr<IUMLElement> item;
    // A lookup that succeeds without an item returns its own success code and leaves the result
    // null.
    if (const HRESULT hr = presentations_->ElementItem(IndexValue(*index), item.Out()); FAILED(hr) || !item) return hr;
    return item->QueryInterface(IidOf<IUMLPresentation>(), reinterpret_cast<void**>(result));
  });
}

HRESULT YelDiagram::RemovePresentation(VARIANT* index) {
  if (index == nullptr) return E_POINTER;
  return Guarded([&] { return presentations_->Remove(IndexValue(*index)); });
}

// The first presentation whose model element has the id; one whose model element is missing or
// no longer registered is passed over.
HRESULT YelDiagram::GetModelPresentation(BSTR strId, IUMLPresentation** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  LONG count = 0;
  if (const HRESULT hr = presentations_->Count(&count); FAILED(hr)) return hr;
  for (LONG position = 1; position <= count; ++position) {
    ComPtr<IUMLElement> item;
    if (const HRESULT hr = presentations_->ElementItem(Variant(std::int32_t{position}), item.Out()); FAILED(hr)) return hr;
    ComPtr<IUMLPresentation> presentation;
    if (const HRESULT hr = item.As(presentation); FAILED(hr)) return hr;
    ComPtr<IUMLModelElement> model;
    if (FAILED(presentation->GetModel(model.Out())) || !model) continue;
    Bstr id;
    // Unlike a missing model element, a failure to read the id ends the search.
    if (const HRESULT hr = model->get_xid(id.Out()); FAILED(hr)) return hr;
    // Ids are compared by content. Detach then hands the reference to the caller, who has to
    // release it.
    if (id.View() == View(strId)) {
      *result = presentation.Detach();
      return S_OK;
    }
  }
  return S_OK;
}

}  // namespace sarnec
