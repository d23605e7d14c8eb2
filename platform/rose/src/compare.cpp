#include <platform/rose/compare.hpp>

#include <platform/rose/model_file.hpp>

#include <algorithm>
#include <map>

namespace platform::rose {
namespace {

class Comparer {
 public:
  explicit Comparer(const CompareOptions& options) : options_(options) {}

  std::vector<Difference> run(const Node& left, const Node& right) {
    compareNodes(left, right, path(left));
    return std::move(differences_);
  }

 private:
  bool lost(Kind kind, std::string_view field = {}) const {
    std::string key(KindText(kind));
    if (!field.empty()) key.append(".").append(field);
    return std::find(options_.expectedLosses.begin(), options_.expectedLosses.end(), key) !=
           options_.expectedLosses.end();
  }

  std::string refText(const Ref& ref) const {
    if (!ref.target) return std::string("?").append(ref.text);
    return options_.ignoreUids ? ref.target->qualifiedName() : ref.target->uid();
  }

  std::string fieldText(const Node& node, std::size_t index) const {
    const FieldDef& def = Fields(node.kind())[index];
    const FieldValue& value = node.fieldAt(index);
    if (def.type == FieldType::Ref) return refText(std::get<Ref>(value));
    if (def.type == FieldType::RefList) {
      std::string text;
      for (Node* target : std::get<RefList>(value)) text += refText(Ref{target, {}}) + ",";
      return text;
    }
    if (def.type == FieldType::Text) return Quote(std::get<std::string>(value));
    if (def.type == FieldType::Named) return std::get<std::string>(value);
    if (def.type == FieldType::Bool) return std::get<bool>(value) ? "true" : "false";
    return std::to_string(std::get<std::int32_t>(value));
  }

  std::string path(const Node& node) const {
    if (!IsView(node.kind())) return node.qualifiedName();
    const Node* item = node.ref("item").target;
    return (node.parent() ? path(*node.parent()) : std::string()) + "[" +
           (item ? item->qualifiedName() : std::string(KindText(node.kind()))) + "]";
  }

  std::string key(const Node& node) const {
    if (HasUid(node.kind()) && !options_.ignoreUids) return node.uid();
    std::string key = std::string(KindText(node.kind())) + "|" + node.name();
    if (IsView(node.kind())) key.append("|").append(refText(node.ref("item")));
    // An association is known by its ends: its place among its siblings depends on who built it.
    if (node.kind() == Kind::Association)
      for (const Node* role : node.childrenOf(Kind::Role)) key += "|" + refText(role->ref("item"));
    if (node.kind() == Kind::PropertyDefinition) key += "|" + node.text("class");
    if (node.kind() == Kind::PropertyDefinition || node.kind() == Kind::PropertyOverride)
      key += "|" + node.text("tool") + "|" + node.text("name");
    return key;
  }

  // Children in order with their keys; a repeated key gets a running number.
  std::vector<std::pair<std::string, const Node*>> keyed(const Node& node) const {
    std::vector<std::pair<std::string, const Node*>> children;
    std::map<std::string, int> seen;
    for (const Node* child : node.children()) {
      if (lost(child->kind())) continue;
      const std::string base = key(*child);
      children.emplace_back(base + "#" + std::to_string(seen[base]++), child);
    }
    return children;
  }

  void compareNodes(const Node& left, const Node& right, const std::string& where) {
    const std::string kind(KindText(left.kind()));
    if (left.name() != right.name())
      differences_.push_back({where, kind, "name", Quote(left.name()), Quote(right.name())});
    const auto fields = Fields(left.kind());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (lost(left.kind(), fields[i].name)) continue;
      if (options_.ignoreDocumentation && fields[i].name == "documentation") continue;
      std::string a = fieldText(left, i), b = fieldText(right, i);
      if (a != b) differences_.push_back({where, kind, std::string(fields[i].name), a, b});
    }
    const auto leftChildren = keyed(left);
    const auto rightChildren = keyed(right);
    std::map<std::string, const Node*> rightByKey(rightChildren.begin(), rightChildren.end());
    std::map<std::string, const Node*> leftByKey(leftChildren.begin(), leftChildren.end());
    for (const auto& [k, child] : leftChildren) {
      const auto other = rightByKey.find(k);
      if (other == rightByKey.end())
        differences_.push_back({path(*child), std::string(KindText(child->kind())), "", "present", ""});
      else
        compareNodes(*child, *other->second, path(*child));
    }
    for (const auto& [k, child] : rightChildren)
      if (!leftByKey.contains(k))
        differences_.push_back({path(*child), std::string(KindText(child->kind())), "", "", "present"});
  }

  const CompareOptions& options_;
  std::vector<Difference> differences_;
};

}  // namespace

std::vector<Difference> Compare(const Arena& left, const Arena& right, const CompareOptions& options) {
  if (!left.model() || !right.model()) return {{"", "Model", "", left.model() ? "present" : "", right.model() ? "present" : ""}};
  return Comparer(options).run(*left.model(), *right.model());
}

}  // namespace platform::rose
