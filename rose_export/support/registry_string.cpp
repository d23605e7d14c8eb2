/*
 * Reads one text value from the registry, through the wide API when `nt` is set and the ANSI API
 * otherwise. The key is opened for queries only, the value read into a fixed buffer and the key
 * closed again. An empty result can mean a missing key, a missing or oversized value, or an empty
 * text; callers cannot tell these apart.
 */
#include "rose_export/support/registry_string.hpp"

#include "platform/win/windows.hpp"

#include <string>

namespace dovrett {

namespace win = platform::win;

namespace {

// Counted in characters: 2000 bytes for the wide read, 1000 for the ANSI one, a stored NUL
// included. For a longer value the query fails and the result is empty.
constexpr win::DWORD kCharacters = 1000;

// Drops the terminating NUL: a stored value may lack it, so at most one goes.
template <class Text>
Text WithoutNul(Text text) {
  if (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

std::u16string ReadWide(win::HKEY key, std::u16string_view valueName) {
  char16_t buffer[kCharacters];
  win::DWORD bytes = sizeof buffer;
  const std::u16string name(valueName);
  if (win::RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<win::BYTE*>(buffer), &bytes) !=
          platform::com::ERROR_SUCCESS ||
      bytes == 0) {
    return {};
  }
  // The API counts bytes: "en" stored with its NUL gives 6, thus 3 characters, and 2 after
  // WithoutNul.
  return WithoutNul(std::u16string(buffer, bytes / sizeof(char16_t)));
}

// The key and value names are ASCII, and so is the locale's text: a byte is a character.
std::u16string ReadAnsi(win::HKEY key, std::u16string_view valueName) {
  char buffer[kCharacters];
  win::DWORD bytes = sizeof buffer;
  const std::string name(valueName.begin(), valueName.end());
  if (win::RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<win::BYTE*>(buffer), &bytes) !=
          platform::com::ERROR_SUCCESS ||
      bytes == 0) {
    return {};
  }
  const std::string text = WithoutNul(std::string(buffer, bytes));
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string GetRegistryString(platform::com::HKEY root, std::u16string_view keyPath, std::u16string_view valueName,
                                 bool nt) {
  win::HKEY key = nullptr;
  win::LONG opened;
  if (nt) {
    // A view need not end in the NUL that the API expects, so the path is copied.
    const std::u16string path(keyPath);
    opened = win::RegOpenKeyExW(root, path.c_str(), 0, win::KEY_QUERY_VALUE, &key);
  } else {
    const std::string path(keyPath.begin(), keyPath.end());
    opened = win::RegOpenKeyExA(root, path.c_str(), 0, win::KEY_QUERY_VALUE, &key);
  }
  if (opened != platform::com::ERROR_SUCCESS) return {};
  std::u16string text = nt ? ReadWide(key, valueName) : ReadAnsi(key, valueName);
  win::RegCloseKey(key);
  return text;
}

}  // namespace dovrett
