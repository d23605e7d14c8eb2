// The registry store: an in-memory tree, optionally backed by a text file that is read lazily,
// read again when it changed, and changed only by a locked read-modify-write.
#include "internal.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/registry.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::com::registry {

namespace {

// The first line of every written file. It starts with a semicolon, so Parse skips it as a
// comment.
constexpr std::string_view kHeader = "; xmi-toolkit registry 1";

struct Value {
  std::u16string name;  // as first written
  std::u16string data;  // the text and, unless set raw, one NUL
};

// Keys nest at most this deep below their hive, a key's name is at most kMaxKeyName characters
// and its path below the hive at most kMaxKeyPath: other paths are refused, by calls and in files.
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxKeyPath = 2048;

struct Key {
  // The spelling used when the key was first made; later calls with other casing find the same key
  // and do not change it.
  std::u16string name;
  std::map<std::u16string, std::unique_ptr<Key>> children;  // by lower-case name
  std::map<std::u16string, Value> values;                   // by lower-case name; "" first

  // The destructor below would suppress the implicit moves, and Tree values are replaced by move
  // assignment, so they are declared explicitly. The unique_ptr children rule out copying;
  // Store::CopyKey does that instead.
  Key() = default;
  Key(Key&&) = default;
  Key& operator=(Key&&) = default;
  // Frees the subtree without recursion: each key below is emptied before it is freed.
  ~Key() {
    std::vector<std::unique_ptr<Key>> doomed;
    const auto takeChildren = [&](Key& key) {
      for (auto& [lower, child] : key.children) doomed.push_back(std::move(child));
      key.children.clear();
    };
    takeChildren(*this);
    while (!doomed.empty()) {
      const std::unique_ptr<Key> key = std::move(doomed.back());
      doomed.pop_back();
      takeChildren(*key);
    }
  }

  Key* Child(std::u16string_view childName) const {
    const auto found = children.find(LowerAscii(childName));
    return found == children.end() ? nullptr : found->second.get();
  }
};

// Indexed like Tree::hives and the results of HiveIndex; the three must keep the same order.
constexpr std::string_view kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

struct Tree {
  Key hives[3];
};

// Returns -1 for anything but a predefined root, which callers also use to tell hives from handles
// made by OpenKey.
int HiveIndex(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return 0;
  if (root == HKEY_CURRENT_USER) return 1;
  if (root == HKEY_LOCAL_MACHINE) return 2;
  return -1;
}

// The components of a path, or why it is refused ("" when it is not): an empty component, a
// control character, or past one of the limits above.
std::string Split(std::u16string_view path, std::vector<std::u16string_view>& parts) {
  // The parts are views into path, so path must outlive them. An empty path is accepted with no
  // parts and means the hive itself.
  parts.clear();
  if (path.empty()) return {};
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(path.find(u'\\', start), path.size());
    const std::u16string_view part = path.substr(start, end - start);
    // This also refuses leading, doubled and trailing backslashes: after "A\" the next part starts
    // at the end of the path and is empty.
    if (part.empty()) return "empty key name";
    for (const char16_t c : part) {
      // Section lines hold key names unquoted, so a line break in one would corrupt the file.
      if (c < 0x20 || c == 0x7F) return "control character in a key name";
    }
    // Checked before the part is added: the 512th level is accepted, the 513th refused.
    if (parts.size() == kMaxKeyDepth) return "key path deeper than " + std::to_string(kMaxKeyDepth) + " levels";
    if (part.size() > kMaxKeyName) return "key name longer than " + std::to_string(kMaxKeyName) + " characters";
    // end is the offset just past this part, that is, the length of the path so far with its
    // separators.
    if (end > kMaxKeyPath) return "key path longer than " + std::to_string(kMaxKeyPath) + " characters";
    parts.push_back(part);
    if (end == path.size()) return {};
    start = end + 1;
  }
}

