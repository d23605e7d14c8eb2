#include "platform/win/code_page.hpp"
#include "platform/win/windows.hpp"

#include <platform/com/registry.hpp>

#include <cstring>
#include <string>

namespace platform::win {

namespace {

std::u16string FromLatin1(const char* text) {
  std::u16string result;
  for (; text != nullptr && *text != '\0'; ++text) result += static_cast<unsigned char>(*text);
  return result;
}

std::u16string_view ViewOf(const char16_t* text) { return text == nullptr ? std::u16string_view() : text; }

LONG CopyOut(std::string_view value, DWORD* type, BYTE* data, DWORD* bytes) {
  if (data != nullptr && bytes == nullptr) return ERROR_INVALID_PARAMETER;
  if (type != nullptr) *type = com::REG_SZ;
  if (bytes == nullptr) return com::ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value.size());
  const DWORD room = *bytes;
  *bytes = needed;
  if (data == nullptr) return com::ERROR_SUCCESS;
  if (room < needed) return com::ERROR_MORE_DATA;
  std::memcpy(data, value.data(), value.size());
  return com::ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  try {
    return RegOpenKeyExW(key, FromLatin1(subKey).c_str(), 0, KEY_QUERY_VALUE, result);
  } catch (...) {
    return com::ERROR_FILE_NOT_FOUND;
  }
}

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    return com::registry::OpenKey(key, ViewOf(subKey), result);
  } catch (...) {
    return com::ERROR_FILE_NOT_FOUND;
  }
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* bytes) {
  try {
    std::u16string stored;
    if (const LONG error = com::registry::QueryValue(key, FromLatin1(name), &stored); error != com::ERROR_SUCCESS) return error;
    std::string ansi;
    TextEncoder::Ansi().Append(ansi, stored);
    return CopyOut(ansi, type, data, bytes);
  } catch (...) {
    return com::ERROR_FILE_NOT_FOUND;
  }
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* bytes) {
  try {
    std::u16string stored;
    if (const LONG error = com::registry::QueryValue(key, ViewOf(name), &stored); error != com::ERROR_SUCCESS) return error;
    return CopyOut(std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size() * sizeof(char16_t)),
                   type, data, bytes);
  } catch (...) {
    return com::ERROR_FILE_NOT_FOUND;
  }
}

LONG RegCloseKey(HKEY key) {
  try {
    return com::registry::CloseKey(key);
  } catch (...) {
    return com::ERROR_INVALID_HANDLE;
  }
}

}  // namespace platform::win
