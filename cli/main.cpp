// xmi-rose: exports Rose models to XMI and imports XMI into Rose models.
#include "host.hpp"

#include <cstdlib>

int main(int argc, char** argv) {
  // The servers register themselves into the build tree's registry when they are linked.
  setenv("XMI_COM_REGISTRY", XMI_BUILD_REGISTRY, 0);
  setenv("XMI_UI_ECHO", "1", 1);
  return xmi_rose::Run(std::vector<std::string>(argv + 1, argv + argc));
}
