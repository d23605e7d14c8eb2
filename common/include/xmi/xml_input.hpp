// The one set of rules for parsing XML from outside: the DOM parser every reader uses, with its
// limits. No entity is fetched from outside but the document's own DTD, as a local regular file,
// and that only when validating; every other external entity reads as empty and no URL is ever
// opened. Entity expansions are counted, elements may nest only so deep, and the characters the
// parser delivers (text and attribute values, entities expanded) are capped by the document's
// size. Past a limit the parse stops with an InputLimitExceeded thrown out of parse().
// Header-only so that each library carries its own copy and no symbol is shared between them.
#pragma once

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace xmi {

// Elements nested deeper than this, the document element counted as 1, are refused; the
// writers refuse to write deeper documents.
inline constexpr int maxElementNesting = 512;
// Entity references the parser expands in one document.
inline constexpr XMLSize_t maxEntityExpansions = 1000;
// The characters a document may deliver: eight per byte of the file, at least 1 Mi. A document
// without entities delivers fewer characters than it has bytes.
constexpr std::size_t characterCap(std::size_t documentBytes) {
  return std::max<std::size_t>(std::size_t{1} << 20, 8 * documentBytes);
}

// Why and where a parse was stopped.
struct InputLimitExceeded {
  const char* message;  // "Element nesting too deep" or "Document text too large"
  std::int32_t line;
  std::int32_t column;
};

// A DOM parser configured for untrusted input. Derived parsers that override the element or
// character callbacks call these overrides (or countCharacters) so that the limits hold.
class UntrustedDomParser : public xercesc::XercesDOMParser, private xercesc::XMLEntityResolver {
 public:
  // documentBytes: the size of the document about to be parsed, for the character cap.
  UntrustedDomParser(bool validate, std::size_t documentBytes)
      : validate_(validate), characterCap_(characterCap(documentBytes)) {
    limits_.setEntityExpansionLimit(maxEntityExpansions);
    setValidationScheme(validate ? Val_Always : Val_Never);
    setLoadExternalDTD(validate);
    setDoNamespaces(false);
    setCreateEntityReferenceNodes(false);
    setSecurityManager(&limits_);
    setXMLEntityResolver(this);
  }

  void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                   bool hasIntSubset, bool hasExtSubset) override {
    if (systemId != nullptr) dtd_ = systemId;
    XercesDOMParser::doctypeDecl(root, publicId, systemId, hasIntSubset, hasExtSubset);
  }

  void startElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override {
    if (++depth_ > maxElementNesting) stop("Element nesting too deep");
    for (XMLSize_t i = 0; i < count; ++i) countCharacters(xercesc::XMLString::stringLen(attributes.elementAt(i)->getValue()));
    XercesDOMParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
  }

  void endElement(const xercesc::XMLElementDecl& decl, unsigned int urlId, bool isRoot,
                  const XMLCh* prefix) override {
    --depth_;
    XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
  }

  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override {
    countCharacters(length);
    XercesDOMParser::docCharacters(chars, length, cdataSection);
  }

  void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) override {
    countCharacters(length);
    XercesDOMParser::ignorableWhitespace(chars, length, cdataSection);
  }

 protected:
  void countCharacters(std::size_t count) {
    delivered_ += count;
    if (delivered_ > characterCap_) stop("Document text too large");
  }

 private:
  [[noreturn]] void stop(const char* message) {
    const xercesc::Locator* at = getScanner()->getLocator();
    throw InputLimitExceeded{message, static_cast<std::int32_t>(at->getLineNumber()),
                             static_cast<std::int32_t>(at->getColumnNumber())};
  }

  // A device or pipe named as a DTD could block the read or never end.
  static bool isRegularFile(const XMLCh* path) {
    char* local = xercesc::XMLString::transcode(path);
    std::error_code failed;
    const bool regular = local != nullptr && std::filesystem::is_regular_file(local, failed);
    xercesc::XMLString::release(&local);
    return regular;
  }

  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
    static const XMLByte nothing[] = {0};
    const XMLCh* systemId = id->getSystemId() ? id->getSystemId() : u"";
    if (validate_ && !dtd_.empty() && dtd_ == systemId) {
      auto dtd = std::make_unique<xercesc::LocalFileInputSource>(id->getBaseURI(), systemId);
      if (isRegularFile(dtd->getSystemId())) return dtd.release();
    }
    return std::make_unique<xercesc::MemBufInputSource>(nothing, 0, systemId, false).release();
  }

  bool validate_;
  int depth_ = 0;
  std::size_t delivered_ = 0;
  std::size_t characterCap_;
  std::u16string dtd_;
  xercesc::SecurityManager limits_;
};

}  // namespace xmi
