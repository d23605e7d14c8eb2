// The registry of our own: three hives (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE) of keys with named string values; key names compare case-insensitively
// (ASCII) and keep their case; the default value has the empty name. Paths use '\'.
//
// The store is the file XMI_COM_REGISTRY names, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/xmi-toolkit/registry.reg, else (none of the three set,
// or XMI_COM_REGISTRY=memory) memory only. The file is read lazily and again when it changed;
// every change is a locked read-modify-write, so processes writing at once lose nothing. A file
// that cannot be read or is malformed is reported once on standard error; lookups then find
// nothing and writes are refused, so it is never overwritten. A file that cannot be written is
// reported once with the reason. Keys nest at most 512 deep, a key name has at most 255
// characters and a path below its hive at most 2048; a file that holds another is malformed.
#pragma once

#include <platform/com/export.h>
#include <platform/com/ole.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::com::registry {

// Changes answer S_OK, E_INVALIDARG for a bad root or path, E_FAIL when the store refuses
// (unreadable or unwritable file).
PLATFORM_COM_API HRESULT CreateKey(HKEY root, std::u16string_view path);
PLATFORM_COM_API HRESULT SetValue(HKEY root, std::u16string_view path, std::u16string_view name,
                                  std::u16string_view value);  // creates the key
PLATFORM_COM_API HRESULT DeleteValue(HKEY root, std::u16string_view path, std::u16string_view name);
PLATFORM_COM_API HRESULT DeleteTree(HKEY root, std::u16string_view path);  // S_FALSE when absent

PLATFORM_COM_API bool KeyExists(HKEY root, std::u16string_view path);
PLATFORM_COM_API std::optional<std::u16string> GetValue(HKEY root, std::u16string_view path,
                                                        std::u16string_view name);
PLATFORM_COM_API std::vector<std::u16string> EnumKeys(HKEY root, std::u16string_view path);
PLATFORM_COM_API std::vector<std::pair<std::u16string, std::u16string>> EnumValues(HKEY root,
                                                                                    std::u16string_view path);

// Several changes as one read-modify-write (used by self-registration).
class PLATFORM_COM_API Batch {
 public:
  Batch& CreateKey(HKEY root, std::u16string_view path);
  Batch& SetValue(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view value);
  Batch& DeleteTree(HKEY root, std::u16string_view path);
  HRESULT Commit();

 private:
  struct Change {
    enum Kind { Create, Set, Delete } kind;
    HKEY root;
    std::u16string path, name, value;
  };
  std::vector<Change> changes_;
};

// Handle reads, as the Windows registry functions do them. Results are ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND (no such key or value) and ERROR_INVALID_HANDLE.
PLATFORM_COM_API LONG OpenKey(HKEY parent, std::u16string_view subkey, HKEY* result);
// The value's stored data: its text followed by one NUL (unless set raw for a test).
PLATFORM_COM_API LONG QueryValue(HKEY key, std::u16string_view name, std::u16string* data);
PLATFORM_COM_API LONG CloseKey(HKEY key);

// The file the store uses ("" when in memory).
PLATFORM_COM_API std::string StorePath();

// For the rest of the process, the store's file is read once and never written: changes stay in
// memory, and a file that cannot be read or is malformed (said once) leaves an empty registry.
PLATFORM_COM_API void KeepChangesInMemory();

// Swaps in another store for the life of the object and restores the previous one.
class PLATFORM_COM_API ScopedRegistry {
 public:
  ScopedRegistry();  // empty, in memory
  explicit ScopedRegistry(const std::string& file);  // that file
  ~ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  // Replaces the contents with text in the file format; false (contents unchanged) when it
  // does not parse.
  bool Load(std::string_view text);
  // The contents in the file format.
  std::string Dump() const;
  // Stores data exactly (for example without its terminating NUL).
  void SetRawValueForTest(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view data);
};

}  // namespace platform::com::registry
