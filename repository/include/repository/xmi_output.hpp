// The output side of XMI: a buffered file stream that remembers whether every byte reached
// the file, the header record, and the document-level writers (prolog, XMI start tag and
// header, sections).
#pragma once

#include "repository/config.hpp"
#include "repository/text.hpp"

#include <array>
#include <string>
#include <string_view>

namespace REPO_NAMESPACE {

class REPO_EXPORT XmiOutput {
 public:
  XmiOutput() = default;
  XmiOutput(const XmiOutput&) = delete;
  XmiOutput& operator=(const XmiOutput&) = delete;
  ~XmiOutput();

  // Writes into a new file beside path (mode 0644, or the mode of the file it replaces), which
  // takes the place of path only when close() succeeds; a device or pipe is written directly.
  bool open(const char* path);
  // Flushes and closes, then puts the written file in place; false when any write failed, and
  // then an earlier file at the path is left as it was.
  bool close();
  bool good() const noexcept { return !failed_; }
  // Marks output that was cut short, so that close() reports it.
  void fail() noexcept { failed_ = true; }

  XmiOutput& operator<<(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= flushThreshold) flush();
    return *this;
  }
  XmiOutput& operator<<(char c) {
    buffer_ += c;
    return *this;
  }
  XmiOutput& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
  XmiOutput& operator<<(std::int32_t number);

  void endLine() { *this << '\n'; }
  void indent(int level);
  // text escaped for element content (quote 0) or for an attribute delimited by quote.
  void escaped(const char* text, char quote);
  void commentSafe(const char* text);

 private:
  static constexpr std::size_t flushThreshold = 1 << 16;
  void flush();

  std::string buffer_;
  int fd_ = -1;
  bool failed_ = false;
  std::string target_;     // the file the written one replaces; empty when written directly
  std::string temporary_;  // the file being written, until close() renames it
};

class REPO_EXPORT XmiHeaderRecord {
 public:
  static constexpr std::size_t slotCount = 26;
  // A record its holder frees, never a caller: the header of an import.
  struct HeldByReader {};

  XmiHeaderRecord() = default;
  explicit XmiHeaderRecord(HeldByReader) noexcept : heldByReader_(true) {}
  bool heldByReader() const noexcept { return heldByReader_; }

  void set(const char* key, const char* value);
  const char* get(const char* key) const;
  void clear();

 private:
  static int slotOf(const char* key);
  std::array<Text, slotCount> slots_;
  bool heldByReader_ = false;
};

REPO_EXPORT void writeIndent(XmiOutput& out, int level);
REPO_EXPORT void writeBanner(XmiOutput& out, int level, const char* className, const char* name);
REPO_EXPORT void writeProlog(XmiOutput& out, const char* dtdName, std::int32_t flags);
REPO_EXPORT void writeXmiStart(XmiOutput& out, const XmiHeaderRecord* header);
// The relative path from one folder to another, with "/" separators and "../" parent steps.
REPO_EXPORT std::string relativePath(const char* from, const char* to);

}  // namespace REPO_NAMESPACE
