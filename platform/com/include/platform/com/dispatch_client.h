// Calls through IDispatch. Arguments are Variants (or anything a Variant is made from), given
// in declaration order; ByRef(v) passes one by reference. Every function throws
// AutomationError: with the EXCEPINFO text when the server gave one, else Describe(hr); a null
// object throws run-time error 91.
#pragma once

#include <platform/com/errors.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <array>
#include <span>
#include <string_view>

namespace platform::com {

// A by-reference argument: the callee reads and may change v.
struct ByRefArgument {
  Variant& target;
};
inline ByRefArgument ByRef(Variant& v) { return {v}; }

namespace detail {
struct CallArgument {
  Variant value;
  CallArgument(ByRefArgument r) {
    value.vt = VT_BYREF | VT_VARIANT;
    value.pvarVal = &r.target;
  }
  template <class T>
  CallArgument(T&& v) : value(std::forward<T>(v)) {}
};
PLATFORM_COM_API Variant Invoke(IDispatch* object, DISPID id, WORD flags, std::span<CallArgument> arguments);
PLATFORM_COM_API DISPID IdOfName(IDispatch* object, std::u16string_view name);
}  // namespace detail

// The dispatch id of a member name; throws DISP_E_UNKNOWNNAME.
inline DISPID IdOfName(IDispatch* object, std::u16string_view name) { return detail::IdOfName(object, name); }

template <class... A>
Variant Get(IDispatch* object, DISPID id, A&&... arguments) {
  std::array<detail::CallArgument, sizeof...(A)> list{detail::CallArgument(std::forward<A>(arguments))...};
  return detail::Invoke(object, id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, list);
}
template <class... A>
Variant Call(IDispatch* object, DISPID id, A&&... arguments) {
  std::array<detail::CallArgument, sizeof...(A)> list{detail::CallArgument(std::forward<A>(arguments))...};
  return detail::Invoke(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list);
}
template <class V>
void Put(IDispatch* object, DISPID id, V&& value) {
  std::array<detail::CallArgument, 1> list{detail::CallArgument(std::forward<V>(value))};
  detail::Invoke(object, id, DISPATCH_PROPERTYPUT, list);
}
template <class... A>
Variant GetByName(IDispatch* object, std::u16string_view name, A&&... arguments) {
  return Get(object, IdOfName(object, name), std::forward<A>(arguments)...);
}
template <class... A>
Variant CallByName(IDispatch* object, std::u16string_view name, A&&... arguments) {
  return Call(object, IdOfName(object, name), std::forward<A>(arguments)...);
}
template <class V>
void PutByName(IDispatch* object, std::u16string_view name, V&& value) {
  Put(object, IdOfName(object, name), std::forward<V>(value));
}

// QueryInterface for T; a refusal throws AutomationError (E_NOINTERFACE), a null object 91.
namespace detail {
PLATFORM_COM_API void* NarrowTo(IUnknown* object, REFIID iid);  // a counted pointer
}
template <class T>
ComPtr<T> Narrow(IUnknown* object, REFIID iid = IidOf<T>()) {
  return ComPtr<T>::Adopt(static_cast<T*>(detail::NarrowTo(object, iid)));
}

}  // namespace platform::com
