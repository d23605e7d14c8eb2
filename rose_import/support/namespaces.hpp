// The short names the import's sources give the namespaces they call into.
#pragma once

#include "rose_common/rose_automation/rose_automation.hpp"

#include <platform/com/ole.h>

namespace palmund {

namespace com = platform::com;
namespace ra = rose_common::rose_automation;

}  // namespace palmund
