// Walking through the interfaces: child lists, node classes by type, texts, attributes, objects
// made directly, wrappers that outlive their document, and calls by name.
#include "com_support.hpp"

#include <platform/com/dispatch_client.h>

#include <vector>

namespace vendle_test {
namespace {

using WalkTest = ServerTest;

// Copies the name into a Bstr because a view need not end in a NUL. The length travels with it, so
// a NUL inside the name reaches the server as well.
std::u16string attributeOf(IXMLDOMElement& element, std::u16string_view name) {
  const Bstr wanted(name);
  return handedOut([&](BSTR* out) { return element.getAttribute(wanted.Get(), out); });
}

std::u16string tagOf(IXMLDOMElement& element) {
  return handedOut([&](BSTR* out) { return element.get_tagName(out); });
}

TEST_F(WalkTest, MixedContentGivesOneObjectPerNodeByType) {
  ComPtr<IXMLDOMDocument> document = loaded(
      "<!DOCTYPE root [<!ENTITY e 'entity text'>]>"
      "<root>text<child id='c1'>inner</child><!--comment--><![CDATA[<raw>]]><?target data?>&e;</root>");
  ComPtr<IXMLDOMElement> root = rootOf(*document);
  EXPECT_EQ(typeOf(*root), NODE_ELEMENT);
  ComPtr<IXMLDOMNodeList> children = childrenOf(*root);
  // The checks below pick children by position, 1 for the element, 2 for the comment, 4 for the
  // processing instruction and 5 for the entity's text, so a change to the document must keep both
  // in step.
  const std::vector<LONG> expected = {NODE_TEXT, NODE_ELEMENT, NODE_COMMENT, NODE_CDATA_SECTION,
                                      NODE_PROCESSING_INSTRUCTION, NODE_TEXT};
  ASSERT_EQ(lengthOf(*children), static_cast<LONG>(expected.size()));
  for (LONG i = 0; i < lengthOf(*children); ++i) {
    ComPtr<IXMLDOMNode> item = itemOf(*children, i);
    EXPECT_EQ(typeOf(*item), expected[static_cast<std::size_t>(i)]);
    // Elements come as elements, every other node as a node.
    ComPtr<IXMLDOMElement> element;
    EXPECT_EQ(SUCCEEDED(item.As(element)), expected[static_cast<std::size_t>(i)] == NODE_ELEMENT);
  }
  EXPECT_EQ(textOf(*root), u"textinnercomment<raw>dataentity text");
  EXPECT_EQ(textOf(*itemOf(*children, 2)), u"comment");
  EXPECT_EQ(textOf(*itemOf(*children, 4)), u"data");
  EXPECT_EQ(textOf(*itemOf(*children, 5)), u"entity text");
  ComPtr<IXMLDOMElement> child = itemOf(*children, 1).As<IXMLDOMElement>();
  ASSERT_TRUE(child);
  EXPECT_EQ(tagOf(*child), u"child");
  EXPECT_EQ(attributeOf(*child, u"id"), u"c1");
  EXPECT_EQ(attributeOf(*child, u"ID"), u"");
  EXPECT_EQ(attributeOf(*child, u"absent"), u"");
  // Four characters, with a NUL after id. If the server stopped at the NUL it would find the
  // attribute id and return c1.
  EXPECT_EQ(attributeOf(*child, std::u16string(u"id\0x", 4)), u"");
  // A node that cannot have children gives an empty list, not an error.
  EXPECT_EQ(lengthOf(*childrenOf(*itemOf(*children, 2))), 0);
}

TEST_F(WalkTest, LayoutBetweenElementsIsKeptAsText) {
  ComPtr<IXMLDOMDocument> document = loaded("<a>\n  <b/>\n\t<c/>\n</a>");
  ComPtr<IXMLDOMElement> root = rootOf(*document);
  // Three runs of white space around two elements.
  EXPECT_EQ(lengthOf(*childrenOf(*root)), 5);
  EXPECT_EQ(textOf(*root), u"\n  \n\t\n");
  ComPtr<IXMLDOMElement> empty = itemOf(*childrenOf(*root), 1).As<IXMLDOMElement>();
  EXPECT_EQ(lengthOf(*childrenOf(*empty)), 0);
  EXPECT_EQ(textOf(*empty), u"");
}

TEST_F(WalkTest, EveryItemIsANewObject) {
  ComPtr<IXMLDOMDocument> document = loaded("<a><b>x</b></a>");
  ComPtr<IXMLDOMNodeList> children = childrenOf(*rootOf(*document));
  ComPtr<IXMLDOMNode> first = itemOf(*children, 0);
  ComPtr<IXMLDOMNode> second = itemOf(*children, 0);
  // Two live objects are the same only if their IUnknown pointers are equal. Both are held here,
  // so the second cannot have been given the first one's address after its release.
  EXPECT_NE(first.As<IUnknown>().Get(), second.As<IUnknown>().Get());
  EXPECT_EQ(typeOf(*first), typeOf(*second));
  // Different objects, but they stand for the same node of the tree.
  EXPECT_EQ(textOf(*first), textOf(*second));
}

TEST_F(WalkTest, ItemsOutsideTheListAreRefused) {
  ComPtr<IXMLDOMDocument> document = loaded("<a><b/><c/></a>");
  ComPtr<IXMLDOMNodeList> children = childrenOf(*rootOf(*document));
  // One below the range, one just past its end and one far beyond. The interface reports an error,
  // where ChildList gives a null item.
  for (const LONG index : {-1, 2, 1 << 30}) {
    // The start value is not null, so the check below shows that the failing call clears it.
    IXMLDOMNode* item = reinterpret_cast<IXMLDOMNode*>(1);
    EXPECT_EQ(children->item(index, &item), E_INVALIDARG);
    EXPECT_EQ(item, nullptr);
  }
}

TEST_F(WalkTest, ObjectsMadeDirectlyHoldNothing) {
  ComPtr<IXMLDOMNode> node = create<IXMLDOMNode>(CLSID_XMLDOMNode);
  ComPtr<IXMLDOMElement> element = create<IXMLDOMElement>(CLSID_XMLDOMElement);
  ComPtr<IXMLDOMNodeList> list = create<IXMLDOMNodeList>(CLSID_XMLDOMNodeList);
  // 0 is no DOM node type; it marks an object without a node.
  EXPECT_EQ(typeOf(*node), 0);
  EXPECT_EQ(typeOf(*element), 0);
  EXPECT_EQ(textOf(*node), u"");
  EXPECT_EQ(textOf(*element), u"");
  EXPECT_EQ(tagOf(*element), u"");
  EXPECT_EQ(attributeOf(*element, u"x"), u"");
  EXPECT_EQ(lengthOf(*childrenOf(*node)), 0);
  EXPECT_EQ(lengthOf(*childrenOf(*element)), 0);
  EXPECT_EQ(lengthOf(*list), 0);
  ComPtr<IXMLDOMNode> item;
  // An empty list has no valid index, so even 0 is refused.
  EXPECT_EQ(list->item(0, item.Out()), E_INVALIDARG);
  EXPECT_EQ(item, nullptr);
  ComPtr<IXMLDOMParseError> error = create<IXMLDOMParseError>(CLSID_XMLDOMParseError);
  // Starts at a value other than the expected -1, so the call must really write it.
  LONG filepos = 0;
  EXPECT_EQ(error->get_filepos(&filepos), S_OK);
  EXPECT_EQ(filepos, -1);
}

TEST_F(WalkTest, WrappersOutliveTheirDocument) {
  ComPtr<IXMLDOMElement> root;
  ComPtr<IXMLDOMNodeList> children;
  ComPtr<IXMLDOMNode> last;
  {
    ComPtr<IXMLDOMDocument> document = loaded("<a n='1'><b>first</b><c>second</c></a>");
    root = rootOf(*document);
    children = childrenOf(*root);
    last = itemOf(*children, 1);
    // A new load replaces the document's tree; what was handed out keeps the old one.
    ASSERT_EQ(load(*document, write("other.xml", "<other/>")), VARIANT_TRUE);
  }
  // The document is gone, but the three wrappers still count as live server objects.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(tagOf(*root), u"a");
  EXPECT_EQ(attributeOf(*root, u"n"), u"1");
  EXPECT_EQ(textOf(*root), u"firstsecond");
  // The wrappers are given up one at a time, and those that remain are used after each step, so
  // each must keep the old tree alive by itself. Only when the last is gone may the library be
  // unloaded.
  root.Reset();
  EXPECT_EQ(textOf(*itemOf(*children, 0)), u"first");
  children.Reset();
  EXPECT_EQ(textOf(*last), u"second");
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  last.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(WalkTest, MembersByNameAreTheVtableMembers) {
  ComPtr<IXMLDOMDocument> document = loaded("<a>x<b>y</b><!--z--></a>");
  ComPtr<IXMLDOMElement> root = rootOf(*document);
  ComPtr<IXMLDOMNodeList> byVtable = childrenOf(*root);
  // Automation ignores the case of member names, so all three spellings must reach the same
  // property.
  for (const char16_t* name : {u"childNodes", u"CHILDNODES", u"childnodes"}) {
    Variant list = GetByName(root.Get(), name);
    ASSERT_EQ(list.Type(), VT_DISPATCH);
    ComPtr<IXMLDOMNodeList> byName = Narrow<IXMLDOMNodeList>(list.AsObject().Get());
    ASSERT_EQ(lengthOf(*byName), lengthOf(*byVtable));
    // The two lists come from separate calls and hold their own objects, so the items are compared
    // by type and text and not by pointer.
    for (LONG i = 0; i < lengthOf(*byName); ++i) {
      EXPECT_EQ(typeOf(*itemOf(*byName, i)), typeOf(*itemOf(*byVtable, i)));
      EXPECT_EQ(textOf(*itemOf(*byName, i)), textOf(*itemOf(*byVtable, i)));
    }
  }
  EXPECT_EQ(GetByName(root.Get(), u"tagName").AsText(), u"a");
  EXPECT_EQ(CallByName(root.Get(), u"getAttribute", u"none").AsText(), u"");
  EXPECT_EQ(GetByName(document.Get(), u"nodeType").AsI4(), NODE_DOCUMENT);
  Variant loadedByName = CallByName(document.Get(), u"load", write("by-name.xml", "<n/>"));
  // The result must come back as a Boolean variant, not as a number.
  EXPECT_EQ(loadedByName.Type(), VT_BOOL);
  EXPECT_TRUE(loadedByName.AsBool());
  ComPtr<IXMLDOMParseError> error;
  ASSERT_EQ(document->get_parseError(error.Out()), S_OK);
  EXPECT_EQ(GetByName(error.Get(), u"filepos").AsI4(), -1);
  // The text x, the element b and the comment.
  EXPECT_EQ(GetByName(byVtable.Get(), u"length").AsI4(), 3);
  // The property cannot be set; through the interface that is E_NOTIMPL, and a call by name turns
  // the failure into an exception.
  EXPECT_THROW(PutByName(root.Get(), u"text", u"new"), AutomationError);

  // Starts at 7, so the 0 below must come from the call. A count of 0 says there is no type
  // information, and GetTypeInfo has to agree by refusing.
  UINT count = 7;
  EXPECT_EQ(root->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(root->GetTypeInfo(0, 0, &info), E_NOTIMPL);
}

}  // namespace
}  // namespace vendle_test
