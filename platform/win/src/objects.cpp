/*
 * Creates automation objects by ProgID or fetches ones already running, and turns a failed HRESULT
 * into the run-time error for an object that cannot be created.
 */
#include "platform/win/objects.hpp"

#include "module.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/errors.hpp>

#include <string>

namespace platform::win {

namespace detail {
com::Module module;
}  // namespace detail

namespace {

[[noreturn]] void RaiseCannotCreate(std::u16string_view progId, com::HRESULT hr) {
  throw com::RuntimeError(com::kCannotCreateObject, u"ActiveX component can't create object: " +
                                                        std::u16string(progId) + u" (" + com::Describe(hr) + u")");
}

}  // namespace

com::ComPtr<com::IDispatch> CreateObject(std::u16string_view progId) {
  com::ComPtr<com::IDispatch> object;
  const com::HRESULT hr = com::CreateByProgId(progId, object);
  if (com::FAILED(hr)) RaiseCannotCreate(progId, hr);
  return object;
}

com::ComPtr<com::IDispatch> GetObject(std::u16string_view progId) {
  // CLSIDFromProgID needs a closing NUL, which a view does not promise, so the name is copied.
  const std::u16string name(progId);
  com::CLSID clsid{};
  com::HRESULT hr = com::CLSIDFromProgID(name.c_str(), &clsid);
  com::ComPtr<com::IUnknown> running;
  // Each step runs only if the one before succeeded, so hr still holds the first failure when it
  // is checked at the end.
  if (com::SUCCEEDED(hr)) hr = com::GetActiveObject(clsid, nullptr, running.Out());
  com::ComPtr<com::IDispatch> object;
  if (com::SUCCEEDED(hr)) hr = running.As(object);
  if (com::FAILED(hr)) RaiseCannotCreate(progId, hr);
  return object;
}

}  // namespace platform::win
