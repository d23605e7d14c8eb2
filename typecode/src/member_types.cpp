/*
 * Gives the member-holding TypeCodes and their member descriptors their IDL-like text and their
 * XMI form. The toString functions walk a collection from position 1 to its count and join the
 * texts of what it holds. For XMI, the externalize functions write elements, and the internalize
 * functions look for the same element names, so a name changed on one side must change on the
 * other. An exception differs from the rest in that it embeds a single field, into which a field
 * that was read is moved.
 */
#include "member_types.hpp"

#include "owned_text.hpp"
#include "type_text.hpp"

namespace tylbur {

// ---- enumeration label ------------------------------------------------------------------------

TypeText VeskEnumLabel::toString() const {
  const char* name = getTcName();
  return name ? TypeText(name) : std::nullopt;
}

void VeskEnumLabel::externalize(std::ostream& out, int indent) const {
  form::writeEmptyElement(out, indent, className, form::nameAttribute(*this));
}

bool VeskEnumLabel::internalize(const xercesc::DOMElement* element) { return form::readNamed(*this, element); }

// ---- enumeration ------------------------------------------------------------------------------

void VeskEnum::setUnPrefix(const char* prefix) { assignText(unPrefix_, prefix); }

// Labels GREEN and RED in an enumeration named Color give "enum Color{GREEN, RED};": the separator
// follows position 1 because 1 < 2, and none follows position 2.
TypeText VeskEnum::toString() const {
  std::string text = "enum " + nameOf(*this) + "{";
  const std::int32_t count = members().count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const char* label = members().item(i)->getTcName();
    if (label == nullptr) continue;
    text += label;
    if (i < count) text += ", ";
  }
  text += "};";
  return text;
}

// ---- field ------------------------------------------------------------------------------------

void VeskField::takeContentOf(VeskField& read) {
  // Moves the content instead of the object, so this field keeps its address and its owner. The
  // old types are cleared before the new ones arrive, otherwise both would stay in the collection.
  // That order also means that read must be a different field.
  takeIdentityOf(read);
  types().clear();
  types().takeAllFrom(read.types());
}

TypeText VeskField::toString() const { return memberText(types(), *this); }

void VeskField::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::nameIfAny(*this));
}

// ---- structure --------------------------------------------------------------------------------

TypeText VeskStruct::toString() const {
  std::string text = "struct " + nameOf(*this) + "{";
  // No separator is added between members here, so whatever stands between them has to come from
  // typeTextOf.
  for (std::int32_t i = 1; i <= members().count(); ++i) text += typeTextOf(*members().item(i));
  text += "}";
  return text;
}

// ---- exception --------------------------------------------------------------------------------

TypeText VeskExcept::toString() const { return std::string("exception"); }

void VeskExcept::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::idIfAny(*this, "xmi.id", '"'));
}

bool VeskExcept::internalize(const xercesc::DOMElement* element) {
  // The id is read from the same xmi.id attribute that externalize writes. If that fails, the
  // content is not read at all.
  if (!form::readId(*this, element, u"xmi.id")) return false;
  return form::readContent(*this, element);
}

void VeskExcept::externalizeAttributes(std::ostream& out, std::string& path, int indent) const {
  if (!form::enterPath(path, className)) return;
  form::writeLine(out, indent,
                  "<XMI.VeskExcept.member_count>" + std::to_string(member_count_) + "</XMI.VeskExcept.member_count>");
}

void VeskExcept::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (!form::enterPath(path, className)) return;
  form::writeLine(out, indent, "<XMI.VeskExcept.members>");
  // The field is embedded and therefore exists at all times, so the wrapper is never written
  // empty. With indent 2, the wrapper stands at level 2 and the field at level 3.
  member_.externalize(out, indent + 1);
  form::writeLine(out, indent, "</XMI.VeskExcept.members>");
}

bool VeskExcept::internalizeContent(const xercesc::DOMElement* child) {
  if (form::isNamed(child, u"XMI.VeskExcept.member_count")) {
    // The count is stored as it was read and is not compared with the fields found under members.
    member_count_ = form::elementNumber(child);
    return true;
  }
  return internalizeCompositions(child);
}

bool VeskExcept::internalizeCompositions(const xercesc::DOMElement* child) {
  // A wrapper without child nodes is not accepted. One that holds only white space has a text
  // node, so it passes, reads no element and leaves the member field as it was.
  if (!form::isNamed(child, u"XMI.VeskExcept.members") || !child->hasChildNodes()) return false;
  // Every element is read; the last field read becomes the member field.
  for (const auto* element = form::firstChildElement(child); element; element = form::nextSiblingElement(element)) {
    // The object read lives for one pass of the loop only, so its content is moved out before it
    // is destroyed. A null result or another class fails the cast and is skipped.
    const std::unique_ptr<VeskBase> read = form::readTypeCode(element);
    if (auto* field = dynamic_cast<VeskField*>(read.get())) member_.takeContentOf(*field);
  }
  return true;
}

// ---- union member -----------------------------------------------------------------------------

TypeText VeskUnionMbr::toString() const { return memberText(types(), *this); }

// ---- union ------------------------------------------------------------------------------------

TypeText VeskUnion::toString() const {
  std::string text = "union " + nameOf(*this) + " switch(" + firstTypeText(discriminator_) + ") {";
  for (std::int32_t i = 1; i <= members_.count(); ++i) {
    // The case number is the member's position, not a label value. A member without a text is left
    // out but keeps its number: if the second of three has none, the text shows case 1 and case 3.
    const TypeText member = members_.item(i)->toTypeString();
    if (member) text += "case " + std::to_string(i) + ":" + *member + " ";
  }
  text += "}";
  return text;
}

// The discriminator is written too, so that a union reads back as the same type.
void VeskUnion::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (!form::enterPath(path, className)) return;
  form::writeWrapped(out, indent, "XMI.VeskUnion.discriminator", discriminator_);
  form::writeWrapped(out, indent, "XMI.VeskUnion.members", members_);
}

bool VeskUnion::internalizeCompositions(const xercesc::DOMElement* child) {
  // A child is offered to the members first and to the discriminator if that answers false, so the
  // two wrappers may come in either order.
  return form::readEachInto(child, u"XMI.VeskUnion.members", members_) ||
         form::readEachInto(child, u"XMI.VeskUnion.discriminator", discriminator_);
}

}  // namespace tylbur
