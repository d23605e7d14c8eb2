#include <platform/rose/text_file.hpp>

#include <platform/rose/model.hpp>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::rose {
namespace {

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
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw ModelError("Cannot write model file: " + path);
  bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw ModelError("Cannot write model file: " + path);
  }
}

}  // namespace platform::rose
