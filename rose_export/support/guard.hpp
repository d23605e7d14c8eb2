// The add-in's one statement guard. A statement that fails with a Rose automation error, a failed
// UML-object HRESULT or a run-time error is, by the procedure's policy, reported with the
// procedure's message and name, skipped silently, or passed on to the caller.
#pragma once

#include "rose_common/error_reporting/description.hpp"

#include <platform/com/errors.hpp>

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace dovrett {

enum class OnFailure { Report, Skip, PassOn };

struct Procedure {
  std::int16_t message = 0;  // reported with title 120, the name and the error's description
  std::u16string_view name;
  OnFailure onFailure = OnFailure::Report;
};

inline constexpr Procedure kSkipFailures{0, u"", OnFailure::Skip};

// Reports a failure of `procedure` (policy Report); does nothing otherwise.
void ReportFailure(const Procedure& procedure, std::u16string_view description);

// Runs one statement under the procedure's policy.
template <class Statement>
void Guarded(const Procedure& procedure, Statement&& statement) {
  try {
    statement();
  } catch (const std::exception& error) {
    if (procedure.onFailure == OnFailure::PassOn) throw;
    ReportFailure(procedure, error_reporting::DescriptionOf(error));
  }
}

// A failed HRESULT of a UML object becomes an automation error.
inline void Check(platform::com::HRESULT hr) {
  if (hr < 0) throw platform::com::AutomationError(hr);
}

}  // namespace dovrett
