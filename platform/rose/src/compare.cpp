#include <platform/rose/compare.hpp>

#include <platform/rose/model_file.hpp>
#include <platform/rose/operations.hpp>
#include <platform/rose/petal_form.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace platform::rose {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

constexpr std::string_view kTrim = "~trim";
constexpr std::string_view kRange = "~range";
constexpr std::string_view kWithout = "without ";
constexpr std::string_view kForm = "form";

// A text field as compare shows it, without its quotes.
std::string_view Unquoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

// A multiplicity as the range of its bounds: "1" as "1..1", "n" as "0..*", "1..n" as "1..*";
// none for an empty one, which has no bounds.
std::optional<std::string> RangeOfBounds(std::string_view multiplicity) {
  if (multiplicity.empty()) return std::nullopt;
  constexpr std::string_view kTo = "..";
  const auto bound = [](std::string_view text) { return text == "n" || text == "*" ? std::string_view("*") : text; };
  const std::size_t to = multiplicity.find(kTo);
  if (to == std::string_view::npos) {
    const std::string_view only = bound(multiplicity);
    return std::string(only == "*" ? "0" : only).append(kTo).append(only);
  }
  return std::string(bound(multiplicity.substr(0, to))).append(kTo).append(bound(multiplicity.substr(to + kTo.size())));
}

// The text without the blanks and line breaks at its ends, as the import trims texts.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kTrimmed = " \n";
  const std::size_t first = text.find_first_not_of(kTrimmed);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
}

// One expected loss: "Kind[selector]...field" with its rule for the field's two texts; a node
// it covers meets every selector.
struct Loss {
  enum class Rule { Any, Case, Trim, Range, Values };
  std::string kind, field;
  std::vector<std::string> selectors;
  Rule rule = Rule::Any;
  std::string left, right;

  explicit Loss(std::string_view text) {
    const std::size_t end = text.find_first_of("[.");
    kind = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    while (text.starts_with("[")) {
      const std::size_t close = text.find(']');
      selectors.emplace_back(text.substr(1, close - 1));
      text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
    }
    if (!text.starts_with(".")) return;
    text.remove_prefix(1);
    const std::size_t ruleAt = text.find_first_of("~:");
    field = text.substr(0, ruleAt);
    if (ruleAt == std::string_view::npos) return;
    if (text[ruleAt] == '~') {
      const std::string_view form = text.substr(ruleAt);
      rule = form == kTrim ? Rule::Trim : form == kRange ? Rule::Range : Rule::Case;
      return;
    }
    const std::string_view values = text.substr(ruleAt + 1);
    const std::size_t arrow = values.find('>');
    rule = Rule::Values;
    left = values.substr(0, arrow);
    right = arrow == std::string_view::npos ? std::string_view("*") : values.substr(arrow + 1);
  }

  bool allows(std::string_view a, std::string_view b) const {
    switch (rule) {
      case Rule::Any: return true;
      case Rule::Case: return Lower(a) == Lower(b);
      case Rule::Trim: return false;  // the texts are trimmed before they are compared
      case Rule::Range: return RangeOfBounds(Unquoted(a)) == Unquoted(b);
      case Rule::Values: return (left == "*" || left == a) && (right == "*" || right == b);
    }
    return false;
  }
};

class Comparer {
 public:
  explicit Comparer(const CompareOptions& options) : options_(options) {
    for (const std::string& text : options.expectedLosses) losses_.emplace_back(text);
    std::copy_if(losses_.begin(), losses_.end(), std::back_inserter(trims_),
                 [](const Loss& loss) { return loss.rule == Loss::Rule::Trim; });
  }

  std::vector<Difference> run(const Node& left, const Node& right) {
    arenas_ = {&left.arena(), &right.arena()};
    for (const Node* root : {&left, &right})
      for (const Node* node : AllNodes(*root)) {
        if (IsView(node->kind()))
          if (const Node* item = node->ref("item").target) shown_.insert(item);
        if (node->kind() == Kind::Association)
          if (const Node* cls = node->ref("associationClass").target) associationClasses_.insert(cls);
      }
    pairAssociations(left, right);
    compareNodes(left, right, path(left));
    // A right association whose partner sat under a node of the left only.
    for (const Node* association : rightSeen_)
      if (!compared_.contains(rightPartners_.at(association))) onlyRight(*association);
    return std::move(differences_);
  }

