/*
 * Keeps one value that is empty, a long, a narrow text or a wide text, with its XMI form and its
 * flat C functions. Each setter goes through clear, so the kind and the member it selects change
 * together and the getters can go by the kind alone. Reading an element ends in those same
 * setters, and writing switches on the kind. The C functions use the object's own address as the
 * handle; a null handle changes nothing and answers 0 or null.
 */
#include "ferrand/values.hpp"

#include "ferrand/repository/flat_boundary.hpp"
#include "ferrand/repository/xmi_reader.hpp"

#include <ferrand/ferrand.h>

#include <xmi/flat_text.hpp>
#include <xmi/xml_text.hpp>

#include <cstdio>
#include <string>

namespace ferrand {
namespace {

// Units up to 0xFF as the document's own text, every other character as a reference; a lone
// surrogate, which no character reference can carry, as '?'.
std::string escapedUnits(const std::uint16_t* text) {
  std::string escaped;
  for (const std::uint16_t* p = text; *p != 0; ++p) {
    std::uint32_t code = *p;
    if (code <= 0xFF) {
      const char byte = static_cast<char>(code);
      xmi::appendEscaped(escaped, std::string_view(&byte, 1), 0);
      continue;
    }
    // Reading p[1] is within the text, because the current unit is not the terminator. The pair
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and is written as one reference;
    // the extra step keeps its low half from being taken for a lone surrogate.
    if (code >= 0xD800 && code <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      escaped += '?';
      continue;
    }
    // The largest code, 10ffff, makes a reference of ten characters plus the terminator, so 16 are
    // enough.
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%04x;", static_cast<unsigned>(code));
    escaped += reference;
  }
  return escaped;
}

}  // namespace

void CORBA_Any::clear() noexcept {
  kind_ = noValue;
  number_ = 0;
  narrow_.reset();
  wide_.clear();
}

void CORBA_Any::setLong(std::int32_t value) noexcept {
  clear();
  kind_ = longValue;
  number_ = value;
}

void CORBA_Any::setString(const char* text) {
  // Copied before clear, since the caller may pass the text that getString returned, which clear
  // gives up. If the copy throws, the old value is still whole.
  Text copy(text);
  clear();
  if (text == nullptr) return;
  narrow_ = std::move(copy);
  kind_ = stringValue;
}

void CORBA_Any::setWString(const std::uint16_t* text) {
  std::vector<std::uint16_t> copy;
  if (text != nullptr) {
    for (const std::uint16_t* p = text; *p != 0; ++p) copy.push_back(*p);
    // The terminator is stored as well, so an empty wide text still holds one unit and differs
    // from no value.
    copy.push_back(0);
  }
  clear();
  if (text == nullptr) return;
  wide_ = std::move(copy);
  kind_ = wideStringValue;
}

void CORBA_Any::wideToNarrow() {
  if (kind_ != wideStringValue) return;
  std::string narrow;
  xmi::appendLatin1(narrow, wide_.data());
  setString(narrow.c_str());
}

void CORBA_Any::externalize(XmiOutput& out, int indent, std::int32_t /*style*/) const {
  writeIndent(out, indent);
  out << "<XMI.any ";
  switch (kind_) {
    case longValue:
      out << "xmi.type = 'long' xmi.name = ''>" << number_;
      break;
    case stringValue:
      out << "xmi.type = 'string' xmi.name = ''>";
      out.escaped(narrow_.get(), 0);
      break;
    case wideStringValue:
      out << "xmi.type = 'wstring' xmi.name = ''>" << escapedUnits(wide_.data());
      break;
    default:
      out << '>';
      break;
  }
  out << "</XMI.any>";
  out.endLine();
}

bool CORBA_Any::internalize(const DomElement* role) {
  if (role == nullptr || !role->hasChildNodes()) return false;
  const DomElement* any = getFirstChildElement(role);
  if (any == nullptr) return false;
  // True although nothing was read: MOF_SimpleColl::readValue then still appends its new value,
  // which stays empty.
  if (!xercesc::XMLString::equals(any->getTagName(), u"XMI.any")) return true;
  const std::string type = transcodeDOMString(xmi::attributeValue(*any, u"xmi.type"));
  if (type == "long" || type == "uLong") {
    setLong(xmi::parseDecimal(xmi::elementText(any)));
  } else if (type == "string") {
    setString(xmi::elementText(any).c_str());
  } else if (type == "wstring") {
    const std::u16string units = xmi::elementUnits(any);
    // The + 1 takes in the terminator, at which setWString stops copying.
    const std::vector<std::uint16_t> text(units.c_str(), units.c_str() + units.size() + 1);
    setWString(text.data());
  }
  return true;
}

}  // namespace ferrand

using namespace ferrand;

namespace {
CORBA_Any* any(FerrandAny* value) { return reinterpret_cast<CORBA_Any*>(value); }
const CORBA_Any* any(const FerrandAny* value) { return reinterpret_cast<const CORBA_Any*>(value); }
}  // namespace

extern "C" {

// The new value is empty and has no holder: the caller must either destroy it or hand it to a
// holder that takes it.
FERRAND_EXPORT FerrandAny* CreateCORBA_Any(void) {
  return shielded([] { return reinterpret_cast<FerrandAny*>(std::make_unique<CORBA_Any>().release()); });
}

// A value that a holder owns is the holder's to destroy.
FERRAND_EXPORT int16_t DestroyCORBA_Any(FerrandAny* value) {
  if (value == nullptr || any(value)->hasOwner()) return 0;
  delete any(value);
  return 1;
}

FERRAND_EXPORT void setLong4CORBA_Any(FerrandAny* value, int32_t number) {
  if (value != nullptr) any(value)->setLong(number);
}

FERRAND_EXPORT void setString4CORBA_Any(FerrandAny* value, const char* text) {
  shielded([&] {
    if (value != nullptr) any(value)->setString(text);
  });
}

FERRAND_EXPORT void setWString4CORBA_Any(FerrandAny* value, const uint16_t* text) {
  shielded([&] {
    if (value != nullptr) any(value)->setWString(text);
  });
}

FERRAND_EXPORT int32_t getTp4CORBA_Any(const FerrandAny* value) { return value ? any(value)->kind() : 0; }

FERRAND_EXPORT int32_t getLong4CORBA_Any(const FerrandAny* value) { return value ? any(value)->getLong() : 0; }

// The pointer is into the value itself, so it ends with the next setter call, a conversion or the
// value's destruction.
FERRAND_EXPORT const char* getString4CORBA_Any(const FerrandAny* value) {
  return value ? any(value)->getString() : nullptr;
}

FERRAND_EXPORT const uint16_t* getWString4CORBA_Any(const FerrandAny* value) {
  return value ? any(value)->getWString() : nullptr;
}

FERRAND_EXPORT void WStringToStringCORBA_Any(FerrandAny* value) {
  shielded([&] {
    if (value != nullptr) any(value)->wideToNarrow();
  });
}

}  // extern "C"
