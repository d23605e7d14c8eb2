// A registry value as the XMI frame reads the locale: through the A calls on Windows 9x and the
// W calls on NT, into a buffer of 1000 characters.
#pragma once

#include <platform/com/ole.h>

#include <string>
#include <string_view>

namespace dovrett {

// The value's text without its terminating NUL; "" when the key or value cannot be read.
std::u16string GetRegistryString(platform::com::HKEY root, std::u16string_view keyPath, std::u16string_view valueName,
                                 bool nt);

}  // namespace dovrett