 private:
  // Whether the loss is about this node: its kind, then the selectors in brackets.
  bool covers(const Loss& loss, const Node& node) const {
    return KindText(node.kind()) == loss.kind &&
           std::ranges::all_of(loss.selectors, [&](const std::string& selector) { return meets(node, selector); });
  }

  bool meets(const Node& node, const std::string& selector) const {
    if (selector == "unshown") return !shown_.contains(&node);
    if (selector == "unresolved") return Unresolved(node);
    if (selector == "parent=empty root") return InEmptyRoot(node);
    if (selector == "association class") return associationClasses_.contains(&node);
    if (selector == "repeated") return Repeated(node);
    if (selector == "redefined") return Redefined(node);
    if (selector == "unused")
      return node.kind() == Kind::Link && !node.ref("association").target && MessagesAlong(node).empty();
    if (selector.starts_with('"')) return Quote(node.name()) == selector;
    // "without Kind" or "holder.without Kind": the node, or its holder, holds no child of that kind.
    if (const std::size_t without = selector.find(kWithout); without != std::string::npos) {
      const Node* holder = without == 0 ? &node : Holder(node, std::string_view(selector).substr(0, without - 1));
      const std::optional<Kind> child = KindFromText(std::string_view(selector).substr(without + kWithout.size()));
      return holder && child && holder->childrenOf(*child).empty();
    }
    const auto fields = Fields(node.kind());
    if (const std::size_t equals = selector.find('='); equals != std::string::npos) {
      const std::string_view name = std::string_view(selector).substr(0, equals);
      const std::string_view text = std::string_view(selector).substr(equals + 1);
      if (name == "parent")
        return node.parent() && (text.starts_with('"') ? Quote(node.parent()->name()) == text
                                                        : KindText(node.parent()->kind()) == text);
      if (name == kForm) return PetalType(node) == text;
      // "holder.field=text": a field of the parent or of the node a reference names.
      const std::size_t dot = name.find('.');
      const Node* holder = dot == std::string_view::npos ? &node : Holder(node, name.substr(0, dot));
      if (!holder) return false;
      const auto index = FieldIndex(holder->kind(), name.substr(dot == std::string_view::npos ? 0 : dot + 1));
      return index && fieldText(*holder, *index) == text;
    }
    if (const auto item = FieldIndex(node.kind(), "item"); item && fields[*item].type == FieldType::Ref) {
      const Ref& ref = std::get<Ref>(node.fieldAt(*item));
      return ref.target && KindText(ref.target->kind()) == selector;
    }
    return false;
  }

  // The type of the petal object that the node was read from, as its "form" begins: a view's
  // "InheritTreeView", a diagram's "ActivityDiagram"; empty for a node no petal file gave.
  static std::string PetalType(const Node& node) {
    for (const auto& [field, text] : PetalForm(node))
      if (field == kForm) return text.substr(0, text.find(' '));
    return {};
  }

  // The parent, or the node that the reference of that name names.
  static const Node* Holder(const Node& node, std::string_view name) {
    if (name == "parent") return node.parent();
    const auto index = FieldIndex(node.kind(), name);
    if (!index || Fields(node.kind())[*index].type != FieldType::Ref) return nullptr;
    return std::get<Ref>(node.fieldAt(*index)).target;
  }

  // Under a view's root that holds nothing but diagrams.
  static bool InEmptyRoot(const Node& node) {
    const Node* root = node.parent();
    if (!root || !root->parent() || root->parent()->kind() != Kind::Model) return false;
    return std::ranges::all_of(root->children(), [](const Node* child) { return IsDiagram(child->kind()); });
  }

  // A property value that does not come back in its form: a value is written in the form of its
  // definition, and only one model defines the property, the forms of the two definitions'
  // defaults differ, or the value on the left is not in the form of its definition.
  bool Redefined(const Node& node) const {
    if (node.kind() != Kind::PropertyOverride || !node.parent()) return false;
    const std::string_view className = PropertyClassOf(*node.parent());
    std::array<std::optional<std::string>, 2> forms;
    for (std::size_t side = 0; side < arenas_.size(); ++side)
      if (const Node* definition = FindDefinition(*arenas_[side], className, node.text("tool"), node.text("name")))
        forms[side] = DefaultForm(*definition);
    if (!forms[0] || !forms[1] || *forms[0] != *forms[1]) return true;
    for (const auto& [field, text] : PetalForm(node))
      if (field == kForm) return text != *forms[0];
    return false;
  }

