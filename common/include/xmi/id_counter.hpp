// The ids a reader gives objects that have none: "X.." and the next number of a counter that
// starts at 1. Each library keeps one counter for the process; 64 bits never run out.
// Header-only so that each library carries its own copy and no symbol is shared between them.
#pragma once

#include <cstdint>
#include <string>

namespace xmi {

class IdCounter {
 public:
  constexpr IdCounter() noexcept = default;
  constexpr explicit IdCounter(std::uint64_t first) noexcept : next_(first) {}

  std::string next() { return "X.." + std::to_string(next_++); }

 private:
  std::uint64_t next_ = 1;
};

}  // namespace xmi
