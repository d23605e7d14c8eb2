/*
 * Turns details of the petal object a node was loaded from into pairs of field name and text.
 * PetalForm finds that object through the arena's PetalOrigin and KeptIn, then picks the details
 * by the node's kind; DefaultForm gives the shape of a property definition's value.
 * IsPetalFormField lists the same field names by kind, so a field added to one has to be added to
 * the other.
 */
#include <platform/rose/petal_form.hpp>

#include "petal_maps.hpp"

#include <platform/rose/petal/writer.hpp>

namespace platform::rose {
namespace {

using namespace petal_map;
using PKind = pt::Node::Kind;

constexpr std::string_view kUnnamed = "$UNNAMED$";
constexpr int kQualifiedViewNames = 40;  // the first petal version whose views qualify names

// Quoted, an unnamed item's running number left out: it depends on the writer's order.
std::string NameText(std::string_view name) {
  if (name.starts_with(kUnnamed)) name = kUnnamed;
  return "\"" + std::string(name) + "\"";
}

std::string ValueForm(const pt::Node* value) {
  if (!value) return "none";
  switch (value->kind) {
    case PKind::Word: return "word";
    case PKind::Number: return "number";
    case PKind::String:
    case PKind::Text: return "string";
    case PKind::Tuple: return "enumeration";
    case PKind::List: return "set";
    case PKind::Value: return value->type == "Text" ? "text" : "value";
    default: return "other";
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PetalForm(const Node& node) {
  const PetalOrigin* origin = node.arena().petalOrigin();
  if (!origin) return {};
  std::vector<std::pair<std::string, std::string>> form;
  // Added before the check for changes below, so a model node keeps its charSet pair even after an
  // edit.
  if (node.kind() == Kind::Model && !origin->files.empty())
    form.emplace_back("charSet", std::to_string(origin->files.front().document.charSet));
  // A node changed since the load is no longer what its object says.
  const PetalOrigin::Kept* kept = KeptIn(*origin, node);
  if (!kept || !kept->object || node.arena().keptState(node)) return form;
  const pt::Node& object = *kept->object;
  if (IsView(node.kind())) {
    // The oldest files name a view's item by its own name where later ones qualify it.
    const Node* item = node.ref("item").target;
    const bool unqualified =
        origin->files.front().document.version < kQualifiedViewNames && item && !IsRelationView(item->kind());
    // A ClassView with the names "Class" and "A", from a version 39 file where the item's
    // qualifiedName is P::A, gives ClassView "Class" "P::A"; from version 40 on the names stay as
    // written.
    std::string head = object.type;
    for (const std::string& name : object.names)
      head += " " + NameText(unqualified && name == item->name() ? item->qualifiedName() : name);
    form.emplace_back("form", std::move(head));
    // The name's label of the views of items that are no lines between others.
    if (item && IsRelationView(item->kind())) return form;
    const pt::Node* label = object.Find("label");
    // An ItemLabel without text gives a quoted empty name, while a view without an ItemLabel gives
    // an empty string, so the two cases stay apart.
    form.emplace_back("label", label && label->kind == PKind::Object && label->type == "ItemLabel"
                                   ? NameText(TextOf(label->Find("label")))
                                   : std::string());
  } else if (IsDiagram(node.kind())) {
    form.emplace_back("form", object.type);
  } else if (node.kind() == Kind::Attribute || node.kind() == Kind::Parameter || node.kind() == Kind::Operation) {
    const Node* type = object.Find("quidu") ? node.arena().findUid(object.FindText("quidu")) : nullptr;
    form.emplace_back("typeClass", type && type->kind() == Kind::Class ? type->qualifiedName() : std::string());
  } else if (node.kind() == Kind::PropertyOverride) {
    const pt::Node* value = object.Find("value");
    form.emplace_back("form", ValueForm(value));
    // The model holds an enumerated value as its literal's name, so the tuple itself is written
    // out here as a second pair.
    if (value && value->kind == PKind::Tuple) form.emplace_back(std::string(kEnumeratedValue), pt::WriteValue(*value));
  }
  return form;
}

std::string DefaultForm(const Node& definition) {
  const PetalOrigin* origin = definition.arena().petalOrigin();
  const PetalOrigin::Kept* kept = origin ? KeptIn(*origin, definition) : nullptr;
  // Empty means there is no origin or kept object, while "none" means an object without a value.
  // Later changes to the definition are not looked at.
  return kept && kept->object ? ValueForm(kept->object->Find("value")) : std::string();
}

bool IsPetalFormField(Kind kind, std::string_view field) {
  if (kind == Kind::Model) return field == "charSet";
  // Accepts "label" for any view kind, though PetalForm leaves that pair out for views of
  // relations.
  if (IsView(kind)) return field == "form" || field == "label";
  if (kind == Kind::PropertyOverride) return field == "form" || field == kEnumeratedValue;
  if (IsDiagram(kind)) return field == "form";
  if (kind == Kind::Attribute || kind == Kind::Parameter || kind == Kind::Operation) return field == "typeClass";
  return false;
}

}  // namespace platform::rose
