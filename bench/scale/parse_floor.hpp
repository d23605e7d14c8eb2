// The floor the scale drivers compare their import with: a bare Xerces-C DOM parse of the same
// file under the readers' parser settings, printed as one "phase=dom" line.
#pragma once

#include "../measure.hpp"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace bench {

// Reads every external entity as empty, as the library's reader does when not validating.
class EmptyEntities final : public xercesc::XMLEntityResolver {
 public:
  // The parser takes ownership of the returned source. A missing system id becomes an empty
  // string.
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
    // The length passed below is 0, so this byte is never read; it is there because an array needs
    // an element. It is static because the source does not copy or free it.
    static const XMLByte nothing[] = {0};
    const XMLCh* systemId = id->getSystemId() ? id->getSystemId() : u"";
    return new xercesc::MemBufInputSource(nothing, 0, systemId, false);
  }
};

// Ties the Xerces runtime to a scope. Declare it before any Xerces object so that it is destroyed
// last; a copy would terminate the runtime twice, hence the deleted copies.
struct XercesSession {
  XercesSession() { xercesc::XMLPlatformUtils::Initialize(); }
  ~XercesSession() { xercesc::XMLPlatformUtils::Terminate(); }
  XercesSession(const XercesSession&) = delete;
  XercesSession& operator=(const XercesSession&) = delete;
};

// Only elements count, but the children of each node are visited: the document of <a><b/>text</a>
// gives 2.
inline long countElements(const xercesc::DOMNode* node) {
  long count = node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ? 1 : 0;
  for (const xercesc::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
    count += countElements(child);
  }
  return count;
}

inline int runDom(const char* file, int reps) {
  const XercesSession session;
  // Taken after the Xerces start-up, which is therefore part of the base figure.
  const long before = trimmedRssKb();
  long elements = 0;
  double best = std::numeric_limits<double>::max();
  for (int rep = 0; rep < reps; ++rep) {
    // The parser keeps plain pointers to limits and entities, so both are declared before it and
    // outlive it.
    xercesc::SecurityManager limits;
    limits.setEntityExpansionLimit(10000);
    EmptyEntities entities;
    auto parser = std::make_unique<xercesc::XercesDOMParser>();
    XMLCh* path = xercesc::XMLString::transcode(file);
    // Parsing and releasing the document, as the library's import does.
    const double parse = seconds([&] {
      parser->setValidationScheme(xercesc::XercesDOMParser::Val_Never);
      parser->setLoadExternalDTD(false);
      parser->setDoNamespaces(false);
      // Entity references are replaced by their content instead of getting nodes of their own in
      // the tree.
      parser->setCreateEntityReferenceNodes(false);
      parser->setSecurityManager(&limits);
      parser->setXMLEntityResolver(&entities);
      parser->parse(xercesc::LocalFileInputSource(path));
    });
    xercesc::XMLString::release(&path);
    // No error handler is set, so a malformed file shows up in the error count rather than as an
    // exception.
    if (parser->getErrorCount() != 0 || parser->getDocument() == nullptr) {
      std::fprintf(stderr, "parse of %s failed\n", file);
      return 1;
    }
    // The parser owns the document, so the count must come before the reset below.
    elements = countElements(parser->getDocument());
    // Parsing and release are timed separately and added, which keeps the element count out of the
    // result.
    best = std::min(best, parse + seconds([&] { parser.reset(); }));
  }
  std::printf("phase=dom elements=%ld bytes=%ld seconds=%.6f base_rss_kb=%ld peak_rss_kb=%ld\n", elements,
              fileBytes(file), best, before, statusKb("VmHWM"));
  return 0;
}

}  // namespace bench
