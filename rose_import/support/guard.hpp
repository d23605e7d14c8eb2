// The import's statements run under the add-ins' guard; a failure is reported under title 122 as
// message 120 in the first pass, 103 in the second pass and 113 in the diagram import.
#pragma once

#include "rose_common/guard/guard.hpp"

#include <cstdint>
#include <string_view>

namespace palmund {

using rose_common::guard::kSkipFailures;
using rose_common::guard::Procedure;

inline constexpr std::int16_t kFirstPassFailure = 120;
inline constexpr std::int16_t kSecondPassFailure = 103;
inline constexpr std::int16_t kDiagramFailure = 113;

constexpr Procedure Pass1Procedure(std::u16string_view name) { return {kFirstPassFailure, name}; }
constexpr Procedure Pass2Procedure(std::u16string_view name) { return {kSecondPassFailure, name}; }
constexpr Procedure DiagramRoutine(std::u16string_view name) { return {kDiagramFailure, name}; }

}  // namespace palmund
