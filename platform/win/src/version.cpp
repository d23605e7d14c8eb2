/*
 * Answers the Windows version query with a fixed 5.1, build 2600; settings choose the platform id
 * or make it fail.
 */
#include "platform/win/settings.hpp"
#include "platform/win/windows.hpp"

#include <cstring>

namespace platform::win {

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  try {
    // The caller must fill in the size field beforehand; a mismatch leaves the structure
    // untouched.
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;
    if (settings::Get(u"VersionQueryFails") == u"1") return 0;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = settings::Get(u"PlatformId") == u"1" ? VER_PLATFORM_WIN32_WINDOWS : VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace platform::win
