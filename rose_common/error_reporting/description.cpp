/*
 * Works out a failure's text from its dynamic type: pointer casts give null on a mismatch, so the
 * tests fall through to converting what() to UTF-16.
 */
#include "rose_common/error_reporting/description.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>

#include <new>

namespace rose_common::error_reporting {

std::u16string DescriptionOf(const std::exception& failure) {
  if (const auto* automation = dynamic_cast<const platform::com::AutomationError*>(&failure))
    return automation->description();
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return u"Out of memory";
  return platform::com::ToUtf16(failure.what());
}

}  // namespace rose_common::error_reporting
