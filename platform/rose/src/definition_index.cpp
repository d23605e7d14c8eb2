/*
 * Keeps property definitions searchable by caching a holder's children in several maps. Each query
 * calls refresh first, which reads just the children appended since the last call; after another
 * kind of change the cache is rebuilt once stale_ is set or a different holder is passed.
 */
#include <platform/rose/definition_index.hpp>

#include <platform/rose/model.hpp>

namespace platform::rose {

void DefinitionIndex::refresh(const Node& holder) {
  if (holder_ != &holder || stale_) {
    holder_ = &holder;
    stale_ = false;
    seen_ = 0;
    indexed_.clear();
    byKey_.clear();
    bySet_.clear();
    byClass_.clear();
  }
  const std::vector<Node*>& children = holder.children();
  for (; seen_ < children.size(); ++seen_) {
    Node* definition = children[seen_];
    if (definition->kind() != Kind::PropertyDefinition) continue;
    const std::string& className = definition->text("class");
    const std::string& tool = definition->text("tool");
    const std::string& name = definition->text("name");
    // emplace keeps the entry already there, so of two definitions with the same key the earlier
    // child answers, while byClass_ lists both.
    byKey_.emplace(std::array{className, tool, name}, definition);
    bySet_.emplace(std::array{className, tool, definition->text("set"), name}, definition);
    byClass_[className].push_back(definition);
    indexed_.insert(definition);
  }
}

Node* DefinitionIndex::find(const Node& holder, std::string_view className, std::string_view tool,
                            std::string_view name) {
  refresh(holder);
  const auto found = byKey_.find(std::array{className, tool, name});
  return found == byKey_.end() ? nullptr : found->second;
}

Node* DefinitionIndex::findInSet(const Node& holder, std::string_view className, std::string_view tool,
                                 std::string_view set, std::string_view name) {
  refresh(holder);
  const auto found = bySet_.find(std::array{className, tool, set, name});
  return found == bySet_.end() ? nullptr : found->second;
}

std::span<Node* const> DefinitionIndex::ofClass(const Node& holder, std::string_view className) {
  refresh(holder);
  const auto found = byClass_.find(className);
  // The span looks into the cached vector, so a later refresh that clears the maps or appends to
  // this class can leave it dangling.
  return found == byClass_.end() ? std::span<Node* const>() : std::span<Node* const>(found->second);
}

}  // namespace platform::rose
