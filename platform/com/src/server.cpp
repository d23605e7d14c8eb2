// The work behind a server's four entry points.
#include <platform/com/bstr.hpp>
#include <platform/com/registry.hpp>
#include <platform/com/server.hpp>

#include <new>
#include <string>

namespace platform::com::server {

namespace {

// The braced form of a GUID takes 38 characters and a terminator, 39 in all, so the 40-element
// buffer has room for it.
std::u16string Text(const GUID& guid) {
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

struct Names {
  std::u16string description, independent, versioned, classKey;
  bool hasVersion;
};

// Register and Unregister both take their key names from here, so removal finds the keys that
// registration wrote. With library "Lib" and class "Thing" the names are "Lib.Thing",
// "Lib.Thing.1" and the description "Thing Class"; with kNoVersionedProgId set, all three are
// "Lib.Thing".
Names NamesOf(const ServerClass& entry) {
  Names names;
  names.independent = std::u16string(entry.library) + u"." + std::u16string(entry.className);
  names.hasVersion = (entry.flags & kNoVersionedProgId) == 0;
  names.description = names.hasVersion ? std::u16string(entry.className) + u" Class" : names.independent;
  names.versioned = names.hasVersion ? names.independent + u".1" : names.independent;
  names.classKey = u"CLSID\\" + Text(*entry.clsid);
  return names;
}

std::u16string TypeLibKey(const TypeLibrary& library) { return u"TypeLib\\" + Text(*library.libid); }

// Lowercase hexadecimal without leading zeros: 0x0409 gives "409". Digits come off the low end, so
// each goes in at the front, and the loop tests at the bottom so that 0 still gives "0".
std::u16string LcidText(LCID lcid) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  do {
    text.insert(text.begin(), kDigits[lcid & 0xF]);
    lcid >>= 4;
  } while (lcid != 0);
  return text;
}

}  // namespace

// The first entry with a matching class id decides the outcome: its QueryInterface result is
// returned even when that is a failure, and later entries are not tried.
HRESULT GetClassObject(const ServerTable& table, REFCLSID clsid, REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  for (const ServerClass& entry : table.classes) {
    if (*entry.clsid == clsid) return entry.factory()->QueryInterface(iid, result);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Works in two steps, classes first and then the type library, each with its own batch and error
// code. SELFREG_E_TYPELIB therefore means that the class batch has already been committed.
HRESULT Register(const ServerTable& table, const Module& module) {
  try {
    const std::u16string path = ToUtf16(module.Path());
    // Without a path InprocServer32 would name nothing to load, so this stops before anything is
    // queued.
    if (path.empty()) return SELFREG_E_CLASS;
    const HKEY root = HKEY_CLASSES_ROOT;
    registry::Batch classes;
    for (const ServerClass& entry : table.classes) {
      const Names names = NamesOf(entry);
      const std::u16string clsid = Text(*entry.clsid);
      // Without a version the versioned name equals the independent one, so this block would
      // repeat the writes below and CurVer would point a key at itself.
      if (names.hasVersion) {
        classes.SetValue(root, names.versioned, u"", names.description)
            .SetValue(root, names.versioned + u"\\CLSID", u"", clsid);
      }
      classes.SetValue(root, names.independent, u"", names.description)
          .SetValue(root, names.independent + u"\\CLSID", u"", clsid);
      if (names.hasVersion) classes.SetValue(root, names.independent + u"\\CurVer", u"", names.versioned);
      // Queued ahead of the values that follow, because they go under this same key and have to
      // outlast the deletion.
      if ((entry.flags & kRewriteClassKey) != 0) classes.DeleteTree(root, names.classKey);
      classes.SetValue(root, names.classKey, u"", names.description)
          .SetValue(root, names.classKey + u"\\ProgID", u"", names.versioned)
          .SetValue(root, names.classKey + u"\\VersionIndependentProgID", u"", names.independent)
          .SetValue(root, names.classKey + u"\\InprocServer32", u"", path)
          .SetValue(root, names.classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment");
      if (table.typeLibrary.libid != nullptr) {
        classes.SetValue(root, names.classKey + u"\\TypeLib", u"", Text(*table.typeLibrary.libid));
      }
      if ((entry.flags & kProgrammable) != 0) {
        // The key carries no value; its presence is the mark, so it is recreated empty.
        classes.DeleteTree(root, names.classKey + u"\\Programmable").CreateKey(root, names.classKey + u"\\Programmable");
      }
    }
    if (FAILED(classes.Commit())) return SELFREG_E_CLASS;
    if (table.typeLibrary.libid == nullptr) return S_OK;
    // The library path ends up under TypeLib, the libid, the version, the locale and "linux"; an
    // lcid of 0 makes the locale part "0".
    const std::u16string version = TypeLibKey(table.typeLibrary) + u"\\" + std::u16string(table.typeLibrary.version);
    registry::Batch library;
    library.SetValue(root, version, u"", table.typeLibrary.name)
        .SetValue(root, version + u"\\" + LcidText(table.typeLibrary.lcid) + u"\\linux", u"", path);
    return FAILED(library.Commit()) ? SELFREG_E_TYPELIB : S_OK;
  } catch (const std::bad_alloc&) {
    // Has to come before the catch-all, which would turn a lack of memory into E_UNEXPECTED.
    // Together they keep exceptions from reaching a caller that expects an HRESULT.
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Unregister(const ServerTable& table) {
  try {
    const HKEY root = HKEY_CLASSES_ROOT;
    registry::Batch classes;
    for (const ServerClass& entry : table.classes) {
      const Names names = NamesOf(entry);
      // For a class without a version the first two names are equal, so the same tree is queued
      // twice.
      classes.DeleteTree(root, names.versioned).DeleteTree(root, names.independent).DeleteTree(root, names.classKey);
    }
    if (FAILED(classes.Commit())) return SELFREG_E_CLASS;
    if (table.typeLibrary.libid == nullptr) return S_OK;
    registry::Batch library;
    // The key is that of the libid itself, one level above the version, so the deletion covers
    // whatever versions lie beneath it.
    library.DeleteTree(root, TypeLibKey(table.typeLibrary));
    return FAILED(library.Commit()) ? SELFREG_E_TYPELIB : S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace platform::com::server