// The key at path, made with its missing ancestors when create is set; null when absent or bad.
Key* Walk(Tree& tree, HKEY root, std::u16string_view path, bool create) {
  const int hive = HiveIndex(root);
  std::vector<std::u16string_view> parts;
  // The whole path is checked before the first key is made, so a refused path leaves no ancestors
  // behind.
  if (hive < 0 || !Split(path, parts).empty()) return nullptr;
  Key* key = &tree.hives[hive];
  for (const std::u16string_view part : parts) {
    if (!create) {
      key = key->Child(part);
      if (key == nullptr) return nullptr;
      continue;
    }
    // operator[] adds an empty slot for a missing child, which is filled at once; an existing
    // child is kept with its spelling and contents.
    auto& child = key->children[LowerAscii(part)];
    if (!child) {
      child = std::make_unique<Key>();
      child->name = part;
    }
    key = child.get();
  }
  return key;
}

Key* FindKey(Tree& tree, HKEY root, std::u16string_view path) { return Walk(tree, root, path, false); }
Key* MakeKey(Tree& tree, HKEY root, std::u16string_view path) { return Walk(tree, root, path, true); }

void PutValue(Key& key, std::u16string_view name, std::u16string data) {
  Value& value = key.values[LowerAscii(name)];
  // Overwriting a value keeps its first spelling. The default value has an empty name, so this
  // assigns empty to empty for it.
  if (value.name.empty()) value.name = name;
  value.data = std::move(data);
}

// Stored data carries a trailing NUL as part of its contents; GetValue and EnumValues strip one
// again, while QueryValue returns it.
std::u16string Terminated(std::u16string_view text) {
  std::u16string data(text);
  data += u'\0';
  return data;
}

bool DeleteKey(Tree& tree, HKEY root, std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  // An empty path is refused, so a hive itself cannot be deleted.
  if (!Split(path, parts).empty() || parts.empty()) return false;
  const std::u16string_view last = parts.back();
  // Cuts the last part and the backslash before it: "A\B\C" gives "A\B", while "A" has no
  // backslash to cut and gives "", the hive.
  const std::u16string_view parentPath = path.substr(0, path.size() - last.size() - (parts.size() > 1 ? 1 : 0));
  Key* parent = FindKey(tree, root, parentPath);
  // Erasing the child frees its whole subtree. False means that the parent or the key was absent.
  return parent != nullptr && parent->children.erase(LowerAscii(last)) > 0;
}

// ---- the file format ----

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t c = text[at];
    // A high surrogate followed by a low one is a single character and must be converted to UTF-8
    // as a pair.
    const bool pairedHigh = c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
                            text[at + 1] <= 0xDFFF;
    if (c == u'\\') {
      out += "\\\\";
    } else if (c == u'"') {
      out += "\\\"";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF && !pairedHigh)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else if (pairedHigh) {
      out += ToUtf8(text.substr(at, 2));
      // Skips the low surrogate, which was written together with the high one.
      ++at;
    } else {
      out += ToUtf8(text.substr(at, 1));
    }
  }
  out += '"';
}

// Writes the keys of a hive, each after its parent and before its next sibling: a section for
// each key that holds values, or holds no keys. The keys between exist through the paths below
// them, so that each path is written once, where it ends, and the file grows with what it holds.
void AppendHive(std::string& out, const Key& hive, std::string_view hiveName) {
  std::vector<std::pair<const Key*, std::string>> pending = {{&hive, std::string(hiveName)}};
  while (!pending.empty()) {
    // The entry is moved out before pop_back destroys it; path is needed until the end of this
    // pass.
    const auto [key, path] = std::move(pending.back());
    pending.pop_back();
    // Writes no section for a key that merely leads to others, nor for a hive without values. With
    // only A\B\C holding a value, the file has the single section for A\B\C.
    if (key->values.empty() && (!key->children.empty() || key == &hive)) {
      // Pushed in reverse because the stack is popped from the end: children a and b go in as b,
      // a, so a and everything below it is written before b.
      for (auto child = key->children.rbegin(); child != key->children.rend(); ++child)
        pending.emplace_back(child->second.get(), path + '\\' + ToUtf8(child->second->name));
      continue;
    }
    out += '[';
    out += path;
    out += "]\n";
    for (const auto& [lower, value] : key->values) {
      // An empty name marks the default value, written as a bare @ without quotes. It sorts first
      // in the map and so heads its section.
      if (value.name.empty()) out += '@';
      else AppendQuoted(out, value.name);
      out += '=';
      std::u16string_view text = value.data;
      // The NUL is left out of the file because Parse adds it back through Terminated.
      if (!text.empty() && text.back() == u'\0') text.remove_suffix(1);
      AppendQuoted(out, text);
      out += '\n';
    }
    for (auto child = key->children.rbegin(); child != key->children.rend(); ++child)
      pending.emplace_back(child->second.get(), path + '\\' + ToUtf8(child->second->name));
  }
}

