// The readers as far as they exist: no element is read yet, so a partial model is never
// handled and a top model or an extension block leaves the state as it is.
#include "pass1/element_readers.hpp"

#include "pass1/dom.hpp"

namespace palmund {

void ModelPass1(vendle::IXMLDOMElement&, lissow::IUMLNamespace&, std::u16string_view) {}

bool OwnedElementComposition(vendle::IXMLDOMElement& element, lissow::IUMLModel&) {
  platform::com::ComPtr<vendle::IXMLDOMNodeList> children = dom::ChildNodes(element);
  if (!children) return true;
  const std::int32_t length = dom::Length(*children);
  for (std::int32_t index = 0; index < length; ++index) {
    if (dom::NodeType(*dom::Item(*children, index)) == vendle::NODE_ELEMENT) return false;
  }
  return true;
}

void XMI_Extensions(vendle::IXMLDOMElement&) {}

}  // namespace palmund