  // A view of an item that an earlier view of its diagram shows.
  static bool Repeated(const Node& view) {
    const Node* item = IsView(view.kind()) && view.parent() ? view.ref("item").target : nullptr;
    if (!item) return false;
    for (const Node* sibling : view.parent()->children()) {
      if (sibling == &view) return false;
      if (IsView(sibling->kind()) && sibling->ref("item").target == item) return true;
    }
    return false;
  }

  // A reference of the node names nothing; so does an association with such an end, and a view
  // of an association with such an end.
  static bool Unresolved(const Node& node) {
    const auto fields = Fields(node.kind());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].type != FieldType::Ref) continue;
      const Ref& ref = std::get<Ref>(node.fieldAt(i));
      if (!ref.target && !ref.text.empty()) return true;
    }
    if (node.kind() == Kind::Association)
      return std::ranges::any_of(node.childrenOf(Kind::Role), [](const Node* role) { return Unresolved(*role); });
    const Node* item = IsView(node.kind()) ? node.ref("item").target : nullptr;
    return item && item->kind() == Kind::Association && Unresolved(*item);
  }

  bool lost(const Node& node) const {
    return std::any_of(losses_.begin(), losses_.end(),
                       [&](const Loss& loss) { return loss.field.empty() && covers(loss, node); });
  }

  bool lost(const Node& node, std::string_view field, std::string_view a, std::string_view b) const {
    return std::any_of(losses_.begin(), losses_.end(), [&](const Loss& loss) {
      return InGroup(loss.field, field) && covers(loss, node) && loss.allows(a, b);
    });
  }

  // A view's "geometry" and "style" stand for their fields.
  static bool InGroup(std::string_view group, std::string_view field) {
    static const std::map<std::string_view, std::vector<std::string_view>> groups = {
        {"geometry", {"x", "y", "w", "h"}},
        {"style",
         {"fillRed", "fillGreen", "fillBlue", "transparent", "lineRed", "lineGreen", "lineBlue", "fontRed",
          "fontGreen", "fontBlue", "fontSize", "fontFace", "bold", "italic", "underline", "strikethrough"}},
    };
    if (group == field) return true;
    const auto found = groups.find(group);
    return found != groups.end() && std::find(found->second.begin(), found->second.end(), field) != found->second.end();
  }

  void differ(const Node& node, const std::string& where, std::string field, std::string a, std::string b) {
    if (a == b || lost(node, field, a, b)) return;
    differences_.push_back({where, std::string(KindText(node.kind())), std::move(field), std::move(a), std::move(b)});
  }

  std::string roleOrder(const Node& association) const {
    std::string text;
    for (const std::string& item : ends(association, &Comparer::refText)) text += item + ",";
    return text;
  }

  std::string refText(const Ref& ref) const {
    if (!ref.target) return std::string("?").append(ref.text);
    return options_.ignoreUids ? itemName(*ref.target) : ref.target->uid();
  }

  std::string refName(const Ref& ref) const {
    return ref.target ? itemName(*ref.target) : std::string("?").append(ref.text);
  }

  // An item as compare matches it, not by where it is when that depends on who built it: an
  // association by its name and its ends (where it is is its "category"), a role by its
  // association and its own name, an unnamed object (as a scenario's often are) by its place.
  // A name is read as its "name~trim" loss trims it.
  std::string itemName(const Node& item) const {
    if (item.kind() == Kind::Association) {
      std::string text = nameOf(item) + "(";
      for (const std::string& end : sortedEnds(item, &Comparer::refName))
        text += (text.back() == '(' ? "" : ", ") + end;
      return text + ")";
    }
    if (item.kind() == Kind::Role && item.parent())
      return itemName(*item.parent()) + "::" + (item.name().empty() ? Unnamed(item) : nameOf(item));
    if (item.name().empty()) return item.kind() == Kind::Object ? path(item) : item.qualifiedName();
    const std::string qualified = item.qualifiedName();
    return qualified.substr(0, qualified.size() - item.name().size()) + nameOf(item);
  }

  using RefTextOf = std::string (Comparer::*)(const Ref&) const;

  // The texts of what an association (its roles' items, in role order) or a link joins.
  std::vector<std::string> ends(const Node& node, RefTextOf text) const {
    if (node.kind() == Kind::Link) return {(this->*text)(node.ref("first")), (this->*text)(node.ref("second"))};
    std::vector<std::string> texts;
    for (const Node* role : node.childrenOf(Kind::Role)) texts.push_back((this->*text)(role->ref("item")));
    return texts;
  }

  // The same in either order.
  std::vector<std::string> sortedEnds(const Node& node, RefTextOf text) const {
    std::vector<std::string> texts = ends(node, text);
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // Whether a "~trim" loss covers the field of the node: its text is compared trimmed.
  bool trims(const Node& node, std::string_view field) const {
    return std::any_of(trims_.begin(), trims_.end(),
                       [&](const Loss& loss) { return loss.field == field && covers(loss, node); });
  }

  std::string nameOf(const Node& node) const {
    return trims(node, "name") ? std::string(Trimmed(node.name())) : node.name();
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

  // The qualified name; an unnamed node is named by its kind and its place among its parent's
  // children of that kind ("Account::<Role 2>"), so that every path leads to one node.
  std::string path(const Node& node) const {
    if (!IsView(node.kind())) {
      const Node* parent = node.parent();
      const std::string name = node.name().empty() ? Unnamed(node) : node.name();
      if (!parent || parent->kind() == Kind::Application || parent->kind() == Kind::Model) return name;
      return path(*parent) + "::" + name;
    }
    const Ref& item = node.ref("item");
    const std::string shown = item.target  ? itemName(*item.target)
                              : item.text.empty() ? std::string(KindText(node.kind()))
                                                  : "?" + item.text;
    return (node.parent() ? path(*node.parent()) : std::string()) + "[" + shown + "]";
  }

  static std::string Unnamed(const Node& node) {
    std::size_t place = 1;
    if (node.parent())
      for (const Node* sibling : node.parent()->children()) {
        if (sibling == &node) break;
        if (sibling->kind() == node.kind()) ++place;
      }
    return "<" + std::string(KindText(node.kind())) + " " + std::to_string(place) + ">";
  }

  std::string key(const Node& node) const {
    // With the kind: nodes of two kinds are never compared field by field.
    if (HasUid(node.kind()) && !options_.ignoreUids) return std::string(KindText(node.kind())) + "#" + node.uid();
    // A model has one deployment diagram, whatever its name.
    if (node.kind() == Kind::DeploymentDiagram) return std::string(KindText(node.kind()));
    std::string key = std::string(KindText(node.kind())) + "|" + nameOf(node);
    if (IsView(node.kind()) || node.kind() == Kind::Role) key.append("|").append(refText(node.ref("item")));
    // An association and a link are known by their ends, in either order: their place among
    // their siblings and the order of their ends depend on who built them.
    if (node.kind() == Kind::Association || node.kind() == Kind::Link)
      for (const std::string& end : sortedEnds(node, &Comparer::refText)) key += "|" + end;
    // Messages of one name are told apart by their place in the interaction.
    if (node.kind() == Kind::Message) key += "|" + std::to_string(node.number("sequence"));
    if (node.kind() == Kind::PropertyDefinition) key += "|" + node.text("class");
    if (node.kind() == Kind::PropertyDefinition || node.kind() == Kind::PropertyOverride)
      key += "|" + node.text("tool") + "|" + node.text("name");
    return key;
  }

  // Children in order with their keys; a repeated key gets a running number. Associations are
  // paired over the whole model instead.
  std::vector<std::pair<std::string, const Node*>> keyed(const Node& node) const {
    std::vector<std::pair<std::string, const Node*>> children;
    std::map<std::string, int> seen;
    for (const Node* child : node.children()) {
      if (lost(*child) || child->kind() == Kind::Association) continue;
      const std::string base = key(*child);
      children.emplace_back(base + "#" + std::to_string(seen[base]++), child);
    }
    return children;
  }

  // Each association with the one of the other model that has its key, in model order, wherever
  // the two live.
  void pairAssociations(const Node& left, const Node& right) {
    const auto associations = [this](const Node& root) {
      std::map<std::string, std::vector<const Node*>> byKey;
      for (const Node* node : AllNodes(root))
        if (node->kind() == Kind::Association && !lost(*node)) byKey[key(*node)].push_back(node);
      return byKey;
    };
    const auto rightByKey = associations(right);
    for (const auto& [k, lefts] : associations(left)) {
      const auto rights = rightByKey.find(k);
      if (rights == rightByKey.end()) continue;
      for (std::size_t i = 0; i < std::min(lefts.size(), rights->second.size()); ++i) {
        leftPartners_[lefts[i]] = rights->second[i];
        rightPartners_[rights->second[i]] = lefts[i];
      }
    }
  }

  void compareAssociations(const Node& left, const Node& right) {
    for (const Node* child : left.childrenOf(Kind::Association)) {
      if (lost(*child)) continue;
      compared_.insert(child);
      if (const auto partner = leftPartners_.find(child); partner != leftPartners_.end())
        compareNodes(*child, *partner->second, path(*child));
      else
        onlyLeft(*child);
    }
    for (const Node* child : right.childrenOf(Kind::Association)) {
      if (lost(*child)) continue;
      if (rightPartners_.contains(child))
        rightSeen_.push_back(child);
      else
        onlyRight(*child);
    }
  }

  void onlyLeft(const Node& node) {
    differences_.push_back({path(node), std::string(KindText(node.kind())), "", "present", ""});
  }
  void onlyRight(const Node& node) {
    differences_.push_back({path(node), std::string(KindText(node.kind())), "", "", "present"});
  }

  // A text field as compared: trimmed where a "~trim" loss covers it.
  std::string comparedText(const Node& node, std::size_t index) const {
    const FieldDef& def = Fields(node.kind())[index];
    if (def.type != FieldType::Text || !trims(node, def.name)) return fieldText(node, index);
    return Quote(Trimmed(std::get<std::string>(node.fieldAt(index))));
  }

  void compareNodes(const Node& left, const Node& right, const std::string& where) {
    const std::size_t before = differences_.size();
    differ(left, where, "name", Quote(nameOf(left)), Quote(nameOf(right)));
    const auto fields = Fields(left.kind());
    const bool enumerated = EnumeratedInBoth(left, right);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (options_.ignoreDocumentation && fields[i].name == "documentation") continue;
      if (enumerated && fields[i].name == "value") continue;  // their pairs are compared
      differ(left, where, std::string(fields[i].name), comparedText(left, i), comparedText(right, i));
    }
    comparePetalForms(left, right, where);
    if (left.kind() == Kind::Association) {
      differ(left, where, "roles", roleOrder(left), roleOrder(right));
      differ(left, where, "category", refText(Ref{left.parent(), {}}), refText(Ref{right.parent(), {}}));
    }
    const auto leftChildren = keyed(left);
    const auto rightChildren = keyed(right);
    std::map<std::string, const Node*> rightByKey(rightChildren.begin(), rightChildren.end());
    std::map<std::string, const Node*> leftByKey(leftChildren.begin(), leftChildren.end());
    for (const auto& [k, child] : leftChildren) {
      const auto other = rightByKey.find(k);
      if (other == rightByKey.end())
        onlyLeft(*child);
      else
        compareNodes(*child, *other->second, path(*child));
    }
    for (const auto& [k, child] : rightChildren)
      if (!leftByKey.contains(k)) onlyRight(*child);
    compareAssociations(left, right);
    if (left.kind() == Kind::DefaultProperties) summarizeDefinitions(before, where, left, right);
  }

  static bool EnumeratedInBoth(const Node& left, const Node& right) {
    if (left.kind() != Kind::PropertyOverride) return false;
    const auto enumerated = [](const Node& node) {
      return std::ranges::any_of(PetalForm(node), [](const auto& entry) { return entry.first == kEnumeratedValue; });
    };
    return enumerated(left) && enumerated(right);
  }

  // What the files of two loaded models write beyond the model, field by field: the fields that
  // both files say something of.
  void comparePetalForms(const Node& left, const Node& right, const std::string& where) {
    std::map<std::string, std::string> lefts;
    for (auto& [field, text] : PetalForm(left)) lefts.emplace(field, viewText(left, std::move(text)));
    for (auto& [field, text] : PetalForm(right))
      if (const auto found = lefts.find(field); found != lefts.end())
        differ(left, where, field, found->second, viewText(right, std::move(text)));
  }

  // A view's text with its item's name trimmed where a "name~trim" loss trims it.
  std::string viewText(const Node& view, std::string text) const {
    const Node* item = IsView(view.kind()) ? view.ref("item").target : nullptr;
    if (!item || item->name().empty() || !trims(*item, "name")) return text;
    const std::string& name = item->name();
    const std::string_view trimmed = Trimmed(name);
    if (trimmed.size() == name.size()) return text;
    for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += trimmed.size())
      text.replace(at, name.size(), trimmed);
    return text;
  }

  // The default property sets are tool settings: their differences make one line, "K of N" the
  // definitions of each side that differ.
  void summarizeDefinitions(std::size_t first, const std::string& where, const Node& left, const Node& right) {
    std::set<std::string> leftDiffer, rightDiffer;
    const auto definitions = differences_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = std::remove_if(definitions, differences_.end(), [&](const Difference& d) {
      if (d.kind != KindText(Kind::PropertyDefinition)) return false;
      if (!d.left.empty()) leftDiffer.insert(d.path);
      if (!d.right.empty()) rightDiffer.insert(d.path);
      return true;
    });
    differences_.erase(end, differences_.end());
    if (leftDiffer.empty() && rightDiffer.empty()) return;
    const auto share = [](const std::set<std::string>& differing, const Node& holder) {
      return std::to_string(differing.size()) + " of " + std::to_string(holder.childrenOf(Kind::PropertyDefinition).size());
    };
    differences_.push_back({where, std::string(KindText(Kind::PropertyDefinition)), "differing", share(leftDiffer, left),
                            share(rightDiffer, right)});
  }

  const CompareOptions& options_;
  std::vector<Loss> losses_;
  std::vector<Loss> trims_;  // the "~trim" ones
  std::set<const Node*> shown_;
  std::set<const Node*> associationClasses_;
  std::map<const Node*, const Node*> leftPartners_, rightPartners_;  // associations
  // Associations whose parents were compared: of the left, and paired ones of the right.
  std::set<const Node*> compared_;
  std::vector<const Node*> rightSeen_;
  std::vector<Difference> differences_;
  std::array<const Arena*, 2> arenas_{};
};

}  // namespace

