// The export's statements run under the add-ins' guard, its failures reported under the export's
// title; the names its callers spell are here.
#pragma once

#include "rose_common/guard/guard.hpp"
#include "rose_export/support/export_strings.hpp"

#include <platform/com/errors.hpp>

#include <cstdint>
#include <string_view>

namespace dovrett {

// Reports a guarded failure with the export's error handlers and title.
void ReportGuardedFailure(std::int16_t message, std::u16string_view name, std::u16string_view description);

inline constexpr rose_common::guard::Statements<ReportGuardedFailure> Guarded{};
inline constexpr rose_common::guard::Tests<ReportGuardedFailure> GuardedTest{};
inline constexpr rose_common::guard::Failures<ReportGuardedFailure> ReportFailure{};
using rose_common::guard::kSkipFailures;
using rose_common::guard::OnFailure;
using rose_common::guard::Procedure;

// A step of the diagram pass: its failure is reported as the diagram export's, with its name.
constexpr Procedure DiagramStep(std::u16string_view name) { return {kDiagramExportFailed, name}; }

// A failed HRESULT of a UML object becomes an automation error.
inline void Check(platform::com::HRESULT hr) {
  if (hr < 0) throw platform::com::AutomationError(hr);
}

}  // namespace dovrett
