/*
 * Builds the text keys that tell apart Rose items whose names may repeat. The MakeName functions
 * read the item's kind first and pick a layout for it, mostly names combined with the unique id in
 * braces; a kind without a layout is reported through ReportError. Association keys start from the
 * name or, failing that, from the two ends. The last two functions give an extra key for scoped
 * symbols rather than a whole one. A symbol is found again by building its key anew, so a changed
 * layout must change for every pass at once.
 */
#include "rose_export/symbols/symbol_keys.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"

#include <algorithm>
#include <array>

namespace dovrett {

using namespace ra::dispid;
namespace {

std::u16string Braced(const std::u16string& text) { return u"{" + text + u"}"; }

template <std::size_t N>
bool OneOf(const std::u16string& text, const std::array<std::u16string_view, N>& texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Gives an empty key when an end is missing or the child is neither a class, an actor nor a use
// case. A class Shop::Car under Vehicle with unique id 42 gives {Shop::Car->>Vehicle}{42}: the
// child is qualified, the parent is not.
std::u16string InheritanceKey(com::IDispatch* relation) {
  if (!ra::Bool(relation, Relation::HasClient) || !ra::Bool(relation, Relation::HasSupplier)) return {};
  const auto sub = ra::Object(relation, Relation::Client, com::IID_IRoseItem);
  const auto super = ra::Object(relation, Relation::Supplier, com::IID_IRoseItem);
  const std::u16string subKind = ra::Text(sub.Get(), Item::KindText);
  std::u16string link;
  if (subKind == u"Class" || subKind == u"Actor") {
    link = u"->>";
  } else if (subKind == u"UseCase") {
    // The relation's own name becomes part of the link, so a use case generalization named special
    // gives =special= between child and parent.
    const std::u16string name = ra::Text(relation, Item::Name);
    link = name.empty() ? u"=Gen=" : u"=" + name + u"=";
  } else {
    ReportError(kMakeName1Unknown, kExportTitle, subKind, ra::Text(sub.Get(), Item::Name));
    return {};
  }
  // Both forms end with the relation's unique id, so two generalizations of one child to two
  // parents of the same name get two keys.
  return Braced(ra::Text(sub.Get(), Item::QualifiedName) + link + ra::Text(super.Get(), Item::Name)) +
         Braced(ra::Text(relation, Item::UniqueId));
}

}  // namespace

// A State named Idle with unique id 42 gives Idle{42}, so two states of one name stay apart. An
// unknown kind is reported and keyed by its bare name, which has no such protection.
std::u16string MakeName1(com::IDispatch* item) {
  constexpr std::array<std::u16string_view, 8> kNamedWithId{u"State", u"Activity", u"Transition", u"Role",
                                                            u"Event", u"Decision", u"SyncItem",   u"SwimLane"};
  const std::u16string kind = ra::Text(item, Item::KindText);
  if (OneOf(kind, kNamedWithId)) return ra::Text(item, Item::Name) + Braced(ra::Text(item, Item::UniqueId));
  if (kind == u"ScenarioDiagram")
    return u"(" + ra::Text(item, Item::Name) + u":" + ra::Text(item, Item::UniqueId) + u"}";
  if (kind == u"InheritRelation") return InheritanceKey(item);
  const std::u16string name = ra::Text(item, Item::Name);
  ReportError(kMakeName1Unknown, kExportTitle, kind, name);
  return name;
}

// The item's kind is tested before the context is read, so an item of another kind gets its bare
// name whatever the context.
std::u16string MakeName2(com::IDispatch* item, com::IDispatch* context) {
  constexpr std::array<std::u16string_view, 3> kScenarioItems{u"Object", u"Link", u"Message"};
  const std::u16string kind = ra::Text(item, Item::KindText);
  if (!OneOf(kind, kScenarioItems)) {
    const std::u16string name = ra::Text(item, Item::Name);
    ReportError(kMakeName2Unknown, kExportTitle, kind, name);
    return name;
  }
  const std::u16string contextKind = ra::Text(context, Item::KindText);
  // An object Clerk with id 7 on diagram Shop::Sale gives {Shop::Sale}Clerk{7}. The context's
  // qualified name is part of the key, so the same item met under two contexts gets two keys.
  if (contextKind == u"ScenarioDiagram" || contextKind == u"StateMachine")
    return Braced(ra::Text(context, Item::QualifiedName)) + ra::Text(item, Item::Name) +
           Braced(ra::Text(item, Item::UniqueId));
  // Older Rose versions stop here with the item's bare name. From kScenarioItemContexts on, a
  // context that is still unknown further down gives an empty key instead.
  if (Data().roseVersion < ra::kScenarioItemContexts) {
    ReportError(kMakeName2Unknown, kExportTitle, contextKind, ra::Text(context, Item::Name));
    return ra::Text(item, Item::Name);
  }
  if (contextKind == u"ObjectFlow") {
    const std::u16string name = ra::Text(context, Item::Name);
    return name + Braced(name + ra::Text(context, Item::UniqueId));
  }
  ReportError(kMakeName2Unknown, kExportTitle, contextKind, ra::Text(context, Item::Name));
  return {};
}

// The kind is checked before the name is used, so even a named relation of an unknown kind is
// reported and gets its name without a unique id.
std::u16string MakeName3(com::IDispatch* relation, com::IDispatch* client, com::IDispatch* supplier) {
  const std::u16string kind = ra::Text(relation, Item::KindText);
  std::u16string separator;
  if (kind == u"ClassDependency" || kind == u"ModuleVisibilityRelationship" || kind == u"CategoryDependency")
    separator = u"?";
  else if (kind == u"InstantiateRelation")
    separator = u"*";
  else if (kind == u"InheritRelation")
    separator = u"->";
  const std::u16string name = ra::Text(relation, Item::Name);
  if (separator.empty()) {
    ReportError(kMakeName3Unknown, kExportTitle, kind, name);
    return name;
  }
  // With supplier Stock and id 9, an unnamed class dependency of Order gives {Order?Stock}{9}, and
  // one named uses gives uses{Stock}{9}. The separator and the client appear only in the unnamed
  // form.
  const std::u16string head = name.empty() ? u"{" + ra::Text(client, Item::Name) + separator : name + u"{";
  return head + ra::Text(supplier, Item::Name) + u"}" + Braced(ra::Text(relation, Item::UniqueId));
}

// Each read has its own guard, so a failure costs one part of the key and not the rest. An unnamed
// derived association with id 5 between ends A and B gives /{A-B}{5}.
std::u16string AssociationSymbolName(com::IDispatch* association, IRoleEndpoint* endA, IRoleEndpoint* endB) {
  std::u16string key;
  Guarded(kSkipFailures, [&] { key = ra::Text(association, Item::Name); });
  if (key.empty()) key = u"{" + EndpointName(endA) + u"-" + EndpointName(endB) + u"}";
  Guarded(kSkipFailures, [&] { key += Braced(ra::Text(association, Item::UniqueId)); });
  Guarded(kSkipFailures, [&] {
    // Brings the leading slash in line with the Derived flag: it is added once when missing and
    // dropped when the association is not derived. If the flag cannot be read, the key stays as
    // built.
    const bool derived = ra::Bool(association, Association::Derived);
    if (derived && !key.starts_with(u'/')) key.insert(0, 1, u'/');
    if (!derived && key.starts_with(u'/')) key.erase(0, 1);
  });
  return key;
}

// Tests the name as Rose gives it. The substitute name that EnterStateMachines makes up does not
// count, so an unnamed machine still gets its unique id.
std::u16string MachineUniqueKey(com::IDispatch* machine) {
  if (!ra::Text(machine, Item::Name).empty()) return {};
  return ra::Text(machine, Item::UniqueId);
}

// Entering a symbol and looking it up later must both pass through here with the item's KindText,
// or a module would be sought under another key than it was entered with.
std::u16string ScopedUniqueKey(com::IDispatch* item, std::u16string_view kind) {
  if (kind != u"Module") return {};
  // Rose tells modules apart by their unique id alone: a specification and a body share a name,
  // and two modules of one name may have lost (or never had) a type and part to tell them apart.
  std::u16string key;
  Guarded(kSkipFailures, [&] { key = ra::Text(item, Item::UniqueId); });
  return key;
}

}  // namespace dovrett
