// The text walk behind TextOf, iterative so that nesting depth costs no stack.
#pragma once

#include <xercesc/util/XMLString.hpp>

#include <limits>

namespace vendle {
namespace detail {

inline bool gathersChildren(const xercesc::DOMNode* node) {
  switch (node->getNodeType()) {
    case xercesc::DOMNode::ELEMENT_NODE:
    case xercesc::DOMNode::DOCUMENT_NODE:
    case xercesc::DOMNode::DOCUMENT_FRAGMENT_NODE:
    case xercesc::DOMNode::ENTITY_NODE:
    case xercesc::DOMNode::ENTITY_REFERENCE_NODE:
      return true;
    default:
      return false;
  }
}

inline const XMLCh* ownText(const xercesc::DOMNode* node) {
  switch (node->getNodeType()) {
    case xercesc::DOMNode::ATTRIBUTE_NODE:
    case xercesc::DOMNode::TEXT_NODE:
    case xercesc::DOMNode::CDATA_SECTION_NODE:
    case xercesc::DOMNode::COMMENT_NODE:
    case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE:
      return node->getNodeValue();
    default:
      return nullptr;
  }
}

template <class Piece>
void ForEachTextPiece(const xercesc::DOMNode* node, Piece&& piece) {
  if (node == nullptr) return;
  if (!gathersChildren(node)) {
    if (const XMLCh* text = ownText(node)) piece(text);
    return;
  }
  const xercesc::DOMNode* at = node->getFirstChild();
  while (at != nullptr) {
    if (gathersChildren(at) && at->getFirstChild() != nullptr) {
      at = at->getFirstChild();
      continue;
    }
    if (const XMLCh* text = ownText(at)) piece(text);
    while (at != node && at->getNextSibling() == nullptr) at = at->getParentNode();
    if (at == node) break;
    at = at->getNextSibling();
  }
}

}  // namespace detail

template <class Allocate>
bool TextOf(const xercesc::DOMNode* node, Allocate&& allocate) {
  std::size_t length = 0;
  detail::ForEachTextPiece(node, [&](const XMLCh* text) { length += xercesc::XMLString::stringLen(text); });
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) return false;
  char16_t* out = allocate(length);
  if (out == nullptr) return false;
  detail::ForEachTextPiece(node, [&](const XMLCh* text) {
    for (; *text != 0; ++text) *out++ = *text;
  });
  return true;
}

}  // namespace vendle
