/*
 * Wraps single property reads and calls on Rose objects so that callers get plain values or a
 * narrowed interface instead of a Variant. Reads go through com::Get. The scalar getters replace
 * an empty result with a zero value, and object results pass through Narrowed, which decides
 * between none and an interface of the wanted kind. ForEach is built on Count and Item, so the
 * index rules live in one place. Nothing is kept between calls.
 */
#include "rose_common/rose_automation/rose_automation.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/text/leading_number.hpp"

#include <platform/com/errors.hpp>

#include <limits>

namespace rose_common::rose_automation {

using com::ComPtr;
using com::DISPID;
using com::IDispatch;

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
// None comes back for an empty variant and for one holding a null object. Both are tested before
// com::Narrow, so a missing object stays apart from an object that refuses `kind`.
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

ComPtr<IDispatch> AsKind(const com::Variant& value, const com::IID& kind) { return Narrowed(value, kind); }

std::int32_t Count(IDispatch* collection) {
  const com::Variant value = com::Get(collection, dispid::Collection::Count);
  return value.IsEmpty() ? 0 : value.AsI4();
}

ComPtr<IDispatch> Item(IDispatch* collection, std::int32_t index, const com::IID& kind) {
  // Index 32767 still goes out as a 16-bit variant and 32768 as a 32-bit one, so the cast below
  // cannot lose bits.
  const bool fits =
      index >= std::numeric_limits<std::int16_t>::min() && index <= std::numeric_limits<std::int16_t>::max();
  const com::Variant at = fits ? com::Variant(static_cast<std::int16_t>(index)) : com::Variant(index);
  return Narrowed(com::Get(collection, dispid::Collection::Member, at), kind);
}

void ForEach(IDispatch* collection, const com::IID& kind, const std::function<void(IDispatch*)>& visit) {
  // The count is read once, so a visitor that adds or removes members does not change which
  // indexes are asked for.
  const std::int32_t count = Count(collection);
  for (std::int32_t i = 1; i <= count; ++i) {
    // The reference lasts for one turn of the loop, and a visitor that keeps the pointer longer
    // must take its own. It must also expect null where the member is none.
    const ComPtr<IDispatch> item = Item(collection, i, kind);
    visit(item.Get());
  }
}

namespace {
// The leading digits of a field, the blanks, tabs and line feeds among them passed over.
std::int64_t FieldNumber(std::u16string_view field) {
  const rose_common::text::LeadingNumber number =
      rose_common::text::ReadLeadingNumber(field, std::numeric_limits<std::int16_t>::max(), u" \t\n");
  if (number.passedLimit) throw com::RuntimeError(com::kOverflow);
  return number.value;
}
}  // namespace

std::int16_t VersionNumber(std::u16string_view text) {
  const std::size_t first = text.find(u'.');
  if (first == std::u16string_view::npos) throw com::RuntimeError(com::kTypeMismatch);
  const std::size_t second = text.find(u'.', first + 1);
  // For "6.5.1" the dots are at 1 and 3, so the length is 3 - 1 - 1 = 1 and the field is "5"; the
  // result is 10 * 6 + 5 = 65.
  const std::u16string_view minor =
      text.substr(first + 1, second == std::u16string_view::npos ? std::u16string_view::npos : second - first - 1);
  const std::int64_t number = 10 * FieldNumber(text.substr(0, first)) + FieldNumber(minor);
  // Fields that each fit can still exceed 16 bits together: "3276.8" gives 32768 and throws. The
  // sum is held in 64 bits, so it cannot wrap before this test.
  if (number > std::numeric_limits<std::int16_t>::max()) throw com::RuntimeError(com::kOverflow);
  return static_cast<std::int16_t>(number);
}

bool Same(com::IUnknown* a, com::IUnknown* b) {
  // With a null on either side, only two nulls are equal, and nothing is queried.
  if (!a || !b) return a == b;
  ComPtr<com::IUnknown> left, right;
  // One COM object may hand out different pointers for different interfaces; only its IUnknown
  // pointer is fixed, so both sides are queried before comparing. A failed query counts as not the
  // same.
  if (a->QueryInterface(com::IID_IUnknown, left.OutVoid()) != com::S_OK) return false;
  if (b->QueryInterface(com::IID_IUnknown, right.OutVoid()) != com::S_OK) return false;
  return left.Get() == right.Get();
}

}  // namespace rose_common::rose_automation
