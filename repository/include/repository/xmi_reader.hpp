// The input side of XMI: a parsed document with its sections, header values, content cursor
// and the description of a failed parse, and the text helpers every object reader uses.
#pragma once

#include "repository/config.hpp"
#include "repository/dom.hpp"
#include "repository/text.hpp"
#include "repository/xmi_output.hpp"

#include <xercesc/util/XMLString.hpp>

#include <string>

namespace REPO_NAMESPACE {

struct ImportErrorRecord {
  Text systemId;
  Text message;
  std::int32_t column = 0;
  std::int32_t line = 0;
  std::int32_t severity = 0;  // 1 error, 2 fatal error
};

class REPO_EXPORT XmiImportReader {
 public:
  // Documents nested deeper than this many elements are refused.
  static constexpr int maxNesting = 512;

  explicit XmiImportReader(bool validate);
  XmiImportReader(const XmiImportReader&) = delete;
  XmiImportReader& operator=(const XmiImportReader&) = delete;
  ~XmiImportReader();

  bool parse(const char* fileName);
  bool failed() const noexcept { return failed_; }
  const ImportErrorRecord& error() const noexcept { return error_; }
  XmiHeaderRecord& header() noexcept { return header_; }
  const XmiHeaderRecord& header() const noexcept { return header_; }
  const char* fileName() const noexcept { return fileName_.get(); }

  std::int32_t countContentItems() const;
  HeldElement contentItem(std::int32_t index);
  std::int32_t countExtensionItems() const;
  HeldElement extensionItem(std::int32_t index) const;

 private:
  void fail(const char* message);
  void findSections();
  void readHeader();
  void readDocumentation(const DomElement* documentation);
  bool extensionsReadable() const;

  bool validate_;
  bool failed_ = false;
  ParsedDocument document_;
  const DomElement* root_ = nullptr;
  const DomElement* headerElement_ = nullptr;
  const DomElement* content_ = nullptr;
  const DomElement* extensions_ = nullptr;
  ImportErrorRecord error_;
  XmiHeaderRecord header_{XmiHeaderRecord::HeldByReader{}};
  Text fileName_;
  const xercesc::DOMNode* cursorNode_ = nullptr;
  std::int32_t cursorIndex_ = -1;
};

// The process-wide filter on the extender of the extensions section.
REPO_EXPORT void setExtenderFilter(const char* name);
REPO_EXPORT const char* extenderFilter();

REPO_EXPORT std::string transcodeDOMString(const XMLCh* text);
// The text of the element's first text child, or the empty string.
REPO_EXPORT std::string getElementText(const DomElement* element);
REPO_EXPORT const DomElement* getFirstChildElement(const DomElement* element);
// The reference string a reference element stands for: "href=", "uuid=" or "anid=" and its value.
REPO_EXPORT std::string getElementReference(const DomElement* element);
// The next blank-separated id of value from position, as "anid=" + id; false at the end.
REPO_EXPORT bool nextIdReference(const XMLCh* value, std::size_t& position, std::string& reference);
// "X..n" from the process-wide counter.
REPO_EXPORT std::string newXmiId();
// A path read from a document, with "\" separators turned into "/".
REPO_EXPORT std::string normalisedPath(std::string_view path);
// The file name without folder and extension.
REPO_EXPORT std::string documentBaseName(std::string_view path);

}  // namespace REPO_NAMESPACE
