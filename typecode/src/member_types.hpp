// The TypeCodes made of named members: enumerations and their labels, structures and their
// fields, exceptions with their one member field, unions and their members. The member
// descriptors (label, field, union member) carry no CORBA kind of their own.
#pragma once

#include "vesk_coll.hpp"
#include "xmi_form.hpp"

#include <tylbur/vesk_base.hpp>

namespace tylbur {

// The label's text is its name.
class VeskEnumLabel final : public VeskBase {
 public:
  static constexpr const char* className = "VeskEnumLabel";

  VeskEnumLabel();
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
};

class VeskEnum final : public VeskBase {
 public:
  static constexpr const char* className = "VeskEnum";

  VeskEnum();
  VeskColl& labels() noexcept { return labels_; }
  const char* unPrefix() const noexcept { return unPrefix_ ? unPrefix_->c_str() : nullptr; }
  // Copies; null clears.
  void setUnPrefix(const char* prefix);
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  VeskColl labels_{*this};
  std::optional<std::string> unPrefix_;
};

// The field's name is its name; its type is the first TypeCode of its type collection.
class VeskField final : public VeskBase {
 public:
  static constexpr const char* className = "VeskField";

  VeskField();
  VeskColl& fieldType() noexcept { return fieldType_; }
  // Becomes the field read from a document: its identity and its type; read is left empty.
  void takeContentOf(VeskField& read);
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  VeskColl fieldType_{*this};
};

class VeskStruct final : public VeskBase {
 public:
  static constexpr const char* className = "VeskStruct";

  VeskStruct();
  // A plain value that callers set; nothing derives it from the members.
  std::int32_t memberCount() const noexcept { return member_count_; }
  void setMemberCount(std::int32_t count) noexcept { member_count_ = count; }
  VeskColl& members() noexcept { return members_; }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  std::int32_t member_count_ = 0;
  VeskColl members_{*this};
};

// An exception has exactly one member field, held by value and owned by the exception.
class VeskExcept final : public VeskBase {
 public:
  static constexpr const char* className = "VeskExcept";

  VeskExcept();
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
class VeskUnionMbr final : public VeskBase {
 public:
  static constexpr const char* className = "VeskUnionMbr";

  VeskUnionMbr();
  VeskColl& unionType() noexcept { return unionType_; }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  VeskColl unionType_{*this};
};

// A union: the first TypeCode of its discriminator collection, and its members as cases
// numbered by position.
class VeskUnion final : public VeskBase {
 public:
  static constexpr const char* className = "VeskUnion";

  VeskUnion();
  VeskColl& discriminator() noexcept { return discriminator_; }
  VeskColl& members() noexcept { return members_; }
  TypeText toString() const override;
  void externalize(std::ostream& out, int indent) const override;
  bool internalize(const xercesc::DOMElement* element) override;
  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override;
  bool internalizeContent(const xercesc::DOMElement* child) override;
  bool internalizeCompositions(const xercesc::DOMElement* child) override;

 private:
  // Declared first, so that the members are destroyed before it.
  VeskColl discriminator_{*this};
  VeskColl members_{*this};
};

}  // namespace tylbur
