// DOM server load driver: one measurement per process, so the peak memory of one phase never
// hides another.
//
//   vendle_load_driver bare FILE [REPS]   a bare DOM parse of FILE with the server's settings
//   vendle_load_driver load FILE [REPS]   the document's load of FILE through its interface
//   vendle_load_driver walk FILE [REPS]   load once, then walk the whole tree through the interfaces
//
// Each prints one line of "key=value" fields; times are the best of REPS runs.
#include <vendle/entry_points.hpp>
#include <vendle/xmldom.hpp>

#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>

#include <xmi/xml_input.hpp>

#include "../measure.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace platform::com;
using namespace vendle;

using bench::bestOf;
using bench::fileBytes;
using bench::seconds;
using bench::statusKb;

void report(const char* phase, const char* file, double best, long count) {
  std::printf("phase=%s bytes=%ld seconds=%.6f nodes=%ld peak_rss_kb=%ld\n", phase, fileBytes(file), best, count,
              statusKb("VmHWM"));
}

int runBare(const char* file, int reps) {
  xercesc::XMLPlatformUtils::Initialize();
  bool parsed = true;
  const double best = bestOf(reps, [&] {
    xmi::UntrustedDomParser parser(false, static_cast<std::size_t>(fileBytes(file)));
    XMLCh* path = xercesc::XMLString::transcode(file);
    parser.parse(xercesc::LocalFileInputSource(path));
    xercesc::XMLString::release(&path);
    parsed = parsed && parser.getErrorCount() == 0 && parser.getDocument() != nullptr;
    parser.adoptDocument()->release();
  });
  xercesc::XMLPlatformUtils::Terminate();
  if (!parsed) return std::fprintf(stderr, "parse of %s failed\n", file), 1;
  report("bare", file, best, 0);
  return 0;
}

ComPtr<IXMLDOMDocument> newDocument() {
  ComPtr<IClassFactory> factory;
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(DllGetClassObject(CLSID_XMLDOMDocument, IID_IClassFactory, factory.OutVoid())) ||
      FAILED(factory->CreateInstance(nullptr, IID_IXMLDOMDocument, document.OutVoid()))) {
    std::fprintf(stderr, "no document object\n");
    std::exit(1);
  }
  return document;
}

bool load(IXMLDOMDocument& document, const char* file) {
  const Bstr source = Bstr::FromUtf8(file);
  VARIANT_BOOL loaded = 0;
  return SUCCEEDED(document.load(source.Get(), &loaded)) && loaded == VARIANT_TRUE;
}

int runLoad(const char* file, int reps) {
  bool loaded = true;
  const double best = bestOf(reps, [&] {
    ComPtr<IXMLDOMDocument> document = newDocument();
    loaded = loaded && load(*document, file);
  });
  if (!loaded) return std::fprintf(stderr, "load of %s failed\n", file), 1;
  report("load", file, best, 0);
  return 0;
}

// Every node below node through the interfaces, as a client walks a document: child lists,
// their lengths and items, node types, and of elements the tag name and id; the text of leaves.
struct Walk {
  long nodes = 0;
  std::size_t characters = 0;

  template <class Node>
  void node(Node& at) {
    ++nodes;
    LONG type = 0;
    at.get_nodeType(&type);
    if (type == NODE_ELEMENT) {
      ComPtr<IXMLDOMElement> element;
      at.QueryInterface(IID_IXMLDOMElement, element.OutVoid());
      Bstr tag;
      Bstr id;
      static const Bstr idName(u"xmi.id");
      element->get_tagName(tag.Out());
      element->getAttribute(idName.Get(), id.Out());
      characters += tag.Length() + id.Length();
    }
    ComPtr<IXMLDOMNodeList> children;
    at.get_childNodes(children.Out());
    LONG length = 0;
    children->get_length(&length);
    if (length == 0) {
      Bstr text;
      at.get_text(text.Out());
      characters += text.Length();
    }
    for (LONG i = 0; i < length; ++i) {
      ComPtr<IXMLDOMNode> child;
      children->item(i, child.Out());
      node(*child);
    }
  }
};

int runWalk(const char* file, int reps) {
  ComPtr<IXMLDOMDocument> document = newDocument();
  if (!load(*document, file)) return std::fprintf(stderr, "load of %s failed\n", file), 1;
  ComPtr<IXMLDOMElement> root;
  document->get_documentElement(root.Out());
  Walk walk;
  const double best = bestOf(reps, [&] {
    walk = Walk{};
    walk.node(*root);
  });
  report("walk", file, best, walk.nodes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vendle_load_driver bare|load|walk FILE [REPS]\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  if (mode == "bare") return runBare(argv[2], reps);
  if (mode == "load") return runLoad(argv[2], reps);
  if (mode == "walk") return runWalk(argv[2], reps);
  std::fprintf(stderr, "unknown phase %s\n", argv[1]);
  return 2;
}
