// The Rose item an earlier step stored in an element's toolObject, taken as a Rose kind.
#pragma once

#include "rose_import/support/uml.hpp"

#include <platform/com/dispatch_client.h>

namespace palmund {

// None when the element holds none; an item of another kind raises E_NOINTERFACE, no element 91.
inline platform::com::ComPtr<platform::com::IDispatch> RoseItemOf(platform::com::IUnknown* element,
                                                                  const platform::com::IID& kind) {
  uml::Require(element);
  const platform::com::ComPtr<platform::com::IDispatch> item = uml::ToolObject(element);
  return item ? platform::com::Narrow<platform::com::IDispatch>(item.Get(), kind) : item;
}

}  // namespace palmund
