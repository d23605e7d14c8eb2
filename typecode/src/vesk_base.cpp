/*
 * Holds the identity that TypeCodes share and the behaviour of one that overrides nothing: it has
 * a placeholder text, writes nothing and refuses to be read. Concrete classes set their class name
 * on construction and override what they need. Because the write hooks default to doing nothing,
 * the element writer can call them on any TypeCode.
 */
#include <tylbur/vesk_base.hpp>

#include "owned_text.hpp"

#include <cstring>

namespace tylbur {

void assignText(std::optional<std::string>& field, const char* text) {
  if (text == nullptr) {
    field.reset();
    return;
  }
  std::string copy(text);
  field = std::move(copy);
}

VeskBase::~VeskBase() = default;

void VeskBase::setClassType(const char* name) { classType_ = name; }

bool VeskBase::isA(const char* name) const {
  if (name == nullptr) return false;
  // className is here the base's own name, so a TypeCode answers to that and to its concrete
  // class, but not to a class template in between.
  return std::strcmp(name, className) == 0 || (classType_ != nullptr && std::strcmp(name, classType_) == 0);
}

TypeText VeskBase::toString() const { return std::string("?TcBase?"); }

TypeText VeskBase::toTypeString() const { return toString(); }

void VeskBase::externalize(std::ostream&, int) const {}

bool VeskBase::internalize(const xercesc::DOMElement*) { return false; }

void VeskBase::externalizeAttributes(std::ostream&, std::string&, int) const {}

void VeskBase::externalizeAssociations(std::ostream&, std::string&, int) const {}

void VeskBase::externalizeCompositions(std::ostream&, std::string&, int) const {}

// False makes readContent fail at the first child element, so a class with content must override
// this.
bool VeskBase::internalizeContent(const xercesc::DOMElement*) { return false; }

bool VeskBase::internalizeCompositions(const xercesc::DOMElement*) { return false; }

void VeskBase::setTcName(const char* name) { assignText(tcName_, name); }

void VeskBase::setTcId(const char* id) { assignText(tcId_, id); }

void VeskBase::takeIdentityOf(VeskBase& other) noexcept {
  kind_ = other.kind_;
  tcName_ = std::move(other.tcName_);
  tcId_ = std::move(other.tcId_);
  // A moved-from optional still holds a value; the reset is what leaves other without name and id.
  other.tcName_.reset();
  other.tcId_.reset();
  classType_ = other.classType_;
  toolObjectTC_ = other.toolObjectTC_;
}

}  // namespace tylbur
