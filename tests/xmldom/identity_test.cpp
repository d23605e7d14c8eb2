// The classes' COM identity: which interfaces each answers, the element's and document's second
// node interface, aggregation inside an outer object, failed allocations and unloading.
#include "com_support.hpp"

#include <platform/com/object.hpp>

#include <vector>

namespace vendle_test {
namespace {

using IdentityTest = ServerTest;

// One row of the identity table: a class and the interfaces it has to answer. An interface in
// allInterfaces that the row leaves out must be refused.
struct Answers {
  const char* name;
  const CLSID* clsid;
  // The order matters: index 2 has to be the class's own interface, because the test compares the
  // pointer for answered[2] with the one for IDispatch. The entries are addresses of the IID
  // constants and are found by address, so they must name the same constants as allInterfaces.
  std::vector<const IID*> answered;
};

// Each class is asked for all eight, which tests refusals as well as answers. IClassFactory stands
// in no row, so all five classes must refuse it.
const IID* const allInterfaces[] = {&IID_IUnknown,        &IID_IDispatch,       &IID_IXMLDOMNode,
                                    &IID_IXMLDOMElement,  &IID_IXMLDOMDocument, &IID_IXMLDOMNodeList,
                                    &IID_IXMLDOMParseError, &IID_IClassFactory};

TEST_F(IdentityTest, EachClassAnswersItsInterfacesWithOneIdentity) {
  const Answers classes[] = {
      {"XMLDOMNode", &CLSID_XMLDOMNode, {&IID_IUnknown, &IID_IDispatch, &IID_IXMLDOMNode}},
      {"XMLDOMDocument", &CLSID_XMLDOMDocument, {&IID_IUnknown, &IID_IDispatch, &IID_IXMLDOMDocument, &IID_IXMLDOMNode}},
      {"XMLDOMElement", &CLSID_XMLDOMElement, {&IID_IUnknown, &IID_IDispatch, &IID_IXMLDOMElement, &IID_IXMLDOMNode}},
      {"XMLDOMNodeList", &CLSID_XMLDOMNodeList, {&IID_IUnknown, &IID_IDispatch, &IID_IXMLDOMNodeList}},
      {"XMLDOMParseError", &CLSID_XMLDOMParseError, {&IID_IUnknown, &IID_IDispatch, &IID_IXMLDOMParseError}},
  };
  for (const Answers& c : classes) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> object = create<IUnknown>(*c.clsid);
    ASSERT_TRUE(object);
    for (const IID* iid : allInterfaces) {
      // The start value is not null, so the null check below passes only if the refusing call
      // clears the pointer itself.
      void* answer = reinterpret_cast<void*>(1);
      const HRESULT hr = object->QueryInterface(*iid, &answer);
      const bool expected = std::find(c.answered.begin(), c.answered.end(), iid) != c.answered.end();
      EXPECT_EQ(hr, expected ? S_OK : E_NOINTERFACE);
      if (!expected) {
        EXPECT_EQ(answer, nullptr);
        continue;
      }
      // A successful QueryInterface hands over a counted reference, so the raw pointer goes into a
      // holder that releases it. The cast from void* holds for whichever interface was asked for,
      // since each COM interface begins with the members of IUnknown.
      ComPtr<IUnknown> held = ComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(answer));
      // COM's identity rule: asking any interface for IUnknown must lead back to the same pointer,
      // here the one the object was created with.
      EXPECT_EQ(held.As<IUnknown>().Get(), object.Get());
    }
    // IDispatch is the class's main interface, the third in the list.
    EXPECT_EQ(static_cast<void*>(object.As<IDispatch>().Get()), [&] {
      void* main = nullptr;
      object->QueryInterface(*c.answered[2], &main);
      // The reference is given back at once. The pointer serves only as an address to compare, and
      // object keeps the instance alive meanwhile.
      static_cast<IUnknown*>(main)->Release();
      return main;
    }());
  }
}

// Both pointers lead to one element, so type, text and child count must agree whichever is used.
// Setting the text gives E_NOTIMPL even for a null argument.
TEST_F(IdentityTest, TheSecondNodeInterfaceAnswersLikeTheFirst) {
  ComPtr<IXMLDOMDocument> document = loaded("<a>x<b>y</b></a>");
  ComPtr<IXMLDOMElement> element = rootOf(*document);
  ComPtr<IXMLDOMNode> node = element.As<IXMLDOMNode>();
  ASSERT_TRUE(node);
  EXPECT_EQ(typeOf(*node), typeOf(*element));
  EXPECT_EQ(textOf(*node), textOf(*element));
  EXPECT_EQ(lengthOf(*childrenOf(*node)), lengthOf(*childrenOf(*element)));
  EXPECT_EQ(node->put_text(nullptr), E_NOTIMPL);
}

