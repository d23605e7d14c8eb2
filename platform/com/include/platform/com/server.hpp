// What a server declares: its class table and type library, and the four entry points made
// from them by one macro:
//
//   platform::com::Module module;
//   constexpr ServerClass kClasses[] = {
//       ServerClassOf<Node>(CLSID_XMLDOMNode, u"Vendle", u"XMLDOMNode", kProgrammable | kRewriteClassKey)};
//   constexpr ServerTable kServer{kClasses, {&LIBID_VendleLib, u"VendleLib"}};
//   COM_SERVER_ENTRY_POINTS(kServer, module)
//
// DllRegisterServer writes, per class, "<Library>.<Class>.1" and "<Library>.<Class>" (with CLSID
// and CurVer) and CLSID\{clsid} (description "<Class> Class", ProgID, VersionIndependentProgID,
// InprocServer32 = the module's path with ThreadingModel "Apartment", TypeLib), then the type
// library key; DllUnregisterServer removes them and keeps the CLSID root.
#pragma once

#include <platform/com/export.h>
#include <platform/com/module.hpp>
#include <platform/com/object.hpp>
#include <platform/com/ole.h>

#include <span>
#include <string_view>

namespace platform::com {

using RegistrationFlags = unsigned;
// Only "<Library>.<Class>" exists; it is also the class's ProgID and its description.
inline constexpr RegistrationFlags kNoVersionedProgId = 1;
// The class key gets an empty "Programmable" subkey.
inline constexpr RegistrationFlags kProgrammable = 2;
// The class key is removed and written anew on registration.
inline constexpr RegistrationFlags kRewriteClassKey = 4;

struct ServerClass {
  const CLSID* clsid;
  IClassFactory* (*factory)();
  std::u16string_view library;    // "Lissow"
  std::u16string_view className;  // "UMLClass"
  RegistrationFlags flags;
};

struct TypeLibrary {
  const GUID* libid;
  std::u16string_view name;  // "LissowLib"
  std::u16string_view version = u"1.0";
  LCID lcid = 0x409;
};

struct ServerTable {
  std::span<const ServerClass> classes;
  TypeLibrary typeLibrary;
};

template <class T>
constexpr ServerClass ServerClassOf(const CLSID& clsid, std::u16string_view library, std::u16string_view className,
                                    RegistrationFlags flags = 0) {
  return {&clsid, &ClassFactory<T>::Instance, library, className, flags};
}

// The work of the entry points (exceptions are stopped inside).
namespace server {
PLATFORM_COM_API HRESULT GetClassObject(const ServerTable& table, REFCLSID clsid, REFIID iid, void** result);
PLATFORM_COM_API HRESULT Register(const ServerTable& table, const Module& module);
PLATFORM_COM_API HRESULT Unregister(const ServerTable& table);
}  // namespace server

}  // namespace platform::com

// Defines the server's four exports. Link the server with add_com_server(), which exports them
// and nothing else.
#define COM_SERVER_ENTRY_POINTS(table, module)                                                          \
  extern "C" __attribute__((visibility("default"))) ::platform::com::HRESULT DllGetClassObject(         \
      const ::platform::com::CLSID& clsid, const ::platform::com::IID& iid, void** result) {            \
    return ::platform::com::server::GetClassObject(table, clsid, iid, result);                          \
  }                                                                                                     \
  extern "C" __attribute__((visibility("default"))) ::platform::com::HRESULT DllCanUnloadNow() {         \
    return (module).CanUnloadNow();                                                                     \
  }                                                                                                     \
  extern "C" __attribute__((visibility("default"))) ::platform::com::HRESULT DllRegisterServer() {       \
    return ::platform::com::server::Register(table, module);                                            \
  }                                                                                                     \
  extern "C" __attribute__((visibility("default"))) ::platform::com::HRESULT DllUnregisterServer() {     \
    return ::platform::com::server::Unregister(table);                                                  \
  }
