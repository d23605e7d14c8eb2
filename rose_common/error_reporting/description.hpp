// The one text a failure is reported with, in both add-ins.
#pragma once

#include <exception>
#include <string>

namespace rose_common::error_reporting {

// An automation error's own description, "Out of memory" for a failed allocation, else the
// exception's message.
std::u16string DescriptionOf(const std::exception& failure);

}  // namespace rose_common::error_reporting
