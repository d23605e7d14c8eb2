// The server side of IDispatch: a DispatchTable per class maps dispatch ids and names
// (case-insensitive) to handlers in constant time, checks flags and argument counts, coerces
// arguments and stops every exception at the boundary. DispatchMembers<Derived> makes the
// entries from the class's own vtable members, so a dual class writes no Invoke code:
//
//   static const DispatchTable& Dispatch() {
//     using D = DispatchMembers<Node>;
//     static const DispatchTable table{
//         D::Get<&Node::get_childNodes>(1, u"childNodes"),
//         D::Put<&Node::put_text>(3, u"text"),
//         D::MethodResult<&Node::IsUMLType, VT_BOOL>(4, u"IsUMLType")};
//     return table;
//   }
#pragma once

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::com {

// A refused argument: Invoke answers hr (DISP_E_TYPEMISMATCH) with puArgErr at the argument.
struct ArgumentError {
  UINT index;  // in declaration order
  HRESULT hr;
};

// One Invoke as a handler sees it: arguments in declaration order, by-reference levels removed
// for reading, and the result.
class PLATFORM_COM_API DispatchCall {
 public:
  DispatchCall(DISPPARAMS& params, VARIANT& result) : params_(params), result_(result) {}

  UINT Count() const { return params_.cArgs; }
  // The argument as passed (possibly by reference); i < Count().
  VARIANT& Raw(UINT i) const { return params_.rgvarg[params_.cArgs - 1 - i]; }
  // True for an omitted optional argument (absent, or VT_ERROR with DISP_E_PARAMNOTFOUND).
  bool IsMissing(UINT i) const;
  // The argument coerced to a type; throws ArgumentError when it cannot be.
  Variant As(UINT i, VARTYPE type) const;
  std::u16string Text(UINT i) const;
  std::int16_t I2(UINT i) const;
  std::int32_t I4(UINT i) const;
  double R8(UINT i) const;
  bool Bool(UINT i) const;
  ComPtr<IDispatch> Object(UINT i) const;
  ComPtr<IUnknown> Unknown(UINT i) const;
  // The variable a by-reference argument points at, or the argument itself.
  VARIANT& Target(UINT i) const;

  VARIANT& Result() const { return result_; }
  void Return(Variant value) const;

 private:
  DISPPARAMS& params_;
  VARIANT& result_;
};

// Get: a property get or a method with a result (any combination of PROPERTYGET and METHOD);
// Put: a property put (PROPERTYPUT or PROPERTYPUTREF with the one named argument DISPID_PROPERTYPUT).
enum class DispatchKind { Get, Put };

using DispatchHandler = HRESULT (*)(void* object, DispatchCall& call);

struct DispatchEntry {
  DISPID id;
  std::u16string_view name;  // empty: not reachable by name
  DispatchKind kind;
  UINT minArguments;
  UINT maxArguments;  // the put value counts
  DispatchHandler handler;
};

class PLATFORM_COM_API DispatchTable {
 public:
  // Throws std::invalid_argument for two entries of one id and kind, or one name on two ids.
  DispatchTable(std::initializer_list<DispatchEntry> entries);
  explicit DispatchTable(std::vector<DispatchEntry> entries);

  // IDispatch::GetIDsOfNames: one name, case-insensitive (ASCII); other names are named
  // arguments, which no member takes.
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  // IDispatch::Invoke on object (the pointer the handlers expect).
  HRESULT Invoke(void* object, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) const;

  const DispatchEntry* Find(DISPID id, DispatchKind kind) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Slot {
    int get = -1;
    int put = -1;
  };
  std::vector<DispatchEntry> entries_;
  std::unordered_map<DISPID, Slot> byId_;
  std::unordered_map<std::u16string, DISPID, NoCaseAsciiHash, NoCaseAsciiEqual> byName_;
};

// Fills an EXCEPINFO (when given) for DISP_E_EXCEPTION.
PLATFORM_COM_API void FillException(EXCEPINFO* exception, HRESULT scode, std::u16string_view description);

namespace detail {

template <class T>
inline constexpr bool kIsInterface = std::is_base_of_v<IUnknown, T>;

// An in-argument of type T taken from the call.
template <class T>
struct InArgument;

template <>
struct InArgument<BSTR> {
  Variant held;
  void Load(const DispatchCall& call, UINT i) { held = call.As(i, VT_BSTR); }
  BSTR Get() { return held.bstrVal; }
};
template <>
struct InArgument<LONG> {
  LONG value = 0;
  void Load(const DispatchCall& call, UINT i) { value = call.I4(i); }
  LONG Get() { return value; }
};
template <>
struct InArgument<SHORT> {  // also VARIANT_BOOL: VT_BOOL coerces to -1 / 0
  SHORT value = 0;
  void Load(const DispatchCall& call, UINT i) { value = call.I2(i); }
  SHORT Get() { return value; }
};
template <>
struct InArgument<double> {
  double value = 0;
  void Load(const DispatchCall& call, UINT i) { value = call.R8(i); }
  double Get() { return value; }
};
template <>
struct InArgument<VARIANT> {
  Variant value;
  void Load(const DispatchCall& call, UINT i) {
    if (i < call.Count()) value = Variant::CopyOf(call.Raw(i));
    else value = Variant::Missing();
  }
  VARIANT Get() { return value; }  // borrowed contents: the callee must not clear them
};
template <>
struct InArgument<VARIANT*> {
  Variant missing = Variant::Missing();
  VARIANT* target = nullptr;
  void Load(const DispatchCall& call, UINT i) { target = i < call.Count() ? &call.Target(i) : &missing; }
  VARIANT* Get() { return target; }
};
template <class I>
  requires kIsInterface<I>
struct InArgument<I*> {
  ComPtr<I> held;
  void Load(const DispatchCall& call, UINT i) {
    ComPtr<IUnknown> unknown = call.Unknown(i);
    if (unknown && FAILED(unknown.As(held))) throw ArgumentError{i, DISP_E_TYPEMISMATCH};
  }
  I* Get() { return held.Get(); }
};
// By-reference arguments: the caller's variable when it was passed by reference with the same
// type, else a local copy of the value.
template <class T, VARTYPE type, T VARIANT::*byValue, T* VARIANT::*byRef>
struct ByRefInArgument {
  Variant local;
  T* target = nullptr;
  void Load(const DispatchCall& call, UINT i) {
    VARIANT& raw = call.Target(i);
    if (raw.vt == (VT_BYREF | type)) {
      target = raw.*byRef;
    } else {
      local = call.As(i, type);
      target = &(local.*byValue);
    }
  }
  T* Get() { return target; }
};
template <>
struct InArgument<BSTR*> : ByRefInArgument<BSTR, VT_BSTR, &VARIANT::bstrVal, &VARIANT::pbstrVal> {};
template <>
struct InArgument<LONG*> : ByRefInArgument<LONG, VT_I4, &VARIANT::lVal, &VARIANT::plVal> {};
template <>
struct InArgument<SHORT*> : ByRefInArgument<SHORT, VT_I2, &VARIANT::iVal, &VARIANT::piVal> {};
template <>
struct InArgument<double*> : ByRefInArgument<double, VT_R8, &VARIANT::dblVal, &VARIANT::pdblVal> {};
template <class I>
  requires kIsInterface<I>
struct InArgument<I**> {
  InArgument<I*> value;
  I* pointer = nullptr;
  void Load(const DispatchCall& call, UINT i) {
    value.Load(call, i);
    pointer = value.Get();
  }
  I** Get() { return &pointer; }
};

// The result out-parameter of type R*, stored into the call's result.
template <class R>
struct OutResult;

template <>
struct OutResult<BSTR> {
  BSTR value = nullptr;
  void Store(VARIANT& result, VARTYPE) { result.vt = VT_BSTR, result.bstrVal = value; }
};
template <>
struct OutResult<LONG> {
  LONG value = 0;
  void Store(VARIANT& result, VARTYPE) { result.vt = VT_I4, result.lVal = value; }
};
template <>
struct OutResult<SHORT> {  // VT_I2, or VT_BOOL when the entry says so
  SHORT value = 0;
  void Store(VARIANT& result, VARTYPE type) {
    if (type == VT_BOOL) result.vt = VT_BOOL, result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else result.vt = VT_I2, result.iVal = value;
  }
};
template <>
struct OutResult<double> {
  double value = 0;
  void Store(VARIANT& result, VARTYPE) { result.vt = VT_R8, result.dblVal = value; }
};
template <>
struct OutResult<VARIANT> {
  Variant value;
  void Store(VARIANT& result, VARTYPE) {
    result = value;
    VariantInit(&value);
  }
};
template <class E>
  requires std::is_enum_v<E> && (sizeof(E) == 4)
struct OutResult<E> {
  E value{};
  void Store(VARIANT& result, VARTYPE) { result.vt = VT_I4, result.lVal = static_cast<LONG>(value); }
};
template <class I>
  requires kIsInterface<I>
struct OutResult<I*> {
  I* value = nullptr;
  void Store(VARIANT& result, VARTYPE) {
    if constexpr (std::is_base_of_v<IDispatch, I>) {
      result.vt = VT_DISPATCH, result.pdispVal = value;
    } else {
      result.vt = VT_UNKNOWN, result.punkVal = value;
    }
  }
};

template <class M>
struct MemberSignature;
template <class C, class... A>
struct MemberSignature<HRESULT (C::*)(A...)> {
  using Arguments = std::tuple<A...>;
  static constexpr std::size_t count = sizeof...(A);
};

template <class Derived, auto member, bool hasResult, VARTYPE resultType>
HRESULT InvokeMember(void* object, DispatchCall& call) {
  using Signature = MemberSignature<decltype(member)>;
  using Arguments = typename Signature::Arguments;
  constexpr std::size_t inputs = Signature::count - (hasResult ? 1 : 0);
  Derived& self = *static_cast<Derived*>(object);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::tuple<InArgument<std::tuple_element_t<I, Arguments>>...> arguments;
    (std::get<I>(arguments).Load(call, static_cast<UINT>(I)), ...);
    if constexpr (hasResult) {
      using Out = std::remove_pointer_t<std::tuple_element_t<inputs, Arguments>>;
      OutResult<Out> out;
      const HRESULT hr = (self.*member)(std::get<I>(arguments).Get()..., &out.value);
      if (SUCCEEDED(hr)) out.Store(call.Result(), resultType);
      return hr;
    } else {
      return (self.*member)(std::get<I>(arguments).Get()...);
    }
  }(std::make_index_sequence<inputs>{});
}

template <class Derived, auto handler>
HRESULT InvokeCustom(void* object, DispatchCall& call) {
  return handler(*static_cast<Derived*>(object), call);
}

}  // namespace detail