namespace {

// Whether the kind's field is a name or a text: what "~trim" can trim.
bool IsText(Kind kind, std::string_view field) {
  if (field == "name") return true;
  const auto index = FieldIndex(kind, field);
  return index && Fields(kind)[*index].type == FieldType::Text;
}

// Whether compare reports the field of a node of the kind: its own fields and name, a view's
// "geometry" and "style", an association's "roles" and "category", and what the petal file says
// beyond the model.
bool IsField(Kind kind, std::string_view field) {
  if (field == "name" || FieldIndex(kind, field) || IsPetalFormField(kind, field)) return true;
  if (IsView(kind) && (field == "geometry" || field == "style")) return true;
  return kind == Kind::Association && (field == "roles" || field == "category");
}

// Why an entry of a losses file is not one of the forms above, or none.
std::optional<std::string> LossProblem(std::string_view entry) {
  const std::size_t kindEnd = std::min(entry.find_first_of("[.~:"), entry.size());
  if (!KindFromText(entry.substr(0, kindEnd))) return "\"" + std::string(entry.substr(0, kindEnd)) + "\" is no kind";
  std::string_view rest = entry.substr(kindEnd);
  while (rest.starts_with("[")) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::string("the selector has no \"]\"");
    rest.remove_prefix(close + 1);
  }
  if (rest.empty()) return std::nullopt;
  if (!rest.starts_with(".")) return "\"" + std::string(rest) + "\" follows the kind (a field starts with \".\")";
  const std::size_t ruleAt = std::min(rest.find_first_of("~:"), rest.size());
  if (ruleAt == 1) return std::string("the field has no name");
  const std::string_view field = rest.substr(1, ruleAt - 1);
  const Kind kind = *KindFromText(entry.substr(0, kindEnd));
  if (!IsField(kind, field))
    return "\"" + std::string(field) + "\" is no field of " + std::string(entry.substr(0, kindEnd));
  rest.remove_prefix(ruleAt);
  if (rest == kTrim && !IsText(kind, field))
    return std::string("\"~trim\" is for names and text fields only");
  if (rest.empty() || rest == "~case" || rest == kTrim || rest == kRange) return std::nullopt;
  if (rest.starts_with(":") && rest.find('>') != std::string_view::npos) return std::nullopt;
  return "\"" + std::string(rest) + "\" is neither \"~case\", \"~trim\", \"~range\" nor \":LEFT>RIGHT\"";
}

