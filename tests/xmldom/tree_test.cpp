// Walking a parsed document: child lists, node types, texts and attributes.
#include "load.hpp"

#include "../support/scratch.hpp"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vendle::ChildList;
using vendle::Node;

// An empty Node passes null on to TextOf, which must still succeed and give no text;
// NoNodeGivesNothing relies on that.
std::u16string textOf(const Node& node) {
  std::u16string text;
  EXPECT_TRUE(vendle::TextOf(node.get(), [&](std::size_t n) {
    text.resize(n);
    return text.data();
  }));
  return text;
}

class TreeTest : public ::testing::Test {
 protected:
  // Loads without validation and returns the root element. The Node shares ownership of the tree,
  // so it stays valid after outcome is gone. A failed load gives an empty Node, which is why
  // callers assert the result before using it.
  Node root(const std::string& text) {
    xmi_test::writeFile(scratch_.path("doc.xml"), text);
    const std::string path = scratch_.path("doc.xml");
    const vendle::LoadOutcome outcome = vendle::LoadDocument(std::u16string(path.begin(), path.end()), false);
    EXPECT_EQ(outcome.status, vendle::LoadOutcome::Status::loaded);
    if (!outcome.tree) return nullptr;
    return vendle::NodeOf(outcome.tree, outcome.tree->getDocumentElement());
  }
  // Lists the DOM type numbers of the children in order: 1 element, 3 text, 4 CDATA section, 7
  // processing instruction, 8 comment.
  static std::vector<int> typesOf(const ChildList& list) {
    std::vector<int> types;
    for (int i = 0; i < list.length(); ++i) types.push_back(vendle::NodeTypeOf(list.item(i).get()));
    return types;
  }

  xmi_test::ScratchDir scratch_;
};

TEST_F(TreeTest, MixedContentKeepsEveryNodeInOrder) {
  const Node a = root(
      "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e 'E<i>in</i>'>]><!--before--><a>text<b>bold</b><!--note--><![CDATA[<raw>]]><?pi data?>&e;&#33;</a>");
  ASSERT_TRUE(a);
  const ChildList children(a);
  // The entity's text and element stand in its place, merged with the neighbouring text.
  EXPECT_EQ(typesOf(children), (std::vector<int>{3, 1, 8, 4, 7, 3, 1, 3}));
  // The text of an element takes in the comment's and the processing instruction's data too, here
  // note and data.
  EXPECT_EQ(textOf(a), u"textboldnote<raw>dataEin!");
  EXPECT_EQ(textOf(children.item(2)), u"note");
  EXPECT_EQ(textOf(children.item(4)), u"data");
  EXPECT_EQ(vendle::TagNameOf(children.item(6).get()), std::u16string(u"i"));

  const Node document =
      vendle::NodeOf(std::shared_ptr<const xercesc::DOMDocument>(a, a->getOwnerDocument()), a->getOwnerDocument());
  EXPECT_EQ(vendle::NodeTypeOf(document.get()), 9);
  // The document type, the comment and the root element. The XML declaration is not a node and
  // does not appear.
  EXPECT_EQ(typesOf(ChildList(document)), (std::vector<int>{10, 8, 1}));
  EXPECT_EQ(textOf(document), u"beforetextboldnote<raw>dataEin!");
  // The document type has no text, so it adds nothing to the document's text above.
  EXPECT_EQ(textOf(ChildList(document).item(0)), u"");
}

TEST_F(TreeTest, WhiteSpaceBetweenElementsIsText) {
  const Node a = root("<a>\n  <b/>\n  <c>x</c>\n</a>");
  ASSERT_TRUE(a);
  // Two elements with a run of white space before, between and after them.
  EXPECT_EQ(typesOf(ChildList(a)), (std::vector<int>{3, 1, 3, 1, 3}));
  EXPECT_EQ(textOf(a), u"\n  \n  x\n");
  EXPECT_EQ(ChildList(ChildList(a).item(1)).length(), 0);
  EXPECT_EQ(textOf(ChildList(a).item(1)), u"");
}

