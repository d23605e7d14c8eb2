// The add-ins' one statement guard. A statement that fails with a Rose automation error, a failed
// object HRESULT or a run-time error is, by its procedure's policy, reported with the
// procedure's message and name, skipped silently, or passed on to the caller.
//
//   const Procedure procedure{102, u"CreateClass"};
//   Guarded(procedure, [&] { SetName(element, ra::Text(cls, Item::Name)); });
//
// Each add-in's guard facade (its support/guard.hpp) hands these its Reporter, which says the
// message under the add-in's own error handlers and title.
#pragma once

#include "rose_common/error_reporting/description.hpp"

#include <cstdint>
#include <exception>
#include <string_view>

namespace rose_common::guard {

enum class OnFailure { Report, Skip, PassOn };

struct Procedure {
  std::int16_t message = 0;  // reported with the name and the failure's description
  std::u16string_view name;
  OnFailure onFailure = OnFailure::Report;
};

inline constexpr Procedure kSkipFailures{0, u"", OnFailure::Skip};

// Reports `message` with the add-in's title, the procedure's name and the description.
using Reporter = void (*)(std::int16_t message, std::u16string_view name, std::u16string_view description);

// The guard's three calls, each bound to the reporter of one add-in, which its guard facade names:
//   inline constexpr rose_common::guard::Statements<ReportGuardedFailure> Guarded{};

// Reports a failure of `procedure` (policy Report); does nothing otherwise.
template <Reporter report>
struct Failures {
  void operator()(const Procedure& procedure, std::u16string_view description) const {
    if (procedure.onFailure == OnFailure::Report) report(procedure.message, procedure.name, description);
  }
};

// Runs one statement under the procedure's policy.
template <Reporter report>
struct Statements {
  template <class Statement>
  void operator()(const Procedure& procedure, Statement&& statement) const {
    try {
      statement();
    } catch (const std::exception& failure) {
      if (procedure.onFailure == OnFailure::PassOn) throw;
      Failures<report>{}(procedure, rose_common::error_reporting::DescriptionOf(failure));
    }
  }
};

// A condition under the procedure's policy; one that fails to evaluate counts as false.
template <Reporter report>
struct Tests {
  template <class Test>
  bool operator()(const Procedure& procedure, Test&& test) const {
    bool answer = false;
    Statements<report>{}(procedure, [&] { answer = test(); });
    return answer;
  }
};

}  // namespace rose_common::guard
