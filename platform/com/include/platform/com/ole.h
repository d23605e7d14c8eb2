// COM and OLE Automation under their Windows names: the integer types, result codes, the
// interfaces IClassFactory and IDispatch, BSTR, VARIANT, activation, class objects and
// running objects. The functions are extern "C" with the Windows argument shapes; the C++
// helpers built on them live in the other headers of this folder.
#pragma once

#include <platform/com/export.h>
#include <platform/com/unknown.hpp>
// The identifiers of the whole system, generated from ids/identifiers.txt.
#include <xmi_ids.h>

#include <cstdint>

namespace platform::com {

using SCODE = std::int32_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using INT = std::int32_t;
using DISPID = std::int32_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using LCID = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using LONGLONG = std::int64_t;
using FLOAT = float;
using DOUBLE = double;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
// Left incomplete here, so an HKEY is an opaque handle: it can be compared and passed on but not
// dereferenced, and the compiler keeps it apart from other pointer types.
struct HKEY__;
using HKEY = HKEY__*;

// All bits set, not 1: comparing a VARIANT_BOOL with C++ true fails even for VARIANT_TRUE, so test
// against VARIANT_FALSE.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Tests the sign only, so S_FALSE (1) counts as success; code that must tell it from S_OK, as with
// CanUnloadNow, compares the value itself.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// The set top bit has to become the sign for FAILED to work: 0x80004003 turns into -2147467261.
constexpr HRESULT MakeHresult(std::uint32_t value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
inline constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeHresult(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
// ClassFactory answers this when an outer object is given and the class is not aggregatable, or
// when the first interface asked for is not IUnknown.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHresult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHresult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHresult(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeHresult(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeHresult(0x800401F9u);
inline constexpr HRESULT MK_E_UNAVAILABLE = MakeHresult(0x800401E3u);
inline constexpr HRESULT RPC_E_DISCONNECTED = MakeHresult(0x80010108u);
inline constexpr HRESULT SELFREG_E_TYPELIB = MakeHresult(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = MakeHresult(0x80040201u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHresult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHresult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHresult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHresult(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHresult(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHresult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHresult(0x8002000Eu);

// Results of the registry read functions.
inline constexpr LONG ERROR_SUCCESS = 0;
// These codes are positive, so FAILED(ERROR_FILE_NOT_FOUND) is false; registry results must be
// compared with ERROR_SUCCESS instead.
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr DWORD REG_SZ = 1;
// The root keys are fixed numbers dressed as pointers, not addresses. They are const rather than
// constexpr because a constant expression may not contain reinterpret_cast.
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
// A mask: 0x17 includes both contexts above (0x1 and 0x4) along with the bits 0x2 and 0x10.
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;
inline constexpr DWORD ACTIVEOBJECT_STRONG = 0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;

// Separate bits, since a caller may combine them: method or property get arrives as 3. Test with
// &, not ==.
inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

// The low 12 bits hold the base type, and VT_ARRAY and VT_BYREF are flags added to it. A LONG by
// reference is 0x4003; masking with VT_TYPEMASK gives 3, VT_I4, again.
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_UI1 = 17,
  VT_I8 = 20,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// Options of VariantChangeType; accepted and ignored (BOOL always becomes "True"/"False").
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x2;

inline constexpr GUID GUID_NULL{};
inline constexpr const IID& IID_NULL = GUID_NULL;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Declared early because VARIANT points to it, while its own Invoke takes VARIANT and DISPPARAMS.
class IDispatch;
class ITypeInfo;  // never defined: no type information exists

// A tagged value: vt tells which union member is valid. There is no constructor or destructor, so
// a local one starts with garbage in vt until VariantInit. Plain assignment copies only the bits,
// leaving two holders of one BSTR or interface reference; use VariantCopy where both will be
// cleared.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  // Storing a narrow member leaves the other bytes as they were, so read back only the member that
  // vt names. The pointer forms go with VT_BYREF: 0x4008 uses pbstrVal, whereas plain VT_BSTR uses
  // bstrVal.
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SHORT* piVal;
    LONG* plVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// For f(a, b, c), rgvarg[0] is c and rgvarg[2] is a: argument i is at cArgs - 1 - i. Named
// arguments come first and are included in cArgs, so putting v at index 5 passes {v, 5} with cArgs
// 2 and cNamedArgs 1.
struct DISPPARAMS {
  VARIANTARG* rgvarg;         // arguments in reverse order
  DISPID* rgdispidNamedArgs;  // DISPID_PROPERTYPUT for the value of a put
  UINT cArgs;
  UINT cNamedArgs;
};

// Meaningful when Invoke answers DISP_E_EXCEPTION. The three strings then belong to the caller,
// who frees them with SysFreeString.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

class IClassFactory : public IUnknown {
 public:
  static constexpr const IID& iid = IID_IClassFactory;
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  // Calls must balance: ClassFactory adds or removes one module lock per call, and a lock left
  // over keeps CanUnloadNow at S_FALSE.
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  // Protected and not virtual, so nobody can delete through the interface pointer; lifetime goes
  // through Release alone.
  ~IClassFactory() = default;
};

// Calls go through the virtual table, so the order of these four methods is part of the binary
// contract between separately built servers and callers.
class IDispatch : public IUnknown {
 public:
  static constexpr const IID& iid = IID_IDispatch;
  // DispatchFace writes 0 here, and its GetTypeInfo answers E_NOTIMPL.
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  // argumentError receives an index into rgvarg, so it counts in the reversed order too.
  virtual HRESULT Invoke(DISPID member, REFIID reserved, LCID lcid, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

// The entry points every server exports (see server.hpp).
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

extern "C" {

// GUIDs in the "{8-4-4-4-12}" upper-case form.
PLATFORM_COM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
PLATFORM_COM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
PLATFORM_COM_API HRESULT IIDFromString(LPCOLESTR text, IID* iid);

// BSTR: a 4-byte byte length, the UTF-16 data, a 2-byte NUL; the pointer is to the data.
PLATFORM_COM_API BSTR SysAllocString(const OLECHAR* text);
// length counts UTF-16 units, not bytes, and the text may contain NULs; 3 units take 4 + 6 + 2 =
// 12 bytes.
PLATFORM_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Answers zero on failure and nonzero on success, so it must not be tested with FAILED. After
// success the old pointer is no longer valid.
PLATFORM_COM_API INT SysReAllocString(BSTR* string, const OLECHAR* text);
PLATFORM_COM_API INT SysReAllocStringLen(BSTR* string, const OLECHAR* text, UINT length);
// Takes only pointers from the SysAlloc functions. BSTR and LPOLESTR are the same type, so the
// compiler will not stop an ordinary string that lacks the length prefix.
PLATFORM_COM_API void SysFreeString(BSTR string);
PLATFORM_COM_API UINT SysStringLen(BSTR string);
PLATFORM_COM_API UINT SysStringByteLen(BSTR string);

// For fresh memory only: on a VARIANT that still owns a string or reference it would leak it,
// which is VariantClear's job.
PLATFORM_COM_API void VariantInit(VARIANT* variant);
PLATFORM_COM_API HRESULT VariantClear(VARIANT* variant);
PLATFORM_COM_API HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// Unlike VariantCopy, follows VT_BYREF: a 0x4003 source pointing at 7 becomes a plain VT_I4
// holding 7.
PLATFORM_COM_API HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source);
PLATFORM_COM_API HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags,
                                           VARTYPE type);

// Per-thread counts only: activation works without them.
PLATFORM_COM_API HRESULT CoInitialize(void* reserved);
PLATFORM_COM_API HRESULT CoInitializeEx(void* reserved, DWORD model);
PLATFORM_COM_API void CoUninitialize();

// Yields the class object for making several instances. With ClassFactory the reference holds a
// server lock until released.
PLATFORM_COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid,
                                          void** object);
PLATFORM_COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                          void** object);
PLATFORM_COM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context,
                                               DWORD flags, DWORD* cookie);
// Needs the cookie from CoRegisterClassObject, so the registrant has to keep it.
PLATFORM_COM_API HRESULT CoRevokeClassObject(DWORD cookie);
PLATFORM_COM_API void CoFreeUnusedLibraries();
PLATFORM_COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

PLATFORM_COM_API HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* token);
PLATFORM_COM_API HRESULT RevokeActiveObject(DWORD token, void* reserved);
// The object comes back with a reference that the caller must release.
PLATFORM_COM_API HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

}  // extern "C"

}  // namespace platform::com
