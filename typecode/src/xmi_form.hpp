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
std::string attributeText(std::string_view name, std::string_view value, char quote = '\'');
// The name attribute, written with an empty value when the TypeCode has no name.
std::string nameAttribute(const VeskBase& typeCode);
// The name and id attributes, each only when its value is non-empty ("" otherwise).
std::string nameIfAny(const VeskBase& typeCode);
std::string idIfAny(const VeskBase& typeCode, std::string_view name = "xmi.tcId", char quote = '\'');
inline std::string nameAndIdIfAny(const VeskBase& typeCode) { return nameIfAny(typeCode) + idIfAny(typeCode); }
// "<XMI.class" + attributes + "/>": the element of a TypeCode without content.
void writeEmptyElement(std::ostream& out, int level, std::string_view className, std::string_view attributes = {});
// "<XMI.class" + attributes + ">", then attributes, associations and compositions each with a
// fresh path, then "</XMI.class>"; the class is the TypeCode's class type.
void writeElement(std::ostream& out, int level, const VeskBase& typeCode, std::string_view attributes);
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
// Whether the element is named "XMI." + className; false for a null element.
bool isElementOf(const DOMElement* element, std::string_view className) noexcept;
// The id attribute, or a new generated id when it is empty or absent; false for a null element.
bool readId(VeskBase& typeCode, const DOMElement* element, const char16_t* name = u"xmi.tcId");
// readId, then the name attribute, stored when non-empty.
bool readNamed(VeskBase& typeCode, const DOMElement* element);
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

// "X.." and the next value of the library's own counter.
std::string newXmiId();

}  // namespace form
}  // namespace tylbur