std::string Serialize(const Tree& tree) {
  std::string out(kHeader);
  out += '\n';
  for (int hive = 0; hive < 3; ++hive) AppendHive(out, tree.hives[hive], kHiveNames[hive]);
  return out;
}

// Lines are counted from 1, including blank and comment lines, so the number matches what an
// editor shows.
struct ParseError {
  std::size_t line;
  std::string message;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A quoted string at text[at]; at moves past it.
bool ReadQuoted(std::string_view text, std::size_t& at, std::u16string& out) {
  if (at >= text.size() || text[at] != '"') return false;
  ++at;
  // Collects raw UTF-8 bytes and converts them together, since a character of several bytes cannot
  // be converted one byte at a time.
  std::string run;
  const auto flush = [&] {
    out += ToUtf16(run);
    run.clear();
  };
  while (at < text.size()) {
    const char c = text[at++];
    if (c == '"') {
      flush();
      return true;
    }
    if (c != '\\') {
      run += c;
      continue;
    }
    if (at >= text.size()) return false;
    const char escape = text[at++];
    switch (escape) {
      case '\\': run += '\\'; break;
      case '"': run += '"'; break;
      case 'n': run += '\n'; break;
      case 't': run += '\t'; break;
      case 'u': {
        // All four digits must be inside the text before any of them is read.
        if (at + 4 > text.size()) return false;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
          const int digit = HexValue(text[at + i]);
          if (digit < 0) return false;
          code = code << 4 | static_cast<unsigned>(digit);
        }
        at += 4;
        // The bytes before the escape are converted first to keep the order. The escape then adds
        // one UTF-16 unit directly, because it may be a lone surrogate that UTF-8 cannot carry.
        flush();
        out += static_cast<char16_t>(code);
        break;
      }
      default:
        return false;
    }
  }
  // The text ended before the closing quote.
  return false;
}

// Fills tree line by line and stops at the first error, leaving what was read so far in place, so
// callers must discard the tree on failure. Repeated sections add to the same key, and a repeated
// value replaces the earlier data.
bool Parse(std::string_view text, Tree& tree, ParseError& error) {
  Key* section = nullptr;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Steps over the line break; after a last line without one, this passes the end of the text
    // and stops the loop.
    start = end + 1;
    ++number;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Also catches a line holding only "[", so the substr below always has two brackets to
      // remove.
      if (line.back() != ']') return error = {number, "unterminated section"}, false;
      const std::u16string path = ToUtf16(line.substr(1, line.size() - 2));
      const std::size_t slash = path.find(u'\\');
      const std::u16string hiveName = path.substr(0, slash);
      HKEY root = nullptr;
      for (int hive = 0; hive < 3; ++hive) {
        // Hive names must match exactly, including case, unlike the key names below them.
        if (ToUtf8(hiveName) == kHiveNames[hive]) root = hive == 0 ? HKEY_CLASSES_ROOT : hive == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
      }
      if (root == nullptr) return error = {number, "unknown hive"}, false;
      const std::u16string_view below =
          slash == std::u16string::npos ? std::u16string_view{} : std::u16string_view(path).substr(slash + 1);
      std::vector<std::u16string_view> parts;
      // Checked here for the sake of the message: MakeKey would refuse the same paths but only
      // return null.
      if (std::string problem = Split(below, parts); !problem.empty()) return error = {number, std::move(problem)}, false;
      // Pointers to keys stay valid while others are added, since children live behind unique_ptr,
      // so section can be kept across lines.
      section = MakeKey(tree, root, below);
      continue;
    }
    if (section == nullptr) return error = {number, "value outside a section"}, false;
    std::u16string name;
    std::size_t at = 0;
    if (line.front() == '@') {
      at = 1;
    } else if (!ReadQuoted(line, at, name) || name.empty()) {
      return error = {number, "bad value name"}, false;
    }
    std::u16string value;
    if (at >= line.size() || line[at] != '=') return error = {number, "expected '='"}, false;
    ++at;
    // Nothing may follow the closing quote, not even blanks.
    if (!ReadQuoted(line, at, value) || at != line.size()) return error = {number, "bad value text"}, false;
    PutValue(*section, name, Terminated(value));
  }
  return true;
}

