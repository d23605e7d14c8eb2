/*
 * Reports a failed diagram statement as an import error, carrying the routine's name and a
 * description taken from the exception.
 */
#include "rose_import/diagrams/diagram_statement.hpp"

#include "rose_common/error_reporting/description.hpp"
#include "rose_import/support/import_state.hpp"

#include <string>

namespace palmund {

void ReportDiagramFailure(std::u16string_view routine, const std::exception& failure) {
  Errors().ReportError(113, 122, std::u16string(routine), error_reporting::DescriptionOf(failure));
}

}  // namespace palmund
