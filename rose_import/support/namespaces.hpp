// The short names the import's sources give the namespaces they call into.
#pragma once

namespace platform::com {}
namespace rose_common::error_reporting {}
namespace rose_common::rose_automation {}

namespace palmund {

namespace com = platform::com;
namespace error_reporting = rose_common::error_reporting;
namespace ra = rose_common::rose_automation;

}  // namespace palmund
