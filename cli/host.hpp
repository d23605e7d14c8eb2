// The xmi-rose host: an automation client of both add-ins that holds the Rose stand-in
// in-process. Each command writes a line per step to standard error and answers an exit status.
#pragma once

#include <string>
#include <vector>

namespace xmi_rose {

// Exit statuses besides 0 and an add-in's negated result code.
inline constexpr int kDifferent = 1;      // compare found differences outside the losses
inline constexpr int kUsage = 64;         // a bad command line
inline constexpr int kBadModel = 65;      // a model file that does not load
inline constexpr int kUnavailable = 69;   // a server, its entry or the stand-in cannot be had
inline constexpr int kFailed = 70;        // a call failed at automation level
inline constexpr int kCannotCreate = 73;  // an output that exists and is not to be replaced
inline constexpr int kIoError = 74;       // a file that cannot be copied or moved

// Runs one command line (without the program name).
int Run(const std::vector<std::string>& arguments);

}  // namespace xmi_rose
