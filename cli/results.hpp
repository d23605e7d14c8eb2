// The meanings of the add-ins' result codes (rose_common/results), and the exit statuses of xmi-rose.
#pragma once

#include <string>

namespace xmi_rose {

// Exit statuses besides 0 and an add-in's negated result code.
inline constexpr int kDifferent = 1;       // compare found differences outside the losses
inline constexpr int kUsage = 64;          // a bad command line
inline constexpr int kBadModel = 65;       // a model file that does not load, or its text the output cannot hold
inline constexpr int kNoInput = 66;        // an input that is missing or cannot be read
inline constexpr int kUnavailable = 69;    // a server, its entry or the stand-in cannot be had
inline constexpr int kFailed = 70;         // a call failed at automation level
inline constexpr int kCannotCreate = 73;   // an output that exists and is not to be replaced
inline constexpr int kIoError = 74;        // a file that cannot be copied or moved
inline constexpr int kPartialModel = 80;   // the export ran on a model that lacks some of its units
inline constexpr int kImportErrors = 81;   // the import ran to the end but reported errors

enum class Addin { Export, Import };

// The meaning of an add-in's result, "an unknown result" for a code it does not answer.
std::string MeaningOf(Addin addin, int result);
// 0 for 0, the negated result for a code the add-in answers, else kFailed.
int ExitOf(Addin addin, int result);

}  // namespace xmi_rose
