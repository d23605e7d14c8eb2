/*
 * Gives the import short accessors for UML elements and collections behind COM interfaces. An
 * accessor first converts the element with As to the interface that holds the property, then reads
 * it through Get, Text or Number, or calls it directly and passes the result to Check. The
 * collection functions call Require first, so a null collection raises an error instead of being
 * dereferenced.
 */
#include "pass2/uml.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/variant.hpp>

namespace palmund::uml {

using platform::com::Bstr;
using platform::com::Variant;

void Require(const IUnknown* object) {
  if (!object) throw platform::com::RuntimeError(91);
}

namespace {
ComPtr<lissow::IUMLModelElement> ModelElement(IUnknown* element) { return As<lissow::IUMLModelElement>(element); }
}  // namespace

std::u16string Name(IUnknown* element) { return Text(*ModelElement(element), &lissow::IUMLModelElement::get_name); }

std::u16string Xid(IUnknown* element) {
  return Text(*As<lissow::IUMLElement>(element), &lissow::IUMLElement::get_xid);
}

std::u16string TypeName(IUnknown* element) {
  return Text(*As<lissow::IUMLElement>(element), &lissow::IUMLElement::get_TypeUML);
}

std::u16string Visibility(IUnknown* element) {
  return Text(*ModelElement(element), &lissow::IUMLModelElement::get_elementVisibility);
}

bool IsType(IUnknown* element, std::u16string_view type) {
  platform::com::LONG answer = 0;
  // The temporary Bstr lives until the whole statement ends, so its pointer stays valid during the
  // call. Any nonzero answer counts as true.
  Check(As<lissow::IUMLElement>(element)->IsUMLType(Bstr(type).Get(), &answer));
  return answer != 0;
}

// Returns an empty pointer when the element has no tool object yet, so callers must test for that.
// The property holds a plain IUnknown, hence the query for IDispatch; a stored object that lacks
// it goes to Check as a failure.
ComPtr<IDispatch> ToolObject(IUnknown* element) {
  const ComPtr<IUnknown> tool = Get(*ModelElement(element), &lissow::IUMLModelElement::get_toolObject);
  if (!tool) return {};
  ComPtr<IDispatch> item;
  Check(tool->QueryInterface(platform::com::IID_IDispatch, item.OutVoid()));
  return item;
}

void SetToolObject(IUnknown* element, IUnknown* item) { Check(ModelElement(element)->put_toolObject(item)); }

namespace {
// Shared by the three overloads below, whose collection types have no common parameter type here
// but each offer a Count property.
template <class C>
std::int32_t CountMembers(C* collection) {
  Require(collection);
  return Number(*collection, &C::Count);
}
}  // namespace

std::int32_t Count(lissow::IUMLObjectCollection* collection) { return CountMembers(collection); }
std::int32_t Count(lissow::IUMLReferenceCollection* collection) { return CountMembers(collection); }
std::int32_t Count(lissow::IUMLSimpleCollection* collection) { return CountMembers(collection); }

ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLObjectCollection* collection, std::int32_t position) {
  Require(collection);
  ComPtr<lissow::IUMLModelElement> member;
  Check(collection->Item(Variant(position), member.Out()));
  return member;
}

ComPtr<lissow::IUMLModelElement> Member(lissow::IUMLReferenceCollection* collection, std::int32_t position) {
  Require(collection);
  ComPtr<lissow::IUMLModelElement> member;
  // A reference collection is read through ReferencedItem, which yields the model element itself,
  // so both kinds of collection give callers the same type.
  Check(collection->ReferencedItem(Variant(position), member.Out()));
  return member;
}

ComPtr<lissow::IUMLElement> Member(lissow::IUMLSimpleCollection* collection, std::int32_t position) {
  Require(collection);
  ComPtr<lissow::IUMLElement> member;
  Check(collection->Item(Variant(position), member.Out()));
  return member;
}

// Uses the same Item call as lookup by position; the text in the Variant, instead of a number,
// makes it a lookup by id.
ComPtr<lissow::IUMLModelElement> MemberById(lissow::IUMLObjectCollection* collection, std::u16string_view id) {
  Require(collection);
  ComPtr<lissow::IUMLModelElement> member;
  Check(collection->Item(Variant(id), member.Out()));
  return member;
}

}  // namespace palmund::uml
