// libFuzzer target of the DOM server: the input is written to one scratch file and loaded by a
// document made through the server's class factory, with validation off and on; each time the
// whole tree is walked through the interfaces and every parse error field is read.
#include <vendle/entry_points.hpp>
#include <vendle/xmldom.hpp>

#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>

#include "scratch_folder.hpp"

#include <xmi/parser_leaks.hpp>

#include <cstdint>
#include <string>

namespace {

using namespace platform::com;
using namespace vendle;

template <class Node>
void walk(Node& node) {
  LONG type = 0;
  node.get_nodeType(&type);
  Bstr text;
  node.get_text(text.Out());
  ComPtr<IXMLDOMElement> element;
  if (type == NODE_ELEMENT && SUCCEEDED(node.QueryInterface(IID_IXMLDOMElement, element.OutVoid()))) {
    static const Bstr id(u"xmi.id");
    Bstr tag;
    Bstr value;
    element->get_tagName(tag.Out());
    element->getAttribute(id.Get(), value.Out());
  }
  ComPtr<IXMLDOMNodeList> children;
  if (FAILED(node.get_childNodes(children.Out()))) std::abort();
  LONG length = 0;
  children->get_length(&length);
  for (LONG i = 0; i < length; ++i) {
    ComPtr<IXMLDOMNode> child;
    if (FAILED(children->item(i, child.Out()))) std::abort();
    walk(*child);
  }
}

void readParseError(IXMLDOMDocument& document) {
  ComPtr<IXMLDOMParseError> error;
  if (FAILED(document.get_parseError(error.Out()))) std::abort();
  LONG number = 0;
  error->get_errorCode(&number);
  error->get_filepos(&number);
  error->get_line(&number);
  error->get_linepos(&number);
  Bstr text;
  error->get_reason(text.Out());
  error->get_srcText(text.Out());
  error->get_url(text.Out());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("vendle-load-fuzz");
  static const std::string input = folder.path() + "/Input.xml";
  if (!fuzz::writeInput(input, data, size)) return 0;
  ComPtr<IClassFactory> factory;
  if (FAILED(DllGetClassObject(CLSID_XMLDOMDocument, IID_IClassFactory, factory.OutVoid()))) std::abort();
  const Bstr source = Bstr::FromUtf8(input);
  for (const VARIANT_BOOL validate : {VARIANT_FALSE, VARIANT_TRUE}) {
    ComPtr<IXMLDOMDocument> document;
    if (FAILED(factory->CreateInstance(nullptr, IID_IXMLDOMDocument, document.OutVoid()))) std::abort();
    document->put_validateOnParse(validate);
    VARIANT_BOOL loaded = 0;
    if (document->load(source.Get(), &loaded) != S_OK) std::abort();
    readParseError(*document);
    walk(*document);
  }
  if (DllCanUnloadNow() != S_FALSE) std::abort();  // the factory is still held
  return 0;
}
