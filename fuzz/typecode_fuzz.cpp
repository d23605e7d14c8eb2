// libFuzzer target of the Tylbur reader: the input is parsed as an XML document, the TypeCode its
// element names is created and read from it, then printed, written out again and destroyed.
#include <tylbur/tylbur.h>
#include <tylbur/vesk_base.hpp>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Initialised once and never terminated, as the libraries' own readers do.
void initialiseParser() {
  static const bool ready = [] {
    xercesc::XMLPlatformUtils::Initialize();
    return true;
  }();
  (void)ready;
}

struct TypeCodeDeleter {
  void operator()(TylburTypeCode* tc) const { VESKDestroy(tc); }
};
using TypeCodePtr = std::unique_ptr<TylburTypeCode, TypeCodeDeleter>;

// The factory knows ASCII names only; any other character stays unknown.
std::string asciiName(const XMLCh* name) {
  std::string result;
  for (; *name != 0; ++name) result += *name < 0x80 ? static_cast<char>(*name) : '?';
  return result;
}

// The element a TypeCode is read from: the document's, or the one a type wrapper holds.
const xercesc::DOMElement* typeCodeElement(const xercesc::DOMDocument* document) {
  const xercesc::DOMElement* root = document ? document->getDocumentElement() : nullptr;
  if (root != nullptr && xercesc::XMLString::equals(root->getTagName(), u"XMI.CorbaTypeCode")) {
    return root->getFirstElementChild();
  }
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  initialiseParser();
  // External entities off and entity expansion limited, as for the documents the readers get.
  xercesc::SecurityManager limits;
  limits.setEntityExpansionLimit(1000);
  xercesc::XercesDOMParser parser;
  parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setDoNamespaces(false);
  parser.setCreateEntityReferenceNodes(false);
  parser.setSecurityManager(&limits);
  const xercesc::MemBufInputSource source(data, size, "typecode-fuzz");
  try {
    parser.parse(source);
  } catch (...) {
    // A document the parser gives up on never reaches the library.
    return 0;
  }
  if (parser.getErrorCount() != 0) return 0;
  const xercesc::DOMElement* element = typeCodeElement(parser.getDocument());
  if (element == nullptr) return 0;

  const TypeCodePtr tc(VESKCreate(asciiName(element->getTagName()).c_str()));
  if (!tc) return 0;
  tc->internalize(element);
  std::free(toString(tc.get()));
  std::ostringstream out;
  tylburExport(&out, tc.get());
  return 0;
}
