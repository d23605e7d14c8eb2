/*
 * Reads an XMI file into a DOM tree and hands out its header values and the elements of its
 * content and extensions sections. parse() comes first: it loads the bytes, runs the parser, finds
 * the sections below the root and copies the header into header_. The counting and item methods
 * then walk the tree and give nothing after a failed parse. Each item found carries a share of the
 * document, so it stays usable after the reader has moved on. The functions at the end turn
 * references, ids and paths into strings.
 */
#include "repository/xmi_reader.hpp"

#include <xmi/id_counter.hpp>
#include <xmi/xml_input.hpp>
#include <xmi/xml_text.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace REPO_NAMESPACE {

using xercesc::DOMNode;
using xercesc::XMLString;

// Both constants state the same limit; changing one alone stops the build.
static_assert(XmiImportReader::maxNesting == xmi::maxElementNesting);

namespace {

// Initialised once for the process and never terminated: parsed documents may outlive any reader.
bool parserPlatformReady() {
  // A failure is remembered as well: catching it inside the initialiser fixes the result at false,
  // whereas an escaping exception would make the next call try again.
  static const bool ready = [] {
    try {
      xercesc::XMLPlatformUtils::Initialize();
      return true;
    } catch (...) {
      return false;
    }
  }();
  return ready;
}

std::string narrow(const XMLCh* text) { return xmi::toLatin1(text); }

// Records the first error and counts the rest; warnings do not fail a parse.
class DOMTreeErrorReporter final : public xercesc::ErrorHandler {
 public:
  void warning(const xercesc::SAXParseException&) override { ++warnings; }
  void error(const xercesc::SAXParseException& e) override {
    record(e);
    if (severity != 2) severity = 1;
  }
  void fatalError(const xercesc::SAXParseException& e) override {
    record(e);
    severity = 2;
  }
  // Nothing to reset, as parse() makes a new reporter for each run.
  void resetErrors() override {}

  int errors = 0;
  int warnings = 0;
  std::int32_t severity = 0;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::string message;
  std::string systemId;

 private:
  void record(const xercesc::SAXParseException& e) {
    if (errors++ > 0) return;
    message = narrow(e.getMessage());
    systemId = narrow(e.getSystemId());
    line = static_cast<std::int32_t>(e.getLineNumber());
    column = static_cast<std::int32_t>(e.getColumnNumber());
  }
};

// A file's bytes in one buffer, read in one go when the file's size is known: the parser
// streams from this buffer as it is.
class FileBytes {
 public:
  // Returns false when the file cannot be opened or a read fails. A second call replaces the bytes
  // of the first.
  bool read(const char* fileName) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName, "rb"), std::fclose);
    if (!file) return false;
    struct stat status {};
    // Only a regular file has a size to rely on; a pipe starts with unsizedChunk and grows.
    const bool sized = ::fstat(::fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
    // One byte more than the size, so that the end shows without a second read.
    std::size_t capacity = sized ? static_cast<std::size_t>(status.st_size) + 1 : unsizedChunk;
    bytes_ = std::make_unique_for_overwrite<XMLByte[]>(capacity);
    size_ = 0;
    // A full buffer means there may be more, so it doubles and reading goes on. A file of 1000
    // bytes gets room for 1001; fread() stops at 1000 and the loop ends without copying. Should
    // the file have grown meanwhile, the buffer goes to 2002.
    while ((size_ += std::fread(bytes_.get() + size_, 1, capacity - size_, file.get())) == capacity) {
      auto larger = std::make_unique_for_overwrite<XMLByte[]>(capacity * 2);
      std::memcpy(larger.get(), bytes_.get(), size_);
      bytes_ = std::move(larger);
      capacity *= 2;
    }
    // A short read means either the end or an error, and only ferror() tells them apart. A
    // directory, which fopen() may open on Linux, fails here.
    return std::ferror(file.get()) == 0;
  }

  const XMLByte* data() const noexcept { return bytes_.get(); }
  std::size_t size() const noexcept { return size_; }

 private:
  static constexpr std::size_t unsizedChunk = 1 << 16;

  std::unique_ptr<XMLByte[]> bytes_;
  std::size_t size_ = 0;
};

// The DOM parser of every read, under the limits of untrusted input.
// White space between elements is layout, never read: it is held back and dropped at the next
// tag, so the tree has no text node for it. The text of an element without child elements,
// blanks only or not, is kept as it is.
class XmiParser final : public xmi::UntrustedDomParser {
 public:
  using UntrustedDomParser::UntrustedDomParser;

  void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override {
    // Blanks held at this point stand before a child element, so they are layout and are dropped.
    heldBlanks_.clear();
    if (!hasChildElement_.empty()) hasChildElement_.back() = true;
    // Pushed before the base call, because Xerces ends an empty element from within startElement()
    // and endElement() then needs this entry.
    hasChildElement_.push_back(false);
    UntrustedDomParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
  }

