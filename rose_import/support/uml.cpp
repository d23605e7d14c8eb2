/*
 * Reads and writes first-pass objects that arrive as bare IUnknown pointers. Each element call
 * first narrows the pointer to the interface that owns the property, then goes through the getter
 * templates of the header, which check the result code. The collection calls share two templates,
 * one for counting and one for fetching a member, and the overloads only choose the interface and
 * the method.
 */
#include "rose_import/support/uml.hpp"

#include "rose_import/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/variant.hpp>

namespace palmund::uml {

void Require(const com::IUnknown* object) {
  if (!object) throw com::RuntimeError(com::kObjectNotSet);
}

namespace {
com::ComPtr<lissow::IUMLModelElement> ModelElement(com::IUnknown* element) {
  return As<lissow::IUMLModelElement>(element);
}
}  // namespace

std::u16string Name(com::IUnknown* element) {
  return Text(*ModelElement(element), &lissow::IUMLModelElement::get_name);
}

std::u16string Xid(com::IUnknown* element) {
  return Text(*As<lissow::IUMLElement>(element), &lissow::IUMLElement::get_xid);
}

std::u16string TypeName(com::IUnknown* element) {
  return Text(*As<lissow::IUMLElement>(element), &lissow::IUMLElement::get_TypeUML);
}

std::u16string Visibility(com::IUnknown* element) {
  return Text(*ModelElement(element), &lissow::IUMLModelElement::get_elementVisibility);
}

// The answer comes back as a LONG, and every non-zero value counts as true, so 1 and -1 mean the
// same.
bool IsType(com::IUnknown* element, std::u16string_view type) {
  com::LONG answer = 0;
  Check(As<lissow::IUMLElement>(element)->IsUMLType(com::Bstr(type).Get(), &answer));
  return answer != 0;
}

com::ComPtr<com::IDispatch> ToolObject(com::IUnknown* element) {
  const com::ComPtr<com::IUnknown> tool = Get(*ModelElement(element), &lissow::IUMLModelElement::get_toolObject);
  // No stored item is a normal case and gives an empty pointer; a stored object without IDispatch
  // raises in the Check below.
  if (!tool) return {};
  com::ComPtr<com::IDispatch> item;
  Check(tool->QueryInterface(com::IID_IDispatch, item.OutVoid()));
  return item;
}

void SetToolObject(com::IUnknown* element, com::IUnknown* item) { Check(ModelElement(element)->put_toolObject(item)); }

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
com::ComPtr<R> MemberAt(C* collection, com::HRESULT (C::*item)(com::VARIANT, R**),
                        const com::Variant& key) {
  // This has to come before the call through the member pointer, which on a null collection would
  // be undefined behaviour instead of run-time error 91.
  Require(collection);
  com::ComPtr<R> member;
  Check((collection->*item)(key, member.Out()));
  // May be empty after a successful call; it is passed on untested, so callers that dereference a
  // member must look first.
  return member;
}
}  // namespace

com::ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLObjectCollection* collection, std::int32_t position) {
  return MemberAt(collection, &lissow::IUMLObjectCollection::Item, com::Variant(position));
}

// Reference collections are read through ReferencedItem, the other two kinds through Item.
com::ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLReferenceCollection* collection, std::int32_t position) {
  return MemberAt(collection, &lissow::IUMLReferenceCollection::ReferencedItem, com::Variant(position));
}

com::ComPtr<lissow::IUMLElement> Member(lissow::IUMLSimpleCollection* collection, std::int32_t position) {
  return MemberAt(collection, &lissow::IUMLSimpleCollection::Item, com::Variant(position));
}

// This is the same Item call as the lookup by position; only the type inside the variant differs.
// The id must stay text even if it looks like a number, since an integer 3 asks for the third
// member.
com::ComPtr<lissow::IUMLModelElement> MemberById(lissow::IUMLObjectCollection* collection, std::u16string_view id) {
  return MemberAt(collection, &lissow::IUMLObjectCollection::Item, com::Variant(id));
}

}  // namespace palmund::uml
