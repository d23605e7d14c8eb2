// The server's class table, its registration and its four entry points.
#include "objects.hpp"

#include <platform/com/server.hpp>

namespace vendle {

platform::com::Module serverModule;

namespace {

using namespace platform::com;

constexpr RegistrationFlags registration = kProgrammable | kRewriteClassKey;
constexpr ServerClass classes[] = {
    ServerClassOf<XMLDOMNode>(CLSID_XMLDOMNode, u"Vendle", u"XMLDOMNode", registration),
    ServerClassOf<XMLDOMDocument>(CLSID_XMLDOMDocument, u"Vendle", u"XMLDOMDocument", registration),
    ServerClassOf<XMLDOMElement>(CLSID_XMLDOMElement, u"Vendle", u"XMLDOMElement", registration),
    ServerClassOf<XMLDOMNodeList>(CLSID_XMLDOMNodeList, u"Vendle", u"XMLDOMNodeList", registration),
    ServerClassOf<XMLDOMParseError>(CLSID_XMLDOMParseError, u"Vendle", u"XMLDOMParseError", registration),
};
constexpr ServerTable server{classes, {&LIBID_VendleLib, u"VendleLib"}};

// Ends the parser platform when the module is unloaded, unless an object still reads a tree.
struct ParserPlatformEnd {
  ParserPlatformEnd() = default;
  ParserPlatformEnd(const ParserPlatformEnd&) = delete;
  ParserPlatformEnd& operator=(const ParserPlatformEnd&) = delete;
  ~ParserPlatformEnd() {
    if (serverModule.Objects() == 0) EndParserPlatform();
  }
} parserPlatformEnd;

}  // namespace

}  // namespace vendle

COM_SERVER_ENTRY_POINTS(vendle::server, vendle::serverModule)