// The parts of an entry split at "|": "A|B.x|y" stands for A.x, A.y, B.x and B.y. A selector's
// alternatives are its texts after "=" ("item.stateKind=Initial|Final") or its item kinds; a quoted
// name is one text.
std::vector<std::string> Alternatives(std::string_view entry) {
  const auto split = [](std::string_view text) {
    std::vector<std::string> parts;
    for (std::size_t bar; (bar = text.find('|')) != std::string_view::npos; text.remove_prefix(bar + 1))
      parts.emplace_back(text.substr(0, bar));
    parts.emplace_back(text);
    return parts;
  };
  const auto product = [](const std::vector<std::string>& heads, const std::vector<std::string>& tails) {
    std::vector<std::string> all;
    for (const std::string& head : heads)
      for (const std::string& tail : tails) all.push_back(head + tail);
    return all;
  };
  const std::size_t kindEnd = std::min(entry.find_first_of("[.~:"), entry.size());
  std::vector<std::string> all = split(entry.substr(0, kindEnd));
  std::string_view rest = entry.substr(kindEnd);
  while (rest.starts_with("[") && rest.find(']') != std::string_view::npos) {
    const std::string_view selector = rest.substr(1, rest.find(']') - 1);
    const std::size_t equals = selector.find('=');
    const std::size_t textAt = equals == std::string_view::npos ? 0 : equals + 1;
    std::vector<std::string> selectors = {std::string(selector)};
    if (selector.find('"', textAt) == std::string_view::npos) {
      selectors = split(selector.substr(textAt));
      for (std::string& text : selectors) text.insert(0, selector.substr(0, textAt));
    }
    for (std::string& text : selectors) text = "[" + text + "]";
    all = product(all, selectors);
    rest.remove_prefix(selector.size() + 2);
  }
  if (!rest.starts_with(".")) return product(all, {std::string(rest)});
  const std::size_t ruleAt = std::min(rest.find_first_of("~:"), rest.size());
  std::vector<std::string> fields = split(rest.substr(1, ruleAt - 1));
  for (std::string& field : fields) field.insert(0, ".").append(rest.substr(ruleAt));
  return product(all, fields);
}

}  // namespace

