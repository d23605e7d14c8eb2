// The TypeCodes that name or wrap one other type, or carry a bound: alias, array, sequence and
// the bounded narrow and wide strings. The first TypeCode of a type collection counts.
#pragma once

#include "vesk_coll.hpp"
#include "xmi_form.hpp"

#include <tylbur/vesk_base.hpp>

namespace tylbur {

class VeskAlias final : public VeskBase {
 public:
  static constexpr const char* className = "VeskAlias";

  VeskAlias();
  VeskColl& aliased() noexcept { return aliased_; }
  TypeText toString() const override;
  // The aliased type's text: a chain of aliases names the first type that is not an alias.
  TypeText toTypeString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  VeskColl aliased_{*this};
};

class VeskArray final : public VeskBase {
 public:
  static constexpr const char* className = "VeskArray";

  VeskArray();
  std::int32_t length() const noexcept { return tcLength_; }
  void setLength(std::int32_t length) noexcept { tcLength_ = length; }
  VeskColl& arrayType() noexcept { return arrayType_; }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  std::int32_t tcLength_ = 0;
  VeskColl arrayType_{*this};
};

class VeskSequence final : public VeskBase {
 public:
  static constexpr const char* className = "VeskSequence";

  VeskSequence();
  // The bound; 0 for an unbounded sequence.
  std::int32_t length() const noexcept { return tcLength_; }
  void setLength(std::int32_t length) noexcept { tcLength_ = length; }
  VeskColl& itemType() noexcept { return itemType_; }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  std::int32_t tcLength_ = 0;
  VeskColl itemType_{*this};
};

struct BoundedStringKind {
  const char* className;
  std::int32_t kind;
  const char* text;
  // The start of the element up to its length attribute.
  const char* startTag;
};

// A narrow or wide string with a bound; 0 for an unbounded one.
template <const BoundedStringKind& Kind>
class VeskBoundedString final : public VeskBase {
 public:
  static constexpr const char* className = Kind.className;

  VeskBoundedString() {
    setTk_value(Kind.kind);
    setClassType(className);
  }
  std::int32_t length() const noexcept { return tcLength_; }
  void setLength(std::int32_t length) noexcept { tcLength_ = length; }

  TypeText toString() const override {
    std::string text = Kind.text;
    if (tcLength_ > 0) text += '<' + std::to_string(tcLength_) + '>';
    return text;
  }
  void externalize(std::ostream& out, int indent) const override {
    std::string tag = Kind.startTag;
    form::appendAttribute(tag, "xmi.tcLength", std::to_string(tcLength_));
    tag += "/>";
    form::writeLine(out, indent, tag);
  }
  bool internalize(const xercesc::DOMElement* element) override {
    if (!form::readId(*this, element)) return false;
    if (const auto length = form::numberAttribute(element, u"xmi.tcLength")) tcLength_ = *length;
    return true;
  }

 private:
  std::int32_t tcLength_ = 0;
};

namespace bounded {
inline constexpr BoundedStringKind string{"VeskString", 18, "string", "<XMI.VeskString"};
// The wide string's element has two blanks before its attribute.
inline constexpr BoundedStringKind wstring{"VeskWstring", 27, "wstring", "<XMI.VeskWstring "};
}  // namespace bounded

using VeskString = VeskBoundedString<bounded::string>;
using VeskWstring = VeskBoundedString<bounded::wstring>;

}  // namespace tylbur
