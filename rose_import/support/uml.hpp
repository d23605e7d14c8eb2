// The first-pass objects as the second pass reads them: names, kinds and tool objects of any
// element, and members of the three collection kinds by 1-based position or by id. A failed
// call raises platform::com::AutomationError; a call on no object raises run-time error 91.
#pragma once

#include "rose_import/support/dom.hpp"

#include <platform/com/dispatch_client.h>
#include <lissow/interfaces.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ptr.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace palmund::uml {

using dom::Check;
// Raises run-time error 91 for no object.
void Require(const platform::com::IUnknown* object);

// The object as interface T; a refusal raises E_NOINTERFACE, no object raises 91.
template <class T>
platform::com::ComPtr<T> As(platform::com::IUnknown* object) {
  return platform::com::Narrow<T>(object);
}

// A property or reference getter of an object: `uml::Get(*cls, &IUMLClassifier::get_features)`.
template <class I, class R>
platform::com::ComPtr<R> Get(I& object, platform::com::HRESULT (I::*getter)(R**)) {
  platform::com::ComPtr<R> result;
  Check((object.*getter)(result.Out()));
  return result;
}
template <class I>
std::u16string Text(I& object, platform::com::HRESULT (I::*getter)(platform::com::BSTR*)) {
  platform::com::Bstr text;
  Check((object.*getter)(text.Out()));
  return std::u16string(text.View());
}
template <class I>
std::int32_t Number(I& object, platform::com::HRESULT (I::*getter)(platform::com::LONG*)) {
  platform::com::LONG value = 0;
  Check((object.*getter)(&value));
  return value;
}

std::u16string Name(platform::com::IUnknown* element);
std::u16string Xid(platform::com::IUnknown* element);
std::u16string TypeName(platform::com::IUnknown* element);
std::u16string Visibility(platform::com::IUnknown* element);
bool IsType(platform::com::IUnknown* element, std::u16string_view type);

// The Rose item stored for the element by the second pass; none when there is none.
platform::com::ComPtr<platform::com::IDispatch> ToolObject(platform::com::IUnknown* element);
void SetToolObject(platform::com::IUnknown* element, platform::com::IUnknown* item);

std::int32_t Count(lissow::IUMLObjectCollection* collection);
std::int32_t Count(lissow::IUMLReferenceCollection* collection);
std::int32_t Count(lissow::IUMLSimpleCollection* collection);
platform::com::ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLObjectCollection* collection, std::int32_t position);
platform::com::ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLReferenceCollection* collection,
                                                       std::int32_t position);
platform::com::ComPtr<lissow::IUMLElement> Member(lissow::IUMLSimpleCollection* collection, std::int32_t position);
// The member with exactly that id; none when the collection holds none.
platform::com::ComPtr<lissow::IUMLModelElement> MemberById(lissow::IUMLObjectCollection* collection,
                                                           std::u16string_view id);

// The count of an element's collection: `uml::CountOf(*element, &IUMLModelElement::get_requirements)`.
template <class I, class C>
std::int32_t CountOf(I& object, platform::com::HRESULT (I::*getter)(C**)) {
  return Count(Get(object, getter).Get());
}

}  // namespace palmund::uml
