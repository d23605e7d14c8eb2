// VeskBase, the root of every TypeCode. The MOF library holds TypeCodes as VeskBase pointers and
// calls the destructor, externalize and internalize through the table of virtual operations, so
// the order and signatures of the twelve virtual operations below are fixed between the two
// libraries: never reorder them, never add a virtual operation.
#pragma once

#include <tylbur/export.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace tylbur {

// The IDL-like text of a TypeCode. Only an enumeration label without a name has none.
using TypeText = std::optional<std::string>;

class TYLBUR_EXPORT VeskBase {
 public:
  static constexpr const char* className = "VeskBase";
  // The kind of a class that has no CORBA kind of its own (the member descriptors).
  static constexpr std::int32_t noKind = 33;

  VeskBase() = default;
  VeskBase(const VeskBase&) = delete;
  VeskBase& operator=(const VeskBase&) = delete;

  // ---- the twelve virtual operations, in their fixed order --------------------------------
  virtual ~VeskBase();
  // Stores the pointer, which must name a text that outlives the TypeCode.
  virtual void setClassType(const char* name);
  // True for "VeskBase" and for the TypeCode's own class name; false for null.
  virtual bool isA(const char* name) const;
  virtual TypeText toString() const;
  // The text by which a containing type names this one.
  virtual TypeText toTypeString() const;
  // Writes the TypeCode's XMI element, starting at the given indentation level.
  virtual void externalize(std::ostream& out, int indent) const;
  // Reads the TypeCode from its XMI element; false when the element is not acceptable.
  virtual bool internalize(const xercesc::DOMElement* element);
  virtual void externalizeAttributes(std::ostream& out, std::string& path, int indent) const;
  virtual void externalizeAssociations(std::ostream& out, std::string& path, int indent) const;
  virtual void externalizeCompositions(std::ostream& out, std::string& path, int indent) const;
  virtual bool internalizeContent(const xercesc::DOMElement* child);
  virtual bool internalizeCompositions(const xercesc::DOMElement* child);

  // ---- identity ----------------------------------------------------------------------------
  void setTk_value(std::int32_t kind) noexcept { kind_ = kind; }
  std::int32_t getTk_value() const noexcept { return kind_; }
  // The string setters copy; null clears. The getters give the TypeCode's own text or null.
  void setTcName(const char* name);
  const char* getTcName() const noexcept { return tcName_ ? tcName_->c_str() : nullptr; }
  void setTcId(const char* id);
  const char* getTcId() const noexcept { return tcId_ ? tcId_->c_str() : nullptr; }
  const char* getClassType() const noexcept { return classType_; }
  void setToolObjectTC(std::int32_t value) noexcept { toolObjectTC_ = value; }
  std::int32_t getToolObjectTC() const noexcept { return toolObjectTC_; }

  // ---- ownership ---------------------------------------------------------------------------
  // A TypeCode has at most one owner: a collection, the exception that embeds its member field,
  // or a holder in another library. An owned TypeCode is neither added elsewhere nor destroyed
  // through VESKDestroy. A holder calls attachOwner when it takes a TypeCode (false: refuse it,
  // it belongs to someone else) and detachOwner when it hands it back; it deletes what it holds.
  bool hasOwner() const noexcept { return owned_; }
  // The TypeCode whose part this one is; null for a TypeCode held outside the library or unowned.
  const VeskBase* parentTypeCode() const noexcept { return parent_; }
  bool attachOwner(const VeskBase* parent = nullptr) noexcept {
    if (owned_) return false;
    owned_ = true;
    parent_ = parent;
    return true;
  }
  void detachOwner() noexcept {
    owned_ = false;
    parent_ = nullptr;
  }

 protected:
  // Takes over kind, name, id, class name and tool value of other, which keeps no name and id.
  void takeIdentityOf(VeskBase& other) noexcept;

 private:
  std::int32_t kind_ = noKind;
  std::optional<std::string> tcName_;
  std::optional<std::string> tcId_;
  const char* classType_ = className;
  std::int32_t toolObjectTC_ = 0;
  bool owned_ = false;
  const VeskBase* parent_ = nullptr;
};

}  // namespace tylbur
