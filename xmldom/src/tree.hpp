// The parsed side of the DOM server: documents shared by every object that reads them, child
// lists taken once, node types and texts.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vendle {

// A parsed document; it lives while any node of it is held.
using Tree = std::shared_ptr<const xercesc::DOMDocument>;

// One node of a tree, keeping the tree alive (an aliasing pointer). Null: no node.
using Node = std::shared_ptr<const xercesc::DOMNode>;

// Takes over a document adopted from its parser.
Tree AdoptTree(xercesc::DOMDocument* document);

inline Node NodeOf(const Tree& tree, const xercesc::DOMNode* node) { return Node(tree, node); }

// The children of a node in document order, read once.
class ChildList {
 public:
  ChildList() = default;
  explicit ChildList(const Node& parent);

  std::int32_t length() const noexcept { return static_cast<std::int32_t>(children_.size()); }
  // The child at a 0-based index, or null outside 0 to length - 1.
  Node item(std::int32_t index) const;

 private:
  Node parent_;
  std::vector<const xercesc::DOMNode*> children_;
};

// The node's type number (1 element ... 12 notation); 0 for no node.
std::int32_t NodeTypeOf(const xercesc::DOMNode* node);

// The node's text: the texts of all descendants in document order for an element, document,
// document fragment, entity or entity reference; the value of an attribute, text, CDATA section,
// comment or processing instruction; empty otherwise. Walks without recursion.
// allocate(length) gives room for length characters (or null); the text is written into it.
// Answers false when the room could not be had.
template <class Allocate>
bool TextOf(const xercesc::DOMNode* node, Allocate&& allocate);

// The value of the element's attribute of exactly this name; empty when absent.
const XMLCh* AttributeOf(const xercesc::DOMNode* element, const XMLCh* name);
// The element's tag name; empty for anything else.
const XMLCh* TagNameOf(const xercesc::DOMNode* element);

namespace detail {
// Calls piece(text) for each text that makes up the node's text, in order.
template <class Piece>
void ForEachTextPiece(const xercesc::DOMNode* node, Piece&& piece);
}  // namespace detail

}  // namespace vendle

#include "tree_text.ipp"
