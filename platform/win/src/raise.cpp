#include "raise.hpp"

#include "platform/com/runtime_error.hpp"

namespace platform::win::detail {

namespace {

const char16_t* DescriptionOf(std::int32_t number) {
  switch (number) {
    case 5: return u"Invalid procedure call or argument";
    case 6: return u"Overflow";
    case 52: return u"Bad file name or number";
    case 57: return u"Device I/O error";
    case 58: return u"File already exists";
    case 61: return u"Disk full";
    case 70: return u"Permission denied";
    case 75: return u"Path/File access error";
    case 76: return u"Path not found";
    case 326: return u"Resource with this identifier not found";
    case 429: return u"ActiveX component can't create object";
    default: return u"Application-defined or object-defined error";
  }
}

}  // namespace

void Raise(std::int32_t number) { throw com::RuntimeError(number, DescriptionOf(number)); }

}  // namespace platform::win::detail
