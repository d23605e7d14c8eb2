#include "raise.hpp"

#include <platform/com/errors.hpp>

namespace platform::win::detail {

void Raise(std::int32_t number) {
  // The file errors the COM run time has no text for.
  switch (number) {
    case 57: throw com::RuntimeError(number, u"Device I/O error");
    case 58: throw com::RuntimeError(number, u"File already exists");
    case 61: throw com::RuntimeError(number, u"Disk full");
    default: throw com::RuntimeError(number);
  }
}

}  // namespace platform::win::detail
