/*
 * Appends symbol records to vectors and finds them again through hash maps that store record
 * indexes. An entry first looks for a matching record and returns its index if there is one;
 * otherwise it appends a record, gives it an id, updates the maps and traces the result. The id of
 * a scoped symbol depends on whether its owner is already in the table, so owners have to be
 * entered before the items inside them. Appending can move the records, so keep indexes, not
 * references, across entries.
 */
#include "rose_export/support/symbol_tables.hpp"

#include "rose_common/text/decimal_text.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/reporting.hpp"

#include <platform/win/text.hpp>

#include <initializer_list>

namespace dovrett {

using rose_common::text::DecimalText;

namespace {

// The capacities are plain counters beside the vectors, which manage their own storage. The first
// entry raises a capacity from 0 to 50, and the 51st raises it to 100.
constexpr std::int32_t kGrowth = 50;
constexpr std::u16string_view kSeparator = u"::";

// Length-prefixed parts, so that no two different part lists give the same key.
std::u16string Composite(std::initializer_list<std::u16string_view> parts) {
  // Plain joining would turn both {"ab", "c"} and {"a", "bc"} into "abc"; the lengths 2, 1 and 1,
  // 2 keep them apart.
  std::u16string key;
  for (const std::u16string_view part : parts) {
    key += platform::win::Str(static_cast<std::int32_t>(part.size()));
    key += u':';
    key += part;
  }
  return key;
}

std::int32_t Lookup(const std::unordered_map<std::u16string, std::int32_t>& index, const std::u16string& key) {
  const auto found = index.find(key);
  return found == index.end() ? kNotFound : found->second;
}

void Grow(std::int32_t used, std::int32_t& capacity) {
  if (used == capacity) capacity += kGrowth;
}

// The owner kind that FindScopingSymbol tries first; a kind not named here is looked for in a
// category.
std::u16string_view FirstOwnerKind(std::u16string_view kind) {
  if (kind == u"Attribute" || kind == u"Operation" || kind == u"StateMachine") return u"Class";
  if (kind == u"Subsystem" || kind == u"Module") return u"Subsystem";
  if (kind == u"Link") return u"Object";
  if (kind == u"Message") return u"Link";
  if (kind == u"State" || kind == u"Activity") return u"StateMachine";
  return u"Category";
}

// Owner kinds tried in this order once the first has failed. A category has no alternative, while
// kinds not named here, such as an operation, may also sit in an interface class.
std::vector<std::u16string_view> FurtherOwnerKinds(std::u16string_view kind) {
  if (kind == u"Class") return {u"Class"};
  if (kind == u"StateMachine") return {u"Category", u"Operation", u"UseCase"};
  if (kind == u"ScenarioDiagram") return {u"UseCase"};
  if (kind == u"ModuleDiagram") return {u"Subsystem"};
  if (kind == u"StateDiagram") return {u"StateMachine"};
  if (kind == u"Category") return {};
  return {u"Interface Class"};
}

}  // namespace

// Indexes and record references handed out earlier must not be used after this.
void SymbolTables::Reset() { *this = SymbolTables{}; }

std::int32_t SymbolTables::FindScopedSymbol(std::u16string_view qualifiedName, std::u16string_view kind,
                                            std::u16string_view uniqueKey) const {
  // One leading separator is dropped, so "::A::B" asks for "A::B".
  if (qualifiedName.starts_with(kSeparator)) qualifiedName.remove_prefix(kSeparator.size());
  // Without a unique key, the newest record of this name and kind answers, whatever its own unique
  // key is.
  if (uniqueKey.empty()) return Lookup(scopedByName_, Composite({qualifiedName, kind}));
  return Lookup(scopedByUnique_, Composite({qualifiedName, kind, uniqueKey}));
}

std::int32_t SymbolTables::FindClassSymbol(std::u16string_view name) const {
  if (name.empty()) return kNotFound;
  return Lookup(classByName_, std::u16string(name));
}

std::u16string SymbolTables::ScopedId() { return u"S." + DecimalText(scopedIdCounter_++); }

std::u16string SymbolTables::FindScopingSymbol(std::u16string_view qualifiedName, std::u16string_view kind) {
  const std::size_t last = qualifiedName.rfind(kSeparator);
  // With no separator, or with the last one at position 0 or 1, no owner is looked up and an
  // ordinary scoped id is given; "::A" has it at 0.
  if (last == std::u16string_view::npos || last < 2) return ScopedId();
  // For the operation "Pkg::Cls::Op" the last separator is at 8, so the owner is "Pkg::Cls", tried
  // as a class and then as an interface class.
  const std::u16string_view owner = qualifiedName.substr(0, last);
  bool found = FindScopedSymbol(owner, FirstOwnerKind(kind), u"") != kNotFound;
  for (const std::u16string_view further : FurtherOwnerKinds(kind)) {
    if (found) break;
    found = FindScopedSymbol(owner, further, u"") != kNotFound;
  }
  // A state diagram gets an ordinary scoped id even when its owner is not in the table.
  if (!found && kind == u"StateDiagram") found = true;
  if (found) return ScopedId();
  TraceLine(u"Unable to find scoping symbol '" + std::u16string(owner) + u"' for " + std::u16string(kind) + u" " +
            std::u16string(qualifiedName));
  return u"X." + DecimalText(unscopedIdCounter_++);
}

std::int32_t SymbolTables::EnterScopedSymbol(std::u16string_view name, std::u16string_view qualifiedName,
                                             std::u16string_view kind, std::u16string_view uniqueKey) {
  // An empty unique key matches any record of the same name and kind, so such an entry counts as a
  // duplicate even if the present record has a unique key.
  const std::int32_t present = FindScopedSymbol(qualifiedName, kind, uniqueKey);
  if (present != kNotFound) {
    Guarded(kSkipFailures,
            [&] { ReportError(kSymbolDuplicated, kExportTitle, std::u16string(kind), std::u16string(qualifiedName)); });
    return present;
  }
  // The count before appending is the index of the new record, so it has to be read before
  // emplace_back.
  const std::int32_t index = ScopedCount();
  Grow(index, scopedCapacity_);
  std::u16string id;
  // Guarded because tracing a missing owner can throw; the id then stays empty and the record is
  // still entered.
  Guarded(kSkipFailures, [&] { id = FindScopingSymbol(qualifiedName, kind); });
  ScopedSymbol& record = scoped_.emplace_back();
  record.QualifiedName = qualifiedName;
  record.Name = name;
  record.Kind = kind;
  record.Id = id;
  record.UniqueKey = uniqueKey;
  scopedByName_[Composite({qualifiedName, kind})] = index;
  scopedByUnique_[Composite({qualifiedName, kind, uniqueKey})] = index;
  // Keyed by the simple name, so of two classes with the same name in different packages the later
  // one is found.
  if (kind == u"Class") classByName_[std::u16string(name)] = index;
  // The record and its map entries are complete by now, so a failing trace write must not keep the
  // index from the caller.
  Guarded(kSkipFailures, [&] {
    TraceLine(u"Scoped Symbol Entered; " + record.Kind + u": '" + record.Name + u"' with id " + record.Id +
              u" at index " + platform::win::Str(index));
  });
  return index;
}

std::int32_t SymbolTables::FindGlobalSymbol(std::u16string_view key, std::u16string_view kind) const {
  return Lookup(globalByKey_, Composite({key, kind}));
}

std::int32_t SymbolTables::EnterGlobalSymbol(std::u16string_view key, std::u16string_view name,
                                             std::u16string_view kind) {
  const std::int32_t present = FindGlobalSymbol(key, kind);
  if (present != kNotFound) {
    TraceLine(u"Enter Global Symbol: " + std::u16string(kind) + u" " + std::u16string(key) + u" is already present");
    return present;
  }
  const std::int32_t index = GlobalCount();
  Grow(index, globalCapacity_);
  GlobalSymbol& record = global_.emplace_back();
  record.Key = key;
  record.Name = name;
  record.Kind = kind;
  record.Id = NewId();
  globalByKey_[Composite({key, kind})] = index;
  // A second index for basic types, in lower case: after "Integer" is entered, FindBasicType finds
  // it as "INTEGER" too, while the key index still tells letter case apart.
  if (kind == u"Basic Type") basicTypeByName_[platform::win::LCase(name)] = index;
  // Not guarded, unlike in EnterScopedSymbol: a failing write reaches the caller with the record
  // already entered.
  TraceLine(u"Global Symbol Entered; " + record.Kind + u": '" + record.Name + u"' with id " + record.Id +
            u" at index " + platform::win::Str(index));
  return index;
}

std::int32_t SymbolTables::FindBasicType(std::u16string_view name) const {
  if (name.empty()) return kNotFound;
  return Lookup(basicTypeByName_, platform::win::LCase(name));
}

std::int32_t SymbolTables::EnterBasicType(std::u16string_view name) {
  // This test ignores letter case, whereas the one in EnterGlobalSymbol does not; without it
  // "integer" would become a second record beside "Integer".
  const std::int32_t present = FindBasicType(name);
  if (present != kNotFound) {
    TraceLine(u"EnterBasicType: Type '" + std::u16string(name) + u"' already exists @ " + platform::win::Str(present));
    return present;
  }
  return EnterGlobalSymbol(name, name, u"Basic Type");
}

std::int32_t SymbolTables::FindStereotype(std::u16string_view name, std::u16string_view baseClass) const {
  return Lookup(stereotypeByName_, Composite({name, baseClass}));
}

std::int32_t SymbolTables::EnterStereotype(std::u16string_view name, std::u16string_view baseClass,
                                           std::u16string_view elementId) {
  const std::int32_t present = FindStereotype(name, baseClass);
  if (present != kNotFound) {
    // The stereotype keeps its one record and id, and only the element is added to it. Element ids
    // are not checked for repeats.
    stereotypes_[static_cast<std::size_t>(present)].Elements.emplace_back(elementId);
    TraceLine(u"Enter Stereotype: " + std::u16string(name) + u" " + std::u16string(baseClass) + u" is already present");
    return present;
  }
  const std::int32_t index = StereotypeCount();
  StereotypeEntry& record = stereotypes_.emplace_back();
  record.Name = name;
  record.BaseClass = baseClass;
  record.Elements.emplace_back(elementId);
  record.Id = NewId();
  stereotypeByName_[Composite({name, baseClass})] = index;
  TraceLine(u"Stereotype Entered: " + record.BaseClass + u" " + record.Name + u" with id '" + record.Id +
            u"' at index " + platform::win::Str(index));
  return index;
}

// Global symbols and stereotypes draw on the same counter, so their ids never coincide: a global
// symbol entered first gets G.1 and a stereotype after it G.2.
std::u16string SymbolTables::NewId() { return u"G." + DecimalText(generatedIdCounter_++); }

}  // namespace dovrett