// ---- the stores ----

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  // Replacing a file by rename gives it another inode, so a rewrite shows even when size and time
  // happen to agree. Two missing files are equal.
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
  }
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat info {};
  // A stat that fails for whatever reason counts as a missing file, which Reload treats as an
  // empty registry.
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// The whole of a file, or why it cannot be read.
bool ReadWhole(const std::string& path, std::string& text, std::string& reason) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return reason = std::strerror(errno), false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    // A read interrupted by a signal is repeated and not taken for an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(in);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(in);
  return true;
}

// One registry: a tree in memory and, unless file_ is empty, the file behind it. Read refreshes
// the tree when the file's identity changes, and Modify replaces tree and file together. The class
// does no locking of its own between threads; the functions below call it with State's mutex held.
class Store {
 public:
  explicit Store(std::string file = {}) : file_(std::move(file)) {}

  const std::string& File() const { return file_; }

  // From now on the file is read once and never written: changes stay in memory.
  void KeepChangesInMemory() { keepInMemory_ = true; }

  // The tree to read, read again from the file when that changed; null when the file cannot be
  // read or is malformed (unless changes are kept in memory: then an empty tree).
  Tree* Read() {
    // Returned pointers are good only until the next Read or Modify, either of which may replace
    // the tree's contents.
    if (file_.empty()) return &tree_;
    if (!loaded_) {
      Reload(IdentityOf(file_));
    } else if (!keepInMemory_) {
      // One stat per read is the price for seeing changes made by other processes.
      const FileIdentity now = IdentityOf(file_);
      if (!(now == identity_)) Reload(now);
    }
    return unusable_ && !keepInMemory_ ? nullptr : &tree_;
  }

