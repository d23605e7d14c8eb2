// The diagram import's statement guard: a statement that fails is reported as message 113
// "Exception in Diagram Import (%1): %2" with the routine's name, and the routine goes on.
#pragma once

#include <exception>
#include <string_view>

namespace palmund {

void ReportDiagramFailure(std::u16string_view routine, const std::exception& failure);

template <class Body>
void DiagramStatement(std::u16string_view routine, Body&& body) {
  try {
    body();
  } catch (const std::exception& failure) {
    ReportDiagramFailure(routine, failure);
  }
}

// A condition that fails to evaluate is reported and counts as false.
template <class Test>
bool DiagramCondition(std::u16string_view routine, Test&& test) {
  try {
    return test();
  } catch (const std::exception& failure) {
    ReportDiagramFailure(routine, failure);
    return false;
  }
}

}  // namespace palmund
