// A second library that creates the test server's dual class by ProgID, as an add-in would.
#include <platform/com/activation.hpp>
#include <platform/com/ole.h>

using namespace platform::com;

extern "C" __attribute__((visibility("default"))) HRESULT XmiTestCreateDual(IDispatch** result) {
  return CreateByProgId(u"XmiTest.TestDual", IID_IDispatch, reinterpret_cast<void**>(result));
}
