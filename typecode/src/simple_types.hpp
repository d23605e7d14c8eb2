// The primitive TypeCodes, one class per CORBA basic kind, and the object reference TypeCode.
#pragma once

#include "xmi_form.hpp"

#include <tylbur/vesk_base.hpp>

namespace tylbur {

struct PrimitiveKind {
  const char* className;
  std::int32_t kind;
  const char* text;
};

// A basic kind: a fixed text, an empty element, and only a (generated) id read back.
template <const PrimitiveKind& Kind>
class VeskPrimitive final : public VeskBase {
 public:
  static constexpr const char* className = Kind.className;

  VeskPrimitive() {
    setTk_value(Kind.kind);
    setClassType(className);
  }
  TypeText toString() const override { return std::string(Kind.text); }
  void externalize(std::ostream& out, int indent) const override { form::writeEmptyElement(out, indent, className); }
  bool internalize(const xercesc::DOMElement* element) override { return form::readId(*this, element); }
};

namespace primitive {
inline constexpr PrimitiveKind null{"VeskNull", 0, "null"};
inline constexpr PrimitiveKind voidKind{"VeskVoid", 1, "void"};
inline constexpr PrimitiveKind shortKind{"VeskShort", 2, "short"};
inline constexpr PrimitiveKind longKind{"VeskLong", 3, "long"};
inline constexpr PrimitiveKind ushort{"VeskUshort", 4, "unsigned short"};
inline constexpr PrimitiveKind ulong{"VeskUlong", 5, "unsigned long"};
inline constexpr PrimitiveKind floatKind{"VeskFloat", 6, "float"};
inline constexpr PrimitiveKind doubleKind{"VeskDouble", 7, "double"};
inline constexpr PrimitiveKind boolean{"VeskBoolean", 8, "boolean"};
inline constexpr PrimitiveKind charKind{"VeskChar", 9, "char"};
inline constexpr PrimitiveKind octet{"VeskOctet", 10, "octet"};
inline constexpr PrimitiveKind any{"VeskAny", 11, "any"};
inline constexpr PrimitiveKind typeCode{"VeskTypeCode", 12, "CORBA::TypeCode"};
inline constexpr PrimitiveKind longLong{"VeskLongLong", 23, "long long"};
inline constexpr PrimitiveKind ulongLong{"VeskUlongLong", 24, "unsigned long long"};
inline constexpr PrimitiveKind longDouble{"VeskLongDouble", 25, "long double"};
inline constexpr PrimitiveKind wchar{"VeskWchar", 26, "wchar"};
}  // namespace primitive

using VeskNull = VeskPrimitive<primitive::null>;
using VeskVoid = VeskPrimitive<primitive::voidKind>;
using VeskShort = VeskPrimitive<primitive::shortKind>;
using VeskLong = VeskPrimitive<primitive::longKind>;
using VeskUshort = VeskPrimitive<primitive::ushort>;
using VeskUlong = VeskPrimitive<primitive::ulong>;
using VeskFloat = VeskPrimitive<primitive::floatKind>;
using VeskDouble = VeskPrimitive<primitive::doubleKind>;
using VeskBoolean = VeskPrimitive<primitive::boolean>;
using VeskChar = VeskPrimitive<primitive::charKind>;
using VeskOctet = VeskPrimitive<primitive::octet>;
using VeskAny = VeskPrimitive<primitive::any>;
using VeskTypeCode = VeskPrimitive<primitive::typeCode>;
using VeskLongLong = VeskPrimitive<primitive::longLong>;
using VeskUlongLong = VeskPrimitive<primitive::ulongLong>;
using VeskLongDouble = VeskPrimitive<primitive::longDouble>;
using VeskWchar = VeskPrimitive<primitive::wchar>;

// An object reference: named by its repository id when that is a MOF id, else by its name.
class VeskObjRef final : public VeskBase {
 public:
  static constexpr const char* className = "VeskObjRef";

  VeskObjRef();
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
};

}  // namespace tylbur
