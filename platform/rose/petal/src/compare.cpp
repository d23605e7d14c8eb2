#include "platform/rose/petal/compare.hpp"

namespace platform::rose::petal {

namespace {

const char* KindName(Node::Kind kind) {
  switch (kind) {
    case Node::Kind::Object: return "object";
    case Node::Kind::List: return "list";
    case Node::Kind::String: return "string";
    case Node::Kind::Text: return "text";
    case Node::Kind::Number: return "number";
    case Node::Kind::Word: return "word";
    case Node::Kind::Reference: return "view reference";
    case Node::Kind::Tuple: return "tuple";
    case Node::Kind::Value: return "value";
  }
  return "?";
}

std::string Label(const Node& node) {
  std::string label = node.type;
  for (const std::string& name : node.names) label += " \"" + name + "\"";
  return label;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class Comparer {
 public:
  std::vector<Difference> differences;

  void Nodes(const Node& left, const Node& right, const std::string& path) {
    if (left.kind != right.kind) return Differ(path, std::string(KindName(left.kind)) + " against " + KindName(right.kind));
    if (left.type != right.type) return Differ(path, "type " + left.type + " against " + right.type);
    if (left.names != right.names) return Differ(path, "names " + Label(left) + " against " + Label(right));
    if (left.viewId != right.viewId) Differ(path, "view @" + left.viewId + " against @" + right.viewId);
    if (left.text != right.text) Differ(path, Quoted(left.text) + " against " + Quoted(right.text));
    if (left.commas != right.commas) Differ(path, "tuple with and without commas");
    Attributes(left, right, path);
    Items(left, right, path);
  }

 private:
  void Differ(const std::string& path, std::string what) { differences.push_back({path.empty() ? "/" : path, std::move(what)}); }

  void Attributes(const Node& left, const Node& right, const std::string& path) {
    const std::size_t common = std::min(left.attributes.size(), right.attributes.size());
    for (std::size_t i = 0; i < common; ++i) {
      const Attribute& a = left.attributes[i];
      const Attribute& b = right.attributes[i];
      if (a.name != b.name) return Differ(path, "attribute " + std::to_string(i) + " is " + a.name + " against " + b.name);
      Nodes(a.value, b.value, path + "/" + a.name);
    }
    for (std::size_t i = common; i < left.attributes.size(); ++i) Differ(path + "/" + left.attributes[i].name, "only on the left");
    for (std::size_t i = common; i < right.attributes.size(); ++i) Differ(path + "/" + right.attributes[i].name, "only on the right");
  }

  void Items(const Node& left, const Node& right, const std::string& path) {
    if (left.items.size() != right.items.size())
      Differ(path, std::to_string(left.items.size()) + " items against " + std::to_string(right.items.size()));
    const std::size_t common = std::min(left.items.size(), right.items.size());
    for (std::size_t i = 0; i < common; ++i) {
      const Node& item = left.items[i];
      std::string step = path + "[" + std::to_string(i) + "]";
      if (item.kind == Node::Kind::Object) step += "/" + Label(item);
      Nodes(item, right.items[i], step);
    }
  }
};

}  // namespace

std::vector<Difference> Compare(const Node& left, const Node& right) {
  Comparer comparer;
  comparer.Nodes(left, right, left.kind == Node::Kind::Object ? Label(left) : std::string());
  return std::move(comparer.differences);
}

std::vector<Difference> Compare(const Document& left, const Document& right) {
  Comparer comparer;
  comparer.Nodes(left.header, right.header, Label(left.header));
  if (left.objects.size() != right.objects.size())
    comparer.differences.push_back({"/", std::to_string(left.objects.size()) + " objects against " + std::to_string(right.objects.size())});
  for (std::size_t i = 0; i < std::min(left.objects.size(), right.objects.size()); ++i)
    comparer.Nodes(left.objects[i], right.objects[i], Label(left.objects[i]));
  return std::move(comparer.differences);
}

}  // namespace platform::rose::petal
