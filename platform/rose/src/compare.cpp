#include <platform/rose/compare.hpp>

#include <platform/rose/model_file.hpp>
#include <platform/rose/operations.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>

namespace platform::rose {
namespace {

constexpr std::string_view kTrim = "~trim";
constexpr std::string_view kTrimmed = " \n";  // what the import trims from names

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// One expected loss: "Kind[selector].field" with its rule for the field's two texts.
struct Loss {
  enum class Rule { Any, Case, Trim, Values };
  std::string kind, selector, field;
  Rule rule = Rule::Any;
  std::string left, right;

  explicit Loss(std::string_view text) {
    const std::size_t end = text.find_first_of("[.");
    kind = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    if (text.starts_with("[")) {
      const std::size_t close = text.find(']');
      selector = text.substr(1, close - 1);
      text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
    }
    if (!text.starts_with(".")) return;
    text.remove_prefix(1);
    const std::size_t ruleAt = text.find_first_of("~:");
    field = text.substr(0, ruleAt);
    if (ruleAt == std::string_view::npos) return;
    if (text[ruleAt] == '~') {
      rule = text.substr(ruleAt) == kTrim ? Rule::Trim : Rule::Case;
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
      case Rule::Trim: return false;  // names only, trimmed before they are compared
      case Rule::Values: return (left == "*" || left == a) && (right == "*" || right == b);
    }
    return false;
  }
};

class Comparer {
 public:
  explicit Comparer(const CompareOptions& options) : options_(options) {
    for (const std::string& text : options.expectedLosses) losses_.emplace_back(text);
  }

  std::vector<Difference> run(const Node& left, const Node& right) {
    for (const Node* root : {&left, &right})
      for (const Node* node : AllNodes(*root))
        if (IsView(node->kind()))
          if (const Node* item = node->ref("item").target) shown_.insert(item);
    compareNodes(left, right, path(left));
    return std::move(differences_);
  }

 private:
  // Whether the loss is about this node: its kind, then the selector in brackets.
  bool covers(const Loss& loss, const Node& node) const {
    if (KindText(node.kind()) != loss.kind) return false;
    const std::string& selector = loss.selector;
    if (selector.empty()) return true;
    if (selector == "unshown") return !shown_.contains(&node);
    if (selector == "unused")
      return node.kind() == Kind::Link && !node.ref("association").target && MessagesAlong(node).empty();
    if (selector.starts_with('"')) return Quote(node.name()) == selector;
    const auto fields = Fields(node.kind());
    if (const std::size_t equals = selector.find('='); equals != std::string::npos) {
      const std::string_view name = std::string_view(selector).substr(0, equals);
      const std::string_view text = std::string_view(selector).substr(equals + 1);
      if (name == "parent") return node.parent() && KindText(node.parent()->kind()) == text;
      // "ref.field=text": a field of the node that the reference names.
      const Node* holder = &node;
      std::string_view fieldName = name;
      if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        const auto refIndex = FieldIndex(node.kind(), name.substr(0, dot));
        if (!refIndex || fields[*refIndex].type != FieldType::Ref) return false;
        holder = std::get<Ref>(node.fieldAt(*refIndex)).target;
        fieldName = name.substr(dot + 1);
      }
      const auto index = holder ? FieldIndex(holder->kind(), fieldName) : std::nullopt;
      return index && fieldText(*holder, *index) == text;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].type != FieldType::Ref) continue;
      const Ref& ref = std::get<Ref>(node.fieldAt(i));
      if (selector == "unresolved") {
        if (!ref.target && !ref.text.empty()) return true;
      } else if (fields[i].name == "item") {
        return ref.target && KindText(ref.target->kind()) == selector;
      }
    }
    return false;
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

  // An association's roles by their items, in role order.
  std::vector<std::string> roleItems(const Node& association) const {
    std::vector<std::string> items;
    for (const Node* role : association.childrenOf(Kind::Role)) items.push_back(refText(role->ref("item")));
    return items;
  }

  std::string roleOrder(const Node& association) const {
    std::string text;
    for (const std::string& item : roleItems(association)) text += item + ",";
    return text;
  }

  std::string refText(const Ref& ref) const {
    if (!ref.target) return std::string("?").append(ref.text);
    return options_.ignoreUids ? itemText(*ref.target) : ref.target->uid();
  }

