// The import add-in's string table: messages, titles and the error handler's texts.
#pragma once

#include "platform/win/string_table.hpp"

namespace palmund {

const platform::win::StringTable& ImportStrings();

}  // namespace palmund