TEST_F(TreeTest, AttributesByExactName) {
  const Node a = root("<a xmi.id='S.1' name='' Name='upper'/>");
  ASSERT_TRUE(a);
  EXPECT_EQ(std::u16string(vendle::AttributeOf(a.get(), u"xmi.id")), u"S.1");
  EXPECT_EQ(std::u16string(vendle::AttributeOf(a.get(), u"Name")), u"upper");
  // An attribute with an empty value and one that is absent both give empty text, so callers
  // cannot tell them apart. Name and name are different attributes.
  EXPECT_EQ(std::u16string(vendle::AttributeOf(a.get(), u"name")), u"");
  EXPECT_EQ(std::u16string(vendle::AttributeOf(a.get(), u"XMI.ID")), u"");
  EXPECT_EQ(std::u16string(vendle::AttributeOf(a.get(), u"absent")), u"");
  // The downcast is valid because a is an element. The new Node points at the attribute but shares
  // a's ownership of the tree.
  const Node attribute(a, static_cast<const xercesc::DOMNode*>(static_cast<const xercesc::DOMElement*>(a.get())->getAttributeNode(u"Name")));
  EXPECT_EQ(vendle::NodeTypeOf(attribute.get()), 2);
  EXPECT_EQ(textOf(attribute), u"upper");
}

TEST_F(TreeTest, NoNodeGivesNothing) {
  // A list over no node behaves as an empty one, so callers need no null check of their own.
  const ChildList none{Node()};
  EXPECT_EQ(none.length(), 0);
  EXPECT_EQ(none.item(0), nullptr);
  EXPECT_EQ(vendle::NodeTypeOf(nullptr), 0);
  EXPECT_EQ(textOf(Node()), u"");
  EXPECT_EQ(std::u16string(vendle::TagNameOf(nullptr)), u"");
  EXPECT_EQ(std::u16string(vendle::AttributeOf(nullptr, u"x")), u"");
}

TEST_F(TreeTest, ItemsOutsideTheListAreNull) {
  const Node a = root("<a><b/><c/></a>");
  ASSERT_TRUE(a);
  const ChildList list(a);
  EXPECT_EQ(list.length(), 2);
  // Valid indexes are 0 and 1; these are the nearest ones outside on either side.
  EXPECT_EQ(list.item(-1), nullptr);
  EXPECT_EQ(list.item(2), nullptr);
  EXPECT_EQ(vendle::TagNameOf(list.item(1).get()), std::u16string(u"c"));
}

TEST_F(TreeTest, NodesKeepTheirDocumentAlive) {
  Node c;
  ChildList list;
  {
    // At the end of this block a is gone, and the load's outcome went when root returned. Only
    // list and c can still keep the tree alive.
    const Node a = root("<a><b>first</b><c>second</c></a>");
    ASSERT_TRUE(a);
    list = ChildList(a);
    c = list.item(1);
  }
  EXPECT_EQ(textOf(c), u"second");
  EXPECT_EQ(textOf(list.item(0)), u"first");
}

TEST_F(TreeTest, TextOfTheDeepestDocumentNeedsNoRecursion) {
  std::string text;
  // 512 levels is the deepest document that loads. Each level adds one digit before its child, so
  // the text has 512 characters and its start, 012345678901, shows that parents come before
  // children.
  for (int i = 0; i < 512; ++i) text += "<e>" + std::to_string(i % 10);
  for (int i = 0; i < 512; ++i) text += "</e>";
  const Node e = root(text);
  ASSERT_TRUE(e);
  const std::u16string all = textOf(e);
  ASSERT_EQ(all.size(), 512u);
  EXPECT_EQ(all.substr(0, 12), u"012345678901");
}

TEST_F(TreeTest, FailedRoomGivesNoText) {
  const Node a = root("<a>text</a>");
  ASSERT_TRUE(a);
  // A null buffer means there was no room. TextOf must report failure and write nothing.
  EXPECT_FALSE(vendle::TextOf(a.get(), [](std::size_t) -> char16_t* { return nullptr; }));
}

}  // namespace
