// xmi-rose: exports Rose models to XMI and imports XMI into Rose models.
#include "cleanup.hpp"
#include "host.hpp"
#include "servers.hpp"

#include <cstdlib>

#ifdef XMI_XERCES_LEAKS_SUPPRESSED
#include <xmi/parser_leaks.hpp>  // the sanitizer build: the parser's own leaks are not reported
#endif

int main(int argc, char** argv) {
  xmi_rose::cleanup::HandleSignals();
  // The host says the add-ins' message boxes itself, with the user's file names.
  setenv("XMI_UI_ECHO", "0", 1);
  xmi_rose::servers::ChooseRegistry();
  return xmi_rose::Run(std::vector<std::string>(argv + 1, argv + argc));
}