  // Ignoring uids, an unnamed item is told apart as compare matches it: an association by its
  // ends wherever it is (where it is is its own difference) and its roles with it, an object (a
  // scenario's objects often are unnamed) by its place.
  std::string itemText(const Node& item) const {
    if (item.kind() == Kind::Role && item.parent())
      return itemText(*item.parent()) + "::" + (item.name().empty() ? Unnamed(item) : nameOf(item));
    if (!item.name().empty()) {
      const std::string qualified = item.qualifiedName();
      return qualified.substr(0, qualified.size() - item.name().size()) + nameOf(item);
    }
    if (item.kind() == Kind::Association) return "<Association" + sortedEnds(item) + ">";
    return item.kind() == Kind::Object ? path(item) : item.qualifiedName();
  }

  // The items an association or a link joins, in either order.
  std::string sortedEnds(const Node& node) const {
    std::vector<std::string> items = node.kind() == Kind::Association
                                         ? roleItems(node)
                                         : std::vector{refText(node.ref("first")), refText(node.ref("second"))};
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items) text += "|" + item;
    return text;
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
    const Node* item = node.ref("item").target;
    return (node.parent() ? path(*node.parent()) : std::string()) + "[" +
           (item ? item->qualifiedName() : std::string(KindText(node.kind()))) + "]";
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

  // Whether a "name~trim" loss covers the node: its name is compared as the import trims names.
  bool trimsName(const Node& node) const {
    return std::any_of(losses_.begin(), losses_.end(), [&](const Loss& loss) {
      return loss.rule == Loss::Rule::Trim && loss.field == "name" && covers(loss, node);
    });
  }

  std::string nameOf(const Node& node) const {
    if (!trimsName(node)) return node.name();
    const std::string& name = node.name();
    const std::size_t first = name.find_first_not_of(kTrimmed);
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(kTrimmed) - first + 1);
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
    if (node.kind() == Kind::Association || node.kind() == Kind::Link) key += sortedEnds(node);
    // Messages of one name are told apart by their place in the interaction.
    if (node.kind() == Kind::Message) key += "|" + std::to_string(node.number("sequence"));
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
      if (lost(*child)) continue;
      const std::string base = key(*child);
      children.emplace_back(base + "#" + std::to_string(seen[base]++), child);
    }
    return children;
  }

  void compareNodes(const Node& left, const Node& right, const std::string& where) {
    const std::size_t before = differences_.size();
    differ(left, where, "name", Quote(nameOf(left)), Quote(nameOf(right)));
    const auto fields = Fields(left.kind());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (options_.ignoreDocumentation && fields[i].name == "documentation") continue;
      differ(left, where, std::string(fields[i].name), fieldText(left, i), fieldText(right, i));
    }
    if (left.kind() == Kind::Association) differ(left, where, "roles", roleOrder(left), roleOrder(right));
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
    if (left.kind() == Kind::DefaultProperties) summarizeDefinitions(before, where, left, right);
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
  std::set<const Node*> shown_;
  std::vector<Difference> differences_;
};

}  // namespace

namespace {

// Why an entry of a losses file is not one of the forms above, or none.
std::optional<std::string> LossProblem(std::string_view entry) {
  const std::size_t kindEnd = std::min(entry.find_first_of("[.~:"), entry.size());
  if (!KindFromText(entry.substr(0, kindEnd))) return "\"" + std::string(entry.substr(0, kindEnd)) + "\" is no kind";
  std::string_view rest = entry.substr(kindEnd);
  if (rest.starts_with("[")) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::string("the selector has no \"]\"");
    rest.remove_prefix(close + 1);
  }
  if (rest.empty()) return std::nullopt;
  if (!rest.starts_with(".")) return "\"" + std::string(rest) + "\" follows the kind (a field starts with \".\")";
  const std::size_t ruleAt = std::min(rest.find_first_of("~:"), rest.size());
  if (ruleAt == 1) return std::string("the field has no name");
  const std::string_view field = rest.substr(1, ruleAt - 1);
  rest.remove_prefix(ruleAt);
  if (rest.empty() || rest == "~case") return std::nullopt;
  if (rest == kTrim)
    return field == "name" ? std::nullopt : std::optional<std::string>("\"~trim\" is for names only");
  if (rest.starts_with(":") && rest.find('>') != std::string_view::npos) return std::nullopt;
  return "\"" + std::string(rest) + "\" is neither \"~case\", \"~trim\" nor \":LEFT>RIGHT\"";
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
      const std::size_t end = text.find_first_of(" \t");
      const std::string_view entry = text.substr(0, end);
      if (const auto wrong = LossProblem(entry))
        problem(*wrong);
      else if (end == std::string_view::npos || text.find_first_not_of(" \t", end) == std::string_view::npos)
        problem("\"" + std::string(entry) + "\" has no reason");
      else
        losses.model.emplace_back(entry);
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
