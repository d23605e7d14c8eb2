// What generated metaclass classes write and read, one helper per feature kind and walk.
// A class's generated walks call these with its roles' names; the element layout they share
// (start tag, attribute list, content, end tag) is RootObject::writeElement/readElement.
#pragma once

#include "repository/collections.hpp"
#include "repository/config.hpp"
#include "repository/dom.hpp"
#include "repository/root_object.hpp"
#include "repository/text.hpp"
#include "repository/xmi_output.hpp"

#include <xercesc/util/XMLString.hpp>

namespace REPO_NAMESPACE {

// The names of one feature: attribute-list name, and role element in both styles.
struct Role {
  const char* attribute;     // "name"
  const char* shortElement;  // "UML:ModelElement.name"
  const char* longElement;   // "Foundation.Core.ModelElement.name"
  const XMLCh* xmlAttribute;
  const XMLCh* xmlShortElement;
  const XMLCh* xmlLongElement;

  const char* element(std::int32_t style) const noexcept { return style > 0 ? shortElement : longElement; }
  bool names(const XMLCh* tag) const noexcept {
    return xercesc::XMLString::equals(tag, xmlShortElement) || xercesc::XMLString::equals(tag, xmlLongElement);
  }
};

struct EnumLiterals {
  const char* const* literals;
  const XMLCh* const* xmlLiterals;
  std::int32_t count;

  const char* literal(std::int32_t value) const noexcept {
    return value >= 0 && value < count ? literals[value] : nullptr;
  }
};

// ---- attribute list (style above 0) -----------------------------------------------------------
// Each answers how many features it left for child elements.
void beginAttributeLine(XmiOutput& out, int indent);
std::int32_t attListString(XmiOutput& out, const Role& role, const Text& value);
void attListBoolean(XmiOutput& out, const Role& role, bool value);
void attListEnumeration(XmiOutput& out, const Role& role, std::int32_t value, const EnumLiterals& literals);
void attListInteger(XmiOutput& out, const Role& role, std::int32_t value);
// lineOpen: whether this class already began its line of references.
std::int32_t attListReference(XmiOutput& out, const Role& role, const Text& reference, int indent, bool& lineOpen);
std::int32_t attListReferences(XmiOutput& out, const Role& role, const ReferenceCollection& references,
                               int indent, bool& lineOpen);

// ---- content ----------------------------------------------------------------------------------
void contentString(XmiOutput& out, const Role& role, const Text& value, int indent, std::int32_t style);
void contentBoolean(XmiOutput& out, const Role& role, bool value, int indent, std::int32_t style);
void contentEnumeration(XmiOutput& out, const Role& role, std::int32_t value, const EnumLiterals& literals,
                        int indent, std::int32_t style);
void contentInteger(XmiOutput& out, const Role& role, std::int32_t value, int indent, std::int32_t style);
void contentEmbedded(XmiOutput& out, const Role& role, RootObject& value, int indent, std::int32_t style);
void contentReference(XmiOutput& out, const RootObject& self, const Role& role, const Text& reference,
                      const ElementName& target, int indent, std::int32_t style);
void contentReferences(XmiOutput& out, const RootObject& self, const Role& role,
                       const ReferenceCollection& references, const ElementName& target, int indent,
                       std::int32_t style);
void contentComposition(XmiOutput& out, const RootObject& self, const Role& role, ObjectCollection& members,
                        int indent, std::int32_t style);
// A role element's start tag and end tag, each on a line of its own.
void openRole(XmiOutput& out, const char* element, int indent);
void closeRole(XmiOutput& out, const char* element, int indent);
// A plain value that is no model object: always content, in the form the value writes.
template <typename Value>
void contentValue(XmiOutput& out, const Role& role, const Value& value, int indent, std::int32_t style) {
  openRole(out, role.element(style), indent);
  value.externalize(out, indent + 1, style);
  closeRole(out, role.element(style), indent);
}
// A list of plain values: one role element per value, nothing for an empty list.
template <typename List>
void contentValueList(XmiOutput& out, const Role& role, const List& values, int indent, std::int32_t style) {
  values.forEachValue([&](const auto& value) { contentValue(out, role, value, indent, style); });
}
// One reference as an idref, uuid or link element, or as a comment.
void writeReference(XmiOutput& out, int indent, const char* reference, const char* targetElement,
                    RefTablePtr* table);

// ---- reading the attribute list ---------------------------------------------------------------
void readStringAttribute(const DomElement* element, const Role& role, Text& value);
void readBooleanAttribute(const DomElement* element, const Role& role, bool& value);
void readEnumerationAttribute(const DomElement* element, const Role& role, std::int32_t& value,
                              const EnumLiterals& literals);
void readIntegerAttribute(const DomElement* element, const Role& role, std::int32_t& value);
void readReferenceAttribute(const DomElement* element, const Role& role, Text& reference);
void readReferencesAttribute(const DomElement* element, const Role& role, ReferenceCollection& references);
// Whether the start tag carries the role's attribute with a value.
bool hasAttribute(const DomElement* element, const Role& role);

// ---- reading child elements: each answers whether the child was its role's ---------------------
bool readStringElement(const DomElement* child, const Role& role, Text& value);
bool readBooleanElement(const DomElement* child, const Role& role, bool& value);
bool readEnumerationElement(const DomElement* child, const Role& role, std::int32_t& value,
                            const EnumLiterals& literals);
bool readIntegerElement(const DomElement* child, const Role& role, std::int32_t& value);
bool readEmbeddedElement(const DomElement* child, const Role& role, RootObject& value, const char* path);
bool readOptionalElement(const DomElement* child, const Role& role, RootObject& value, bool& present,
                         const char* path);
// A plain value reads itself from its role element; a list reads one new value per element.
template <typename Value>
bool readValueElement(const DomElement* child, const Role& role, Value& value) {
  if (!role.names(child->getTagName())) return false;
  value.internalize(child);
  return true;
}
template <typename List>
bool readValueListElement(const DomElement* child, const Role& role, List& values) {
  if (!role.names(child->getTagName())) return false;
  values.readValue(child);
  return true;
}
bool readReferenceElement(const DomElement* child, const Role& role, Text& reference);
bool readReferencesElement(const DomElement* child, const Role& role, ReferenceCollection& references);
// Children read into a composition; pointBack, when given, is called on each added child.
using PointBack = void (*)(RootObject& child, const char* ownerId);
bool readCompositionElement(const DomElement* child, const Role& role, ObjectCollection& members,
                            RootObject& owner, const char* path, PointBack pointBack = nullptr);
// A child element that has child nodes at all; others are never a reference role's.
bool hasChildNodes(const DomElement* child);

}  // namespace REPO_NAMESPACE
