// The pieces every TypeCode's XMI element is made of: lines, attributes and wrappers on the
// write side; attributes, ids, child elements and nested TypeCodes on the read side.
#pragma once

#include <tylbur/vesk_base.hpp>

#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tylbur {

class VeskColl;

namespace form {

// ---- writing ----------------------------------------------------------------------------------

// Two blanks per level, the text and a line end.
void writeLine(std::ostream& out, int level, std::string_view text);
// " name = 'value'", the value escaped for its quote.
void appendAttribute(std::string& tag, std::string_view name, std::string_view value, char quote = '\'');
// The name attribute, always written.
void appendName(std::string& tag, const VeskBase& typeCode);
// The name and id attributes written only when the value is non-empty.
void appendNameIfAny(std::string& tag, const VeskBase& typeCode);
void appendIdIfAny(std::string& tag, const VeskBase& typeCode);
// "<XMI.class", the name and id attributes that have a value, and ">".
std::string namedStartTag(const VeskBase& typeCode);
// "<XMI.class/>" for the TypeCodes that have no attributes and no content.
void writeEmptyElement(std::ostream& out, int level, std::string_view className);
// The start line, then attributes, associations and compositions each with a fresh path, then
// the end line "</XMI.class>".
void writeElement(std::ostream& out, int level, const VeskBase& typeCode, const std::string& startTag);
// The path guard of the write operations: false when the class is on the path already,
// otherwise the class joins the path.
bool enterPath(std::string& path, std::string_view className);
// Nothing for an empty collection; otherwise "<wrapper>", every TypeCode one level deeper and
// "</wrapper>".
void writeWrapped(std::ostream& out, int level, std::string_view wrapper, const VeskColl& typeCodes);
inline void writeTypeWrapper(std::ostream& out, int level, const VeskColl& types) {
  writeWrapped(out, level, "XMI.CorbaTypeCode", types);
}
// Every TypeCode of the collection at the level itself.
void writeEach(std::ostream& out, int level, const VeskColl& typeCodes);

// ---- reading ----------------------------------------------------------------------------------

using xercesc::DOMElement;

// False for a null element.
bool isNamed(const DOMElement* element, const char16_t* name) noexcept;
// The attribute's value as text of the library; "" when absent.
std::string attribute(const DOMElement* element, const char16_t* name);
// The id attribute, or a new generated id when it is empty or absent; false for a null element.
bool readId(VeskBase& typeCode, const DOMElement* element, const char16_t* name = u"xmi.tcId");
// The name attribute, stored when non-empty.
void readName(VeskBase& typeCode, const DOMElement* element);
// The leading decimal number of an attribute; none when the attribute is empty or absent.
std::optional<std::int32_t> numberAttribute(const DOMElement* element, const char16_t* name);
// The text content of an element read as a leading decimal number.
std::int32_t elementNumber(const DOMElement* element);
// The children of a TypeCode with content, each given to its internalizeContent: false when the
// element has no child nodes, a child is refused, or TypeCodes nest too deeply.
bool readContent(VeskBase& typeCode, const DOMElement* element);

const DOMElement* firstChildElement(const DOMElement* element) noexcept;
const DOMElement* nextSiblingElement(const DOMElement* element) noexcept;

// The TypeCode an element describes, created by its tag name and read; null when the factory
// does not know the name or the read fails.
std::unique_ptr<VeskBase> readTypeCode(const DOMElement* element);
// A type wrapper "XMI.CorbaTypeCode": its first element, read, joins the collection. False when
// the child is not a wrapper or has no child nodes.
bool readTypeWrapper(const DOMElement* child, VeskColl& types);
// A wrapper of the given name: every element in it, read, joins the collection.
bool readEachInto(const DOMElement* child, const char16_t* wrapper, VeskColl& typeCodes);
// A member descriptor element of the given name, read into fresh and added when read.
bool readDescriptor(const DOMElement* child, const char16_t* name, std::unique_ptr<VeskBase> fresh,
                    VeskColl& into);

// "X.." and the next value of the library's own counter.
std::string newXmiId();
// The leading decimal number of a text as atol reads it, kept within 32 bits.
std::int32_t leadingNumber(std::string_view text) noexcept;

}  // namespace form
}  // namespace tylbur
