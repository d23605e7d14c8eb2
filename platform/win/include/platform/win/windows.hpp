// The Windows calls the add-ins make, with their Windows names and argument shapes: the version
// query and the registry value reads over the COM registry store.
#pragma once

#include "platform/win/export.hpp"

#include <platform/com/ole.h>

namespace platform::win {

using com::BOOL;
using com::BYTE;
using com::DWORD;
using com::HKEY;
using com::LONG;
using REGSAM = com::DWORD;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr REGSAM KEY_QUERY_VALUE = 1;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;

extern "C" {

// 0 for a null pointer, a size field other than 148, or the setting VersionQueryFails = "1";
// else version 5.1.2600 on the NT platform (the setting PlatformId = "1" gives Windows 9x).
PLATFORM_WIN_API BOOL GetVersionExA(OSVERSIONINFOA* info);

// Keys of the store under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE, or under
// an open key. ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_INVALID_HANDLE for a
// closed or unknown key. The A forms take key and value names as ISO-8859-1.
PLATFORM_WIN_API LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
PLATFORM_WIN_API LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
// The value (type REG_SZ) as UTF-16 (W) or in the ANSI code page (A), with its NUL; *bytes is
// the size in bytes. A buffer too small gives ERROR_MORE_DATA with the size needed in *bytes;
// no buffer gives the size alone.
PLATFORM_WIN_API LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                                       DWORD* bytes);
PLATFORM_WIN_API LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data,
                                       DWORD* bytes);
PLATFORM_WIN_API LONG RegCloseKey(HKEY key);

}  // extern "C"

}  // namespace platform::win
