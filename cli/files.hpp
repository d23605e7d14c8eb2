// The host's rules for the user's files: an input must be a readable regular file (read once,
// from its first bytes); an output that exists is replaced only when the user said --force (never
// a folder or a read-only file), and then through a temporary file in its own folder.
#pragma once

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

// "FILE: reason" for the first of `outputs` that a command refuses before any work, or none: a
// folder, a read-only file, or any file that exists when `force` is false.
std::optional<std::string> OutputProblem(const std::vector<fs::path>& outputs, bool force);

// The folder a file goes in: its parent, or "." for a bare name.
fs::path FolderOf(const fs::path& file);

// Copies `from` to `to`, which must not exist yet. The failure's text, naming the file that
// failed and why ("No space left on device"), or none; a failed copy leaves no `to`.
std::optional<std::string> CopyToNew(const fs::path& from, const fs::path& to);

// Moves `from` to `to` so that `to` is either its old self or the whole new file: a rename on
// one file system, else a copy into a temporary file beside `to`, flushed and renamed over it.
// `from` stays where it was when the move fails. The failure's text, or none.
std::optional<std::string> MoveReplacing(const fs::path& from, const fs::path& to);

// The base of the files an add-in writes beside `name`: `name` up to and with the dot of the
// first `marker` (".xml", ".mdl") in its file name, as the add-ins derive it; none without one.
std::optional<std::string> AddinBase(const fs::path& name, std::string_view marker);

}  // namespace xmi_rose::files
