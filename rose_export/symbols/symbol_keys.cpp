#include "rose_export/symbols/symbol_keys.hpp"

#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"

#include <algorithm>
#include <array>

namespace dovrett {
namespace {

namespace ra = rose_automation;

constexpr com::DISPID kItemName = 100;
constexpr com::DISPID kUniqueId = 102;
constexpr com::DISPID kQualified = 12555;
constexpr com::DISPID kKindText = 12668;

std::u16string Braced(const std::u16string& text) { return u"{" + text + u"}"; }

template <std::size_t N>
bool OneOf(const std::u16string& text, const std::array<std::u16string_view, N>& texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::u16string InheritanceKey(com::IDispatch* relation) {
  if (!ra::Bool(relation, 12606) || !ra::Bool(relation, 12607)) return {};
  const auto sub = ra::Object(relation, 12608, com::IID_IRoseItem);
  const auto super = ra::Object(relation, 12609, com::IID_IRoseItem);
  const std::u16string subKind = ra::Text(sub.Get(), kKindText);
  std::u16string link;
  if (subKind == u"Class" || subKind == u"Actor") {
    link = u"->>";
  } else if (subKind == u"UseCase") {
    const std::u16string name = ra::Text(relation, kItemName);
    link = name.empty() ? u"=Gen=" : u"=" + name + u"=";
  } else {
    ReportError(115, 120, subKind, ra::Text(sub.Get(), kItemName));
    return {};
  }
  // Both forms end with the relation's unique id, so two generalizations of one child to two
  // parents of the same name get two keys.
  return Braced(ra::Text(sub.Get(), kQualified) + link + ra::Text(super.Get(), kItemName)) +
         Braced(ra::Text(relation, kUniqueId));
}

}  // namespace

std::u16string MakeName1(com::IDispatch* item) {
  constexpr std::array<std::u16string_view, 8> kNamedWithId{u"State", u"Activity", u"Transition", u"Role",
                                                            u"Event", u"Decision", u"SyncItem", u"SwimLane"};
  const std::u16string kind = ra::Text(item, kKindText);
  if (OneOf(kind, kNamedWithId)) return ra::Text(item, kItemName) + Braced(ra::Text(item, kUniqueId));
  if (kind == u"ScenarioDiagram") return u"(" + ra::Text(item, kItemName) + u":" + ra::Text(item, kUniqueId) + u"}";
  if (kind == u"InheritRelation") return InheritanceKey(item);
  const std::u16string name = ra::Text(item, kItemName);
  ReportError(115, 120, kind, name);
  return name;
}

std::u16string MakeName2(com::IDispatch* item, com::IDispatch* context) {
  constexpr std::array<std::u16string_view, 3> kScenarioItems{u"Object", u"Link", u"Message"};
  const std::u16string kind = ra::Text(item, kKindText);
  if (!OneOf(kind, kScenarioItems)) {
    const std::u16string name = ra::Text(item, kItemName);
    ReportError(117, 120, kind, name);
    return name;
  }
  const std::u16string contextKind = ra::Text(context, kKindText);
  if (contextKind == u"ScenarioDiagram" || contextKind == u"StateMachine")
    return Braced(ra::Text(context, kQualified)) + ra::Text(item, kItemName) + Braced(ra::Text(item, kUniqueId));
  if (Data().gRoseVersion < 70) {
    ReportError(117, 120, contextKind, ra::Text(context, kItemName));
    return ra::Text(item, kItemName);
  }
  if (contextKind == u"ObjectFlow") {
    const std::u16string name = ra::Text(context, kItemName);
    return name + Braced(name + ra::Text(context, kUniqueId));
  }
  ReportError(117, 120, contextKind, ra::Text(context, kItemName));
  return {};
}

std::u16string MakeName3(com::IDispatch* relation, com::IDispatch* client, com::IDispatch* supplier) {
  const std::u16string kind = ra::Text(relation, kKindText);
  std::u16string separator;
  if (kind == u"ClassDependency" || kind == u"ModuleVisibilityRelationship" || kind == u"CategoryDependency")
    separator = u"?";
  else if (kind == u"InstantiateRelation")
    separator = u"*";
  else if (kind == u"InheritRelation")
    separator = u"->";
  const std::u16string name = ra::Text(relation, kItemName);
  if (separator.empty()) {
    ReportError(119, 120, kind, name);
    return name;
  }
  const std::u16string head = name.empty() ? u"{" + ra::Text(client, kItemName) + separator : name + u"{";
  return head + ra::Text(supplier, kItemName) + u"}" + Braced(ra::Text(relation, kUniqueId));
}

std::u16string AssociationSymbolName(com::IDispatch* association, IRoleEndpoint* endA, IRoleEndpoint* endB) {
  std::u16string key;
  Guarded(kSkipFailures, [&] { key = ra::Text(association, kItemName); });
  if (key.empty()) key = u"{" + EndpointName(endA) + u"-" + EndpointName(endB) + u"}";
  Guarded(kSkipFailures, [&] { key += Braced(ra::Text(association, kUniqueId)); });
  Guarded(kSkipFailures, [&] {
    const bool derived = ra::Bool(association, 419);
    if (derived && !key.starts_with(u'/')) key.insert(0, 1, u'/');
    if (!derived && key.starts_with(u'/')) key.erase(0, 1);
  });
  return key;
}

}  // namespace dovrett