  void endElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                  const XMLCh* prefix) override {
    // Blanks are released before the base call, while this element is still the one that receives
    // text. An element holding just two blanks keeps them; blanks after a last child are dropped.
    if (!hasChildElement_.empty() && !hasChildElement_.back()) releaseHeldBlanks();
    heldBlanks_.clear();
    if (!hasChildElement_.empty()) hasChildElement_.pop_back();
    UntrustedDomParser::endElement(decl, urlId, isRoot, prefix);
  }

  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override {
    // Counted before anything is held back, so dropped blanks count towards the limit too.
    countCharacters(length);
    if (!cdataSection && xmi::isBlank(chars, length)) {
      heldBlanks_.append(chars, length);
      return;
    }
    // Blanks held earlier come before this text in the file and must enter the tree first.
    releaseHeldBlanks();
    XercesDOMParser::docCharacters(chars, length, cdataSection);
  }

  void docComment(const XMLCh* comment) override {
    heldBlanks_.clear();
    XercesDOMParser::docComment(comment);
  }

 private:
  void releaseHeldBlanks() {
    if (heldBlanks_.empty()) return;
    // Moving leaves the member in an unspecified state, so clear() is what makes it empty. The
    // qualified call below passes by the override, and the blanks are neither held nor counted
    // again.
    const std::u16string blanks = std::move(heldBlanks_);
    heldBlanks_.clear();
    XercesDOMParser::docCharacters(blanks.data(), blanks.size(), false);
  }

  // Blanks whose fate the next tag, text or comment decides.
  std::u16string heldBlanks_;
  std::vector<bool> hasChildElement_;  // per open element
};

// The search includes the node given, so to advance a caller passes the next sibling, not the
// current element. Null gives null.
const DomElement* nextElement(const DOMNode* node) {
  for (; node != nullptr; node = node->getNextSibling()) {
    if (node->getNodeType() == DOMNode::ELEMENT_NODE) return static_cast<const DomElement*>(node);
  }
  return nullptr;
}

std::int32_t countElementChildren(const DomElement* parent) {
  std::int32_t count = 0;
  for (const DomElement* e = nextElement(parent->getFirstChild()); e; e = nextElement(e->getNextSibling())) ++count;
  return count;
}

bool tagIs(const DomElement* element, const XMLCh* name) {
  return XMLString::equals(element->getTagName(), name);
}

// One filter for the whole process, shared by all readers.
std::array<char, 64>& extenderBuffer() {
  static std::array<char, 64> buffer{};
  return buffer;
}

}  // namespace

void setExtenderFilter(const char* name) {
  auto& buffer = extenderBuffer();
  // A name is cut to 63 characters plus the terminating zero.
  std::snprintf(buffer.data(), buffer.size(), "%s", name ? name : "");
}

// The pointer stays valid for the life of the process, but the text behind it changes with the
// next setExtenderFilter().
const char* extenderFilter() { return extenderBuffer().data(); }

// ---- the reader -------------------------------------------------------------------------------

XmiImportReader::XmiImportReader(bool validate) : validate_(validate) {}
XmiImportReader::~XmiImportReader() = default;

// For errors without a place in the file. A caller that knows the place must fill it in
// afterwards, since line, column and systemId are overwritten here.
void XmiImportReader::fail(const char* message) {
  failed_ = true;
  error_.severity = 1;
  error_.line = 0;
  error_.column = 0;
  error_.message.assign(message);
  error_.systemId.assign("Unknown");
}

