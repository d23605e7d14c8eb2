#include "files.hpp"

#include "cleanup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace xmi_rose::files {
namespace {

constexpr std::size_t kCopyChunk = 1 << 16;

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string ErrnoText() { return std::strerror(errno); }

std::optional<std::string> CopyThroughTemporary(const fs::path& from, const fs::path& to) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return from.string() + ": " + ErrnoText();
  const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
  std::string temporary = (folder / ".xmi-rose-XXXXXX").string();
  Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.get() < 0) return folder.string() + ": " + ErrnoText();
  cleanup::Held held(temporary);
  std::optional<std::string> failure;
  char buffer[kCopyChunk];
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = from.string() + ": " + ErrnoText();
    if (got <= 0) break;
    for (ssize_t put = 0; put < got && !failure;) {
      const ssize_t n = ::write(out.get(), buffer + put, static_cast<std::size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure = to.string() + ": " + ErrnoText();
      else put += n;
    }
    if (failure) break;
  }
  if (!failure && ::fsync(out.get()) != 0) failure = to.string() + ": " + ErrnoText();
  if (!out.Close() && !failure) failure = to.string() + ": " + ErrnoText();
  if (!failure && ::rename(temporary.c_str(), to.c_str()) != 0) failure = to.string() + ": " + ErrnoText();
  if (!failure) held.Release();
  return failure;
}

}  // namespace

std::optional<std::string> InputProblem(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return ErrnoText();
  if (S_ISDIR(status.st_mode)) return "is a folder";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return ErrnoText();
  return std::nullopt;
}

std::string Head(const fs::path& path, std::size_t limit) {
  const Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  std::string head(limit, '\0');
  std::size_t have = 0;
  while (in.get() >= 0 && have < limit) {
    const ssize_t got = ::read(in.get(), head.data() + have, limit - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  head.resize(have);
  return head;
}

std::optional<fs::path> ExistingOutput(const std::vector<fs::path>& outputs, bool force) {
  if (force) return std::nullopt;
  for (const fs::path& output : outputs) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(output, error))) return output;
  }
  return std::nullopt;
}

std::optional<std::string> MoveReplacing(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  if (errno != EXDEV) return to.string() + ": " + ErrnoText();
  if (auto failure = CopyThroughTemporary(from, to)) return failure;
  ::unlink(from.c_str());
  return std::nullopt;
}

std::optional<std::string> AddinBase(const fs::path& name, std::string_view marker) {
  const std::string file = name.filename().string();
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  const std::size_t at = lower.find(marker);
  if (at == std::string::npos) return std::nullopt;
  return (name.parent_path() / file.substr(0, at + 1)).string();
}

Changes::Changes(std::vector<fs::path> files) : files_(std::move(files)) {
  for (const fs::path& file : files_) before_.push_back(Of(file));
}

std::vector<fs::path> Changes::Written() const {
  std::vector<fs::path> written;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const Identity now = Of(files_[i]);
    if (now.exists && !(now == before_[i])) written.push_back(files_[i]);
  }
  return written;
}

Changes::Identity Changes::Of(const fs::path& path) {
  struct stat status {};
  Identity identity;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return identity;
  identity.exists = true;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = static_cast<std::uint64_t>(status.st_size);
  identity.seconds = status.st_ctim.tv_sec;
  identity.nanoseconds = status.st_ctim.tv_nsec;
  return identity;
}

}  // namespace xmi_rose::files
