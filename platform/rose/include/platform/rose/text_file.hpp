// Writing a model file safely, whatever its form.
#pragma once

#include <platform/rose/kinds.hpp>

#include <span>
#include <string>
#include <string_view>

namespace platform::rose {

// Writes a temporary file beside `path` and renames it over `path`, so a failed save leaves an
// existing file as it was. Throws ModelError "Cannot write model file: <path>".
ROSE_API void SaveText(std::string_view text, const std::string& path);

struct FileText {
  std::string path;
  std::string_view text;
};

// The same for several files: every temporary is written before the first rename, so a failed
// write leaves every file as it was.
ROSE_API void SaveTexts(std::span<const FileText> files);

}  // namespace platform::rose
