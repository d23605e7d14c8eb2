// The xmi-rose host: an automation client of both add-ins that holds the Rose stand-in
// in-process. Reads the command line and runs one command (commands.hpp).
#pragma once

#include <string>
#include <vector>

namespace xmi_rose {

// Runs one command line (without the program name); answers the exit status.
int Run(const std::vector<std::string>& arguments);

}  // namespace xmi_rose
