/*
 * Writes the opening of an XMI document and supplies the buffered stream it goes through. Text
 * collects in a buffer that flush() empties into a temporary file, and close() renames that file
 * over the target, so a regular target is replaced whole or left alone. Write errors stay in
 * failed_ until close() returns them. Callers open the stream, write the prolog, then the start
 * tag with its header, then their own content and the end tag, and close. Header values come from
 * a record with one slot per known key; the path functions work on strings alone.
 */
#include "repository/xmi_output.hpp"

#include <xmi/xml_text.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace REPO_NAMESPACE {

// ---- stream -----------------------------------------------------------------------------------

// A stream never closed was cut short: what it wrote is thrown away.
XmiOutput::~XmiOutput() {
  if (fd_ < 0) return;
  ::close(fd_);
  // An empty name means that open() went straight to a device or pipe, which must not be deleted.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool XmiOutput::open(const char* path) {
  if (path == nullptr || *path == '\0' || fd_ >= 0) return false;
  // Stays set until a descriptor is open, so that flush() drops text sent to an unopened stream
  // instead of writing to descriptor -1.
  failed_ = true;
  struct stat existing {};
  const bool exists = ::stat(path, &existing) == 0;
  // A device or pipe cannot be replaced by a rename, so it is written directly; temporary_ stays
  // empty, which tells close() to skip the rename.
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    failed_ = fd_ < 0;
    return fd_ >= 0;
  }
  // A link keeps pointing where it did: the file it names is the one replaced.
  std::error_code unresolved;
  target_ = exists ? std::filesystem::canonical(path, unresolved).string() : std::string(path);
  if (unresolved) return false;
  // The temporary file sits beside the target because rename() works only within one file system.
  // For out.xmi and process 4711 the first name is out.xmi.4711-0.tmp; O_EXCL refuses a name
  // already taken and the next number is tried, while other errors end the loop at once.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = target_ + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    // A name left here would make close() rename or delete that file after a later open() of a
    // device.
    temporary_.clear();
    return false;
  }
  // The rename puts a new file in the old one's place, so the old permission bits are carried
  // over; fchmod() is not subject to the umask.
  if (exists) ::fchmod(fd_, existing.st_mode & 07777);
  failed_ = false;
  return true;
}

