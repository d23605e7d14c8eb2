// The export's three symbol tables: scoped symbols (items with a qualified name), global symbols
// (items found by a key of their own) and stereotypes, with the ids they hand out: "S." from
// 10000 and "X." from 1 for scoped symbols (X. when the owner is unknown), "G." from 1 for the
// rest. Records keep their index for the whole export; every lookup goes through an index to
// the newest matching record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dovrett {

struct ScopedSymbol {
  std::u16string Kind;
  std::u16string Name;
  std::u16string QualifiedName;
  std::u16string Id;
  std::u16string UniqueKey;
  std::int16_t State = 0;
  std::vector<std::int32_t> Related;  // global-symbol indexes
};

struct GlobalSymbol {
  std::u16string Kind;
  std::u16string Key;
  std::u16string Name;
  std::u16string Id;
  std::int16_t Reserved = 0;
  std::int16_t Defined = 0;
  std::u16string UniqueKey;
  std::vector<std::int32_t> Related;  // scoped-symbol indexes
};

struct StereotypeEntry {
  std::u16string Name;
  std::u16string BaseClass;
  std::u16string Id;
  std::vector<std::u16string> Elements;  // ids of the elements carrying it, in entry order
};

inline constexpr std::int32_t kNotFound = -1;

class SymbolTables {
 public:
  // Empties all three tables and restarts the id counters.
  void Reset();

  std::int32_t FindScopedSymbol(std::u16string_view qualifiedName, std::u16string_view kind,
                                std::u16string_view uniqueKey) const;
  std::int32_t FindClassSymbol(std::u16string_view name) const;
  // A duplicate (qualified name, kind, unique key) gives kSymbolDuplicated and the present index.
  std::int32_t EnterScopedSymbol(std::u16string_view name, std::u16string_view qualifiedName, std::u16string_view kind,
                                 std::u16string_view uniqueKey);

  std::int32_t FindGlobalSymbol(std::u16string_view key, std::u16string_view kind) const;
  std::int32_t EnterGlobalSymbol(std::u16string_view key, std::u16string_view name, std::u16string_view kind);
  std::int32_t FindBasicType(std::u16string_view name) const;  // ignoring letter case
  std::int32_t EnterBasicType(std::u16string_view name);

  std::int32_t FindStereotype(std::u16string_view name, std::u16string_view baseClass) const;
  std::int32_t EnterStereotype(std::u16string_view name, std::u16string_view baseClass, std::u16string_view elementId);

  std::u16string NewId();

  ScopedSymbol& Scoped(std::int32_t index) { return scoped_.at(static_cast<std::size_t>(index)); }
  const ScopedSymbol& Scoped(std::int32_t index) const { return scoped_.at(static_cast<std::size_t>(index)); }
  GlobalSymbol& Global(std::int32_t index) { return global_.at(static_cast<std::size_t>(index)); }
  const GlobalSymbol& Global(std::int32_t index) const { return global_.at(static_cast<std::size_t>(index)); }
  const StereotypeEntry& Stereotype(std::int32_t index) const {
    return stereotypes_.at(static_cast<std::size_t>(index));
  }

  // Records in use; the capacities grow in steps of 50 records.
  std::int32_t ScopedCount() const { return Size(scoped_); }
  std::int32_t GlobalCount() const { return Size(global_); }
  std::int32_t StereotypeCount() const { return Size(stereotypes_); }
  std::int32_t ScopedCapacity() const { return scopedCapacity_; }
  std::int32_t GlobalCapacity() const { return globalCapacity_; }

 private:
  template <class T>
  static std::int32_t Size(const std::vector<T>& table) {
    return static_cast<std::int32_t>(table.size());
  }
  std::u16string FindScopingSymbol(std::u16string_view qualifiedName, std::u16string_view kind);
  std::u16string ScopedId();

  std::vector<ScopedSymbol> scoped_;
  std::vector<GlobalSymbol> global_;
  std::vector<StereotypeEntry> stereotypes_;
  std::int32_t scopedCapacity_ = 0;
  std::int32_t globalCapacity_ = 0;
  std::int32_t scopedIdCounter_ = 10000;
  std::int32_t unscopedIdCounter_ = 1;
  std::int32_t generatedIdCounter_ = 1;

  // Composite keys -> newest record.
  std::unordered_map<std::u16string, std::int32_t> scopedByName_;      // (qualified name, kind)
  std::unordered_map<std::u16string, std::int32_t> scopedByUnique_;    // (qualified name, kind, unique key)
  std::unordered_map<std::u16string, std::int32_t> classByName_;       // name of a "Class"
  std::unordered_map<std::u16string, std::int32_t> globalByKey_;       // (key, kind)
  std::unordered_map<std::u16string, std::int32_t> basicTypeByName_;   // lower-cased name
  std::unordered_map<std::u16string, std::int32_t> stereotypeByName_;  // (name, base class)
};

}  // namespace dovrett
