// The host's rules for the user's files: an input must be a readable regular file (read once,
// from its first bytes); an output that exists is replaced only when the user said --force and
// then through a temporary file in its own folder; a command names only the files it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xmi_rose::files {

namespace fs = std::filesystem;

// Why `path` cannot be read as an input ("No such file or directory", "not a regular file",
// ...), or none. A FIFO or a device is refused without being opened.
std::optional<std::string> InputProblem(const fs::path& path);
// The first bytes of a regular file (at most `limit`), for telling its format.
std::string Head(const fs::path& path, std::size_t limit);

// The first of `outputs` that exists when `force` is false (a command refuses it), or none.
std::optional<fs::path> ExistingOutput(const std::vector<fs::path>& outputs, bool force);

// Moves `from` to `to` so that `to` is either its old self or the whole new file: a rename on
// one file system, else a copy into a temporary file beside `to`, flushed and renamed over it.
// `from` stays where it was when the move fails. The failure's text, or none.
std::optional<std::string> MoveReplacing(const fs::path& from, const fs::path& to);

// The base of the files an add-in writes beside `name`: `name` up to and with the dot of the
// first `marker` (".xml", ".mdl") in its file name, as the add-ins derive it; none without one.
std::optional<std::string> AddinBase(const fs::path& name, std::string_view marker);

// Which of some files a step changed: their identity before, compared with after.
class Changes {
 public:
  explicit Changes(std::vector<fs::path> files);
  std::vector<fs::path> Written() const;

 private:
  struct Identity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;  // of the last change
    bool operator==(const Identity&) const = default;
  };
  static Identity Of(const fs::path& path);
  std::vector<fs::path> files_;
  std::vector<Identity> before_;
};

}  // namespace xmi_rose::files
