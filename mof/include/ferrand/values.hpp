// The plain values that Ferrand's classes hold, which are no model objects: the tagged value
// CORBA_Any, the multiplicity, the holder of a TypeCode and the list of simple values.
#pragma once

#include "ferrand/repository/dom.hpp"
#include "ferrand/repository/text.hpp"
#include "ferrand/repository/xmi_output.hpp"

#include <ferrand/export.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tylbur {
class VeskBase;
}  // namespace tylbur

namespace ferrand {

// Nothing, a long, a narrow text or a wide text (16-bit units). A value has at most one holder
// (a class member or a list), which destroys it; a value nobody holds is its creator's.
class FERRAND_EXPORT CORBA_Any {
 public:
  static constexpr std::int32_t noValue = 0;
  static constexpr std::int32_t longValue = 108;
  static constexpr std::int32_t stringValue = 115;
  static constexpr std::int32_t wideStringValue = 119;

  CORBA_Any() = default;
  CORBA_Any(const CORBA_Any&) = delete;
  CORBA_Any& operator=(const CORBA_Any&) = delete;
  ~CORBA_Any() = default;

  std::int32_t kind() const noexcept { return kind_; }
  void setLong(std::int32_t value) noexcept;
  // The setters of texts copy; null leaves the value empty.
  void setString(const char* text);
  void setWString(const std::uint16_t* text);
  // 0 unless the value is a long.
  std::int32_t getLong() const noexcept { return kind_ == longValue ? number_ : 0; }
  // The value's own text when it is of that kind, else null.
  const char* getString() const noexcept { return kind_ == stringValue ? narrow_.get() : nullptr; }
  const std::uint16_t* getWString() const noexcept { return kind_ == wideStringValue ? wide_.data() : nullptr; }
  // A wide text becomes a narrow one: units above 0xFF (a surrogate pair as one) become '?'.
  void wideToNarrow();

  // The one-line "XMI.any" element; the style does not change it.
  void externalize(XmiOutput& out, int indent, std::int32_t style) const;
  // From the role element that holds the "XMI.any" element: false when the role element has no
  // element; another first element or an unknown type leaves the value as it was.
  bool internalize(const DomElement* role);

  bool hasOwner() const noexcept { return owned_; }
  // False when the value has a holder already.
  bool attachOwner() noexcept { return !std::exchange(owned_, true); }
  void detachOwner() noexcept { owned_ = false; }

 private:
  void clear() noexcept;

  std::int32_t kind_ = noValue;
  std::int32_t number_ = 0;
  Text narrow_;
  std::vector<std::uint16_t> wide_;  // terminated when the kind is wideStringValue
  bool owned_ = false;
};

// The one value of a holder, held through a pointer it owns and never null. adopt takes another
// value over unless someone else holds it; the value it replaces is its holder's no longer and
// belongs to whoever has its pointer.
template <typename Value>
class Adopted {
 public:
  Adopted() : value_(std::make_unique<Value>()) { value_->attachOwner(); }
  Adopted(const Adopted&) = delete;
  Adopted& operator=(const Adopted&) = delete;
  ~Adopted() = default;

  Value* get() noexcept { return value_.get(); }
  const Value* get() const noexcept { return value_.get(); }
  Value& operator*() noexcept { return *value_; }
  const Value& operator*() const noexcept { return *value_; }

  // Null puts a new empty value in; the held value itself changes nothing.
  bool adopt(Value* value) {
    if (value == value_.get()) return true;
    if (value != nullptr && value->hasOwner()) return false;
    auto next = value != nullptr ? std::unique_ptr<Value>(value) : std::make_unique<Value>();
    next->attachOwner();
    value_.release()->detachOwner();
    value_ = std::move(next);
    return true;
  }

 private:
  std::unique_ptr<Value> value_;
};

// The bounds and flags of an association end, structural feature or parameter.
struct FERRAND_EXPORT MultiplicityType {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  bool is_ordered = false;
  bool is_unique = false;

  // One "Model:MultiplicityType" element (style above 0) or four "XMI.field" lines.
  void externalize(XmiOutput& out, int indent, std::int32_t style) const;
  // From the role element: either written form, or elements named by field; false when empty.
  bool internalize(const DomElement* role);
};

// Holds one TypeCode of the TypeCode library and owns it.
class FERRAND_EXPORT CORBA_TypeCode {
 public:
  CORBA_TypeCode() noexcept;
  CORBA_TypeCode(const CORBA_TypeCode&) = delete;
  CORBA_TypeCode& operator=(const CORBA_TypeCode&) = delete;
  ~CORBA_TypeCode();

  // Takes the TypeCode over and destroys the one held before; the held one again keeps it,
  // null empties the holder. False (nothing changes) for a TypeCode that has another owner.
  bool setTC(tylbur::VeskBase* typeCode);
  tylbur::VeskBase* getTC() const noexcept { return typeCode_.get(); }

  // The "XMI.CorbaTypeCode" wrapper with the TypeCode's element, or the null comment.
  void externalize(XmiOutput& out, int indent, std::int32_t style) const;
  // From the role element: each TypeCode element in a wrapper replaces the held one; false,
  // and the holder empty, when one is unknown or does not read.
  bool internalize(const DomElement* role);

 private:
  void hold(std::unique_ptr<tylbur::VeskBase> typeCode) noexcept;

  std::unique_ptr<tylbur::VeskBase> typeCode_;
};

// What the items of a list are, by the list's true type.
template <typename Item>
inline constexpr int listTrueType = 0;
template <>
inline constexpr int listTrueType<CORBA_Any> = 1;

// An ordered list of plain items, counted from 1. Each item keeps the true type that was set
// when it was added: 1, a CORBA_Any the list owns; 2, a narrow text the list copies; any other,
// a pointer the list only stores.
class FERRAND_EXPORT MOF_SimpleColl {
 public:
  static constexpr int anyValues = 1;
  static constexpr int texts = 2;

  explicit MOF_SimpleColl(int trueType = 0) noexcept : trueType_(trueType) {}
  MOF_SimpleColl(const MOF_SimpleColl&) = delete;
  MOF_SimpleColl& operator=(const MOF_SimpleColl&) = delete;
  ~MOF_SimpleColl();

  // For the items added from now on.
  void SetTrueType(int trueType) noexcept { trueType_ = trueType; }
  // Appends; false (nothing added) for null and for a CORBA_Any that has a holder.
  bool Add(void* item);
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(nodes_.size()); }
  // An index below 1 names the first item; null above the count.
  void* Item(std::int32_t index) const noexcept;
  // Destroys what the list owns of the item; nothing above the count.
  void Remove(std::int32_t index);

  // The CORBA_Any items in order, for the writer.
  template <typename Visit>
  void forEachValue(Visit&& visit) const {
    for (const Node& node : nodes_) {
      if (node.trueType == anyValues) visit(*static_cast<const CORBA_Any*>(node.item));
    }
  }
  // A new CORBA_Any read from a role element, appended when its reader answers true.
  void readValue(const DomElement* role);

 private:
  struct Node {
    void* item;
    int trueType;
  };
  static void release(const Node& node) noexcept;
  // The node an index names; the count of nodes when it names none.
  std::size_t offset(std::int32_t index) const noexcept;

  std::vector<Node> nodes_;
  int trueType_;
};

}  // namespace ferrand
