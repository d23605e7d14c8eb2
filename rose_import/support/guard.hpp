// The import's statements run under the add-ins' guard; a failure is reported under the import's
// title with the message of its part: the first pass, the second pass or the diagram import.
#pragma once

#include "rose_common/guard/guard.hpp"
#include "rose_import/support/import_strings.hpp"

#include <cstdint>
#include <string_view>

namespace palmund {

// Reports a guarded failure with the import's error handlers and title.
void ReportGuardedFailure(std::int16_t message, std::u16string_view name, std::u16string_view description);

inline constexpr rose_common::guard::Statements<ReportGuardedFailure> Guarded{};
inline constexpr rose_common::guard::Tests<ReportGuardedFailure> GuardedTest{};
inline constexpr rose_common::guard::Failures<ReportGuardedFailure> ReportFailure{};
using rose_common::guard::kSkipFailures;
using rose_common::guard::Procedure;

constexpr Procedure Pass1Procedure(std::u16string_view name) { return {kFirstPassFailed, name}; }
constexpr Procedure Pass2Procedure(std::u16string_view name) { return {kSecondPassFailed, name}; }
constexpr Procedure DiagramRoutine(std::u16string_view name) { return {kDiagramImportFailed, name}; }

}  // namespace palmund