  // Applies change under the file lock to the file's current contents.
  HRESULT Modify(const std::function<bool(Tree&)>& change) {
    // Stores that do not write still work on a copy, so a change that gives up halfway leaves the
    // tree as it was.
    if (file_.empty() || keepInMemory_) {
      // The tree must be loaded before it is copied, or the first change would start from an empty
      // registry instead of the file's contents.
      if (Read() == nullptr) return E_FAIL;
      Tree copy;
      CopyTree(tree_, copy);
      if (!change(copy)) return E_INVALIDARG;
      tree_ = std::move(copy);
      return S_OK;
    }
    const std::filesystem::path path(file_);
    std::error_code folderError;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) return Unwritable("cannot make " + path.parent_path().string() + ": " + folderError.message());
    // The lock is a file of its own because Write replaces the registry file by rename, which
    // would leave a lock on the old inode.
    const std::string lockFile = file_ + ".lock";
    const int lock = LockFile(lockFile);
    if (lock < 0) return Unwritable(lockFile + ": " + std::strerror(errno));
    HRESULT hr = E_FAIL;
    {
      // Read again under the lock, whatever the identity says, so that the change builds on what
      // other processes wrote before the lock was taken.
      Reload(IdentityOf(file_));
      // A malformed or unreadable file is never overwritten: hr stays E_FAIL and the change is not
      // run.
      if (!unusable_) {
        Tree copy;
        CopyTree(tree_, copy);
        hr = change(copy) ? Write(copy) : E_INVALIDARG;
        if (hr == S_OK) {
          tree_ = std::move(copy);
          // The rename gave the file a new identity; recording it keeps the next Read from parsing
          // what is already in memory.
          identity_ = IdentityOf(file_);
        }
      }
    }
    // Removed while held: a process waiting on the old file sees it gone and locks afresh.
    ::unlink(lockFile.c_str());
    ::close(lock);
    return hr;
  }

 private:
  // The lock file, held exclusively: the file that is at its path once the lock is taken.
  static int LockFile(const std::string& path) {
    for (;;) {
      const int lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (lock < 0) return -1;
      struct stat held {}, named {};
      if (::flock(lock, LOCK_EX) != 0 || ::fstat(lock, &held) != 0) {
        // close may change errno, which Modify uses for its message.
        const int error = errno;
        ::close(lock);
        errno = error;
        return -1;
      }
      // While this process waited, the holder may have removed the file, so the lock could be on
      // an inode no longer at the path. Another process could then lock a new file at the same
      // time, hence the retry.
      if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return lock;
      ::close(lock);
    }
  }

  // Copies with an explicit stack, so deep trees do not deepen the call stack. The target is
  // expected to be empty.
  static void CopyKey(const Key& top, Key& topCopy) {
    std::vector<std::pair<const Key*, Key*>> pending = {{&top, &topCopy}};
    while (!pending.empty()) {
      const auto [from, to] = pending.back();
      pending.pop_back();
      to->name = from->name;
      to->values = from->values;
      for (const auto& [lower, child] : from->children) {
        // The lower-case map key is reused as it is, and the heap address of the new child stays
        // valid while siblings are added.
        auto& copy = to->children[lower];
        copy = std::make_unique<Key>();
        pending.emplace_back(child.get(), copy.get());
      }
    }
  }
  static void CopyTree(const Tree& from, Tree& to) {
    for (int hive = 0; hive < 3; ++hive) CopyKey(from.hives[hive], to.hives[hive]);
  }

  // What the run does without the file, after saying why.
  std::string Consequence() const {
    return keepInMemory_ ? "the file is left as it is; this run uses a registry in memory"
                         : "the file is left as it is";
  }

  void Reload(const FileIdentity& now) {
    loaded_ = true;
    // This identity was taken before the file is read. If the file changes in between, the next
    // Read sees a different identity and loads it again.
    identity_ = now;
    tree_ = Tree{};
    unusable_ = false;
    // Counted before the outcome is known, because the old contents are gone in any case.
    detail::RegistryChanged();
    if (!now.exists) return;
    std::string text, reason;
    ParseError error{};
    const bool read = ReadWhole(file_, text, reason);
    if (read && Parse(text, tree_, error)) return;
    // Drops whatever Parse stored before it met the error.
    tree_ = Tree{};
    unusable_ = true;
    // The same broken file is reported once, though every Modify reloads it; after an edit the
    // identity differs and a new message appears.
    if (reported_ == now) return;
    reported_ = now;
    if (!read) std::fprintf(stderr, "registry: %s: cannot be read (%s); %s\n", file_.c_str(), reason.c_str(),
                            Consequence().c_str());
    else std::fprintf(stderr, "registry: %s:%zu: malformed (%s); %s\n", file_.c_str(), error.line,
                      error.message.c_str(), Consequence().c_str());
  }

  // Says once why the file cannot be written.
  HRESULT Unwritable(const std::string& reason) {
    // Only the message is limited to the first failure; each failing call still returns E_FAIL.
    if (!writeFailureReported_) {
      writeFailureReported_ = true;
      std::fprintf(stderr, "registry: %s: cannot be written (%s)\n", file_.c_str(), reason.c_str());
    }
    return E_FAIL;
  }

  // Writes a temporary file beside the target and renames it over the target, so that readers see
  // either the old contents or the new, never a part. The process id keeps the temporary names of
  // different processes apart.
  HRESULT Write(const Tree& tree) {
    const std::string temporary = file_ + ".tmp." + std::to_string(::getpid());
    const std::string text = Serialize(tree);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return Unwritable(temporary + ": " + std::strerror(errno));
    std::size_t written = 0;
    int error = 0;
    while (written < text.size()) {
      const ssize_t n = ::write(out, text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns 0 sets no errno, so a full disk is reported in its place and the
        // loop cannot spin.
        error = n < 0 ? errno : ENOSPC;
        break;
      }
      written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the name does not refer to
    // contents that never reached the disk.
    if (error == 0 && ::fsync(out) != 0) error = errno;
    // The descriptor is closed on every path, but an earlier error takes precedence over one from
    // close.
    if (::close(out) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file_.c_str()) != 0) error = errno;
    if (error != 0) {
      ::unlink(temporary.c_str());
      return Unwritable(std::strerror(error));
    }
    detail::RegistryChanged();
    return S_OK;
  }

  std::string file_;
  Tree tree_;
  bool loaded_ = false;
  bool unusable_ = false;  // the file cannot be read or is malformed
  bool keepInMemory_ = false;
  bool writeFailureReported_ = false;
  FileIdentity identity_;
  FileIdentity reported_;
};