// A second parse starts from nothing: the sections, header, error and cursor of the first go.
bool XmiImportReader::parse(const char* fileName) {
  failed_ = false;
  // Gives up only the reader's share: items handed out earlier keep the old tree alive.
  document_.reset();
  root_ = headerElement_ = content_ = extensions_ = nullptr;
  error_ = ImportErrorRecord{};
  header_.clear();
  cursorNode_ = nullptr;
  cursorIndex_ = -1;
  if (!parserPlatformReady() || fileName == nullptr) {
    failed_ = true;
    return false;
  }
  fileName_.assign(fileName);
  // Declared outside the try block because it is read after it, and because the parser, which
  // points to it, must go first.
  DOMTreeErrorReporter reporter;
  try {
    // The file's bytes, read here: a name is never taken for a URL, and a name that is not
    // valid text in the locale still opens.
    FileBytes bytes;
    if (!bytes.read(fileName)) {
      failed_ = true;
      error_.severity = 2;
      error_.message.assign("The document cannot be opened");
      error_.systemId.assign(fileName);
      return false;
    }
    XmiParser parser(validate_, bytes.size());
    parser.setErrorHandler(&reporter);
    const xmi::XmlString path(fileName);
    xercesc::MemBufInputSource source(bytes.data(), bytes.size(), path.get(), false);
    // The parser reads straight from the buffer of bytes, which neither the source nor its stream
    // copies or owns; bytes must therefore outlive the parse.
    source.setCopyBufToStream(false);
    parser.parse(source);
    if (reporter.errors == 0) {
      // Adopting takes the tree from the parser, which would otherwise free it at the end of this
      // block. Xerces documents are freed with release(), hence the deleter.
      document_ = ParsedDocument(parser.adoptDocument(), [](xercesc::DOMDocument* d) { d->release(); });
    }
  } catch (const xmi::InputLimitExceeded& at) {
    // fail() goes first, as it clears the position that the next lines fill in.
    fail(at.message);
    error_.severity = 2;
    error_.line = at.line;
    error_.column = at.column;
    error_.systemId.assign(fileName);
    return false;
  } catch (const xercesc::OutOfMemoryException&) {
    failed_ = true;
    error_.message.assign("Out of memory");
    return false;
  } catch (const xercesc::XMLException& e) {
    failed_ = true;
    error_.message.assign(narrow(e.getMessage()));
    return false;
  } catch (...) {
    failed_ = true;
    return false;
  }
  // The reporter does not throw, so a faulty document arrives here by the normal path and its
  // errors are looked up now.
  if (reporter.errors > 0 || !document_ || document_->getDocumentElement() == nullptr) {
    failed_ = true;
    error_.severity = reporter.severity;
    error_.line = reporter.line;
    error_.column = reporter.column;
    error_.message.assign(reporter.message);
    error_.systemId.assign(reporter.systemId);
    document_.reset();
    return false;
  }
  root_ = document_->getDocumentElement();
  // A wrong root element or missing content fails the parse but does not end it: the header is
  // still read and can be looked at. When both apply, the second message replaces the first.
  if (!XMLString::equals(root_->getTagName(), u"XMI")) fail("XMI element not found");
  findSections();
  if (content_ == nullptr) fail("Initial parse failed");
  header_.set("xmi.version", narrow(root_->getAttribute(u"xmi.version")).c_str());
  header_.set("timestamp", narrow(root_->getAttribute(u"timestamp")).c_str());
  header_.set("verified", narrow(root_->getAttribute(u"verified")).c_str());
  if (headerElement_ != nullptr) readHeader();
  return !failed_;
}

// Only direct children of the root count, and of a repeated section the last one wins.
void XmiImportReader::findSections() {
  for (const DomElement* e = nextElement(root_->getFirstChild()); e; e = nextElement(e->getNextSibling())) {
    if (tagIs(e, u"XMI.header")) headerElement_ = e;
    else if (tagIs(e, u"XMI.content")) content_ = e;
    else if (tagIs(e, u"XMI.extensions")) extensions_ = e;
  }
}

void XmiImportReader::readHeader() {
  static constexpr std::pair<const char16_t*, const char*> groups[] = {
      {u"XMI.model", "model"}, {u"XMI.metamodel", "metamodel"},
      {u"XMI.metametamodel", "metametamodel"}, {u"XMI.import", "import"}};
  for (const DomElement* e = nextElement(headerElement_->getFirstChild()); e; e = nextElement(e->getNextSibling())) {
    if (tagIs(e, u"XMI.documentation")) {
      readDocumentation(e);
      continue;
    }
    // The keys are put together from the group name: XMI.metamodel fills metamodel,
    // metamodelversion and metamodelhref. They must match the names in the header record, which
    // ignores others. Of several XMI.import elements the last remains.
    for (const auto& [tag, key] : groups) {
      if (!tagIs(e, tag)) continue;
      const std::string name(key);
      header_.set(key, narrow(e->getAttribute(u"xmi.name")).c_str());
      header_.set((name + "version").c_str(), narrow(e->getAttribute(u"xmi.version")).c_str());
      header_.set((name + "href").c_str(), narrow(e->getAttribute(u"href")).c_str());
    }
  }
}

void XmiImportReader::readDocumentation(const DomElement* documentation) {
  static constexpr std::pair<const char16_t*, const char*> items[] = {
      {u"XMI.owner", "owner"},
      {u"XMI.contact", "contact"},
      {u"XMI.longDescription", "longdescription"},
      {u"XMI.shortDescription", "shortdescription"},
      {u"XMI.exporter", "exporter"},
      {u"XMI.exporterVersion", "exporterversion"},
      {u"XMI.exporterID", "exporterid"},
      {u"XMI.notice", "notice"}};
  std::string text;
  for (const DOMNode* node = documentation->getFirstChild(); node; node = node->getNextSibling()) {
    if (node->getNodeType() == DOMNode::TEXT_NODE) {
      // Loose text between the child elements is joined into one value: "Made by ", an owner
      // element and "hand" give "Made by hand".
      xmi::appendLatin1(text, node->getNodeValue());
      continue;
    }
    if (node->getNodeType() != DOMNode::ELEMENT_NODE) continue;
    const auto* element = static_cast<const DomElement*>(node);
    for (const auto& [tag, key] : items) {
      if (tagIs(element, tag)) header_.set(key, getElementText(element).c_str());
    }
  }
  if (!text.empty()) header_.set("documentation", text.c_str());
}

