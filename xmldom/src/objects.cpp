/*
 * Carries calls from COM clients to the parsed tree and answers them with HRESULTs.
 * XMLDOMDocument::load fills the tree; node, element and list objects are made from it on request,
 * each with a Node or ChildList of its own. ObjectOut, ChildNodesOf and TextOf refuse a null out
 * pointer and clear the result before work that can fail, so a caller finds null after an error.
 * std::bad_alloc becomes E_OUTOFMEMORY here, since no exception may cross a COM call. The Dispatch
 * tables lead calls by name or id to the same methods that vtable callers use.
 */
#include "objects.hpp"

#include <platform/com/bstr.hpp>

#include <xercesc/dom/DOMElement.hpp>

#include <new>

namespace vendle {

using namespace platform::com;

namespace {

using platform::com::CopyOut;
// The overload would hide the library's CopyOut in this namespace, hence the using declaration
// above. text must not be null, because the view measures it up to its terminating zero.
HRESULT CopyOut(const XMLCh* text, BSTR* out) { return CopyOut(std::u16string_view(text), out); }

// T is deduced from both arguments, so they must agree exactly; that is why callers write LONG{-1}
// or LONG{NODE_DOCUMENT} instead of passing the enumerator itself.
template <class T>
HRESULT ValueOut(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

// A new object for out, with the one reference the caller gets.
template <class Class, class Interface, class... A>
HRESULT ObjectOut(Interface** out, A&&... arguments) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    // The ComPtr owns the new object's reference until Detach passes it to the caller. The cast to
    // Interface matters for classes with two interfaces, where it selects the matching base
    // subobject.
    ComPtr<Class> object = New<Class>(std::forward<A>(arguments)...);
    if (!object) return E_OUTOFMEMORY;
    *out = static_cast<Interface*>(object.Detach());
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// What the three node classes share, applied to the node each holds.
HRESULT ChildNodesOf(const Node& node, IXMLDOMNodeList** childList) {
  if (childList == nullptr) return E_POINTER;
  *childList = nullptr;
  // The ChildList is built as an argument, before ObjectOut enters its own try block, so a failed
  // allocation there has to be caught here.
  try {
    return ObjectOut<XMLDOMNodeList>(childList, ChildList(node));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT TextOf(const Node& node, BSTR* text) {
  if (text == nullptr) return E_POINTER;
  *text = nullptr;
  // The tree code reports the length, the callback allocates a string of that size, and the text
  // is written straight into it without a temporary copy. The vendle:: prefix is needed because
  // this function hides the other TextOf.
  const bool written = vendle::TextOf(node.get(), [&](std::size_t length) {
    *text = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    return *text;
  });
  if (written) return S_OK;
  // *text is still null if the allocation failed, which SysFreeString accepts; otherwise the
  // unfinished string is freed so that the caller gets null.
  SysFreeString(*text);
  *text = nullptr;
  return E_OUTOFMEMORY;
}

}  // namespace

// ---- XMLDOMNode -------------------------------------------------------------------------------

const DispatchTable& XMLDOMNode::Dispatch() {
  using D = DispatchMembers<XMLDOMNode>;
  // Built on the first call and shared by all objects of the class. Getter and setter of a
  // property share one id, here 3 for text.
  static const DispatchTable table{
      D::Get<&XMLDOMNode::get_childNodes>(1, u"childNodes"), D::Get<&XMLDOMNode::get_nodeType>(2, u"nodeType"),
      D::Get<&XMLDOMNode::get_text>(3, u"text"), D::Put<&XMLDOMNode::put_text>(3, u"text")};
  return table;
}

HRESULT XMLDOMNode::get_childNodes(IXMLDOMNodeList** childList) { return ChildNodesOf(node_, childList); }
HRESULT XMLDOMNode::get_nodeType(LONG* type) { return ValueOut(NodeTypeOf(node_.get()), type); }
HRESULT XMLDOMNode::get_text(BSTR* text) { return TextOf(node_, text); }
HRESULT XMLDOMNode::put_text(BSTR) { return E_NOTIMPL; }

// ---- XMLDOMElement ----------------------------------------------------------------------------

const DispatchTable& XMLDOMElement::Dispatch() {
  using D = DispatchMembers<XMLDOMElement>;
  // Ids 1 to 3 carry the same names as in XMLDOMNode's table, so a client calling by name or id
  // can treat an element as a node.
  static const DispatchTable table{D::Get<&XMLDOMElement::get_childNodes>(1, u"childNodes"),
                                   D::Get<&XMLDOMElement::get_nodeType>(2, u"nodeType"),
                                   D::Get<&XMLDOMElement::get_text>(3, u"text"),
                                   D::Put<&XMLDOMElement::put_text>(3, u"text"),
                                   D::Get<&XMLDOMElement::get_tagName>(4, u"tagName"),
                                   D::MethodResult<&XMLDOMElement::getAttribute>(5, u"getAttribute")};
  return table;
}

HRESULT XMLDOMElement::get_childNodes(IXMLDOMNodeList** childList) { return ChildNodesOf(element_, childList); }
HRESULT XMLDOMElement::get_nodeType(LONG* type) { return ValueOut(NodeTypeOf(element_.get()), type); }
HRESULT XMLDOMElement::get_text(BSTR* text) { return TextOf(element_, text); }
HRESULT XMLDOMElement::put_text(BSTR) { return E_NOTIMPL; }
HRESULT XMLDOMElement::get_tagName(BSTR* tagName) { return CopyOut(TagNameOf(element_.get()), tagName); }

HRESULT XMLDOMElement::getAttribute(BSTR name, BSTR* value) {
  // A name holding a zero character names no attribute.
  const std::u16string_view wanted = View(name);
  // AttributeOf gets a bare pointer and would stop at the zero: id, zero, x would be looked up as
  // id. The view covers the counted length of the BSTR and sees the zero.
  if (wanted.find(u'\0') != std::u16string_view::npos) return CopyOut(u"", value);
  // A null BSTR stands for the empty string, so a null name is looked up as an empty one.
  return CopyOut(AttributeOf(element_.get(), name == nullptr ? u"" : name), value);
}

// ---- XMLDOMNodeList ---------------------------------------------------------------------------

const DispatchTable& XMLDOMNodeList::Dispatch() {
  using D = DispatchMembers<XMLDOMNodeList>;
  static const DispatchTable table{D::MethodResult<&XMLDOMNodeList::item>(1, u"item"),
                                   D::Get<&XMLDOMNodeList::get_length>(2, u"length")};
  return table;
}

HRESULT XMLDOMNodeList::item(LONG index, IXMLDOMNode** listItem) {
  if (listItem == nullptr) return E_POINTER;
  *listItem = nullptr;
  // An index without a child gives an empty Node, answered below with E_INVALIDARG and a null
  // item.
  Node child = children_.item(index);
  if (!child) return E_INVALIDARG;
  // A document is never a child, so every item is an element or another node.
  if (NodeTypeOf(child.get()) == NODE_ELEMENT) return ObjectOut<XMLDOMElement>(listItem, std::move(child));
  // For an element holding the text x and then an element b, item 0 is made here as an XMLDOMNode,
  // while item 1 becomes an XMLDOMElement, which also offers tagName and getAttribute.
  return ObjectOut<XMLDOMNode>(listItem, std::move(child));
}

HRESULT XMLDOMNodeList::get_length(LONG* length) { return ValueOut(children_.length(), length); }

// ---- XMLDOMParseError -------------------------------------------------------------------------

const DispatchTable& XMLDOMParseError::Dispatch() {
  using D = DispatchMembers<XMLDOMParseError>;
  static const DispatchTable table{D::Get<&XMLDOMParseError::get_errorCode>(1, u"errorCode"),
                                   D::Get<&XMLDOMParseError::get_filepos>(2, u"filepos"),
                                   D::Get<&XMLDOMParseError::get_line>(3, u"line"),
                                   D::Get<&XMLDOMParseError::get_linepos>(4, u"linepos"),
                                   D::Get<&XMLDOMParseError::get_reason>(5, u"reason"),
                                   D::Get<&XMLDOMParseError::get_srcText>(6, u"srcText"),
                                   D::Get<&XMLDOMParseError::get_url>(7, u"url")};
  return table;
}

HRESULT XMLDOMParseError::get_errorCode(LONG* errorCode) { return ValueOut(record_.errorCode, errorCode); }
// ParseErrorRecord keeps no file offset, so the answer is fixed.
HRESULT XMLDOMParseError::get_filepos(LONG* filepos) { return ValueOut(LONG{-1}, filepos); }
HRESULT XMLDOMParseError::get_line(LONG* line) { return ValueOut(record_.line, line); }
HRESULT XMLDOMParseError::get_linepos(LONG* linepos) { return ValueOut(record_.linepos, linepos); }
HRESULT XMLDOMParseError::get_reason(BSTR* reason) { return CopyOut(record_.reason, reason); }
HRESULT XMLDOMParseError::get_srcText(BSTR* srcText) { return CopyOut(record_.systemId, srcText); }
HRESULT XMLDOMParseError::get_url(BSTR* url) { return CopyOut(record_.systemId, url); }

// ---- XMLDOMDocument ---------------------------------------------------------------------------

XMLDOMDocument::XMLDOMDocument() : parseError_(NewOrThrow<XMLDOMParseError>()) {}

const DispatchTable& XMLDOMDocument::Dispatch() {
  using D = DispatchMembers<XMLDOMDocument>;
  // VARIANT_BOOL is a plain 16-bit integer type, so load and validateOnParse name VT_BOOL; the
  // signature alone could not tell a truth value from a number.
  static const DispatchTable table{D::Get<&XMLDOMDocument::get_childNodes>(1, u"childNodes"),
                                   D::Get<&XMLDOMDocument::get_nodeType>(2, u"nodeType"),
                                   D::Get<&XMLDOMDocument::get_text>(3, u"text"),
                                   D::Put<&XMLDOMDocument::put_text>(3, u"text"),
                                   D::MethodResult<&XMLDOMDocument::load, VT_BOOL>(4, u"load"),
                                   D::Get<&XMLDOMDocument::get_url>(5, u"url"),
                                   D::Get<&XMLDOMDocument::get_validateOnParse, VT_BOOL>(6, u"validateOnParse"),
                                   D::Put<&XMLDOMDocument::put_validateOnParse>(6, u"validateOnParse"),
                                   D::Get<&XMLDOMDocument::get_documentElement>(7, u"documentElement"),
                                   D::Put<&XMLDOMDocument::put_documentElement>(7, u"documentElement"),
                                   D::Get<&XMLDOMDocument::get_parseError>(8, u"parseError")};
  return table;
}

// document() makes a Node on the current tree for this one call; the list made from it keeps that
// tree even after another load.
HRESULT XMLDOMDocument::get_childNodes(IXMLDOMNodeList** childList) { return ChildNodesOf(document(), childList); }
// Answered without looking at the tree, so it also holds before a load.
HRESULT XMLDOMDocument::get_nodeType(LONG* type) { return ValueOut(LONG{NODE_DOCUMENT}, type); }
HRESULT XMLDOMDocument::get_text(BSTR* text) { return TextOf(document(), text); }
HRESULT XMLDOMDocument::put_text(BSTR) { return E_NOTIMPL; }

// A document that cannot be opened or parsed is no failed call: the answer is S_OK with
// VARIANT_FALSE, and parseError tells why. A failure HRESULT is left for a parser that cannot
// start, for lack of memory and for an unknown status.
HRESULT XMLDOMDocument::load(BSTR xmlSource, VARIANT_BOOL* isSuccessful) {
  if (isSuccessful == nullptr) return E_POINTER;
  *isSuccessful = VARIANT_FALSE;
  try {
    LoadOutcome outcome = LoadDocument(View(xmlSource), validateOnParse_ != 0);
    switch (outcome.status) {
      case LoadOutcome::Status::platformUnavailable:
        // Nothing was parsed, so tree, url and error of the earlier load stay as they are.
        return E_FAIL;
      case LoadOutcome::Status::failed:  // no tree of an earlier load stays readable
        // Taken over by move, which allocates nothing, so the three steps of this case cannot stop
        // halfway.
        parseError_->Record(std::move(outcome.error));
        tree_ = Tree();
        url_.clear();
        return S_OK;
      case LoadOutcome::Status::loaded:  // nor the error of an earlier one
        // The one step here that allocates comes first: if it throws, the former url, tree and
        // error are untouched and still belong together.
        url_.assign(View(xmlSource));
        tree_ = std::move(outcome.tree);
        parseError_->Record(ParseErrorRecord());
        *isSuccessful = VARIANT_TRUE;
        return S_OK;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // Reached only if status holds none of the three enumerators.
  return E_UNEXPECTED;
}

HRESULT XMLDOMDocument::get_url(BSTR* url) { return CopyOut(url_, url); }
HRESULT XMLDOMDocument::get_validateOnParse(VARIANT_BOOL* validate) { return ValueOut(validateOnParse_, validate); }

HRESULT XMLDOMDocument::put_validateOnParse(VARIANT_BOOL validate) {
  // Stored as given and read by the next load; a tree already loaded is not checked again.
  validateOnParse_ = validate;
  return S_OK;
}

HRESULT XMLDOMDocument::get_documentElement(IXMLDOMElement** element) {
  if (element == nullptr) return E_POINTER;
  *element = nullptr;
  // Before a load, or after a failed one, there is no root: the answer is S_OK with a null
  // element, not an error.
  if (!tree_) return S_OK;
  return ObjectOut<XMLDOMElement>(element, NodeOf(tree_, tree_->getDocumentElement()));
}

HRESULT XMLDOMDocument::put_documentElement(IXMLDOMElement*) { return E_NOTIMPL; }

HRESULT XMLDOMDocument::get_parseError(IXMLDOMParseError** parseError) {
  if (parseError == nullptr) return E_POINTER;
  // The caller gets a reference to the document's one error object, not a copy, so an object
  // obtained earlier shows the result of the latest load.
  parseError_->AddRef();
  *parseError = parseError_.Get();
  return S_OK;
}

}  // namespace vendle
