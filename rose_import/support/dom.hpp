// The DOM calls of the import as plain functions over the DOM server's interfaces: a failed call
// raises platform::com::AutomationError, which the calling procedure reports.
#pragma once

#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <vendle/xmldom.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace palmund::dom {

void Check(platform::com::HRESULT hr);

// The child list of a node, element or document; none when the DOM gives none.
template <class Node>
platform::com::ComPtr<vendle::IXMLDOMNodeList> ChildNodes(Node& node) {
  platform::com::ComPtr<vendle::IXMLDOMNodeList> children;
  Check(node.get_childNodes(children.Out()));
  return children;
}

std::int32_t Length(vendle::IXMLDOMNodeList& list);
platform::com::ComPtr<vendle::IXMLDOMNode> Item(vendle::IXMLDOMNodeList& list, std::int32_t index);
std::int32_t NodeType(vendle::IXMLDOMNode& node);
// The node as an element; none for another node type.
platform::com::ComPtr<vendle::IXMLDOMElement> AsElement(vendle::IXMLDOMNode& node);
std::u16string TagName(vendle::IXMLDOMElement& element);
std::u16string Attribute(vendle::IXMLDOMElement& element, std::u16string_view name);
// The concatenated text of a node's or element's content.
template <class Node>
std::u16string Text(Node& node) {
  platform::com::Bstr text;
  Check(node.get_text(text.Out()));
  return std::u16string(text.View());
}
platform::com::ComPtr<vendle::IXMLDOMElement> DocumentElement(vendle::IXMLDOMDocument& document);

}  // namespace palmund::dom
