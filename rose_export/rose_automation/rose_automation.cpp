/*
 * Reads properties of Rose objects by dispatch id and turns an Empty result into a plain default:
 * an empty text, false, 0 or a null pointer. Object and Item share Narrowed to reach the requested
 * interface, and ForEach builds on Count and Item.
 */
#include "rose_automation.hpp"

namespace rose_automation {

std::u16string Text(IDispatch* object, DISPID id) {
  const com::Variant value = com::Get(object, id);
  return value.IsEmpty() ? std::u16string() : value.AsText();
}

bool Bool(IDispatch* object, DISPID id) {
  const com::Variant value = com::Get(object, id);
  return !value.IsEmpty() && value.AsBool();
}

std::int16_t I2(IDispatch* object, DISPID id) {
  const com::Variant value = com::Get(object, id);
  return value.IsEmpty() ? std::int16_t{0} : value.AsI2();
}

namespace {
ComPtr<IDispatch> Narrowed(const com::Variant& value, const com::IID& kind) {
  if (value.IsEmpty()) return {};
  const ComPtr<com::IUnknown> object = value.AsUnknown();
  if (!object) return {};
  return com::Narrow<IDispatch>(object.Get(), kind);
}
}  // namespace

ComPtr<IDispatch> Object(IDispatch* object, DISPID id, const com::IID& kind) {
  return Narrowed(com::Get(object, id), kind);
}

std::int16_t Count(IDispatch* collection) { return I2(collection, 202); }

ComPtr<IDispatch> Item(IDispatch* collection, std::int16_t index, const com::IID& kind) {
  return Narrowed(com::Get(collection, 203, index), kind);
}

void ForEach(IDispatch* collection, const com::IID& kind, const std::function<void(IDispatch*)>& visit) {
  const std::int32_t count = Count(collection);
  // Items count from 1. The 32-bit counter can pass a count of 32767; a 16-bit one never could,
  // and the loop would not end. An item that Narrowed cannot deliver reaches `visit` as null.
  for (std::int32_t i = 1; i <= count; ++i) {
    const ComPtr<IDispatch> item = Item(collection, static_cast<std::int16_t>(i), kind);
    visit(item.Get());
  }
}

bool Same(com::IUnknown* a, com::IUnknown* b) {
  if (!a || !b) return a == b;
  ComPtr<com::IUnknown> left, right;
  // Two interface pointers of one COM object may differ; only its IUnknown pointer is sure to be
  // the same each time.
  if (a->QueryInterface(com::IID_IUnknown, left.OutVoid()) != com::S_OK) return false;
  if (b->QueryInterface(com::IID_IUnknown, right.OutVoid()) != com::S_OK) return false;
  return left.Get() == right.Get();
}

}  // namespace rose_automation
