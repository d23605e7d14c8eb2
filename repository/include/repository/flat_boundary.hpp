// The boundary of the flat interface: no exception crosses it. A call that throws (out of
// memory, a parser failure) answers the zero value of its result.
#pragma once

#include <type_traits>
#include <utility>

namespace REPO_NAMESPACE {

template <typename Call>
auto shielded(Call&& call) noexcept -> decltype(call()) {
  using Result = decltype(call());
  try {
    return std::forward<Call>(call)();
  } catch (...) {
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
}

}  // namespace REPO_NAMESPACE
