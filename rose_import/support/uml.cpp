#include "rose_import/support/uml.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/variant.hpp>

namespace palmund::uml {

using platform::com::ComPtr;
using platform::com::IDispatch;
using platform::com::IUnknown;

using platform::com::Bstr;
using platform::com::Variant;

void Require(const IUnknown* object) {
  if (!object) throw platform::com::RuntimeError(91);
}

namespace {
ComPtr<lissow::IUMLModelElement> ModelElement(IUnknown* element) { return As<lissow::IUMLModelElement>(element); }
}  // namespace

std::u16string Name(IUnknown* element) { return Text(*ModelElement(element), &lissow::IUMLModelElement::get_name); }

std::u16string Xid(IUnknown* element) { return Text(*As<lissow::IUMLElement>(element), &lissow::IUMLElement::get_xid); }

std::u16string TypeName(IUnknown* element) {
  return Text(*As<lissow::IUMLElement>(element), &lissow::IUMLElement::get_TypeUML);
}

std::u16string Visibility(IUnknown* element) {
  return Text(*ModelElement(element), &lissow::IUMLModelElement::get_elementVisibility);
}

bool IsType(IUnknown* element, std::u16string_view type) {
  platform::com::LONG answer = 0;
  Check(As<lissow::IUMLElement>(element)->IsUMLType(Bstr(type).Get(), &answer));
  return answer != 0;
}

ComPtr<IDispatch> ToolObject(IUnknown* element) {
  const ComPtr<IUnknown> tool = Get(*ModelElement(element), &lissow::IUMLModelElement::get_toolObject);
  if (!tool) return {};
  ComPtr<IDispatch> item;
  Check(tool->QueryInterface(platform::com::IID_IDispatch, item.OutVoid()));
  return item;
}

void SetToolObject(IUnknown* element, IUnknown* item) { Check(ModelElement(element)->put_toolObject(item)); }

namespace {
template <class C>
std::int32_t CountMembers(C* collection) {
  Require(collection);
  return Number(*collection, &C::Count);
}
}  // namespace

std::int32_t Count(lissow::IUMLObjectCollection* collection) { return CountMembers(collection); }
std::int32_t Count(lissow::IUMLReferenceCollection* collection) { return CountMembers(collection); }
std::int32_t Count(lissow::IUMLSimpleCollection* collection) { return CountMembers(collection); }

namespace {
// The member that the collection's `item` call gives for the key.
template <class C, class R>
ComPtr<R> MemberAt(C* collection, platform::com::HRESULT (C::*item)(platform::com::VARIANT, R**), const Variant& key) {
  Require(collection);
  ComPtr<R> member;
  Check((collection->*item)(key, member.Out()));
  return member;
}
}  // namespace

ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLObjectCollection* collection, std::int32_t position) {
  return MemberAt(collection, &lissow::IUMLObjectCollection::Item, Variant(position));
}

ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLReferenceCollection* collection, std::int32_t position) {
  return MemberAt(collection, &lissow::IUMLReferenceCollection::ReferencedItem, Variant(position));
}

ComPtr<lissow::IUMLElement> Member(lissow::IUMLSimpleCollection* collection, std::int32_t position) {
  return MemberAt(collection, &lissow::IUMLSimpleCollection::Item, Variant(position));
}

ComPtr<lissow::IUMLModelElement> MemberById(lissow::IUMLObjectCollection* collection, std::u16string_view id) {
  return MemberAt(collection, &lissow::IUMLObjectCollection::Item, Variant(id));
}

}  // namespace palmund::uml
