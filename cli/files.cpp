/*
 * Checks, reads, copies and moves files through POSIX calls. In the checks, copies and moves, a
 * returned text is the reason for a failure and an empty optional means success. CopyToNew and
 * CopyThroughTemporary share CopyContents, and count a copy as done once its output is written,
 * flushed and closed without an error. MoveReplacing turns to CopyThroughTemporary when a plain
 * rename would cross file systems.
 */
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
    // Forgotten before the close, so that the destructor does not close the number again after an
    // explicit Close, when it may belong to another file.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string ErrnoText() { return std::strerror(errno); }

// Copies what `in` holds to `out`, flushed to disk; the failure's text names `from` or `to`.
std::optional<std::string> CopyContents(int in, int out, const fs::path& from, const fs::path& to) {
  char buffer[kCopyChunk];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return from.string() + ": " + ErrnoText();
    if (got == 0) break;
    // write may take fewer bytes than asked: if it takes 40000 of 65536, the next round offers the
    // remaining 25536.
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::write(out, buffer + put, static_cast<std::size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return to.string() + ": " + ErrnoText();
      put += n;
    }
  }
  if (::fsync(out) != 0 && errno != EINVAL) return to.string() + ": " + ErrnoText();  // EINVAL: a device
  return std::nullopt;
}

std::optional<std::string> CopyThroughTemporary(const fs::path& from, const fs::path& to) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return from.string() + ": " + ErrnoText();
  const fs::path folder = FolderOf(to);
  int made = -1;
  cleanup::Held held([&] {
    // The temporary goes in the target's own folder because the rename below cannot cross file
    // systems; mkostemp fills in the six X in place.
    std::string temporary = (folder / ".xmi-rose-XXXXXX").string();
    made = ::mkostemp(temporary.data(), O_CLOEXEC);
    return made < 0 ? fs::path() : fs::path(temporary);
  });
  if (made < 0) return folder.string() + ": " + ErrnoText();
  Descriptor out(made);
  const std::string temporary = held.path().string();
  std::optional<std::string> failure = CopyContents(in.get(), out.get(), from, to);
  // Closed before the rename, since some file systems report a write error only at close; an
  // earlier failure keeps its text.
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
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait here.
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

std::optional<std::string> OutputProblem(const std::vector<fs::path>& outputs, bool force) {
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const fs::path& output : outputs) {
    std::error_code error;
    // Links are not followed, so a dangling link counts as an existing output.
    const fs::file_status status = fs::symlink_status(output, error);
    if (!fs::exists(status)) continue;
    if (fs::is_directory(status)) return output.string() + ": " + std::strerror(EISDIR);
    // A file without any write bit (0444) is refused even under --force: a rename needs write
    // permission in the folder alone and would replace it.
    if (fs::is_regular_file(status) && (status.permissions() & kWrite) == fs::perms::none)
      return output.string() + ": read-only, not replaced";
    if (!force) return output.string() + ": exists; --force replaces it";
  }
  return std::nullopt;
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::optional<std::string> CopyToNew(const fs::path& from, const fs::path& to) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return from.string() + ": " + ErrnoText();
  // O_EXCL refuses a name that exists, so the unlink after a failed copy removes a file that this
  // call created.
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) return to.string() + ": " + ErrnoText();
  std::optional<std::string> failure = CopyContents(in.get(), out.get(), from, to);
  if (!out.Close() && !failure) failure = to.string() + ": " + ErrnoText();
  if (failure) ::unlink(to.c_str());
  return failure;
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
  // Changes ASCII letters byte for byte, so that a position found in lower also holds in file; the
  // marker has to come in lower case.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  const std::size_t at = lower.find(marker);
  if (at == std::string::npos) return std::nullopt;
  // For Bank.XML.xml and the marker .xml, at is 4 and the first five characters stay, the dot
  // included.
  return (name.parent_path() / file.substr(0, at + 1)).string();
}

}  // namespace xmi_rose::files
