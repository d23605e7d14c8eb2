// Shared helpers of the DOM server's interface tests: objects made through the server's class
// factories, documents written to scratch files and loaded, and text in and out of BSTRs.
#pragma once

#include <vendle/entry_points.hpp>
#include <vendle/xmldom.hpp>

#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>

#include "../support/scratch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vendle_test {

using namespace platform::com;
using namespace vendle;

inline ComPtr<IClassFactory> factoryOf(const CLSID& clsid) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(DllGetClassObject(clsid, IID_IClassFactory, factory.OutVoid()), S_OK);
  return factory;
}

// A new object of the class, asked for as T.
template <class T>
ComPtr<T> create(const CLSID& clsid) {
  ComPtr<T> object;
  EXPECT_EQ(factoryOf(clsid)->CreateInstance(nullptr, IidOf<T>(), object.OutVoid()), S_OK);
  return object;
}

// The text a member hands out, freed here.
template <class Member>
std::u16string handedOut(Member&& member) {
  Bstr text;
  EXPECT_EQ(member(text.Out()), S_OK);
  EXPECT_TRUE(text);
  return std::u16string(text.View());
}

// For nodes, elements and documents alike.
template <class Node>
std::u16string textOf(Node& node) {
  return handedOut([&](BSTR* out) { return node.get_text(out); });
}

template <class Node>
LONG typeOf(Node& node) {
  LONG type = -1;
  EXPECT_EQ(node.get_nodeType(&type), S_OK);
  return type;
}

inline LONG lengthOf(IXMLDOMNodeList& list) {
  LONG length = -1;
  EXPECT_EQ(list.get_length(&length), S_OK);
  return length;
}

inline ComPtr<IXMLDOMNode> itemOf(IXMLDOMNodeList& list, LONG index) {
  ComPtr<IXMLDOMNode> item;
  EXPECT_EQ(list.item(index, item.Out()), S_OK);
  return item;
}

template <class Node>
ComPtr<IXMLDOMNodeList> childrenOf(Node& node) {
  ComPtr<IXMLDOMNodeList> children;
  EXPECT_EQ(node.get_childNodes(children.Out()), S_OK);
  return children;
}

// Every test runs with an empty registry of its own and a scratch folder.
class ServerTest : public ::testing::Test {
 protected:
  std::u16string write(const std::string& name, const std::string& text) const {
    xmi_test::writeFile(scratch_.path(name), text);
    return path(name);
  }
  std::u16string path(const std::string& name) const { return ToUtf16(scratch_.path(name)); }

  // Loads source into document; answers isSuccessful.
  static VARIANT_BOOL load(IXMLDOMDocument& document, std::u16string_view source) {
    const Bstr name(source);
    VARIANT_BOOL loaded = 1;
    EXPECT_EQ(document.load(name.Get(), &loaded), S_OK);
    return loaded;
  }

  // A new document holding text, loaded without validation.
  ComPtr<IXMLDOMDocument> loaded(const std::string& text, const std::string& name = "doc.xml") {
    ComPtr<IXMLDOMDocument> document = create<IXMLDOMDocument>(CLSID_XMLDOMDocument);
    EXPECT_EQ(load(*document, write(name, text)), VARIANT_TRUE);
    return document;
  }

  static ComPtr<IXMLDOMElement> rootOf(IXMLDOMDocument& document) {
    ComPtr<IXMLDOMElement> root;
    EXPECT_EQ(document.get_documentElement(root.Out()), S_OK);
    return root;
  }

  registry::ScopedRegistry registry_;
  xmi_test::ScratchDir scratch_;
};

}  // namespace vendle_test