std::optional<ExpectedLosses> ReadExpectedLosses(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  ExpectedLosses losses;
  constexpr std::string_view kLog = "log:";
  constexpr std::string_view kReason = " -- ";
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string_view text = std::string_view(line).substr(start);
    const auto problem = [&](const std::string& what) {
      losses.problems.push_back(path + ":" + std::to_string(number) + ": " + what);
    };
    if (text.starts_with(kLog)) {
      const std::size_t reason = text.find(kReason);
      std::string_view pattern = text.substr(0, reason).substr(kLog.size());
      pattern.remove_prefix(std::min(pattern.find_first_not_of(' '), pattern.size()));
      if (reason == std::string_view::npos || text.substr(reason + kReason.size()).find_first_not_of(' ') == std::string_view::npos)
        problem("a log line ends with \" -- \" and its reason");
      else if (pattern.empty())
        problem("a log line names a message");
      else
        losses.messages.emplace_back(pattern);
    } else {
      // A selector may hold blanks (a quoted name): the entry ends at the first blank after it.
      const std::size_t open = text.find('[');
      std::size_t close = text.find(']', open);
      while (close != std::string_view::npos && close + 1 < text.size() && text[close + 1] == '[')
        close = text.find(']', close + 1);
      const bool selected = open < text.find_first_of(" \t") && close != std::string_view::npos;
      const std::size_t end = text.find_first_of(" \t", selected ? close : 0);
      const std::string_view entry = text.substr(0, end);
      const std::vector<std::string> alternatives = Alternatives(entry);
      std::optional<std::string> wrong;
      for (auto each = alternatives.begin(); !wrong && each != alternatives.end(); ++each) wrong = LossProblem(*each);
      if (wrong)
        problem(*wrong);
      else if (end == std::string_view::npos || text.find_first_not_of(" \t", end) == std::string_view::npos)
        problem("\"" + std::string(entry) + "\" has no reason");
      else
        losses.model.insert(losses.model.end(), alternatives.begin(), alternatives.end());
    }
  }
  return losses;
}

// One pass with one resume point: a later '*' makes every earlier choice final, so the work is
// at most the pattern's length times the text's.
bool MatchesPattern(std::string_view pattern, std::string_view text) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t p = 0, t = 0, star = kNone, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != kNone) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<Difference> Compare(const Arena& left, const Arena& right, const CompareOptions& options) {
  if (!left.model() || !right.model()) return {{"", "Model", "", left.model() ? "present" : "", right.model() ? "present" : ""}};
  return Comparer(options).run(*left.model(), *right.model());
}

}  // namespace platform::rose
