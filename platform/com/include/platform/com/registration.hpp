// Self-registration of a server library: loads it and calls its DllRegisterServer (or
// DllUnregisterServer), which writes into the registry in use (registry.hpp).
#pragma once

#include <platform/com/export.h>
#include <platform/com/ole.h>

#include <string>

namespace platform::com {

// The entry's result; CO_E_DLLNOTFOUND when the file cannot be loaded and CO_E_ERRORINDLL when
// it lacks the entry, with the reason in `detail`.
PLATFORM_COM_API HRESULT RegisterServerLibrary(const std::string& library, bool unregister, std::string& detail);

}  // namespace platform::com
