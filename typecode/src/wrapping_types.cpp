/*
 * Builds the texts of aliases and sequences from the first TypeCode they hold, writes the
 * sequence's element with its bound as the only attribute, and reads it back.
 */
#include "wrapping_types.hpp"

#include "type_text.hpp"

namespace tylbur {

// ---- alias ------------------------------------------------------------------------------------

TypeText VeskAlias::toString() const {
  if (types().count() == 0) return std::string(unknownText);
  return "typedef " + firstTypeText(types()) + " " + nameOf(*this);
}

TypeText VeskAlias::toTypeString() const {
  if (types().count() == 0) return std::string(unknownText);
  // For alias B of alias A of long this gives "long", since A answers in the same way, while
  // toString of B gives "typedef long B".
  return types().item(1)->toTypeString();
}

// ---- sequence ---------------------------------------------------------------------------------

TypeText VeskSequence::toString() const {
  if (types().count() == 0) return std::string(unknownText);
  std::string text = "sequence <" + firstTypeText(types());
  if (length() > 0) text += ", " + std::to_string(length());
  // A bound of 5 on long gives "sequence <long, 5> "; the trailing blank keeps the closing
  // brackets of nested sequences apart.
  text += "> ";
  return text;
}

void VeskSequence::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::attributeText("xmi.tcLength", std::to_string(length())));
}

bool VeskSequence::internalize(const xercesc::DOMElement* element) {
  if (!form::readId(*this, element)) return false;
  // An absent bound means unbounded, whatever length was set before.
  setLength(form::numberAttribute(element, u"xmi.tcLength").value_or(0));
  return form::readContent(*this, element);
}

}  // namespace tylbur
