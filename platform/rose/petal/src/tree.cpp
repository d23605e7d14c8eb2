/*
 * Looks up a node's attributes by name, the first match winning; a missing name gives null, and a
 * missing or non-String value an empty view.
 */
#include "platform/rose/petal/tree.hpp"

namespace platform::rose::petal {

const Node* Node::Find(std::string_view name) const {
  for (const Attribute& attribute : attributes)
    if (attribute.name == name) return &attribute.value;
  return nullptr;
}

std::string_view Node::FindText(std::string_view name) const {
  const Node* value = Find(name);
  return value && value->kind == Kind::String ? std::string_view(value->text) : std::string_view();
}

}  // namespace platform::rose::petal
