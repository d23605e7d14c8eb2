// The export's statements run under the add-ins' guard (found by argument), its failures reported
// under title 120; the names its callers spell are here.
#pragma once

#include "rose_common/guard/guard.hpp"

#include <platform/com/errors.hpp>

namespace dovrett {

using rose_common::guard::Guarded;
using rose_common::guard::kSkipFailures;
using rose_common::guard::OnFailure;
using rose_common::guard::Procedure;

// A failed HRESULT of a UML object becomes an automation error.
inline void Check(platform::com::HRESULT hr) {
  if (hr < 0) throw platform::com::AutomationError(hr);
}

}  // namespace dovrett
