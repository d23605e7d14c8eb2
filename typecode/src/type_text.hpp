// Pieces of the IDL-like texts that constructed TypeCodes build from their parts.
#pragma once

#include "vesk_coll.hpp"

#include <string>

namespace tylbur {

// The text of a constructed TypeCode that lacks the part it is built from.
inline constexpr const char* unknownText = "unknown";

// The TypeCode's name; "" when it has none.
inline std::string nameOf(const VeskBase& typeCode) {
  const char* name = typeCode.getTcName();
  return name ? name : "";
}

// The text by which a containing type names typeCode; a TypeCode without text joins as "".
inline std::string typeTextOf(const VeskBase& typeCode) { return typeCode.toTypeString().value_or(std::string()); }

// typeTextOf the first TypeCode of a type collection; "" when it is empty.
inline std::string firstTypeText(const VeskColl& types) {
  const VeskBase* first = types.item(1);
  return first ? typeTextOf(*first) : std::string();
}

// A field or union member: "unknown" without a type, else the type's text, " ", name and ";".
inline std::string memberText(const VeskColl& type, const VeskBase& member) {
  if (type.count() == 0) return unknownText;
  return firstTypeText(type) + " " + nameOf(member) + ";";
}

}  // namespace tylbur
