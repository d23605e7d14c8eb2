// The short names the export's sources give the namespaces they call into.
#pragma once

#include "rose_common/error_reporting/description.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"

#include <platform/com/ole.h>

namespace dovrett {

namespace com = platform::com;
namespace error_reporting = rose_common::error_reporting;
namespace ra = rose_common::rose_automation;

}  // namespace dovrett
