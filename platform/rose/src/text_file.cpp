/*
 * Saves texts in two phases: all of them are written to temporary files beside their targets, then
 * renamed into place. A failure while writing therefore leaves the targets as they were.
 */
#include <platform/rose/text_file.hpp>

#include <platform/rose/model.hpp>

#include <cstdio>
#include <filesystem>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::rose {
namespace {

// A write may take fewer bytes than asked, so the loop drops what was taken and goes on. Empty
// text succeeds without a write.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void SaveText(std::string_view text, const std::string& path) {
  const FileText file{path, text};
  SaveTexts(std::span(&file, 1));
}

void SaveTexts(std::span<const FileText> files) {
  std::vector<std::string> temporaries;
  // Does not return: it removes the listed temporaries and throws, so callers need no exit of
  // their own.
  auto fail = [&](const std::string& path) {
    for (const std::string& temporary : temporaries) std::remove(temporary.c_str());
    throw ModelError("Cannot write model file: " + path);
  };
  for (const FileText& file : files) {
    // A short name of its own in the file's folder: a name of the longest length still has one.
    const std::filesystem::path folder = std::filesystem::path(file.path).parent_path();
    std::string temporary = (folder / ".saving-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) fail(file.path);
    temporaries.push_back(temporary);
    // mkstemp makes the file private to its owner, hence the mode change. Syncing before the
    // rename keeps the target's name from reaching unwritten data.
    bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, file.text) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written) fail(file.path);
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (std::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
      // Names already renamed leave the list: if i = 2 of 4 fails, 0 and 1 keep their new text and
      // temporaries 2 and 3 are removed.
      temporaries.erase(temporaries.begin(), temporaries.begin() + static_cast<std::ptrdiff_t>(i));
      fail(files[i].path);
    }
}

}  // namespace platform::rose