// Entries made from the vtable members of Derived (or of its bases). A member's HRESULT
// failure becomes DISP_E_EXCEPTION with that code.
template <class Derived>
struct DispatchMembers {
  // HRESULT get_x([in arguments...,] R* result)
  template <auto member, VARTYPE resultType = VT_EMPTY>
  static constexpr DispatchEntry Get(DISPID id, std::u16string_view name) {
    constexpr UINT inputs = detail::MemberSignature<decltype(member)>::count - 1;
    return {id, name, DispatchKind::Get, inputs, inputs,
            &detail::InvokeMember<Derived, member, true, resultType>};
  }
  // HRESULT put_x([in arguments...,] value)
  template <auto member>
  static constexpr DispatchEntry Put(DISPID id, std::u16string_view name) {
    constexpr UINT inputs = detail::MemberSignature<decltype(member)>::count;
    return {id, name, DispatchKind::Put, inputs, inputs, &detail::InvokeMember<Derived, member, false, VT_EMPTY>};
  }
  // HRESULT f(arguments...): no result; the last `optional` arguments may be omitted (VARIANT).
  template <auto member>
  static constexpr DispatchEntry Method(DISPID id, std::u16string_view name, UINT optional = 0) {
    constexpr UINT inputs = detail::MemberSignature<decltype(member)>::count;
    return {id, name, DispatchKind::Get, inputs - optional, inputs,
            &detail::InvokeMember<Derived, member, false, VT_EMPTY>};
  }
  // HRESULT f(arguments..., R* result)
  template <auto member, VARTYPE resultType = VT_EMPTY>
  static constexpr DispatchEntry MethodResult(DISPID id, std::u16string_view name, UINT optional = 0) {
    constexpr UINT inputs = detail::MemberSignature<decltype(member)>::count - 1;
    return {id, name, DispatchKind::Get, inputs - optional, inputs,
            &detail::InvokeMember<Derived, member, true, resultType>};
  }
  // HRESULT handler(Derived&, DispatchCall&): reads its arguments from the call, may throw
  // AutomationError (DISP_E_EXCEPTION with its code and text) or ArgumentError.
  template <auto handler>
  static constexpr DispatchEntry Custom(DISPID id, std::u16string_view name, DispatchKind kind,
                                        UINT minArguments, UINT maxArguments) {
    return {id, name, kind, minArguments, maxArguments, &detail::InvokeCustom<Derived, handler>};
  }
};

}  // namespace platform::com
