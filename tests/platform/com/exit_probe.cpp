// Creates the test server's dual class through the registry and ends the process with the
// object still alive: the server's release hook must not run at exit.
#include "test_interfaces.hpp"

#include <platform/com/ptr.hpp>

using namespace platform::com;

int main() {
  static ComPtr<IUnknown> kept;
  return CoCreateInstance(xmi_test::CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, kept.OutVoid()) == S_OK ? 0 : 1;
}
