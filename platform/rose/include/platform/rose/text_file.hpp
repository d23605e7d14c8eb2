// Writing a model file safely, whatever its form.
#pragma once

#include <platform/rose/kinds.hpp>

#include <string>
#include <string_view>

namespace platform::rose {

// Writes a temporary file beside `path` and renames it over `path`, so a failed save leaves an
// existing file as it was. Throws ModelError "Cannot write model file: <path>".
ROSE_API void SaveText(std::string_view text, const std::string& path);

}  // namespace platform::rose
