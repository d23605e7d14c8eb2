// The second pass's statement guard: a statement that fails is reported as message 103 with the
// procedure's name and the procedure goes on with its next statement.
#pragma once

#include "rose_import/support/import_state.hpp"

#include <exception>
#include <string_view>

namespace palmund {

template <class Body>
void Statement(std::u16string_view procedure, Body&& body) {
  try {
    body();
  } catch (const std::exception& failure) {
    ReportPass2Failure(procedure, failure);
  }
}

// A condition that fails to evaluate is reported and counts as false.
template <class Test>
bool Condition(std::u16string_view procedure, Test&& test) {
  try {
    return test();
  } catch (const std::exception& failure) {
    ReportPass2Failure(procedure, failure);
    return false;
  }
}

// A statement whose failure is passed over without a word.
template <class Body>
void Quietly(Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
  }
}

}  // namespace palmund
