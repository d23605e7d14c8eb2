// The five COM classes of the DOM server. Node, element and node list objects each hold their
// own reference into the parsed document, so they outlive the document object they came from.
#pragma once

#include "load.hpp"
#include "tree.hpp"

#include <vendle/xmldom.hpp>

#include <platform/com/object.hpp>

#include <string>

namespace vendle {

using platform::com::Aggregatable;
using platform::com::ComPtr;
using platform::com::DispatchTable;

// Declared ahead of the classes because each passes it to Aggregatable as a template argument,
// which needs an object with static storage.
extern platform::com::Module serverModule;

// Stands for children that are not elements, such as text and comments; XMLDOMNodeList::item makes
// the choice.
class XMLDOMNode final : public Aggregatable<XMLDOMNode, serverModule, IXMLDOMNode> {
 public:
  XMLDOMNode() = default;
  explicit XMLDOMNode(Node node) : node_(std::move(node)) {}
  static const DispatchTable& Dispatch();

  HRESULT get_childNodes(IXMLDOMNodeList** childList) override;
  HRESULT get_nodeType(LONG* type) override;
  HRESULT get_text(BSTR* text) override;
  HRESULT put_text(BSTR text) override;

 private:
  Node node_;
};

// The first four overrides serve both bases at once, because IXMLDOMElement and IXMLDOMNode
// declare them with identical signatures. A signature changed in one interface alone would leave a
// pure virtual member without an override.
class XMLDOMElement final : public Aggregatable<XMLDOMElement, serverModule, IXMLDOMElement, IXMLDOMNode> {
 public:
  XMLDOMElement() = default;
  explicit XMLDOMElement(Node element) : element_(std::move(element)) {}
  static const DispatchTable& Dispatch();

  HRESULT get_childNodes(IXMLDOMNodeList** childList) override;
  HRESULT get_nodeType(LONG* type) override;
  HRESULT get_text(BSTR* text) override;
  HRESULT put_text(BSTR text) override;
  HRESULT get_tagName(BSTR* tagName) override;
  HRESULT getAttribute(BSTR name, BSTR* value) override;

 private:
  Node element_;
};

// Holds the children, not COM objects for them: item makes a new object on each call, so asking
// twice for index 0 gives two objects for the same node.
class XMLDOMNodeList final : public Aggregatable<XMLDOMNodeList, serverModule, IXMLDOMNodeList> {
 public:
  XMLDOMNodeList() = default;
  explicit XMLDOMNodeList(ChildList children) : children_(std::move(children)) {}
  static const DispatchTable& Dispatch();

  HRESULT item(LONG index, IXMLDOMNode** listItem) override;
  HRESULT get_length(LONG* length) override;

 private:
  ChildList children_;
};

class XMLDOMParseError final : public Aggregatable<XMLDOMParseError, serverModule, IXMLDOMParseError> {
 public:
  static const DispatchTable& Dispatch();

  HRESULT get_errorCode(LONG* errorCode) override;
  HRESULT get_filepos(LONG* filepos) override;
  HRESULT get_line(LONG* line) override;
  HRESULT get_linepos(LONG* linepos) override;
  HRESULT get_reason(BSTR* reason) override;
  HRESULT get_srcText(BSTR* srcText) override;
  HRESULT get_url(BSTR* url) override;

  // Not part of the COM interface; XMLDOMDocument::load calls it. The whole record is replaced,
  // and a default one, with code 0 and empty strings, means no error.
  void Record(ParseErrorRecord record) noexcept { record_ = std::move(record); }

 private:
  ParseErrorRecord record_;
};

// load changes tree_, url_ and parseError_ together: success sets tree and url and blanks the
// error, while a failed parse empties both and records the error.
class XMLDOMDocument final : public Aggregatable<XMLDOMDocument, serverModule, IXMLDOMDocument, IXMLDOMNode> {
 public:
  // Throws std::bad_alloc when its parse error cannot be made.
  XMLDOMDocument();
  static const DispatchTable& Dispatch();

  HRESULT get_childNodes(IXMLDOMNodeList** childList) override;
  HRESULT get_nodeType(LONG* type) override;
  HRESULT get_text(BSTR* text) override;
  HRESULT put_text(BSTR text) override;
  HRESULT load(BSTR xmlSource, VARIANT_BOOL* isSuccessful) override;
  HRESULT get_url(BSTR* url) override;
  HRESULT get_validateOnParse(VARIANT_BOOL* validate) override;
  HRESULT put_validateOnParse(VARIANT_BOOL validate) override;
  HRESULT get_documentElement(IXMLDOMElement** element) override;
  HRESULT put_documentElement(IXMLDOMElement* element) override;
  HRESULT get_parseError(IXMLDOMParseError** parseError) override;

 private:
  // Joins the tree reference with the pointer to its document node; that pointer is null while no
  // document is loaded.
  Node document() const { return NodeOf(tree_, tree_.get()); }

  // Replacing it drops the document's own reference only; nodes and lists already handed out keep
  // the former tree alive.
  Tree tree_;
  // The name as load received it, not made absolute.
  std::u16string url_;
  // Zero, so validation is off until a client turns it on.
  VARIANT_BOOL validateOnParse_ = 0;
  // Made once in the constructor, which throws instead of leaving it null, so the methods use it
  // unchecked.
  ComPtr<XMLDOMParseError> parseError_;
};

}  // namespace vendle
