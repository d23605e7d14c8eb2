/*
 * Turns the DOM server's calls, which answer through result codes and out parameters, into
 * functions that return values or owning pointers. Each result code goes through Check, so a
 * failure leaves as an exception and no caller has to test a code.
 */
#include "rose_import/support/dom.hpp"

#include "rose_import/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>

namespace palmund::dom {

void Check(com::HRESULT hr) {
  if (com::FAILED(hr)) throw com::AutomationError(hr);
}

std::int32_t Length(vendle::IXMLDOMNodeList& list) {
  vendle::LONG length = 0;
  Check(list.get_length(&length));
  return length;
}

com::ComPtr<vendle::IXMLDOMNode> Item(vendle::IXMLDOMNodeList& list, std::int32_t index) {
  com::ComPtr<vendle::IXMLDOMNode> node;
  Check(list.item(index, node.Out()));
  // The call can succeed and still leave node empty; raising here lets ForEachElementChild and
  // GetString dereference the result without a test.
  if (!node) throw com::AutomationError(com::E_POINTER);
  return node;
}

std::int32_t NodeType(vendle::IXMLDOMNode& node) {
  vendle::LONG type = 0;
  Check(node.get_nodeType(&type));
  return type;
}

com::ComPtr<vendle::IXMLDOMElement> AsElement(vendle::IXMLDOMNode& node) {
  // Testing the type first keeps two cases apart: a text or comment node gives an empty pointer,
  // while an element node that refuses the interface raises.
  if (NodeType(node) != vendle::NODE_ELEMENT) return {};
  com::ComPtr<vendle::IXMLDOMElement> element;
  Check(com::ComPtr<vendle::IXMLDOMNode>(&node).As(element));
  return element;
}

std::u16string TagName(vendle::IXMLDOMElement& element) {
  com::Bstr tag;
  Check(element.get_tagName(tag.Out()));
  return std::u16string(tag.View());
}

std::u16string Attribute(vendle::IXMLDOMElement& element, std::u16string_view name) {
  const com::Bstr wanted(name);
  com::Bstr value;
  Check(element.getAttribute(wanted.Get(), value.Out()));
  return std::u16string(value.View());
}

com::ComPtr<vendle::IXMLDOMElement> DocumentElement(vendle::IXMLDOMDocument& document) {
  com::ComPtr<vendle::IXMLDOMElement> element;
  Check(document.get_documentElement(element.Out()));
  if (!element) throw com::AutomationError(com::E_POINTER);
  return element;
}

}  // namespace palmund::dom
