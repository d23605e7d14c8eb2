/*
 * Turns a file name into a DOM tree or into a record of what went wrong. LoadDocument starts
 * Xerces on first need, opens the file itself and gives the parser a source that reads from that
 * descriptor, so the parser does not open the main document by name. Faults in the XML reach
 * DOMTreeErrorReporter as callbacks, while parser breakdowns and exceeded limits arrive as
 * exceptions; both end as a LoadOutcome. EndParserPlatform undoes the start and belongs after the
 * last use of any tree.
 */
#include "load.hpp"

#include <xmi/xml_input.hpp>

#include <platform/com/bstr.hpp>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

namespace vendle {

namespace {

// Xerces counts its Initialize calls; this flag keeps them at one, to be matched by one Terminate.
bool platformStarted = false;

bool StartParserPlatform() {
  if (platformStarted) return true;
  try {
    xercesc::XMLPlatformUtils::Initialize();
    // Set once Initialize has returned, so a failed start is tried again by the next load.
    platformStarted = true;
  } catch (...) {
  }
  return platformStarted;
}

std::u16string CopyOf(const XMLCh* text) { return text == nullptr ? std::u16string() : std::u16string(text); }
std::u16string CopyOf(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

// Records the first error and its severity; warnings count for nothing.
class DOMTreeErrorReporter final : public xercesc::ErrorHandler {
 public:
  void warning(const xercesc::SAXParseException&) override { ++warnings_; }
  void error(const xercesc::SAXParseException& e) override {
    record(e);
    if (record_.errorCode != 2) record_.errorCode = 1;
  }
  void fatalError(const xercesc::SAXParseException& e) override {
    record(e);
    record_.errorCode = 2;
  }
  // Each load makes its own reporter, so there is nothing to clear.
  void resetErrors() override {}

  bool failed() const noexcept { return errors_ > 0; }
  const ParseErrorRecord& record() const noexcept { return record_; }

 private:
  void record(const xercesc::SAXParseException& e) {
    if (errors_++ > 0) return;
    record_.reason = CopyOf(e.getMessage());
    record_.systemId = CopyOf(e.getSystemId());
    record_.line = static_cast<std::int32_t>(e.getLineNumber());
    record_.linepos = static_cast<std::int32_t>(e.getColumnNumber());
  }

  int errors_ = 0;
  int warnings_ = 0;
  ParseErrorRecord record_;
};

// A regular file, opened for reading; never a device, pipe, folder or URL.
class LocalFile {
 public:
  explicit LocalFile(const std::string& path) {
    if (path.empty()) return;
    // O_NONBLOCK keeps the open from waiting when the path is a pipe without a writer. The type is
    // then checked on the descriptor, not the path, so the file checked is the file read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (fd_ >= 0 && (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0) size_ = static_cast<std::size_t>(status.st_size);
  }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;
  ~LocalFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool isOpen() const noexcept { return fd_ >= 0; }
  int descriptor() const noexcept { return fd_; }
  std::size_t size() const noexcept { return size_; }

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
};

class FileStream final : public xercesc::BinInputStream {
 public:
  explicit FileStream(int fd) : fd_(fd) {}
  XMLFilePos curPos() const override { return position_; }
  XMLSize_t readBytes(XMLByte* const to, const XMLSize_t maxToRead) override {
    for (;;) {
      const ssize_t n = ::read(fd_, to, maxToRead);
      if (n >= 0) {
        position_ += static_cast<XMLFilePos>(n);
        return static_cast<XMLSize_t>(n);
      }
      // A read interrupted by a signal is repeated, because 0 would tell the parser that the input
      // has ended.
      if (errno != EINTR) return 0;
    }
  }
  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int fd_;
  XMLFilePos position_ = 0;
};

// The parser reads an opened file under the name the caller gave it.
class OpenedFileSource final : public xercesc::InputSource {
 public:
  // Borrows the descriptor, so file must stay open until the parse is over.
  OpenedFileSource(const LocalFile& file, const XMLCh* systemId) : InputSource(systemId), fd_(file.descriptor()) {}
  // The parser owns the stream it asks for.
  xercesc::BinInputStream* makeStream() const override { return new FileStream(fd_); }

 private:
  int fd_;
};

// The name as a local path; none when it holds a zero character, which no file name can.
std::optional<std::string> LocalPath(std::u16string_view name) {
  // c_str() is read up to the first zero, so a name made of a, zero and b would otherwise open the
  // file a.
  if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return platform::com::ToUtf8(name);
}

LoadOutcome Failure(std::int32_t line, std::int32_t linepos, std::u16string reason, std::u16string_view source) {
  // status keeps its default, failed, and tree stays empty.
  LoadOutcome outcome;
  outcome.error.errorCode = 2;
  outcome.error.line = line;
  outcome.error.linepos = linepos;
  outcome.error.reason = std::move(reason);
  outcome.error.systemId = std::u16string(source);
  return outcome;
}

}  // namespace

LoadOutcome LoadDocument(std::u16string_view source, bool validate) {
  if (!StartParserPlatform()) return LoadOutcome{LoadOutcome::Status::platformUnavailable, nullptr, {}};
  try {
    const std::optional<std::string> path = LocalPath(source);
    // A name that gives no path becomes the empty path, which LocalFile leaves unopened, so it
    // ends in the same failure as a missing file.
    const LocalFile file(path.value_or(""));
    if (!file.isOpen()) return Failure(0, 0, u"The document cannot be opened", source);
    DOMTreeErrorReporter reporter;
    // Declared after file and reporter, so it is destroyed before them and its handler pointer
    // stays valid for its whole life.
    xmi::UntrustedDomParser parser(validate, file.size());
    parser.setErrorHandler(&reporter);
    const std::u16string systemId(source);
    parser.parse(OpenedFileSource(file, systemId.c_str()));
    // Errors passed to the handler do not make parse throw, so they must be asked for before the
    // tree is taken.
    if (reporter.failed()) {
      LoadOutcome outcome;
      outcome.error = reporter.record();
      return outcome;
    }
    return LoadOutcome{LoadOutcome::Status::loaded, AdoptTree(parser.adoptDocument()), {}};
  } catch (const xmi::InputLimitExceeded& limit) {
    // Failure builds strings, so it may itself throw std::bad_alloc out of these handlers;
    // XMLDOMDocument::load catches that.
    return Failure(limit.line, limit.column, CopyOf(limit.message), source);
  } catch (const xercesc::OutOfMemoryException&) {
    return Failure(0, 0, u"Out of memory", source);
  } catch (const xercesc::XMLException& e) {
    return Failure(0, 0, CopyOf(e.getMessage()), source);
  } catch (const xercesc::DOMException& e) {
    return Failure(0, 0, CopyOf(e.getMessage()), source);
  } catch (const std::bad_alloc&) {
    return Failure(0, 0, u"Out of memory", source);
  } catch (...) {
    return Failure(0, 0, u"The document cannot be read", source);
  }
}

void EndParserPlatform() {
  if (!platformStarted) return;
  xercesc::XMLPlatformUtils::Terminate();
  // Lets a later load start the platform again.
  platformStarted = false;
}

}  // namespace vendle
