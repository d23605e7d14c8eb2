// How the add-ins call Rose: late-bound by dispatch id, getters as property-get-or-method,
// object results narrowed at once to the expected Rose interface, collections counted (202)
// and indexed from 1 (203) with 16-bit values. Every failure throws com::AutomationError with
// the text the application gave; a call on no object throws run-time error 91.
#pragma once

#include <platform/com/dispatch_client.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace rose_common::rose_automation {

namespace com = platform::com;

// Empty results read as "", false and 0.
std::u16string Text(com::IDispatch* object, com::DISPID id);
bool Bool(com::IDispatch* object, com::DISPID id);
std::int16_t I2(com::IDispatch* object, com::DISPID id);
// An object result narrowed to `kind`; empty or null gives none, a refusal throws.
com::ComPtr<com::IDispatch> Object(com::IDispatch* object, com::DISPID id, const com::IID& kind);
// A call's object result narrowed to `kind` in the same way.
com::ComPtr<com::IDispatch> AsKind(const com::Variant& value, const com::IID& kind);

// A collection's count and its member at a 1-based index. Rose counts in 16 bits; a count that
// does not fit is answered in 32 bits, and the members past 32767 are asked for by a 32-bit
// index, so that such a collection is walked whole.
std::int32_t Count(com::IDispatch* collection);
com::ComPtr<com::IDispatch> Item(com::IDispatch* collection, std::int32_t index, const com::IID& kind);
// Calls `visit` for items 1..Count.
void ForEach(com::IDispatch* collection, const com::IID& kind, const std::function<void(com::IDispatch*)>& visit);

// Ten times the first plus the second "."-separated field of Rose's version text, each read as
// its leading digits (blanks, tabs and line feeds passed over; no digits is 0); the second field
// runs to the next "." or the end. No "." raises run-time error 13, beyond 16 bits error 6.
std::int16_t VersionNumber(std::u16string_view text);

// The same Rose object: one IUnknown identity (none equals none).
bool Same(com::IUnknown* a, com::IUnknown* b);

template <class... A>
com::Variant Call(com::IDispatch* object, com::DISPID id, A&&... arguments) {
  return com::Call(object, id, std::forward<A>(arguments)...);
}
template <class V>
void Put(com::IDispatch* object, com::DISPID id, V&& value) {
  com::Put(object, id, std::forward<V>(value));
}
template <class V>
void PutByName(com::IDispatch* object, std::u16string_view name, V&& value) {
  com::PutByName(object, name, std::forward<V>(value));
}

}  // namespace rose_common::rose_automation
