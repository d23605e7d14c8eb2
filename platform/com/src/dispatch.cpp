/*
 * Implements both ends of late-bound calls. On the server side a DispatchTable maps ids and names
 * to handlers; its Invoke checks flags and argument counts, wraps the arguments in a DispatchCall
 * and turns exceptions thrown by the handler into HRESULTs and EXCEPINFO, so none crosses the COM
 * boundary. On the client side, detail::Invoke packs the arguments, calls any IDispatch and turns
 * a failure back into an AutomationError. DispatchCall's typed readers all convert through As,
 * whose ArgumentError carries the argument index back to the table's Invoke.
 */
#include <platform/com/dispatch.hpp>
#include <platform/com/dispatch_client.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::com {

// An argument beyond the count and an explicit VT_ERROR placeholder holding DISP_E_PARAMNOTFOUND
// both count as missing; one level of VARIANT reference is followed first.
bool DispatchCall::IsMissing(UINT i) const {
  if (i >= Count()) return true;
  const VARIANT& raw = Raw(i);
  const VARIANT& value = raw.vt == (VT_BYREF | VT_VARIANT) && raw.pvarVal != nullptr ? *raw.pvarVal : raw;
  return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

Variant DispatchCall::As(UINT i, VARTYPE type) const {
  if (i >= Count()) throw ArgumentError{i, DISP_E_PARAMNOTFOUND};
  Variant result;
  const HRESULT hr = VariantChangeType(&result, &Raw(i), 0, type);
  // Kept apart from other failures so that DispatchTable::Invoke answers E_OUTOFMEMORY instead of
  // blaming the argument.
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) throw ArgumentError{i, DISP_E_TYPEMISMATCH};
  return result;
}

// The converted Variant is a temporary that lives until the end of the full expression, so the
// text is copied out before its BSTR goes away.
std::u16string DispatchCall::Text(UINT i) const { return std::u16string(View(As(i, VT_BSTR).bstrVal)); }
std::int16_t DispatchCall::I2(UINT i) const { return As(i, VT_I2).iVal; }
std::int32_t DispatchCall::I4(UINT i) const { return As(i, VT_I4).lVal; }
double DispatchCall::R8(UINT i) const { return As(i, VT_R8).dblVal; }
bool DispatchCall::Bool(UINT i) const { return As(i, VT_BOOL).boolVal != 0; }

ComPtr<IDispatch> DispatchCall::Object(UINT i) const {
  Variant object = As(i, VT_DISPATCH);
  // Taking the pointer out and leaving null moves the reference into the ComPtr; otherwise it and
  // the Variant would both release it.
  return ComPtr<IDispatch>::Adopt(std::exchange(object.pdispVal, nullptr));
}

ComPtr<IUnknown> DispatchCall::Unknown(UINT i) const {
  Variant object = As(i, VT_UNKNOWN);
  return ComPtr<IUnknown>::Adopt(std::exchange(object.punkVal, nullptr));
}

VARIANT& DispatchCall::Target(UINT i) const {
  if (i >= Count()) throw ArgumentError{i, DISP_E_PARAMNOTFOUND};
  VARIANT& raw = Raw(i);
  return raw.vt == (VT_BYREF | VT_VARIANT) && raw.pvarVal != nullptr ? *raw.pvarVal : raw;
}

void DispatchCall::Return(Variant value) const {
  VariantClear(&result_);
  // The structure copy hands the contents to result_; value is then reset so that it no longer
  // refers to what result_ owns.
  result_ = value;
  VariantInit(&value);
}

void FillException(EXCEPINFO* exception, HRESULT scode, std::u16string_view description) {
  if (exception == nullptr) return;
  *exception = EXCEPINFO{};
  exception->scode = scode;
  exception->bstrDescription = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
}

DispatchTable::DispatchTable(std::initializer_list<DispatchEntry> entries)
    : DispatchTable(std::vector<DispatchEntry>(entries)) {}

DispatchTable::DispatchTable(std::vector<DispatchEntry> entries) : entries_(std::move(entries)) {
  for (std::size_t at = 0; at < entries_.size(); ++at) {
    const DispatchEntry& entry = entries_[at];
    // Property gets and method calls share one slot, so an id has at most one such entry and one
    // put. A slot is an index into entries_, negative while empty.
    int& slot = entry.kind == DispatchKind::Put ? byId_[entry.id].put : byId_[entry.id].get;
    if (slot >= 0) throw std::invalid_argument("two dispatch entries for one id and kind");
    slot = static_cast<int>(at);
    if (entry.name.empty()) continue;
    const auto [named, added] = byName_.emplace(std::u16string(entry.name), entry.id);
    // The get and put entries of a property may repeat its name as long as the id agrees.
    if (!added && named->second != entry.id) throw std::invalid_argument("one dispatch name on two ids");
  }
}