std::string DefaultFile() {
  const char* named = std::getenv("XMI_COM_REGISTRY");
  // The word "memory" gives an empty file name, which Store takes as a registry without a file. A
  // variable set to an empty string counts as unset throughout.
  if (named != nullptr && *named != 0) return std::string(named) == "memory" ? std::string() : std::string(named);
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data != 0) return std::string(data) + "/xmi-toolkit/registry.reg";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != 0) return std::string(home) + "/.local/share/xmi-toolkit/registry.reg";
  // With none of the variables set, the registry lives in memory only.
  return {};
}

// A handle records a path, not a Key pointer, because reloading or changing a store replaces its
// keys. Each use looks the path up again in the store then in use.
struct OpenKeyRecord {
  HKEY root;
  std::u16string path;
};

// The process's registry state: the store stack and the open handles.
struct State {
  std::mutex mutex;
  std::vector<std::unique_ptr<Store>> stores;  // back() is in use
  std::unordered_map<std::uintptr_t, OpenKeyRecord> handles;
  // Counts up and is not reused, so a closed handle does not come to mean another key.
  std::uintptr_t nextHandle = 1;

  Store& Current() {
    // The default store is made on first use, which is when the environment variables are read.
    // Callers must hold the mutex.
    if (stores.empty()) stores.push_back(std::make_unique<Store>(DefaultFile()));
    return *stores.back();
  }
};

State& GetState() {
  // Initialisation of a function-local static is thread-safe, and Immortal keeps the state usable
  // during process exit.
  static detail::Immortal<State> state;
  return *state;
}

// The root and path a handle stands for; false for an unknown handle.
bool Resolve(State& state, HKEY key, HKEY& root, std::u16string& path) {
  // A hive root is its own handle and needs no entry in the table.
  if (HiveIndex(key) >= 0) {
    root = key;
    path.clear();
    return true;
  }
  const auto found = state.handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (found == state.handles.end()) return false;
  root = found->second.root;
  path = found->second.path;
  return true;
}

HRESULT Change(const std::function<bool(Tree&)>& change) {
  State& state = GetState();
  // The mutex is not recursive: change runs while it is held and must not call the public
  // functions of this namespace.
  std::lock_guard lock(state.mutex);
  const HRESULT hr = state.Current().Modify(change);
  // The in-memory branch of Modify does not count its change itself, so this call is what
  // invalidates activation caches there.
  if (SUCCEEDED(hr)) detail::RegistryChanged();
  return hr;
}

template <class F>
auto Read(F&& read) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  Tree* tree = state.Current().Read();
  // The callback runs under the lock and must return copies; a pointer into the tree could dangle
  // as soon as the lock is released. It gets null when the store is unusable.
  return read(tree);
}

}  // namespace

HRESULT CreateKey(HKEY root, std::u16string_view path) {
  // Succeeds for a key that already exists as well; a bad root or path makes the change fail with
  // E_INVALIDARG.
  return Change([&](Tree& tree) { return MakeKey(tree, root, path) != nullptr; });
}

