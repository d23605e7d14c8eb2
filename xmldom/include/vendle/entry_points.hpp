// The four exports of libVendle.so, for callers that link the server instead of loading it.
#pragma once

#include <platform/com/ole.h>

extern "C" {
platform::com::HRESULT DllGetClassObject(const platform::com::CLSID& clsid, const platform::com::IID& iid,
                                         void** result);
platform::com::HRESULT DllCanUnloadNow();
platform::com::HRESULT DllRegisterServer();
platform::com::HRESULT DllUnregisterServer();
}
