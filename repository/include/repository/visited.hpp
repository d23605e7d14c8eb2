// The set of classes a walk over one object has already visited, so that a class reached
// along several virtual-inheritance paths is written, counted and read once.
#pragma once

#include "repository/config.hpp"

#include <bitset>
#include <cstddef>

namespace REPO_NAMESPACE {

class VisitedClasses {
 public:
  static constexpr std::size_t capacity = 128;

  // Marks the class as visited; false when it was visited already.
  bool enter(std::size_t classId) {
    if (seen_.test(classId)) return false;
    seen_.set(classId);
    return true;
  }

 private:
  std::bitset<capacity> seen_;
};

}  // namespace REPO_NAMESPACE
