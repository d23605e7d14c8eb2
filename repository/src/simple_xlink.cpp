/*
 * Turns the href of a link to another document into the element it names. set splits the href into
 * a url and an xpointer and leaves the link pending when the xpointer is understood; traverse then
 * builds the path from the master path, reads the file through a shared cache and searches its
 * content items with findLinkTarget. Success marks the link resolved, and traverse follows only a
 * pending link, so set must come first. The derived strings live in a Parts block that clear
 * discards.
 */
#include "repository/simple_xlink.hpp"

#include "repository/ref_table.hpp"
#include "repository/xmi_reader.hpp"

#include <xmi/xml_text.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace REPO_NAMESPACE {
namespace {

std::size_t lastSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view skipBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimTrailingBlanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

struct Xpointer {
  std::string_view name;
  std::string_view value;
  bool understood;
};

// The three xpointer forms: ".//[@name=value]", "descendant(1,#element,name,value)" and a bare id.
Xpointer parseXpointer(std::string_view xpointer) {
  if (startsWith(xpointer, ".//[@")) {
    const std::string_view rest = skipBlanks(xpointer.substr(5));
    const auto equals = rest.find('=');
    if (equals == std::string_view::npos) return {rest, {}, false};
    const std::string_view after = rest.substr(equals + 1);
    // The text ".//[@xmi.uuid=U1 ]" gives xmi.uuid and U1. Blanks right after the equals sign are
    // kept, and without a closing bracket the value runs to the end of the text.
    return {trimTrailingBlanks(rest.substr(0, equals)), trimTrailingBlanks(after.substr(0, after.find(']'))), true};
  }
  if (startsWith(xpointer, "descendant")) {
    const auto open = xpointer.find('(');
    if (open == std::string_view::npos) return {{}, {}, false};
    std::string_view rest = skipBlanks(xpointer.substr(open + 1));
    if (rest.empty() || rest.front() != '1') return {{}, {}, false};
    auto comma = rest.find(',');
    if (comma == std::string_view::npos) return {{}, {}, false};
    rest = skipBlanks(rest.substr(comma + 1));
    if (!startsWith(rest, "#element")) return {{}, {}, false};
    comma = rest.find(',');
    if (comma == std::string_view::npos) return {{}, {}, false};
    rest = skipBlanks(rest.substr(comma + 1));
    comma = rest.find(',');
    if (comma == std::string_view::npos) return {{}, {}, false};
    const std::string_view name = trimTrailingBlanks(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
    const auto close = rest.find(')');
    if (close == std::string_view::npos) return {name, {}, false};
    // The text "descendant(1,#element,xmi.id,A7)" arrives here with the name xmi.id and the value
    // A7. A missing comma or bracket on the way returns a result that is not understood.
    return {name, trimTrailingBlanks(rest.substr(0, close)), true};
  }
  return {"xmi.id", xpointer, true};
}

// A linked document, parsed once for as long as tables live: every link into it is followed
// in the same tree. A file changed since it was read is read again.
struct LinkedDocument {
  std::shared_ptr<XmiImportReader> reader;
  std::filesystem::file_time_type written;
  std::uintmax_t size = 0;
};

std::map<std::string, LinkedDocument>& linkedDocuments() {
  static std::map<std::string, LinkedDocument> documents;
  return documents;
}

// An entry is used only while both write time and size match. Both are taken before parsing, so a
// file that changes during the parse does not pass for the tree just read. With no top table
// nothing is kept and the file is parsed on each call.
std::shared_ptr<XmiImportReader> readLinkedDocument(const std::string& path) {
  std::error_code failed;
  const auto written = std::filesystem::last_write_time(path, failed);
  const auto size = std::filesystem::file_size(path, failed);
  const bool cached = !failed && topRefTable() != nullptr;
  if (cached) {
    const auto known = linkedDocuments().find(path);
    if (known != linkedDocuments().end() && known->second.written == written && known->second.size == size) {
      return known->second.reader;
    }
  }
  auto reader = std::make_shared<XmiImportReader>(false);
  reader->parse(path.c_str());
  // A reader that failed is kept as well, so a broken file is not parsed again until it changes;
  // traverse checks failed() itself.
  if (cached) linkedDocuments()[path] = LinkedDocument{reader, written, size};
  return reader;
}

}  // namespace

void forgetLinkedDocuments() noexcept { linkedDocuments().clear(); }

SimpleXLink::SimpleXLink(const SimpleXLink& other)
    : state_(other.state_),
      parts_(other.parts_ ? std::make_unique<Parts>(*other.parts_) : nullptr) {}

SimpleXLink& SimpleXLink::operator=(const SimpleXLink& other) {
  if (this != &other) {
    // The copy is made before anything is assigned, so a failed allocation leaves this link as it
    // was.
    parts_ = other.parts_ ? std::make_unique<Parts>(*other.parts_) : nullptr;
    state_ = other.state_;
  }
  return *this;
}

SimpleXLink::~SimpleXLink() = default;

SimpleXLink::Parts& SimpleXLink::parts() {
  if (!parts_) parts_ = std::make_unique<Parts>();
  return *parts_;
}

void SimpleXLink::clear() {
  parts_.reset();
  // With the parts gone getHref returns null, so writeElement does not write a cleared object as a
  // link.
  state_ = linkCleared;
}

// Keeps only the folder of documentPath: "/p/a/model.xml" gives the master path "/p/a/". Neither
// argument may point into this link's own strings, because clear frees them before they are read.
void SimpleXLink::set(const char* href, const char* documentPath) {
  clear();
  Parts& p = parts();

  std::string_view master = documentPath ? std::string_view(documentPath) : std::string_view();
  const auto separator = lastSeparator(master);
  p.masterPath.assign(separator == std::string_view::npos ? std::string_view() : master.substr(0, separator + 1));

  const std::string_view link = href ? std::string_view(href) : std::string_view();
  p.href.assign(link);
  const auto bar = link.find('|');
  // Without a bar the whole href serves as url and as id, and the state stays linkCleared, so
  // traverse does not follow it.
  if (bar == std::string_view::npos) {
    p.url.assign(link);
    p.reference.assign("anid=" + std::string(link));
    return;
  }
  p.url.assign(link.substr(0, bar));
  const std::string_view xpointer = skipBlanks(link.substr(bar + 1));

  const auto [name, value, understood] = parseXpointer(xpointer);
  p.attributeName.assign(name);
  p.attributeValue.assign(value);
  // For "../lib.xml|.//[@xmi.uuid=U1]" the url is "../lib.xml" and the reference becomes
  // "uuid=U1"; a bare "A7" after the bar gives "anid=A7". writeReference tells references apart by
  // these prefixes.
  if (understood) state_ = linkPending;
  if (name == "xmi.id") {
    p.reference.assign("anid=" + std::string(value));
  } else if (name == "xmi.uuid") {
    p.reference.assign("uuid=" + std::string(value));
  } else {
    p.reference.assign(std::string(name) + "=" + std::string(value));
  }
}

// The url "lib/shapes.v2.xml" gives "shapes.v2", since only the last dot ends the name. The result
// is kept until set or clear discards the parts.
const char* SimpleXLink::getItemName() {
  if (!parts_ || parts_->url.isNull()) return nullptr;
  if (parts_->itemName.isNull()) {
    std::string_view name = parts_->url.view();
    const auto separator = lastSeparator(name);
    if (separator != std::string_view::npos) name = name.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    parts_->itemName.assign(name);
  }
  return parts_->itemName.get();
}

// Gives the folder without its closing separator, "lib/sub" for "lib/sub/shapes.xml", unlike the
// master path. The text is assigned anew on each call, so keep no pointer from an earlier one.
const char* SimpleXLink::getOffset() {
  if (!parts_ || parts_->url.isNull()) return nullptr;
  const std::string_view url = parts_->url.view();
  const auto separator = lastSeparator(url);
  parts_->offset.assign(separator == std::string_view::npos ? std::string_view() : url.substr(0, separator));
  return parts_->offset.get();
}

const char* SimpleXLink::getReference() const { return parts_ ? parts_->reference.get() : nullptr; }

const char* SimpleXLink::getReferenceUUID() const {
  const char* reference = getReference();
  if (reference != nullptr && std::string_view(reference).starts_with("uuid=")) return reference + 5;
  return "";
}

const char* SimpleXLink::getMasterPath() const { return parts_ ? parts_->masterPath.get() : nullptr; }
const char* SimpleXLink::getURL() const { return parts_ ? parts_->url.get() : nullptr; }
const char* SimpleXLink::getHref() const { return parts_ ? parts_->href.get() : nullptr; }
const char* SimpleXLink::getTraversalPath() const { return parts_ ? parts_->traversalPath.get() : nullptr; }

// A failure returns an empty element and leaves the state as it was, so a pending link can be
// tried again later.
HeldElement SimpleXLink::traverse(bool& found) {
  found = false;
  if (state_ != linkPending || !parts_) return {};

  // Each leading "../" (or "..\") of the url climbs one folder of the master path; an
  // absolute url names its document itself, and a name such as "..x" is no parent step.
  std::string_view url = parts_->url.view();
  std::string master(url.starts_with('/') ? std::string_view() : parts_->masterPath.view());
  while (url.size() > 2 && url.starts_with("..") && (url[2] == '/' || url[2] == '\\')) {
    // The closing separator goes first, or the search would find it and climb nothing. From
    // "/p/a/b/" one step gives "/p/a/" and a second "/p/"; an empty master path stays empty.
    if (!master.empty()) master.pop_back();
    const auto separator = master.find_last_of("/\\");
    master.resize(separator == std::string::npos ? 0 : separator + 1);
    url.remove_prefix(3);
  }
  master.append(url);
  parts_->traversalPath.assign(master);

  // Only a regular file can be a linked document: a device or pipe could block the read.
  const std::string path = normalisedPath(master);
  std::error_code failed;
  if (!std::filesystem::is_regular_file(path, failed)) return {};
  // The normalised path is the cache key, so spellings that normalise alike share one tree.
  const std::shared_ptr<XmiImportReader> reader = readLinkedDocument(path);
  if (reader->failed()) return {};
  HeldElement target;
  for (std::int32_t i = 0, n = reader->countContentItems(); i < n && !found; ++i) {
    target = findLinkTarget(reader->contentItem(i), parts_->attributeName.get(),
                            parts_->attributeValue.get(), found);
  }
  if (!found) return {};
  state_ = linkResolved;
  return target;
}

HeldElement findLinkTarget(const HeldElement& contentItem, const char* attributeName,
                           const char* value, bool& found) {
  found = false;
  if (!contentItem || attributeName == nullptr || value == nullptr) return {};
  // An empty attribute name asks for no search: the content item itself is the target.
  if (*attributeName == '\0') {
    found = true;
    return contentItem;
  }
  const xmi::XmlString name(attributeName);
  const xmi::XmlString wanted(value);
  // Depth-first, pre-order, without recursion: documents may nest deeply.
  std::vector<const xercesc::DOMNode*> pending{contentItem.element};
  while (!pending.empty()) {
    const xercesc::DOMNode* node = pending.back();
    pending.pop_back();
    const auto* element = static_cast<const DomElement*>(node);
    if (xercesc::XMLString::equals(xmi::attributeValue(*element, name.get()), wanted.get())) {
      found = true;
      return {contentItem.document, element};
    }
    const std::size_t firstChild = pending.size();
    for (auto* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) pending.push_back(child);
    }
    // The last node pushed is the next one popped, so children A, B, C are turned round to C, B, A
    // and A is visited first, which keeps document order.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
  }
  return {};
}

}  // namespace REPO_NAMESPACE
