/*
 * Offers the Windows registry calls over com::registry. The A forms widen names as Latin-1 and
 * give values in the ANSI code page, while the W forms work in UTF-16. Both queries share the
 * QueryValue template and differ in the encoder they pass, and Guarded turns exceptions into an
 * error code.
 */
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

// A view must not be built from a null pointer, so null becomes the empty name.
std::u16string_view ViewOf(const char16_t* text) { return text == nullptr ? std::u16string_view() : text; }

// Reads the stored data (text and NUL), encodes it and copies it out as RegQueryValueEx does.
template <class Encode>
LONG QueryValue(HKEY key, std::u16string_view name, DWORD* type, BYTE* data, DWORD* bytes, Encode encode) {
  // Without a size there is no telling how much the buffer holds.
  if (data != nullptr && bytes == nullptr) return ERROR_INVALID_PARAMETER;
  std::u16string stored;
  if (const LONG error = com::registry::QueryValue(key, name, &stored); error != com::ERROR_SUCCESS) return error;
  if (type != nullptr) *type = com::REG_SZ;
  if (bytes == nullptr) return com::ERROR_SUCCESS;
  const std::string value = encode(stored);
  // Counts bytes with the NUL: "abc" needs 4 in the A form and 8 in the W form.
  const DWORD needed = static_cast<DWORD>(value.size());
  // The caller's size is read before the next line overwrites it with the size needed.
  const DWORD room = *bytes;
  *bytes = needed;
  if (data == nullptr) return com::ERROR_SUCCESS;
  // The buffer stays untouched, and the caller can try again with the size now in *bytes.
  if (room < needed) return com::ERROR_MORE_DATA;
  std::memcpy(data, value.data(), value.size());
  return com::ERROR_SUCCESS;
}

// No exception leaves a registry function: running out of memory is answered as Windows does.
template <class Read>
LONG Guarded(Read read) {
  try {
    return read();
  } catch (...) {
    // Other exceptions, such as a missing iconv conversion, end in this same code.
    return ERROR_OUTOFMEMORY;
  }
}

std::string Ansi(std::u16string_view stored) {
  std::string ansi;
  TextEncoder::Ansi().Append(ansi, stored);
  return ansi;
}

std::string Wide(std::u16string_view stored) {
  // Copies the units as they lie in memory, two bytes each.
  return std::string(reinterpret_cast<const char*>(stored.data()), stored.size() * sizeof(char16_t));
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  // The widened name is a temporary that lives until the call has returned.
  return Guarded([&] { return RegOpenKeyExW(key, FromLatin1(subKey).c_str(), 0, KEY_QUERY_VALUE, result); });
}

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  return Guarded([&] { return com::registry::OpenKey(key, ViewOf(subKey), result); });
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* bytes) {
  return Guarded([&] { return QueryValue(key, FromLatin1(name), type, data, bytes, Ansi); });
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* bytes) {
  return Guarded([&] { return QueryValue(key, ViewOf(name), type, data, bytes, Wide); });
}

LONG RegCloseKey(HKEY key) {
  return Guarded([&] { return com::registry::CloseKey(key); });
}

}  // namespace platform::win