HRESULT SetValue(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view value) {
  return Change([&](Tree& tree) {
    Key* key = MakeKey(tree, root, path);
    if (key == nullptr) return false;
    PutValue(*key, name, Terminated(value));
    return true;
  });
}

HRESULT DeleteValue(HKEY root, std::u16string_view path, std::u16string_view name) {
  return Change([&](Tree& tree) {
    Key* key = FindKey(tree, root, path);
    // Deleting an absent value returns false, so the caller gets E_INVALIDARG and nothing is
    // written.
    return key != nullptr && key->values.erase(LowerAscii(name)) > 0;
  });
}

HRESULT DeleteTree(HKEY root, std::u16string_view path) {
  // Tested before Change because both take the mutex. The key may vanish between the two calls,
  // which is why the result of DeleteKey is ignored below.
  if (!KeyExists(root, path)) return S_FALSE;
  return Change([&](Tree& tree) {
    DeleteKey(tree, root, path);
    return true;
  });
}

bool KeyExists(HKEY root, std::u16string_view path) {
  // An unusable store reads as one without keys.
  return Read([&](Tree* tree) { return tree != nullptr && FindKey(*tree, root, path) != nullptr; });
}

std::optional<std::u16string> GetValue(HKEY root, std::u16string_view path, std::u16string_view name) {
  return Read([&](Tree* tree) -> std::optional<std::u16string> {
    const Key* key = tree == nullptr ? nullptr : FindKey(*tree, root, path);
    if (key == nullptr) return std::nullopt;
    const auto found = key->values.find(LowerAscii(name));
    if (found == key->values.end()) return std::nullopt;
    std::u16string text = found->second.data;
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
  });
}

std::vector<std::u16string> EnumKeys(HKEY root, std::u16string_view path) {
  return Read([&](Tree* tree) {
    std::vector<std::u16string> names;
    if (const Key* key = tree == nullptr ? nullptr : FindKey(*tree, root, path)) {
      // Names come back as first written, but ordered by their lower-case form.
      for (const auto& [lower, child] : key->children) names.push_back(child->name);
    }
    return names;
  });
}

std::vector<std::pair<std::u16string, std::u16string>> EnumValues(HKEY root, std::u16string_view path) {
  return Read([&](Tree* tree) {
    std::vector<std::pair<std::u16string, std::u16string>> values;
    if (const Key* key = tree == nullptr ? nullptr : FindKey(*tree, root, path)) {
      for (const auto& [lower, value] : key->values) {
        std::u16string text = value.data;
        if (!text.empty() && text.back() == u'\0') text.pop_back();
        // The default value, if set, comes first and has an empty name.
        values.emplace_back(value.name, std::move(text));
      }
    }
    return values;
  });
}

Batch& Batch::CreateKey(HKEY root, std::u16string_view path) {
  // Only recorded here; paths are not checked until Commit.
  changes_.push_back({Change::Create, root, std::u16string(path), {}, {}});
  return *this;
}

Batch& Batch::SetValue(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view value) {
  changes_.push_back({Change::Set, root, std::u16string(path), std::u16string(name), std::u16string(value)});
  return *this;
}

Batch& Batch::DeleteTree(HKEY root, std::u16string_view path) {
  changes_.push_back({Change::Delete, root, std::u16string(path), {}, {}});
  return *this;
}

HRESULT Batch::Commit() {
  // Applies the recorded changes in order to one copy, under one lock and with one write, so
  // either all take effect or none. Deleting a key and then setting a value in it replaces the
  // key. The list is not cleared, so a second Commit applies it again.
  return registry::Change([&](Tree& tree) {
    for (const Change& change : changes_) {
      if (change.kind == Change::Delete) {
        // A key that is already absent does not fail the batch, unlike a bad path in the other
        // kinds.
        DeleteKey(tree, change.root, change.path);
        continue;
      }
      Key* key = MakeKey(tree, change.root, change.path);
      if (key == nullptr) return false;
      if (change.kind == Change::Set) PutValue(*key, change.name, Terminated(change.value));
    }
    return true;
  });
}

