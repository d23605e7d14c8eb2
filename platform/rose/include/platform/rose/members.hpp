// The members every Rose object answers, by kind and DISPID, as one table (members.inc), and
// the call that runs one of them on the object model. The automation face turns VARIANTs into
// the values here and back; tests call the same members directly.
#pragma once

#include <platform/rose/model.hpp>

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::rose {

// Failure codes the members answer, with their automation values.
namespace status {
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kMemberNotFound = static_cast<std::int32_t>(0x80020003u);
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x80020005u);
inline constexpr std::int32_t kUnknownName = static_cast<std::int32_t>(0x80020006u);
inline constexpr std::int32_t kException = static_cast<std::int32_t>(0x80020009u);
inline constexpr std::int32_t kOverflow = static_cast<std::int32_t>(0x8002000Au);
inline constexpr std::int32_t kBadParamCount = static_cast<std::int32_t>(0x8002000Eu);
inline constexpr std::int32_t kDisconnected = static_cast<std::int32_t>(0x80010108u);
}  // namespace status

enum class ValueKind : std::uint8_t { None, Text, Bool, Short, Long, Double, Object };

struct SnapshotIndex;

// A collection's members in their order. A snapshot asked once is scanned; from its second
// lookup on it answers through an index of its members' positions by node, uid, qualified name
// and name, kept in step as members are removed and made again when names change. Copies start
// without the index.
class ROSE_API Snapshot {
 public:
  Snapshot();
  Snapshot(std::vector<Node*> nodes);
  Snapshot(const Snapshot& other);
  Snapshot(Snapshot&&) noexcept;
  Snapshot& operator=(const Snapshot& other);
  Snapshot& operator=(Snapshot&&) noexcept;
  ~Snapshot();
  bool operator==(const Snapshot& other) const { return nodes_ == other.nodes_; }

  const std::vector<Node*>& nodes() const { return nodes_; }
  std::size_t size() const { return nodes_.size(); }
  Node* operator[](std::size_t i) const { return nodes_[i]; }

  // 1-based positions of the first such member, 0 for none: by qualified name, else by name.
  std::size_t positionOfText(const Arena& arena, std::string_view text);
  std::size_t positionOf(const Arena& arena, const Node& node);
  Node* byUid(const Arena& arena, std::string_view uid);
  // Removes every occurrence of the node.
  void remove(const Arena& arena, const Node& node);

 private:
  // The index, made at the second lookup since the names last changed, or none.
  SnapshotIndex* index(const Arena& arena);
  // Drops an index made before the names last changed.
  void dropStaleIndex(const Arena& arena);

  std::vector<Node*> nodes_;
  std::unique_ptr<SnapshotIndex> index_;
  int lookups_ = 0;
};

// Any object a member can answer: a node itself, or an object made for one read
// (a collection snapshot, a named value, a style, a property, a state-machine owner).
struct Target {
  Kind kind = Kind::Application;
  Node* node = nullptr;     // the node, or the node the object was read from
  Node* other = nullptr;    // a property's definition
  std::size_t slot = 0;     // a named value's field
  Snapshot members;  // a collection's

  bool isNode() const { return node && kind == node->kind(); }
  bool operator==(const Target&) const = default;
};

using Value = std::variant<std::monostate, std::string, bool, std::int32_t, double, Target>;

ROSE_API Value Of(Node* node);
ROSE_API std::string ValueText(const Value& value);

struct MemberRow {
  constexpr MemberRow(Kind kind, DISPID dispid, std::uint8_t access,
                      std::initializer_list<ValueKind> args, ValueKind result,
                      std::string_view handler, std::string_view name = {})
      : kind(kind), dispid(dispid), access(access), argCount(static_cast<std::uint8_t>(args.size())),
        result(result), handler(handler), name(name) {
    std::size_t i = 0;
    for (ValueKind arg : args) this->args[i++] = arg;
  }

  Kind kind;  // a kind or a group
  DISPID dispid;
  std::uint8_t access;
  std::array<ValueKind, 6> args{};
  std::uint8_t argCount;
  ValueKind result;
  std::string_view handler;  // "field:x", "list:Kind", "new:Kind" or a handler's name
  std::string_view name;     // the name GetIDsOfNames resolves, if any
};

ROSE_API std::span<const MemberRow> MemberTable();
// The row a (kind, DISPID, access) call runs: the kind's own row, else its groups'.
ROSE_API const MemberRow* FindMember(Kind kind, DISPID dispid, std::uint8_t access);
// The rows a kind answers (its groups' and its own), by DISPID.
ROSE_API std::vector<const MemberRow*> RowsOf(Kind kind);
// The DISPID of one of the few names callers use, or status::kUnknownName.
ROSE_API DISPID IdOfName(Kind kind, std::string_view name);
// Rows without a handler, handlers without a row, fields no schema has, repeated rows.
ROSE_API std::vector<std::string> MemberTableProblems();
// Every kind a row of that kind or group applies to (for tests walking the table).
ROSE_API bool RowApplies(const MemberRow& row, Kind kind);

struct CallError {
  std::int32_t hr;
  std::string description;  // with status::kException
  std::int32_t scode = 0;   // with status::kException
  int argument = -1;        // 0-based, in call order, with kTypeMismatch
};

// Runs a member. Arguments in call order. Throws CallError.
ROSE_API Value Invoke(Target& target, DISPID dispid, std::uint8_t access, std::vector<Value> args = {});

}  // namespace platform::rose
