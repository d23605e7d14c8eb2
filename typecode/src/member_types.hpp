// The TypeCodes made of named members: enumerations and their labels, structures and their
// fields, exceptions with their one member field, unions and their members. The member
// descriptors (label, field, union member) carry no CORBA kind of their own.
#pragma once

#include "typecode_class.hpp"

#include <memory>

namespace tylbur {

// A TypeCode made of member descriptors of the class Member, which its element holds one after
// the other: the enumeration and the structure. The element always carries the name attribute.
template <class Self, class Member>
class MemberList : public ContentTypeCode<Self> {
 public:
  VeskColl& members() noexcept { return members_; }
  const VeskColl& members() const noexcept { return members_; }

  void externalize(std::ostream& out, int indent) const override {
    form::writeElement(out, indent, *this, form::nameAttribute(*this) + form::idIfAny(*this));
  }
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override {
    if (form::enterPath(path, Self::className)) form::writeEach(out, indent, members_);
  }
  // Only an element of the member class is accepted; the member is made directly, not by name.
  bool internalizeCompositions(const xercesc::DOMElement* child) override {
    if (!form::isElementOf(child, Member::className)) return false;
    auto member = std::make_unique<Member>();
    if (member->internalize(child)) members_.add(std::move(member));
    return true;
  }

 private:
  VeskColl members_{*this};
};

// The label's text is its name.
class VeskEnumLabel final : public TypeCodeClass<VeskEnumLabel> {
 public:
  static constexpr const char* className = "VeskEnumLabel";
  static constexpr std::int32_t kind = noKind;

  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
};

class VeskEnum final : public MemberList<VeskEnum, VeskEnumLabel> {
 public:
  static constexpr const char* className = "VeskEnum";
  static constexpr std::int32_t kind = 17;

  VeskColl& labels() noexcept { return members(); }
  const char* unPrefix() const noexcept { return unPrefix_ ? unPrefix_->c_str() : nullptr; }
  // Copies; null clears.
  void setUnPrefix(const char* prefix);
  TypeText toString() const override;

 private:
  std::optional<std::string> unPrefix_;
};

// The field's name is its name; its type is the first TypeCode of its type collection. Its
// element carries no id.
class VeskField final : public TypeHolder<VeskField> {
 public:
  static constexpr const char* className = "VeskField";
  static constexpr std::int32_t kind = noKind;

  VeskColl& fieldType() noexcept { return types(); }
  // Becomes the field read from a document: its identity and its type; read is left empty.
  void takeContentOf(VeskField& read);
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
};

class VeskStruct final : public MemberList<VeskStruct, VeskField> {
 public:
  static constexpr const char* className = "VeskStruct";
  static constexpr std::int32_t kind = 15;

  // A plain value that callers set; nothing derives it from the members.
  std::int32_t memberCount() const noexcept { return member_count_; }
  void setMemberCount(std::int32_t count) noexcept { member_count_ = count; }
  TypeText toString() const override;

 private:
  std::int32_t member_count_ = 0;
};

// An exception has exactly one member field, held by value and owned by the exception.
class VeskExcept final : public TypeCodeClass<VeskExcept> {
 public:
  static constexpr const char* className = "VeskExcept";
  static constexpr std::int32_t kind = 22;

  VeskExcept() { member_.attachOwner(this); }
  std::int32_t memberCount() const noexcept { return member_count_; }
  void setMemberCount(std::int32_t count) noexcept { member_count_ = count; }
  VeskField& member() noexcept { return member_; }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeAttributes(std::ostream& out, std::string& path, int indent) const override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  std::int32_t member_count_ = 0;
  VeskField member_;
};

// The member's name is its name; its type is the first TypeCode of its type collection.
class VeskUnionMbr final : public TypeHolder<VeskUnionMbr> {
 public:
  static constexpr const char* className = "VeskUnionMbr";
  static constexpr std::int32_t kind = noKind;

  VeskColl& unionType() noexcept { return types(); }
  TypeText toString() const override;
};

// A union: the first TypeCode of its discriminator collection, and its members as cases
// numbered by position.
class VeskUnion final : public ContentTypeCode<VeskUnion> {
 public:
  static constexpr const char* className = "VeskUnion";
  static constexpr std::int32_t kind = 16;

  VeskColl& discriminator() noexcept { return discriminator_; }
  VeskColl& members() noexcept { return members_; }
  TypeText toString() const override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  // Declared first, so that the members are destroyed before it.
  VeskColl discriminator_{*this};
  VeskColl members_{*this};
};

}  // namespace tylbur
