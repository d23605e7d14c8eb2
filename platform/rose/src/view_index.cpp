/*
 * Answers which view in a holder shows a given item: the first such child in child order. A
 * holder's table is built at the first find; the other methods only correct tables that already
 * exist. They have to be told of each change of item, position or membership, after it has
 * happened, because they read the current children.
 */
#include <platform/rose/view_index.hpp>

#include <platform/rose/model.hpp>

namespace platform::rose {
namespace {

const Node* ItemOf(const Node& view) { return view.ref("item").target; }

}  // namespace

ViewIndex::Table* ViewIndex::tableOf(const Node& holder) {
  // The last holder is remembered only together with its table, so this shortcut never answers for
  // a holder without one.
  if (&holder == lastHolder_) return lastTable_;
  const auto found = byHolder_.find(&holder);
  if (found == byHolder_.end()) return nullptr;
  lastHolder_ = &holder;
  lastTable_ = &found->second;
  return lastTable_;
}

Node* ViewIndex::find(const Node& holder, const Node& item) {
  Table* table = tableOf(holder);
  if (!table) {
    // tryEmplace keeps the earlier view: children showing A, B, A give A the first child, not the
    // third.
    table = &byHolder_[&holder];
    for (Node* child : holder.children())
      if (IsView(child->kind()))
        if (const Node* shown = ItemOf(*child)) table->tryEmplace(shown, child);
    lastHolder_ = &holder;
    lastTable_ = table;
  }
  Node* const* view = table->find(&item);
  return view ? *view : nullptr;
}

// Walks the children for the first view of the item and overwrites the entry; if none is left, the
// entry goes.
void ViewIndex::rescan(const Node& holder, Table& table, const Node& item) {
  for (Node* child : holder.children()) {
    if (IsView(child->kind()) && ItemOf(*child) == &item) {
      *table.tryEmplace(&item, child).first = child;
      return;
    }
  }
  table.erase(&item);
}

void ViewIndex::itemChanged(Node& view, const Node* before) {
  const Node* holder = view.parent();
  Table* table = holder ? tableOf(*holder) : nullptr;
  const Node* now = ItemOf(view);
  if (!table || now == before) return;
  if (before) {
    // The old item needs a new answer only if this view was its answer; otherwise an earlier view
    // still stands.
    if (Node* const* first = table->find(before); first && *first == &view) rescan(*holder, *table, *before);
  }
  if (!now) return;
  // A view given its item as its holder's last child answers only where no other view does.
  if (holder->children().back() == &view)
    table->tryEmplace(now, &view);
  else
    rescan(*holder, *table, *now);
}

void ViewIndex::moved(const Node& view) {
  const Node* holder = view.parent();
  const Node* item = ItemOf(view);
  if (!holder || !item) return;
  // A move can put the view before or behind another view of the same item, so the order is read
  // afresh.
  if (Table* table = tableOf(*holder)) rescan(*holder, *table, *item);
}

// The holder is passed in because the view has left it. Called while the view is still a child,
// the rescan would find it again.
void ViewIndex::removed(const Node& view, const Node& holder) {
  const Node* item = ItemOf(view);
  Table* table = item ? tableOf(holder) : nullptr;
  if (!table) return;
  if (Node* const* first = table->find(item); first && *first == &view) rescan(holder, *table, *item);
}

}  // namespace platform::rose
