// The export's entry: argument checks, output names, platform and version, then the passes in
// their order: symbol pass, model build with the diagram pass, XMI writing.
#pragma once

#include "rose_common/results/entry_flags.hpp"

#include <platform/com/ole.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrett {

using rose_common::results::kForceMbcs;
using rose_common::results::kForceUnicode;

std::int16_t ExportXML(platform::com::IDispatch* model, std::u16string_view xmlName, std::int32_t flags);

// The output base path (up to and including the dot before "xml"/"mdl" in the last path
// component, "/" and "\" both separating folders); "" when the component lacks the extension.
std::u16string OutputBasePath(std::u16string_view name, std::u16string_view extension);
// The last path component of the base path without its final dot.
std::u16string ModelFileNameOf(std::u16string_view basePath);
// 10 x major + minor of a version text such as "6.1.8163.3"; a text without "." has minor 0.
std::int32_t RoseVersionNumber(std::u16string_view text);

}  // namespace dovrett
