#include "member_types.hpp"

#include "type_text.hpp"

namespace tylbur {

// ---- enumeration label ------------------------------------------------------------------------

VeskEnumLabel::VeskEnumLabel() { setClassType(className); }

TypeText VeskEnumLabel::toString() const {
  const char* name = getTcName();
  return name ? TypeText(name) : std::nullopt;
}

void VeskEnumLabel::externalize(std::ostream& out, int indent) const {
  std::string tag = "<XMI.VeskEnumLabel";
  form::appendName(tag, *this);
  tag += "/>";
  form::writeLine(out, indent, tag);
}

bool VeskEnumLabel::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return true;
}

// ---- enumeration ------------------------------------------------------------------------------

VeskEnum::VeskEnum() {
  setTk_value(17);
  setClassType(className);
}

void VeskEnum::setUnPrefix(const char* prefix) {
  if (prefix == nullptr) {
    unPrefix_.reset();
    return;
  }
  std::string copy(prefix);
  unPrefix_ = std::move(copy);
}

TypeText VeskEnum::toString() const {
  std::string text = "enum " + nameOf(*this) + "{";
  const std::int32_t count = labels_.count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const char* label = labels_.item(i)->getTcName();
    if (label == nullptr) continue;
    text += label;
    if (i < count) text += ", ";
  }
  text += "};";
  return text;
}

void VeskEnum::externalize(std::ostream& out, int indent) const {
  std::string tag = "<XMI.VeskEnum";
  form::appendName(tag, *this);
  form::appendIdIfAny(tag, *this);
  tag += '>';
  form::writeElement(out, indent, *this, tag);
}

bool VeskEnum::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

void VeskEnum::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeEach(out, indent, labels_);
}

bool VeskEnum::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskEnum::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readDescriptor(child, u"XMI.VeskEnumLabel", std::make_unique<VeskEnumLabel>(), labels_);
}

// ---- field ------------------------------------------------------------------------------------

VeskField::VeskField() { setClassType(className); }

void VeskField::takeContentOf(VeskField& read) {
  takeIdentityOf(read);
  fieldType_.clear();
  fieldType_.takeAllFrom(read.fieldType_);
}

TypeText VeskField::toString() const { return memberText(fieldType_, *this); }

void VeskField::externalize(std::ostream& out, int indent) const {
  std::string tag = "<XMI.VeskField";
  form::appendNameIfAny(tag, *this);
  tag += '>';
  form::writeElement(out, indent, *this, tag);
}

bool VeskField::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

void VeskField::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeTypeWrapper(out, indent, fieldType_);
}

bool VeskField::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskField::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readTypeWrapper(child, fieldType_);
}

// ---- structure --------------------------------------------------------------------------------

VeskStruct::VeskStruct() {
  setTk_value(15);
  setClassType(className);
}

TypeText VeskStruct::toString() const {
  std::string text = "struct " + nameOf(*this) + "{";
  for (std::int32_t i = 1; i <= members_.count(); ++i) text += typeTextOf(*members_.item(i));
  text += "}";
  return text;
}

void VeskStruct::externalize(std::ostream& out, int indent) const {
  std::string tag = "<XMI.VeskStruct";
  form::appendName(tag, *this);
  form::appendIdIfAny(tag, *this);
  tag += '>';
  form::writeElement(out, indent, *this, tag);
}

bool VeskStruct::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

void VeskStruct::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeEach(out, indent, members_);
}

bool VeskStruct::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskStruct::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readDescriptor(child, u"XMI.VeskField", std::make_unique<VeskField>(), members_);
}

// ---- exception --------------------------------------------------------------------------------

VeskExcept::VeskExcept() {
  setTk_value(22);
  setClassType(className);
  member_.attachOwner(this);
}

TypeText VeskExcept::toString() const { return std::string("exception"); }

void VeskExcept::externalize(std::ostream& out, int indent) const {
  std::string tag = "<XMI.VeskExcept";
  const char* id = getTcId();
  if (id != nullptr && *id != '\0') form::appendAttribute(tag, "xmi.id", id, '"');
  tag += '>';
  form::writeElement(out, indent, *this, tag);
}

bool VeskExcept::internalize(const xercesc::DOMElement* element) {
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
  member_.externalize(out, indent + 1);
  form::writeLine(out, indent, "</XMI.VeskExcept.members>");
}

bool VeskExcept::internalizeContent(const xercesc::DOMElement* child) {
  if (form::isNamed(child, u"XMI.VeskExcept.member_count")) {
    member_count_ = form::elementNumber(child);
    return true;
  }
  return internalizeCompositions(child);
}

bool VeskExcept::internalizeCompositions(const xercesc::DOMElement* child) {
  if (!form::isNamed(child, u"XMI.VeskExcept.members") || !child->hasChildNodes()) return false;
  // Every element is read; the last field read becomes the member field.
  for (const auto* element = form::firstChildElement(child); element; element = form::nextSiblingElement(element)) {
    const std::unique_ptr<VeskBase> read = form::readTypeCode(element);
    if (auto* field = dynamic_cast<VeskField*>(read.get())) member_.takeContentOf(*field);
  }
  return true;
}

// ---- union member -----------------------------------------------------------------------------

VeskUnionMbr::VeskUnionMbr() { setClassType(className); }

TypeText VeskUnionMbr::toString() const { return memberText(unionType_, *this); }

void VeskUnionMbr::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::namedStartTag(*this));
}

bool VeskUnionMbr::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

void VeskUnionMbr::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeTypeWrapper(out, indent, unionType_);
}

bool VeskUnionMbr::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskUnionMbr::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readTypeWrapper(child, unionType_);
}

// ---- union ------------------------------------------------------------------------------------

VeskUnion::VeskUnion() {
  setTk_value(16);
  setClassType(className);
}

TypeText VeskUnion::toString() const {
  std::string text = "union " + nameOf(*this) + " switch(" + firstTypeText(discriminator_) + ") {";
  for (std::int32_t i = 1; i <= members_.count(); ++i) {
    const TypeText member = members_.item(i)->toTypeString();
    if (member) text += "case " + std::to_string(i) + ":" + *member + " ";
  }
  text += "}";
  return text;
}

void VeskUnion::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::namedStartTag(*this));
}

bool VeskUnion::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

// The discriminator is written too, so that a union reads back as the same type.
void VeskUnion::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (!form::enterPath(path, className)) return;
  form::writeWrapped(out, indent, "XMI.VeskUnion.discriminator", discriminator_);
  form::writeWrapped(out, indent, "XMI.VeskUnion.members", members_);
}

bool VeskUnion::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskUnion::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readEachInto(child, u"XMI.VeskUnion.members", members_) ||
         form::readEachInto(child, u"XMI.VeskUnion.discriminator", discriminator_);
}

}  // namespace tylbur
