// The TypeCodes that name or wrap one other type, or carry a bound: alias, array, sequence and
// the bounded narrow and wide strings. The first TypeCode of a type collection counts.
#pragma once

#include "typecode_class.hpp"

namespace tylbur {

class VeskAlias final : public TypeHolder<VeskAlias> {
 public:
  static constexpr const char* className = "VeskAlias";
  static constexpr std::int32_t kind = 21;

  VeskColl& aliased() noexcept { return types(); }
  TypeText toString() const override;
  // The aliased type's text: a chain of aliases names the first type that is not an alias.
  TypeText toTypeString() const override;
};

// The array's length is not part of its element.
class VeskArray final : public WithLength<TypeHolder<VeskArray>> {
 public:
  static constexpr const char* className = "VeskArray";
  static constexpr std::int32_t kind = 20;

  VeskColl& arrayType() noexcept { return types(); }
  TypeText toString() const override { return std::string("array"); }
};

// The bound is 0 for an unbounded sequence. The element carries the bound instead of the name
// and id.
class VeskSequence final : public WithLength<TypeHolder<VeskSequence>> {
 public:
  static constexpr const char* className = "VeskSequence";
  static constexpr std::int32_t kind = 19;

  VeskColl& itemType() noexcept { return types(); }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
};

struct BoundedStringKind : KindText {
  // What stands between the class name and the length attribute in the element.
  const char* beforeLength;
};

// A narrow or wide string with a bound; 0 for an unbounded one.
template <const BoundedStringKind& Kind>
class VeskBoundedString final : public WithLength<TypeCodeClass<VeskBoundedString<Kind>>> {
 public:
  static constexpr const char* className = Kind.className;
  static constexpr std::int32_t kind = Kind.kind;

  TypeText toString() const override {
    std::string text = Kind.text;
    if (this->length() > 0) text += '<' + std::to_string(this->length()) + '>';
    return text;
  }
  void externalize(std::ostream& out, int indent) const override {
    form::writeEmptyElement(out, indent, className,
                            Kind.beforeLength + form::attributeText("xmi.tcLength", std::to_string(this->length())));
  }
  bool internalize(const xercesc::DOMElement* element) override {
    if (!form::readId(*this, element)) return false;
    if (const auto length = form::numberAttribute(element, u"xmi.tcLength")) this->setLength(*length);
    return true;
  }
};

namespace bounded {
inline constexpr BoundedStringKind string{{"VeskString", 18, "string"}, ""};
// The wide string's element has two blanks before its attribute.
inline constexpr BoundedStringKind wstring{{"VeskWstring", 27, "wstring"}, " "};
}  // namespace bounded

using VeskString = VeskBoundedString<bounded::string>;
using VeskWstring = VeskBoundedString<bounded::wstring>;

}  // namespace tylbur