std::int32_t XmiImportReader::countContentItems() const {
  return failed_ || content_ == nullptr ? 0 : countElementChildren(content_);
}

// The cursor remembers the last item found, so reading in rising order takes one step an item.
// With the cursor at 4, a request for 7 starts at item 5 and skips 7 - 4 - 1 = 2. The same or a
// smaller index starts again from the front, and an index past the end leaves the cursor where it
// was.
HeldElement XmiImportReader::contentItem(std::int32_t index) {
  if (failed_ || content_ == nullptr || index < 0) return {};
  const DOMNode* start = content_->getFirstChild();
  std::int32_t skip = index;
  if (cursorIndex_ >= 0 && cursorIndex_ < index) {
    start = cursorNode_->getNextSibling();
    skip = index - cursorIndex_ - 1;
  }
  const DomElement* e = nextElement(start);
  for (; e != nullptr && skip > 0; --skip) e = nextElement(e->getNextSibling());
  if (e == nullptr) return {};
  cursorNode_ = e;
  cursorIndex_ = index;
  return {document_, e};
}

// Only an extensions section of the extender the filter names is read.
bool XmiImportReader::extensionsReadable() const {
  return !failed_ && extensions_ != nullptr &&
         narrow(extensions_->getAttribute(u"xmi.extender")) == extenderFilter();
}

std::int32_t XmiImportReader::countExtensionItems() const {
  return extensionsReadable() ? countElementChildren(extensions_) : 0;
}

HeldElement XmiImportReader::extensionItem(std::int32_t index) const {
  if (index < 0 || !extensionsReadable()) return {};
  const DomElement* e = nextElement(extensions_->getFirstChild());
  // No cursor here: each call walks from the first element, so a loop over all items takes
  // quadratic time.
  for (std::int32_t i = 0; e != nullptr && i < index; ++i) e = nextElement(e->getNextSibling());
  if (e == nullptr) return {};
  return {document_, e};
}

// ---- text helpers -----------------------------------------------------------------------------

std::string transcodeDOMString(const XMLCh* text) { return narrow(text); }

std::string getElementText(const DomElement* element) { return xmi::elementText(element); }

const DomElement* getFirstChildElement(const DomElement* element) {
  return element ? nextElement(element->getFirstChild()) : nullptr;
}

// The prefix tells the kind of reference: a simple link gives href=, then a uuid is tried, and
// last the idref, so an idref of S.12 gives anid=S.12. An attribute present but empty counts as
// missing. The element must not be null.
std::string getElementReference(const DomElement* element) {
  if (XMLString::equals(xmi::attributeValue(*element, u"xml:link"), u"simple")) {
    return "href=" + narrow(xmi::attributeValue(*element, u"href"));
  }
  for (const char16_t* attribute : {u"xmi.uuidref", u"xmi.uuid"}) {
    const XMLCh* value = xmi::attributeValue(*element, attribute);
    if (value != nullptr && *value != 0) return "uuid=" + narrow(value);
  }
  const XMLCh* id = xmi::attributeValue(*element, u"xmi.idref");
  if (id != nullptr && *id != 0) return "anid=" + narrow(id);
  return {};
}

// Takes one id from a list separated by blanks and moves position behind it; the caller starts at
// 0 and repeats until false. For "a1 b2" the calls give anid=a1 with position 2, anid=b2 with
// position 5, then false with reference unchanged.
bool nextIdReference(const XMLCh* value, std::size_t& position, std::string& reference) {
  if (value == nullptr) return false;
  while (value[position] == u' ') ++position;
  if (value[position] == 0) return false;
  const std::size_t start = position;
  while (value[position] != 0 && value[position] != u' ') ++position;
  const std::u16string id(value + start, value + position);
  reference = "anid=";
  xmi::appendLatin1(reference, id.c_str());
  return true;
}

std::string newXmiId() {
  // One counter for the process, so documents written in the same run draw from one sequence.
  static xmi::IdCounter counter;
  return counter.next();
}

std::string normalisedPath(std::string_view path) {
  std::string normal(path);
  for (char& c : normal) {
    if (c == '\\') c = '/';
  }
  return normal;
}

std::string documentBaseName(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  // The folder goes first, so that a dot in its name is not taken for the suffix: a.b/model gives
  // model. Only the last suffix is cut: shop.v2.xmi gives shop.v2.
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
  const auto dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

}  // namespace REPO_NAMESPACE
