/*
 * Writes and reads the two bounds and two flags of a multiplicity, and offers them to C callers
 * one by one. The four fields have fixed numbers, 0 to 3, which the name tables, setField and the
 * order of the written lines share. Reading turns each attribute, named element or plain text into
 * such a number and passes it to setField, so the written forms can be told apart element by
 * element.
 */
#include "ferrand/values.hpp"

#include "ferrand/repository/xmi_reader.hpp"

#include <ferrand/ferrand.h>

#include <xmi/flat_text.hpp>
#include <xmi/xml_text.hpp>

#include <string>

namespace ferrand {
namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

// The position in this table and the next is the field number that setField switches on, so both
// must keep the order lower, upper, is_ordered, is_unique.
constexpr const char16_t* fieldElements[] = {u"Model:MultiplicityType.lower", u"Model:MultiplicityType.upper",
                                             u"Model:MultiplicityType.is_ordered",
                                             u"Model:MultiplicityType.is_unique"};
constexpr const char16_t* fieldAttributes[] = {u"lower", u"upper", u"is_ordered", u"is_unique"};

void setField(MultiplicityType& value, int field, const std::string& text) {
  switch (field) {
    case 0: value.lower = xmi::parseDecimal(text); break;
    case 1: value.upper = xmi::parseDecimal(text); break;
    // Only the exact text "true" sets a flag, which is what flag writes; anything else clears it.
    case 2: value.is_ordered = text == "true"; break;
    default: value.is_unique = text == "true"; break;
  }
}

int fieldNamed(const XMLCh* tag) {
  for (int field = 0; field < 4; ++field) {
    if (xercesc::XMLString::equals(tag, fieldElements[field])) return field;
  }
  return -1;
}

}  // namespace

void MultiplicityType::externalize(XmiOutput& out, int indent, std::int32_t style) const {
  if (style > 0) {
    writeIndent(out, indent);
    out << "<Model:MultiplicityType lower = '" << lower << "' upper = '" << upper << "' is_ordered = '"
        << flag(is_ordered) << "' is_unique = '" << flag(is_unique) << "' />";
    out.endLine();
    return;
  }
  // Generic because it takes both the numbers and the texts from flag. These lines carry no names,
  // so the order of the four calls below is all that tells the reader which field is which.
  const auto field = [&](auto text) {
    writeIndent(out, indent);
    out << "<XMI.field>" << text << "</XMI.field>";
    out.endLine();
  };
  field(lower);
  field(upper);
  field(flag(is_ordered));
  field(flag(is_unique));
}

// The fields come in order from elements that hold only text ("XMI.field"), one each, or by name
// from the elements inside another; a "Model:MultiplicityType" may carry them as attributes too.
bool MultiplicityType::internalize(const DomElement* role) {
  if (role == nullptr || !role->hasChildNodes()) return false;
  // The field that the next unnamed text goes to, kept across all children of the role. Lines with
  // 0, 5, true and false give lower 0, upper 5, ordered and not unique.
  int next = 0;
  for (const DomElement* child = getFirstChildElement(role); child != nullptr;
       child = child->getNextElementSibling()) {
    if (xercesc::XMLString::equals(child->getTagName(), u"Model:MultiplicityType")) {
      for (int field = 0; field < 4; ++field) {
        const XMLCh* text = xmi::attributeValue(*child, fieldAttributes[field]);
        // An absent or empty attribute leaves its field at the value it had before.
        if (text != nullptr && *text != 0) setField(*this, field, transcodeDOMString(text));
      }
    }
    const DomElement* named = getFirstChildElement(child);
    // An element that carried only attributes also comes here; its text is empty, so it neither
    // sets a field nor uses up a position.
    if (named == nullptr) {
      const std::string text = xmi::elementText(child);
      if (!text.empty() && next < 4) setField(*this, next++, text);
    }
    for (; named != nullptr; named = named->getNextElementSibling()) {
      const int field = fieldNamed(named->getTagName());
      const std::string text = xmi::elementText(named);
      if (field >= 0 && !text.empty()) {
        setField(*this, field, text);
        // A named field moves the position too: after is_ordered, field 2, an unnamed text goes to
        // field 3, is_unique.
        next = field + 1;
      }
    }
  }
  return true;
}

}  // namespace ferrand

using namespace ferrand;

namespace {
MultiplicityType* multiplicity(FerrandMultiplicity* value) { return reinterpret_cast<MultiplicityType*>(value); }
const MultiplicityType* multiplicity(const FerrandMultiplicity* value) {
  return reinterpret_cast<const MultiplicityType*>(value);
}
}  // namespace

extern "C" {

FERRAND_EXPORT void set_lower_MultiplicityType(FerrandMultiplicity* value, int32_t lower) {
  if (value != nullptr) multiplicity(value)->lower = lower;
}

FERRAND_EXPORT int32_t get_lower_MultiplicityType(const FerrandMultiplicity* value) {
  return value ? multiplicity(value)->lower : 0;
}

FERRAND_EXPORT void set_upper_MultiplicityType(FerrandMultiplicity* value, int32_t upper) {
  if (value != nullptr) multiplicity(value)->upper = upper;
}

FERRAND_EXPORT int32_t get_upper_MultiplicityType(const FerrandMultiplicity* value) {
  return value ? multiplicity(value)->upper : 0;
}

// Flags cross the C interface as 16-bit integers: any nonzero number sets the flag, and the getter
// answers exactly 1 or 0.
FERRAND_EXPORT void set_is_ordered_MultiplicityType(FerrandMultiplicity* value, int16_t ordered) {
  if (value != nullptr) multiplicity(value)->is_ordered = ordered != 0;
}

FERRAND_EXPORT int16_t get_is_ordered_MultiplicityType(const FerrandMultiplicity* value) {
  return value && multiplicity(value)->is_ordered ? 1 : 0;
}

FERRAND_EXPORT void set_is_unique_MultiplicityType(FerrandMultiplicity* value, int16_t unique) {
  if (value != nullptr) multiplicity(value)->is_unique = unique != 0;
}

FERRAND_EXPORT int16_t get_is_unique_MultiplicityType(const FerrandMultiplicity* value) {
  return value && multiplicity(value)->is_unique ? 1 : 0;
}

}  // extern "C"
