#include "repository/collections.hpp"
#include "repository/factory.hpp"
#include "repository/ref_table.hpp"
#include "repository/root_object.hpp"
#include "repository/xmi_reader.hpp"

#include <optional>
#include <string>
#include <vector>

namespace REPO_NAMESPACE {
namespace {

// Documents being traversed right now: a link back into one of them is a cycle.
std::vector<std::string>& documentsInTraversal() {
  static std::vector<std::string> open;
  return open;
}

class TraversalGuard {
 public:
  explicit TraversalGuard(std::string path) : entered_(!contains(path)) {
    if (entered_) documentsInTraversal().push_back(std::move(path));
  }
  TraversalGuard(const TraversalGuard&) = delete;
  TraversalGuard& operator=(const TraversalGuard&) = delete;
  ~TraversalGuard() {
    if (entered_) documentsInTraversal().pop_back();
  }
  bool entered() const noexcept { return entered_; }

 private:
  static bool contains(const std::string& path) {
    for (const std::string& open : documentsInTraversal()) {
      if (open == path) return true;
    }
    return false;
  }
  bool entered_;
};

// Pops the table pushed for a linked document, which then stays searchable as a retired table.
class PushedTable {
 public:
  PushedTable(const char* name, const char* folder) : table_(CreateRefTable(name, folder)) {}
  PushedTable(const PushedTable&) = delete;
  PushedTable& operator=(const PushedTable&) = delete;
  ~PushedTable() { PopRefTable(); }
  RefTablePtr* get() const noexcept { return table_; }

 private:
  RefTablePtr* table_;
};

}  // namespace

// Replaces a pending proxy by the object read from the element its link names. A link that
// cannot be followed, or that leads back into a document being followed, is given up: the
// proxy becomes an ordinary member and keeps its href.
RootObject* ObjectCollection::resolveProxy(Member& member) {
  SimpleXLink& link = member.object->getXLink();
  bool found = false;
  HeldElement target;
  {
    const std::string path = normalisedPath(std::string(link.getMasterPath() ? link.getMasterPath() : "") +
                                            (link.getURL() ? link.getURL() : ""));
    TraversalGuard guard(path);
    if (guard.entered()) target = link.traverse(found);
  }
  std::unique_ptr<RootObject> resolved;
  if (found) resolved.reset(createObject(transcodeDOMString(target.element->getTagName()).c_str()));
  if (!resolved) {
    link.clear();
    return nullptr;
  }
  std::optional<PushedTable> table;
  if (table_ != nullptr) {
    table.emplace(link.getItemName(), link.getOffset());
    resolved->setRefTable(table->get());
  }
  const std::string documentPath = std::string(link.getMasterPath() ? link.getMasterPath() : "") +
                                   (link.getOffset() ? link.getOffset() : "") + "/" +
                                   (link.getItemName() ? link.getItemName() : "");
  {
    TraversalGuard guard(normalisedPath(link.getTraversalPath() ? link.getTraversalPath() : ""));
    resolved->internalize(target.element, documentPath.c_str());
  }
  const char* id = resolved->getXid();
  if (table && id != nullptr && *id != '\0') table->get()->index().insert(resolved.get(), id, resolved->getUuid());
  member.object->owner_ = nullptr;
  member.object = std::move(resolved);
  member.object->owner_ = this;
  member.id.assign(member.object->getXid());
  member.uuid.assign(member.object->getUuid());
  return member.object.get();
}

}  // namespace REPO_NAMESPACE
