// The interfaces of the XML DOM server, in their binding vtable order after IDispatch's seven
// members; clients call them by position and, through IDispatch, by name. Every member answers an
// HRESULT; strings and objects handed out belong to the caller.
#pragma once

#include <platform/com/ole.h>

namespace vendle {

using platform::com::BSTR;
using platform::com::HRESULT;
using platform::com::IID;
using platform::com::LONG;
using platform::com::VARIANT_BOOL;

// The node types that nodeType answers.
enum DOMNodeType : LONG {
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

class IXMLDOMNodeList;

class IXMLDOMNode : public platform::com::IDispatch {
 public:
  static constexpr const IID& iid = platform::com::IID_IXMLDOMNode;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** childList) = 0;  // dispatch id 1
  virtual HRESULT get_nodeType(LONG* type) = 0;                    // 2
  virtual HRESULT get_text(BSTR* text) = 0;                        // 3
  virtual HRESULT put_text(BSTR text) = 0;                         // 3, not implemented

 protected:
  ~IXMLDOMNode() = default;
};

// An element's own interface; its first four members are IXMLDOMNode's, which the element also
// answers as a second interface.
class IXMLDOMElement : public platform::com::IDispatch {
 public:
  static constexpr const IID& iid = platform::com::IID_IXMLDOMElement;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** childList) = 0;  // 1
  virtual HRESULT get_nodeType(LONG* type) = 0;                    // 2
  virtual HRESULT get_text(BSTR* text) = 0;                        // 3
  virtual HRESULT put_text(BSTR text) = 0;                         // 3, not implemented
  virtual HRESULT get_tagName(BSTR* tagName) = 0;                  // 4
  virtual HRESULT getAttribute(BSTR name, BSTR* value) = 0;        // 5: exact name; "" when absent

 protected:
  ~IXMLDOMElement() = default;
};

class IXMLDOMParseError : public platform::com::IDispatch {
 public:
  static constexpr const IID& iid = platform::com::IID_IXMLDOMParseError;
  virtual HRESULT get_errorCode(LONG* errorCode) = 0;  // 1: 1 error, 2 fatal error, 0 none
  virtual HRESULT get_filepos(LONG* filepos) = 0;      // 2: always -1
  virtual HRESULT get_line(LONG* line) = 0;            // 3
  virtual HRESULT get_linepos(LONG* linepos) = 0;      // 4
  virtual HRESULT get_reason(BSTR* reason) = 0;        // 5
  virtual HRESULT get_srcText(BSTR* srcText) = 0;      // 6
  virtual HRESULT get_url(BSTR* url) = 0;              // 7

 protected:
  ~IXMLDOMParseError() = default;
};

// The document's own interface; its first four members are IXMLDOMNode's, which the document
// also answers as a second interface.
class IXMLDOMDocument : public platform::com::IDispatch {
 public:
  static constexpr const IID& iid = platform::com::IID_IXMLDOMDocument;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** childList) = 0;       // 1
  virtual HRESULT get_nodeType(LONG* type) = 0;                         // 2: 9
  virtual HRESULT get_text(BSTR* text) = 0;                             // 3
  virtual HRESULT put_text(BSTR text) = 0;                              // 3, not implemented
  virtual HRESULT load(BSTR xmlSource, VARIANT_BOOL* isSuccessful) = 0;  // 4
  virtual HRESULT get_url(BSTR* url) = 0;                               // 5
  virtual HRESULT get_validateOnParse(VARIANT_BOOL* validate) = 0;      // 6
  virtual HRESULT put_validateOnParse(VARIANT_BOOL validate) = 0;       // 6
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;    // 7
  virtual HRESULT put_documentElement(IXMLDOMElement* element) = 0;     // 7, not implemented
  virtual HRESULT get_parseError(IXMLDOMParseError** parseError) = 0;   // 8

 protected:
  ~IXMLDOMDocument() = default;
};

class IXMLDOMNodeList : public platform::com::IDispatch {
 public:
  static constexpr const IID& iid = platform::com::IID_IXMLDOMNodeList;
  virtual HRESULT item(LONG index, IXMLDOMNode** listItem) = 0;  // 1
  virtual HRESULT get_length(LONG* length) = 0;                  // 2

 protected:
  ~IXMLDOMNodeList() = default;
};

}  // namespace vendle
