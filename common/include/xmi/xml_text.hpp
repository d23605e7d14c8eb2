// Text rules shared by every library that writes or reads XMI: one way to escape, one way to
// turn parser text into the libraries' ISO-8859-1 strings. Header-only so that each library
// carries its own copy and no symbol is shared between them.
#pragma once

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

#include <string>
#include <string_view>

namespace xmi {

// Appends text escaped for element content (quote 0) or for an attribute delimited by quote.
// Markup characters become entities; tab, carriage return and every byte from 0x7F up become
// character references; the control bytes that XML 1.0 cannot carry at all become '?'.
// In attribute values line feeds are referenced too, since a parser would fold them to blanks.
inline void appendEscaped(std::string& out, std::string_view text, char quote) {
  static constexpr char hex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '<': out += "&lt;"; continue;
      case '&': out += "&amp;"; continue;
      case '>': out += "&gt;"; continue;
      case '\'':
        if (quote == '\'') { out += "&apos;"; continue; }
        break;
      case '"':
        if (quote == '"') { out += "&quot;"; continue; }
        break;
      case '\n':
        if (quote != 0) break;
        out += c;
        continue;
      default:
        break;
    }
    if (byte >= 0x21 && byte <= 0x7E) {
      out += c;
    } else if (byte == ' ') {
      out += c;
    } else if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
      out += '?';
    } else {
      out += "&#x00";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
      out += ';';
    }
  }
}

// Makes text safe inside a comment: the second hyphen of every adjacent pair becomes "&#45;",
// and control bytes that XML cannot carry become '?'.
inline void appendCommentSafe(std::string& out, std::string_view text) {
  bool afterHyphen = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '-') {
      if (afterHyphen) {
        out += "&#45;";
        afterHyphen = false;
      } else {
        out += c;
        afterHyphen = true;
      }
      continue;
    }
    afterHyphen = false;
    out += (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
  }
}

// True when text can stand in an attribute value without its white space being folded.
inline bool fitsAttributeValue(const char* text) {
  if (text == nullptr) return true;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') return false;
  }
  return true;
}

// UTF-16 text (the parser's, or any terminated 16-bit units) to ISO-8859-1: code units up to
// U+00FF keep their value, every other character (a surrogate pair counts as one) becomes '?'.
template <typename Unit>
void appendLatin1(std::string& out, const Unit* text) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  if (text == nullptr) return;
  for (const Unit* p = text; *p != 0; ++p) {
    const auto unit = static_cast<char16_t>(*p);
    if (unit <= 0xFF) {
      out += static_cast<char>(unit);
    } else {
      out += '?';
      if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ++p;
    }
  }
}

inline std::string toLatin1(const XMLCh* text) {
  std::string out;
  appendLatin1(out, text);
  return out;
}

// An attribute's value. The tree's own reading casts its way through the attribute's children,
// several dynamic casts a value; a value as the parser makes it is one text child, read here
// without them.
inline const XMLCh* attributeValue(const xercesc::DOMAttr& attribute) {
  const xercesc::DOMNode* text = attribute.getFirstChild();
  if (text != nullptr && text->getNodeType() == xercesc::DOMNode::TEXT_NODE && text->getNextSibling() == nullptr) {
    return text->getNodeValue();
  }
  return attribute.getValue();
}

// The value of the element's attribute of that name, or null when it has none.
inline const XMLCh* attributeValue(const xercesc::DOMElement& element, const XMLCh* name) {
  const xercesc::DOMAttr* attribute = element.getAttributeNode(name);
  return attribute != nullptr ? attributeValue(*attribute) : nullptr;
}

// The text of an element is its first run of adjacent text children, read as one: each of them
// goes to append.
template <typename Append>
void forEachElementTextNode(const xercesc::DOMElement* element, Append&& append) {
  if (element == nullptr) return;
  const xercesc::DOMNode* node = element->getFirstChild();
  while (node != nullptr && node->getNodeType() != xercesc::DOMNode::TEXT_NODE) node = node->getNextSibling();
  for (; node != nullptr && node->getNodeType() == xercesc::DOMNode::TEXT_NODE; node = node->getNextSibling()) {
    append(node->getNodeValue());
  }
}

// The text of an element in ISO-8859-1.
inline std::string elementText(const xercesc::DOMElement* element) {
  std::string text;
  forEachElementTextNode(element, [&](const XMLCh* value) { appendLatin1(text, value); });
  return text;
}

// The text of an element as the parser's UTF-16.
inline std::u16string elementUnits(const xercesc::DOMElement* element) {
  std::u16string text;
  forEachElementTextNode(element, [&](const XMLCh* value) { text += value; });
  return text;
}

// Whether parser text holds nothing but XML white space (blank, tab, line feed, carriage return).
inline bool isBlank(const XMLCh* text, std::size_t length) noexcept {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != u' ' && text[i] != u'\t' && text[i] != u'\n' && text[i] != u'\r') return false;
  }
  return true;
}
inline bool isBlank(const XMLCh* text) noexcept {
  return text == nullptr || isBlank(text, xercesc::XMLString::stringLen(text));
}

// Narrow text as parser text, freed with the object.
class XmlString {
 public:
  explicit XmlString(const char* text) : text_(xercesc::XMLString::transcode(text ? text : "")) {}
  XmlString(const XmlString&) = delete;
  XmlString& operator=(const XmlString&) = delete;
  ~XmlString() { xercesc::XMLString::release(&text_); }
  const XMLCh* get() const noexcept { return text_; }

 private:
  XMLCh* text_;
};

}  // namespace xmi
