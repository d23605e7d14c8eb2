// The bases of the TypeCode classes. Self is the concrete class, whose static className and kind
// are its identity, stated once.
#pragma once

#include "vesk_coll.hpp"
#include "xmi_form.hpp"

#include <tylbur/vesk_base.hpp>

namespace tylbur {

// The data of a class that a template builds (a primitive kind, a bounded string): one constant
// per class.
struct KindText {
  const char* className;
  std::int32_t kind;
  // The text that the class prints (before its bound, where it has one).
  const char* text;
};

// Names the TypeCode after Self::className and gives it Self::kind.
template <class Self>
class TypeCodeClass : public VeskBase {
 protected:
  TypeCodeClass() {
    setTk_value(Self::kind);
    setClassType(Self::className);
  }
};

// A TypeCode whose element has content. Unless the class says otherwise, the element carries the
// name and id that are set, and the read takes them before it gives each child element to
// internalizeCompositions.
template <class Self>
class ContentTypeCode : public TypeCodeClass<Self> {
 public:
  void externalize(std::ostream& out, int indent) const override {
    form::writeElement(out, indent, *this, form::nameAndIdIfAny(*this));
  }
  bool internalize(const xercesc::DOMElement* element) override {
    return form::readNamed(*this, element) && form::readContent(*this, element);
  }
  bool internalizeContent(const xercesc::DOMElement* child) override { return this->internalizeCompositions(child); }
};

// A TypeCode built on one other type, kept in a type collection of which the first TypeCode
// counts: alias, array, sequence, field and union member. The collection is written and read in
// the type wrapper "XMI.CorbaTypeCode".
template <class Self>
class TypeHolder : public ContentTypeCode<Self> {
 public:
  VeskColl& types() noexcept { return types_; }
  const VeskColl& types() const noexcept { return types_; }

  void externalizeCompositions(std::ostream& out, std::string& path, int indent) const override {
    if (form::enterPath(path, Self::className)) form::writeTypeWrapper(out, indent, types_);
  }
  bool internalizeCompositions(const xercesc::DOMElement* child) override {
    return form::readTypeWrapper(child, types_);
  }

 private:
  VeskColl types_{*this};
};

// A TypeCode with a length or bound, 0 at construction: array, sequence and the strings.
template <class Base>
class WithLength : public Base {
 public:
  std::int32_t length() const noexcept { return tcLength_; }
  void setLength(std::int32_t length) noexcept { tcLength_ = length; }

 private:
  std::int32_t tcLength_ = 0;
};

}  // namespace tylbur
