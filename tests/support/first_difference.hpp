// Where two long texts part: the first line that differs, for failure messages that stay short.
#pragma once

#include <sstream>
#include <string>

namespace test_support {

// Empty when the texts are equal.
inline std::string firstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  std::istringstream left(expected);
  std::istringstream right(actual);
  std::string a;
  std::string b;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(left, a));
    const bool moreRight = static_cast<bool>(std::getline(right, b));
    if (!moreLeft && !moreRight) return "same lines, different line ends";
    if (!moreLeft) a = "<end>";
    if (!moreRight) b = "<end>";
    if (a != b) return "line " + std::to_string(line) + ":\n  " + a + "\n  " + b;
  }
}

}  // namespace test_support