const DispatchEntry* DispatchTable::Find(DISPID id, DispatchKind kind) const {
  const auto found = byId_.find(id);
  if (found == byId_.end()) return nullptr;
  const int at = kind == DispatchKind::Put ? found->second.put : found->second.get;
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)];
}

HRESULT DispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
  const auto found = byName_.find(std::u16string_view(names[0]));
  if (found == byName_.end()) return DISP_E_UNKNOWNNAME;
  ids[0] = found->second;
  // Only the member name is resolved: with a count above 1, ids[0] is still filled, but the
  // parameter names stay DISPID_UNKNOWN and the call fails.
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT DispatchTable::Invoke(void* object, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argumentError) const {
  constexpr WORD kPut = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
  constexpr WORD kGet = DISPATCH_PROPERTYGET | DISPATCH_METHOD;
  const bool put = (flags & kPut) != 0;
  if (!put && (flags & kGet) == 0) return E_INVALIDARG;
  const DispatchEntry* entry = Find(id, put ? DispatchKind::Put : DispatchKind::Get);
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (params == nullptr) {
    if (entry->minArguments > 0) return E_INVALIDARG;
    params = &none;
  }
  if ((params->cArgs > 0 && params->rgvarg == nullptr) || (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr)) {
    return E_INVALIDARG;
  }
  if (put) {
    // A put must have exactly one named argument, the new value, marked DISPID_PROPERTYPUT.
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
  } else if (params->cNamedArgs != 0) {
    return DISP_E_NONAMEDARGS;
  }
  if (params->cArgs < entry->minArguments || params->cArgs > entry->maxArguments) return DISP_E_BADPARAMCOUNT;

  Variant scratch;
  VARIANT& target = result != nullptr ? *result : static_cast<VARIANT&>(scratch);
  // The caller's result is treated as uninitialised storage, so it is overwritten rather than
  // cleared. Every failure path below clears the target again.
  if (result != nullptr) VariantInit(result);
  DispatchCall call(*params, target);
  try {
    const HRESULT hr = entry->handler(object, call);
    if (SUCCEEDED(hr)) return hr;
    VariantClear(&target);
    FillException(exception, hr, Describe(hr));
    return DISP_E_EXCEPTION;
  } catch (const ArgumentError& error) {
    VariantClear(&target);
    // Handler indexes run opposite to rgvarg: with three arguments, index 0 is reported as 2.
    if (argumentError != nullptr) *argumentError = params->cArgs - 1 - error.index;
    return error.hr;
  } catch (const AutomationError& error) {
    VariantClear(&target);
    FillException(exception, error.hresult(), error.description());
    return DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    VariantClear(&target);
    return E_OUTOFMEMORY;
  } catch (...) {
    VariantClear(&target);
    return E_UNEXPECTED;
  }
}

namespace detail {

Variant Invoke(IDispatch* object, DISPID id, WORD flags, std::span<CallArgument> arguments) {
  if (object == nullptr) throw RuntimeError(kObjectNotSet);
  std::vector<VARIANT> reversed(arguments.size());
  // Automation passes arguments last first: a, b, c is sent as c, b, a. These plain copies are not
  // cleared here, so ownership stays with arguments.
  for (std::size_t i = 0; i < arguments.size(); ++i) reversed[arguments.size() - 1 - i] = arguments[i].value;
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  DISPPARAMS params{reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  Variant result;
  EXCEPINFO exception{};
  UINT argumentError = 0;
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : &result,
                                    &exception, &argumentError);
  if (SUCCEEDED(hr)) return result;
  if (hr == DISP_E_EXCEPTION) {
    // The deferred callback may fill in the strings and the code, so it has to run before they are
    // read.
    if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
    // The caller owns the exception's strings: the description is adopted and the other two are
    // freed before the throw below.
    Bstr description = Bstr::Adopt(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    const HRESULT code = exception.scode != 0 ? exception.scode : hr;
    throw AutomationError(code, description.Length() > 0 ? std::u16string(description.View()) : Describe(code));
  }
  throw AutomationError(hr);
}

DISPID IdOfName(IDispatch* object, std::u16string_view name) {
  if (object == nullptr) throw RuntimeError(kObjectNotSet);
  // GetIDsOfNames takes a writable, NUL-terminated string, which a view does not promise.
  std::u16string text(name);
  LPOLESTR names[] = {text.data()};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) throw AutomationError(hr);
  return id;
}

// The reference that QueryInterface added passes to the caller with the raw pointer. A success
// code with a null pointer is reported as E_NOINTERFACE.
void* NarrowTo(IUnknown* object, REFIID iid) {
  if (object == nullptr) throw RuntimeError(kObjectNotSet);
  void* result = nullptr;
  const HRESULT hr = object->QueryInterface(iid, &result);
  if (FAILED(hr) || result == nullptr) throw AutomationError(FAILED(hr) ? hr : E_NOINTERFACE);
  return result;
}

}  // namespace detail

}  // namespace platform::com