// An outer object that holds a server object inside it and counts its own references.
class Outer final : public IUnknown {
 public:
  // Only IUnknown is answered here, which makes this object the identity of the whole. Other
  // requests go to the inner object, so inner_ must be filled before they are made.
  HRESULT QueryInterface(const IID& iid, void** result) override {
    if (iid == IID_IUnknown) {
      *result = this;
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(iid, result);
  }
  ULONG AddRef() override { return ++references; }
  // Reaching zero deletes nothing: the object lives on the test's stack, and the count is there to
  // be read.
  ULONG Release() override { return --references; }

  // The inner object's own IUnknown. Unlike its other interfaces it does not count on the outer
  // object, so holding it leaves references unchanged.
  ComPtr<IUnknown> inner_;
  // Starts at 1 for the test's own hold, so 2 means one interface of the inner object is out.
  ULONG references = 1;
};

TEST_F(IdentityTest, EveryClassAggregatesAndDelegatesToItsOuterObject) {
  for (const CLSID* clsid : {&CLSID_XMLDOMNode, &CLSID_XMLDOMDocument, &CLSID_XMLDOMElement,
                             &CLSID_XMLDOMNodeList, &CLSID_XMLDOMParseError}) {
    Outer outer;
    ComPtr<IClassFactory> factory = factoryOf(*clsid);
    void* refused = reinterpret_cast<void*>(1);
    // An aggregated object may only be created through IUnknown, since the outer object needs the
    // inner one's private IUnknown. Any other interface is refused and the out pointer cleared.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IDispatch, &refused), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, outer.inner_.OutVoid()), S_OK);
    EXPECT_EQ(outer.references, 1u);

    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(outer.QueryInterface(IID_IDispatch, dispatch.OutVoid()), S_OK);
    EXPECT_EQ(outer.references, 2u);  // the inner object's interfaces count on the outer one
    ComPtr<IUnknown> identity;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, identity.OutVoid()), S_OK);
    // Asked through an inner interface, the identity is the outer object and not the inner one.
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer));
    identity.Reset();
    dispatch.Reset();
    EXPECT_EQ(outer.references, 1u);
    // The outer count is back at 1, but inner_ still holds a server object, so the library must
    // stay loaded.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    outer.inner_.Reset();
  }
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(IdentityTest, AnAggregatedDocumentLoads) {
  Outer outer;
  ASSERT_EQ(factoryOf(CLSID_XMLDOMDocument)->CreateInstance(&outer, IID_IUnknown, outer.inner_.OutVoid()), S_OK);
  ComPtr<IXMLDOMDocument> document;
  ASSERT_EQ(outer.QueryInterface(IID_IXMLDOMDocument, document.OutVoid()), S_OK);
  EXPECT_EQ(load(*document, write("doc.xml", "<a>x</a>")), VARIANT_TRUE);
  EXPECT_EQ(textOf(*rootOf(*document)), u"x");
  // The document interface belongs to the inner object, so it is released before the inner
  // object's last reference goes.
  document.Reset();
  outer.inner_.Reset();
}

TEST_F(IdentityTest, FailedAllocationsFailTheCallAndLeakNothing) {
  const std::u16string source = write("doc.xml", "<a>text<b/></a>");
  // Creation of a document makes two objects: each failure gives E_OUTOFMEMORY.
  for (long n = 0; n < 2; ++n) {
    // n is the number of allocations that still succeed: 0 fails the first of the two objects, 1
    // the second, when the first already exists and has to be cleaned up.
    platform::com::testing::FailAllocationAfter(n);
    ComPtr<IXMLDOMDocument> document;
    EXPECT_EQ(factoryOf(CLSID_XMLDOMDocument)->CreateInstance(nullptr, IID_IXMLDOMDocument, document.OutVoid()),
              E_OUTOFMEMORY);
    EXPECT_TRUE(platform::com::testing::ResetAllocationFailure());
    EXPECT_EQ(document, nullptr);
  }
  ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
  ASSERT_EQ(load(*document, source), VARIANT_TRUE);
  ComPtr<IXMLDOMElement> root = rootOf(*document);
  // Document, root and list are made while allocation works, so each call below meets the failure
  // in its own work.
  ComPtr<IXMLDOMNodeList> children = childrenOf(*root);
  const auto failsOnce = [](auto call) {
    platform::com::testing::FailAllocationAfter(0);
    const HRESULT hr = call();
    EXPECT_TRUE(platform::com::testing::ResetAllocationFailure());
    return hr;
  };
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(failsOnce([&] { return root->get_text(&text); }), E_OUTOFMEMORY);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(failsOnce([&] { return root->get_tagName(&text); }), E_OUTOFMEMORY);
  ComPtr<IXMLDOMNodeList> list;
  EXPECT_EQ(failsOnce([&] { return root->get_childNodes(list.Out()); }), E_OUTOFMEMORY);
  EXPECT_EQ(list, nullptr);
  ComPtr<IXMLDOMNode> item;
  // Index 1 is the b element after the text, a valid place, so the failure can come only from the
  // allocation and not from the index.
  EXPECT_EQ(failsOnce([&] { return children->item(1, item.Out()); }), E_OUTOFMEMORY);
  EXPECT_EQ(item, nullptr);
  ComPtr<IXMLDOMElement> element;
  EXPECT_EQ(failsOnce([&] { return document->get_documentElement(element.Out()); }), E_OUTOFMEMORY);
  EXPECT_EQ(element, nullptr);
}

}  // namespace
}  // namespace vendle_test
