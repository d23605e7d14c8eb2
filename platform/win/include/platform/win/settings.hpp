// Settings of the platform stand-ins: values of HKCU\Software\XmiToolkit\Platform in the COM
// registry store, which tests fill through ScopedRegistry.
#pragma once

#include "platform/win/export.hpp"

#include <string>
#include <string_view>

namespace platform::win::settings {

// The value of a key under HKEY_CURRENT_USER; "" when the key or value is absent.
PLATFORM_WIN_API std::u16string UserValue(std::u16string_view key, std::u16string_view name);
// The setting's value; "" when it is not set.
PLATFORM_WIN_API std::u16string Get(std::u16string_view name);

}  // namespace platform::win::settings