LONG OpenKey(HKEY parent, std::u16string_view subkey, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_HANDLE;
  *result = nullptr;
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  HKEY root = nullptr;
  std::u16string path;
  if (!Resolve(state, parent, root, path)) return ERROR_INVALID_HANDLE;
  if (!subkey.empty()) {
    // Joins the parent's path and the subkey: "A" with "B\C" gives "A\B\C". An empty subkey makes
    // a second handle to the parent's own key, to be closed separately.
    if (!path.empty()) path += u'\\';
    path += subkey;
  }
  Tree* tree = state.Current().Read();
  // The key must exist now, but the handle does not keep it alive: once the key is deleted,
  // QueryValue answers ERROR_FILE_NOT_FOUND.
  if (tree == nullptr || FindKey(*tree, root, path) == nullptr) return ERROR_FILE_NOT_FOUND;
  const std::uintptr_t handle = state.nextHandle++;
  state.handles.emplace(handle, OpenKeyRecord{root, std::move(path)});
  *result = reinterpret_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

LONG QueryValue(HKEY key, std::u16string_view name, std::u16string* data) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  HKEY root = nullptr;
  std::u16string path;
  if (!Resolve(state, key, root, path)) return ERROR_INVALID_HANDLE;
  Tree* tree = state.Current().Read();
  const Key* found = tree == nullptr ? nullptr : FindKey(*tree, root, path);
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  const auto value = found->values.find(LowerAscii(name));
  if (value == found->values.end()) return ERROR_FILE_NOT_FOUND;
  // Returned as stored, with its trailing NUL if it has one. A null data only tests whether the
  // value exists, and a failed call leaves data unchanged.
  if (data != nullptr) *data = value->second.data;
  return ERROR_SUCCESS;
}

LONG CloseKey(HKEY key) {
  // Closing a predefined root has no effect and succeeds.
  if (HiveIndex(key) >= 0) return ERROR_SUCCESS;
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  return state.handles.erase(reinterpret_cast<std::uintptr_t>(key)) > 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

std::string StorePath() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Empty for a registry that lives only in memory.
  return state.Current().File();
}

void KeepChangesInMemory() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Affects the store in use at the time of the call, not those below it on the stack.
  state.Current().KeepChangesInMemory();
}

// An empty file name gives a store in memory.
ScopedRegistry::ScopedRegistry() : ScopedRegistry(std::string()) {}

ScopedRegistry::ScopedRegistry(const std::string& file) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.Current();  // the default store stays below
  state.stores.push_back(std::make_unique<Store>(file));
  detail::RegistryChanged();
}

ScopedRegistry::~ScopedRegistry() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Removes the top store, whichever it is, so nested scopes must end in the reverse order of
  // their creation.
  state.stores.pop_back();
  detail::RegistryChanged();
}

bool ScopedRegistry::Load(std::string_view text) {
  Tree parsed;
  ParseError error{};
  // The text is parsed into a separate tree first, so malformed input is refused before the store
  // is touched.
  if (!Parse(text, parsed, error)) return false;
  const std::string serialized = Serialize(parsed);
  return SUCCEEDED(registry::Change([&](Tree& tree) {
    ParseError ignored{};
    // The loaded text replaces everything in the store; nothing is merged with its previous
    // contents.
    tree = Tree{};
    return Parse(serialized, tree, ignored);
  }));
}

std::string ScopedRegistry::Dump() const {
  return Read([](Tree* tree) { return tree == nullptr ? std::string() : Serialize(*tree); });
}

void ScopedRegistry::SetRawValueForTest(HKEY root, std::u16string_view path, std::u16string_view name,
                                        std::u16string_view data) {
  registry::Change([&](Tree& tree) {
    Key* key = MakeKey(tree, root, path);
    // Unlike SetValue this adds no NUL, so a test can store data without a terminator.
    if (key != nullptr) PutValue(*key, name, std::u16string(data));
    return key != nullptr;
  });
}

}  // namespace platform::com::registry
