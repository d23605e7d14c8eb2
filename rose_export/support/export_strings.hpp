// The export add-in's string resources: its messages (82-124), the error module's texts
// (125-128) and the output-file message 129.
#pragma once

#include "platform/win/string_table.hpp"

namespace dovrett {

const platform::win::StringTable& ExportStrings();

}  // namespace dovrett
