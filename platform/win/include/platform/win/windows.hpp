// The Windows calls the add-ins make, with their Windows names and argument shapes: the version
// query and the registry value reads (over the COM registry store).
#pragma once

#include "platform/win/export.hpp"

#include <cstdint>

namespace platform::win {

struct OSVERSIONINFOA {
  std::uint32_t dwOSVersionInfoSize;
  std::uint32_t dwMajorVersion;
  std::uint32_t dwMinorVersion;
  std::uint32_t dwBuildNumber;
  std::uint32_t dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

extern "C" {

// 0 for a null pointer, a size field other than 148, or the setting VersionQueryFails = "1";
// else version 5.1.2600 on the NT platform (the setting PlatformId = "1" gives Windows 9x).
PLATFORM_WIN_API std::int32_t GetVersionExA(OSVERSIONINFOA* info);

}  // extern "C"

}  // namespace platform::win
