// The primitive TypeCodes, one class per CORBA basic kind, and the object reference TypeCode.
#pragma once

#include "typecode_class.hpp"

namespace tylbur {

// A basic kind: a fixed text, an empty element, and only a (generated) id read back.
template <const KindText& Kind>
class VeskPrimitive final : public TypeCodeClass<VeskPrimitive<Kind>> {
 public:
  // The name is a string literal, so the pointer that setClassType keeps stays valid for the whole
  // run.
  static constexpr const char* className = Kind.className;
  static constexpr std::int32_t kind = Kind.kind;

  TypeText toString() const override { return std::string(Kind.text); }
  // Writes the class name alone, for example XMI.VeskLong, so a name or id set on the object does
  // not come back on reading.
  void externalize(std::ostream& out, int indent) const override { form::writeEmptyElement(out, indent, className); }
  // Fails only for a null element. An element without id, as externalize writes it, gets a newly
  // generated one.
  bool internalize(const xercesc::DOMElement* element) override { return form::readId(*this, element); }
};

namespace primitive {
// The constants serve as template arguments by reference, so they need static storage; each
// distinct constant makes VeskPrimitive a distinct class.
inline constexpr KindText null{"VeskNull", 0, "null"};
// void is a C++ keyword and cannot name a constant; the same holds for the other names here that
// end in Kind.
inline constexpr KindText voidKind{"VeskVoid", 1, "void"};
inline constexpr KindText shortKind{"VeskShort", 2, "short"};
inline constexpr KindText longKind{"VeskLong", 3, "long"};
inline constexpr KindText ushort{"VeskUshort", 4, "unsigned short"};
inline constexpr KindText ulong{"VeskUlong", 5, "unsigned long"};
inline constexpr KindText floatKind{"VeskFloat", 6, "float"};
inline constexpr KindText doubleKind{"VeskDouble", 7, "double"};
inline constexpr KindText boolean{"VeskBoolean", 8, "boolean"};
inline constexpr KindText charKind{"VeskChar", 9, "char"};
inline constexpr KindText octet{"VeskOctet", 10, "octet"};
inline constexpr KindText any{"VeskAny", 11, "any"};
inline constexpr KindText typeCode{"VeskTypeCode", 12, "CORBA::TypeCode"};
// The numbers jump from 12 to 23 because kinds in between belong to other TypeCodes, such as 14 to
// VeskObjRef and 15 to VeskStruct.
inline constexpr KindText longLong{"VeskLongLong", 23, "long long"};
inline constexpr KindText ulongLong{"VeskUlongLong", 24, "unsigned long long"};
inline constexpr KindText longDouble{"VeskLongDouble", 25, "long double"};
inline constexpr KindText wchar{"VeskWchar", 26, "wchar"};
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
class VeskObjRef final : public TypeCodeClass<VeskObjRef> {
 public:
  static constexpr const char* className = "VeskObjRef";
  static constexpr std::int32_t kind = 14;

  // The id "IDL:org.omg.mof/Model/Class:1.0" gives "Model::Class", whatever the name is.
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  // A null element makes it fail. An absent id is replaced by a new one, while an absent name
  // leaves the name as it was.
  bool internalize(const xercesc::DOMElement* element) override;
};

}  // namespace tylbur
