#include "wrapping_types.hpp"

#include "type_text.hpp"

namespace tylbur {

// ---- alias ------------------------------------------------------------------------------------

VeskAlias::VeskAlias() {
  setTk_value(21);
  setClassType(className);
}

TypeText VeskAlias::toString() const {
  if (aliased_.count() == 0) return std::string(unknownText);
  return "typedef " + firstTypeText(aliased_) + " " + nameOf(*this);
}

TypeText VeskAlias::toTypeString() const {
  if (aliased_.count() == 0) return std::string(unknownText);
  return aliased_.item(1)->toTypeString();
}

void VeskAlias::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::namedStartTag(*this));
}

bool VeskAlias::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

void VeskAlias::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeTypeWrapper(out, indent, aliased_);
}

bool VeskAlias::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskAlias::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readTypeWrapper(child, aliased_);
}

// ---- array ------------------------------------------------------------------------------------

VeskArray::VeskArray() {
  setTk_value(20);
  setClassType(className);
}

TypeText VeskArray::toString() const { return std::string("array"); }

void VeskArray::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::namedStartTag(*this));
}

bool VeskArray::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  form::readName(*this, element);
  return form::readContent(*this, element);
}

void VeskArray::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeTypeWrapper(out, indent, arrayType_);
}

bool VeskArray::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskArray::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readTypeWrapper(child, arrayType_);
}

// ---- sequence ---------------------------------------------------------------------------------

VeskSequence::VeskSequence() {
  setTk_value(19);
  setClassType(className);
}

TypeText VeskSequence::toString() const {
  if (itemType_.count() == 0) return std::string(unknownText);
  std::string text = "sequence <" + firstTypeText(itemType_);
  if (tcLength_ > 0) text += ", " + std::to_string(tcLength_);
  text += "> ";
  return text;
}

void VeskSequence::externalize(std::ostream& out, int indent) const {
  std::string tag = "<XMI.VeskSequence";
  form::appendAttribute(tag, "xmi.tcLength", std::to_string(tcLength_));
  tag += '>';
  form::writeElement(out, indent, *this, tag);
}

bool VeskSequence::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  tcLength_ = form::numberAttribute(element, u"xmi.tcLength").value_or(0);
  return form::readContent(*this, element);
}

void VeskSequence::externalizeCompositions(std::ostream& out, std::string& path, int indent) const {
  if (form::enterPath(path, className)) form::writeTypeWrapper(out, indent, itemType_);
}

bool VeskSequence::internalizeContent(const xercesc::DOMElement* child) { return internalizeCompositions(child); }

bool VeskSequence::internalizeCompositions(const xercesc::DOMElement* child) {
  return form::readTypeWrapper(child, itemType_);
}

}  // namespace tylbur
