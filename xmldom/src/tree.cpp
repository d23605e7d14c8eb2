/*
 * Ties a Xerces document's lifetime to shared pointers and reads its nodes. Children handed out
 * share their parent's ownership. The attribute and tag readers share one element check and answer
 * empty text for other nodes.
 */
#include "tree.hpp"

#include <xmi/xml_text.hpp>

#include <xercesc/dom/DOMElement.hpp>

namespace vendle {

using xercesc::DOMNode;

Tree AdoptTree(xercesc::DOMDocument* document) {
  // Xerces frees a document through release(), not delete; it is non-const, hence the cast.
  return Tree(document, [](const xercesc::DOMDocument* d) { const_cast<xercesc::DOMDocument*>(d)->release(); });
}

ChildList::ChildList(const Node& parent) : parent_(parent) {
  if (!parent) return;
  for (const DOMNode* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    children_.push_back(child);
  }
}

Node ChildList::item(std::int32_t index) const {
  if (index < 0 || index >= length()) return nullptr;
  // Shares the parent's ownership, so the child keeps the document alive after this list is gone.
  return Node(parent_, children_[static_cast<std::size_t>(index)]);
}

std::int32_t NodeTypeOf(const DOMNode* node) {
  return node == nullptr ? 0 : static_cast<std::int32_t>(node->getNodeType());
}

namespace {
const xercesc::DOMElement* AsElement(const DOMNode* node) {
  // The type test must precede the static_cast, which verifies nothing itself.
  if (node == nullptr || node->getNodeType() != DOMNode::ELEMENT_NODE) return nullptr;
  return static_cast<const xercesc::DOMElement*>(node);
}
}  // namespace

const XMLCh* AttributeOf(const DOMNode* element, const XMLCh* name) {
  const auto* e = AsElement(element);
  if (e == nullptr || name == nullptr) return u"";
  const XMLCh* value = xmi::attributeValue(*e, name);
  // Null becomes empty text, so callers need no null test.
  return value == nullptr ? u"" : value;
}

const XMLCh* TagNameOf(const DOMNode* element) {
  const auto* e = AsElement(element);
  return e == nullptr ? u"" : e->getTagName();
}

}  // namespace vendle