// write() may take only part of the buffer: of 10000 bytes it may accept 4096, and the next round
// then offers the other 5904. The buffer is emptied after a failure too, so it does not grow while
// the caller goes on writing.
void XmiOutput::flush() {
  std::size_t written = 0;
  while (!failed_ && written < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    else written += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

bool XmiOutput::close() {
  if (fd_ < 0) return false;
  flush();
  // Some file systems report a failed write only here, so this comes before the rename.
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (!temporary_.empty()) {
    // Only a complete file takes the target's name; otherwise it is deleted and the old target
    // remains.
    if (!failed_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) failed_ = true;
    if (failed_) ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  return !failed_;
}

XmiOutput& XmiOutput::operator<<(std::int32_t number) {
  // The longest value, -2147483648, takes 11 characters. to_chars() writes no terminating zero,
  // hence the length from its end pointer.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

void XmiOutput::indent(int level) {
  // Two blanks a level; a negative level must not reach the cast, which would turn it into a huge
  // count.
  if (level > 0) buffer_.append(static_cast<std::size_t>(level) * 2, ' ');
}

// The quote is the character that delimits the attribute value, or 0 for element text. Null writes
// nothing.
void XmiOutput::escaped(const char* text, char quote) {
  if (text != nullptr) xmi::appendEscaped(buffer_, text, quote);
  if (buffer_.size() >= flushThreshold) flush();
}

void XmiOutput::commentSafe(const char* text) {
  if (text != nullptr) xmi::appendCommentSafe(buffer_, text);
}

// ---- header record ----------------------------------------------------------------------------

namespace {
// A key's position is its slot number. Keys must be lower case, since slotOf() lowers only the key
// it is given, and must fill the table, since a missing entry would be a null pointer in its
// comparison.
constexpr const char* headerKeys[XmiHeaderRecord::slotCount] = {
    "xmi.version", "xmlns",          "href",           "timestamp",     "verified",
    "documentation", "longdescription", "shortdescription", "owner",      "contact",
    "exporter",    "exporterversion", "exporterid",    "notice",        "model",
    "modelversion", "modelhref",      "metamodel",      "metamodelversion", "metamodelhref",
    "metametamodel", "metametamodelversion", "metametamodelhref", "import", "importversion",
    "importhref"};
}  // namespace

int XmiHeaderRecord::slotOf(const char* key) {
  if (key == nullptr) return -1;
  std::string lower(key);
  // tolower() is undefined for negative values, which Latin-1 letters have where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < slotCount; ++i) {
    if (lower == headerKeys[i]) return static_cast<int>(i);
  }
  return -1;
}

// An unknown key is ignored without notice, so a misspelt one loses its value.
void XmiHeaderRecord::set(const char* key, const char* value) {
  const int slot = slotOf(key);
  if (slot >= 0) slots_[static_cast<std::size_t>(slot)].assign(value);
}

const char* XmiHeaderRecord::get(const char* key) const {
  const int slot = slotOf(key);
  return slot >= 0 ? slots_[static_cast<std::size_t>(slot)].get() : nullptr;
}

void XmiHeaderRecord::clear() {
  for (Text& slot : slots_) slot.reset();
}

// ---- document level ---------------------------------------------------------------------------

void writeIndent(XmiOutput& out, int level) { out.indent(level); }

// Without a name no line is written; without a class name only the bracketed part is left out.
void writeBanner(XmiOutput& out, int level, const char* className, const char* name) {
  if (name == nullptr || *name == '\0') return;
  out.indent(level);
  out << "<!-- ==================== ";
  out.commentSafe(name);
  if (className != nullptr && *className != '\0') out << "    [" << className << "]";
  out << " ==================== -->";
  out.endLine();
}

namespace {
// A system literal knows no references: its text is a URI, so an apostrophe is written
// percent-encoded and the bytes XML cannot carry become '?'.
std::string systemLiteral(const char* dtdName) {
  std::string literal;
  for (const char* p = dtdName ? dtdName : ""; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    // The apostrophe would end the literal: it's.dtd becomes it%27s.dtd.
    if (*p == '\'') literal += "%27";
    else if (byte < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') literal += '?';
    else literal += *p;
  }
  return literal;
}
}  // namespace

// Bit 0 of flags puts the document type inside a comment, so that a parser does not look for the
// DTD; commentSafe() is needed there because a file name may hold two hyphens in a row.
void writeProlog(XmiOutput& out, const char* dtdName, std::int32_t flags) {
  out << "<?xml version = '1.0' encoding = 'ISO-8859-1' ?>";
  out.endLine();
  const std::string literal = systemLiteral(dtdName);
  if ((flags & 1) != 0) {
    out << "<!-- <!DOCTYPE XMI SYSTEM '";
    out.commentSafe(literal.c_str());
    out << "' > -->";
  } else {
    out << "<!DOCTYPE XMI SYSTEM '" << literal << "' >";
  }
  out.endLine();
}

namespace {
// The prefix brings the attribute name, the equals sign and the opening apostrophe; the closing
// one is added here, so the value is escaped for that same quote.
void writeAttribute(XmiOutput& out, std::string_view prefix, const char* value) {
  out << prefix;
  out.escaped(value, '\'');
  out << "' ";
}

// "Wed May 15 00:54:40 2002", in English whatever the process's locale.
std::string currentTimestamp() {
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  // With a four-digit year the text has 24 characters. tm_year counts from 1900, so 102 gives
  // 2002.
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                local.tm_year + 1900);
  return text;
}

// The xmlns value becomes part of an attribute name, so it is written only when it is one.
bool isNamePrefix(const char* text) {
  const auto isLetter = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  };
  const auto isNameByte = [&](unsigned char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 0xB7;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (!isLetter(*p)) return false;
  for (++p; *p != '\0'; ++p) {
    if (!isNameByte(*p)) return false;
  }
  return true;
}
}  // namespace

// The XMI element is left open for the caller to end. Without a header record the bare start tag
// is all that is written.
void writeXmiStart(XmiOutput& out, const XmiHeaderRecord* header) {
  out << "<XMI ";
  if (header == nullptr) {
    out << '>';
    out.endLine();
    return;
  }
  if (const char* version = header->get("xmi.version")) writeAttribute(out, "xmi.version = '", version);
  const char* xmlns = header->get("xmlns");
  const char* href = header->get("href");
  // The prefix is written unescaped, which holds only because isNamePrefix() has admitted nothing
  // but name characters.
  if (xmlns != nullptr && href != nullptr && isNamePrefix(xmlns)) {
    out << "xmlns:" << xmlns << "='";
    out.escaped(href, '\'');
    out << "' ";
  }
  const char* stored = header->get("timestamp");
  // A stored timestamp is kept, cut to 63 bytes; the current time serves only when there is none.
  const std::string timestamp = stored ? std::string(stored).substr(0, 63) : currentTimestamp();
  writeAttribute(out, "timestamp = '", timestamp.c_str());
  if (const char* verified = header->get("verified")) writeAttribute(out, "verified = '", verified);
  out << '>';
  out.endLine();

  out << " <XMI.header>";
  out.endLine();
  out << "  <XMI.documentation>";
  out.endLine();
  static constexpr std::pair<const char*, const char*> documentation[] = {
      {"owner", "XMI.owner"},
      {"contact", "XMI.contact"},
      {"longdescription", "XMI.longDescription"},
      {"shortdescription", "XMI.shortDescription"},
      {"exporter", "XMI.exporter"},
      {"exporterversion", "XMI.exporterVersion"},
      {"exporterid", "XMI.exporterID"},
      {"notice", "XMI.notice"}};
  for (const auto& [key, element] : documentation) {
    const char* value = header->get(key);
    if (value == nullptr) continue;
    out << "   <" << element << '>';
    out.escaped(value, 0);
    out << "</" << element << '>';
    out.endLine();
  }
  out << "  </XMI.documentation>";
  out.endLine();
  static constexpr std::pair<const char*, const char*> groups[] = {
      {"model", "XMI.model"}, {"metamodel", "XMI.metamodel"}, {"metametamodel", "XMI.metametamodel"},
      {"import", "XMI.import"}};
  for (const auto& [key, element] : groups) {
    const std::string name(key);
    const char* value = header->get(key);
    const char* version = header->get((name + "version").c_str());
    // A group needs both name and version; the href alone is optional.
    if (value == nullptr || version == nullptr) continue;
    out << "  <" << element << " xmi.name = '";
    out.escaped(value, '\'');
    out << "' xmi.version = '";
    out.escaped(version, '\'');
    // The apostrophe that ends the version is written by whichever piece follows, this one or the
    // end of the tag.
    if (const char* link = header->get((name + "href").c_str())) {
      out << "' href = '";
      out.escaped(link, '\'');
    }
    out << "'/>";
    out.endLine();
  }
  out << " </XMI.header>";
  out.endLine();
}

// ---- paths ------------------------------------------------------------------------------------

namespace {
bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string folderWithSeparator(const char* folder) {
  std::string copy(folder);
  if (!copy.empty() && !isSeparator(copy.back())) copy += '/';
  return copy;
}

std::size_t countSeparators(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += isSeparator(c) ? 1 : 0;
  return n;
}

std::string parentSteps(std::size_t count) {
  std::string steps;
  for (std::size_t i = 0; i < count; ++i) steps += "../";
  return steps;
}


// Whether the longer folder lies inside the shorter one. Both end with a separator (or are
// empty); "/" and "\" count as the same, and the longer one must have a separator where the
// shorter ends, so /a/b/ does not count as holding /a/bc/.
bool isInside(const std::string& longer, const std::string& shorter) {
  // The longer folder must come first, or the index would run past its end.
  for (std::size_t i = 0; i < shorter.size(); ++i) {
    const bool same = longer[i] == shorter[i] || (isSeparator(longer[i]) && isSeparator(shorter[i]));
    if (!same) return false;
  }
  return true;
}
}  // namespace

// Folders compare case-sensitively, as Linux paths do.
std::string relativePath(const char* from, const char* to) {
  // The result is empty or ends with a separator, so a file name can be appended directly. Equal
  // folders and null arguments both give an empty string.
  if (from == nullptr || to == nullptr) return {};
  const std::string source = folderWithSeparator(from);
  const std::string target = folderWithSeparator(to);
  if (source == target) return {};
  if (target.size() > source.size() && isInside(target, source)) {
    // From /a/b to /a/b/c this gives c/. A source that is empty or just a separator returns the
    // whole target, leading slash included.
    return source.size() < 2 ? target : target.substr(source.size());
  }
  if (source.size() > target.size() && isInside(source, target)) {
    // From /a/b/c/d to /a/b the rest is c/d/, whose two separators give ../../.
    return parentSteps(countSeparators(std::string_view(source).substr(target.size())));
  }
  // Neither holds the other: the way leads up through the entire source, so a/b to a/c gives
  // ../../a/c/ without using the shared part.
  return parentSteps(countSeparators(source)) + target;
}

}  // namespace REPO_NAMESPACE
