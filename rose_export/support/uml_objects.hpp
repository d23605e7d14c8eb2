// How the add-in calls the UML object server: objects created by class id, members called
// through the interface that declares them (asked for at each call), texts and flags in and out,
// references and owned objects appended to an element's collections. Every refusal throws.
#pragma once

#include "rose_export/support/guard.hpp"
#include "rose_export/support/namespaces.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <string>
#include <string_view>

namespace dovrett {

using Uml = com::IUnknown;  // any element of the UML object server

// The element's interface I; an element that refuses it, or none, throws.
template <class I>
com::ComPtr<I> Face(Uml* element) {
  if (element == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  com::ComPtr<I> face;
  Check(element->QueryInterface(com::IidOf<I>(), face.OutVoid()));
  return face;
}

template <class I, class P>
com::ComPtr<I> Face(const com::ComPtr<P>& element) {
  return Face<I>(element.Get());
}

template <class I>
com::ComPtr<I> NewUml(const com::CLSID& clsid) {
  com::ComPtr<I> object;
  Check(com::CoCreateInstance(clsid, nullptr, com::CLSCTX_INPROC_SERVER, com::IidOf<I>(), object.OutVoid()));
  return object;
}

template <class I>
std::u16string GetText(Uml* element, com::HRESULT (I::*get)(com::BSTR*)) {
  com::Bstr text;
  Check((Face<I>(element).Get()->*get)(text.Out()));
  return std::u16string(text.View());
}

template <class I>
void PutText(Uml* element, com::HRESULT (I::*put)(com::BSTR), std::u16string_view text) {
  const com::Bstr value(text);
  Check((Face<I>(element).Get()->*put)(value.Get()));
}

template <class I>
void PutFlag(Uml* element, com::HRESULT (I::*put)(com::LONG), bool value) {
  Check((Face<I>(element).Get()->*put)(value ? -1 : 0));
}

template <class I>
void AddRefTo(Uml* element, com::HRESULT (I::*list)(lissow::IUMLReferenceCollection**), std::u16string_view id) {
  com::ComPtr<lissow::IUMLReferenceCollection> references;
  Check((Face<I>(element).Get()->*list)(references.Out()));
  const com::Bstr value(id);
  Check(Face<lissow::IUMLReferenceCollection>(references.Get())->AddRefTo(value.Get()));
}

template <class I>
void AddTo(Uml* element, com::HRESULT (I::*list)(lissow::IUMLObjectCollection**), Uml* child) {
  com::ComPtr<lissow::IUMLObjectCollection> owned;
  Check((Face<I>(element).Get()->*list)(owned.Out()));
  Check(Face<lissow::IUMLObjectCollection>(owned.Get())->Add(Face<lissow::IUMLModelElement>(child).Get()));
}

// Hands `held` (as H) to a setter such as SetMultiplicity or SetBody.
template <class I, class H>
void Hold(Uml* element, com::HRESULT (I::*set)(H*), Uml* held) {
  Check((Face<I>(element).Get()->*set)(Face<H>(held).Get()));
}

// The object or collection a getter such as get_top or get_subStates holds; none stays none.
template <class I, class R>
com::ComPtr<R> Held(Uml* element, com::HRESULT (I::*get)(R**)) {
  com::ComPtr<R> held;
  Check((Face<I>(element).Get()->*get)(held.Out()));
  return held;
}

// Size and members (from 1) of an element's object or reference collection.
template <class I, class C>
com::LONG CountOf(Uml* element, com::HRESULT (I::*list)(C**)) {
  com::LONG count = 0;
  Check(Face<C>(Held(element, list).Get())->Count(&count));
  return count;
}
template <class I>
com::ComPtr<lissow::IUMLModelElement> ItemOf(Uml* element, com::HRESULT (I::*list)(lissow::IUMLObjectCollection**),
                                             com::LONG index) {
  com::ComPtr<lissow::IUMLModelElement> item;
  Check(Face<lissow::IUMLObjectCollection>(Held(element, list).Get())->Item(com::Variant(index), item.Out()));
  return item;
}
template <class I>
com::ComPtr<lissow::IUMLModelElement> ItemOf(Uml* element, com::HRESULT (I::*list)(lissow::IUMLReferenceCollection**),
                                             com::LONG index) {
  com::ComPtr<lissow::IUMLModelElement> item;
  Check(Face<lissow::IUMLReferenceCollection>(Held(element, list).Get())
            ->ReferencedItem(com::Variant(index), item.Out()));
  return item;
}

std::u16string XidOf(Uml* element);
std::u16string NameOf(Uml* element);
std::u16string QualifiedNameOf(Uml* element);
std::u16string TypeUMLOf(Uml* element);
bool IsUMLType(Uml* element, std::u16string_view type);

void SetXid(Uml* element, std::u16string_view id);
void SetName(Uml* element, std::u16string_view name);
void SetQualifiedName(Uml* element, std::u16string_view name);
void SetVisibility(Uml* element, std::u16string_view visibility);
void SetNamespaceRef(Uml* element, std::u16string_view id);
void AddOwned(Uml* owner, Uml* element);  // to the owner's ownedElements

// The element of the export with that id, through the server's id index; none when absent.
// An id names one element per export, so this also answers "is it among its owner's elements"
// without a walk over the owner's collection.
com::ComPtr<lissow::IUMLModelElement> FindById(std::u16string_view id);

// A Rose access text as a UML visibility: public, protected, else private.
std::u16string VisibilityOfAccess(std::u16string_view access);

}  // namespace dovrett
