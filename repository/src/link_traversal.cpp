#include "repository/collections.hpp"
#include "repository/factory.hpp"
#include "repository/ref_table.hpp"
#include "repository/root_object.hpp"
#include "repository/xmi_reader.hpp"

#include <xmi/xml_input.hpp>
#include <xmi/xml_text.hpp>

#include <cstring>
#include <optional>
#include <string>

namespace REPO_NAMESPACE {
namespace {

bool sameText(const char* a, const std::string& b) { return a != nullptr && !b.empty() && b == a; }

// Resolution is lazy, so a document that links back into one it was reached from would be read
// into itself without end as the model is walked. A target that is already one of the proxy's
// ancestors (same xmi.id or xmi.uuid, from the same document when both tell theirs) closes such
// a cycle; a chain deeper than a document may nest catches targets that carry no identity.
bool closesCycle(const RootObject* holder, const DomElement* target, const char* document) {
  // An object under k others lies 2k + 3 deep in a document (the XMI element, the section and a
  // role per composition above it), and its roles and their elements two deeper: this many
  // ancestors still fit the nesting limit.
  constexpr int maxAncestors = (xmi::maxElementNesting - 5) / 2;
  const std::string id = transcodeDOMString(xmi::attributeValue(*target, u"xmi.id"));
  const std::string uuid = transcodeDOMString(xmi::attributeValue(*target, u"xmi.uuid"));
  int depth = 0;
  for (const RootObject* ancestor = holder; ancestor != nullptr; ancestor = ancestor->getParent()) {
    if (++depth > maxAncestors) return true;
    const RefTablePtr* table = ancestor->getRefTable();
    const bool sameDocument = table == nullptr || table->getName() == nullptr || document == nullptr ||
                              std::strcmp(table->getName(), document) == 0;
    if (sameDocument && (sameText(ancestor->getXid(), id) || sameText(ancestor->getUuid(), uuid))) return true;
  }
  return false;
}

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

// Replaces a pending proxy by the object read from the element its link names; the proxy is
// kept with the member. A link that cannot be followed, or that would close a cycle of
// documents, is given up: the proxy becomes an ordinary member and keeps its href, so it is
// written back as the link it was.
RootObject* ObjectCollection::resolveProxy(Member& member) {
  SimpleXLink& link = member.object->getXLink();
  bool found = false;
  const HeldElement target = link.traverse(found);
  std::unique_ptr<RootObject> resolved;
  if (found && !closesCycle(holder_, target.element, link.getItemName())) {
    resolved.reset(createObject(transcodeDOMString(target.element->getTagName()).c_str()));
  }
  if (!resolved) {
    link.giveUp();
    return member.object.get();
  }
  std::optional<PushedTable> table;
  if (getRefTable() != nullptr) {
    table.emplace(link.getItemName(), link.getOffset());
    resolved->setRefTable(table->get());
  }
  // The links inside the linked document are relative to where traverse found it.
  resolved->internalize(target.element, link.getTraversalPath());
  const char* id = resolved->getXid();
  if (table && id != nullptr && *id != '\0') table->get()->index().insertOnce(resolved.get(), id, resolved->getUuid());
  member.resolvedProxy = std::move(member.object);
  member.object = std::move(resolved);
  member.object->owner_ = this;
  member.id.assign(member.object->getXid());
  member.uuid.assign(member.object->getUuid());
  return member.object.get();
}

}  // namespace REPO_NAMESPACE
