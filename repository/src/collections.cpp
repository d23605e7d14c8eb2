/*
 * Keeps two kinds of list: collections that own model objects and collections that only hold
 * reference strings. Add takes an object in, stores copies of its id and uuid for searches,
 * indexes it in the holder's table and points it back at the collection; take ends that ownership,
 * and both Delete and Remove go through it. Positions count from 1, so the id search can answer 0
 * for absent and at() turns it into null. Item may follow a pending link, while ItemTransparent
 * hands out the member as stored.
 */
#include "repository/collections.hpp"

#include "repository/ref_table.hpp"
#include "repository/root_object.hpp"

#include <algorithm>
#include <new>
#include <vector>

namespace REPO_NAMESPACE {
// An owning collection takes precedence: the parent is then the collection's holder, not the
// collection itself.
RootObject* REPO_ROOT_CLASS::getParent() const noexcept {
  return owner_ != nullptr ? owner_->getHolder() : embeddedIn_;
}

ObjectCollection::ObjectCollection(RootObject* holder) noexcept : holder_(holder) {}

namespace {
// Members of collections destroyed while another destruction runs wait here, so that a deep
// tree is destroyed one object after another, not from inside each other.
thread_local std::vector<std::unique_ptr<RootObject>>* awaitingDestruction = nullptr;
}  // namespace

// Only the outermost destructor on a thread drains the list. Those that run inside it, for the
// collections of a dying member, hand their members over and return, so the call depth does not
// grow with the tree.
ObjectCollection::~ObjectCollection() {
  std::vector<std::unique_ptr<RootObject>> owned;
  std::vector<std::unique_ptr<RootObject>>& awaiting = awaitingDestruction ? *awaitingDestruction : owned;
  // Taken from the last, so that they are destroyed from the first.
  for (Member* member = members_.end(); member != members_.begin();) {
    --member;
    // With members A and B the pushes are B's proxy, B, A's proxy, A, so the draining loop
    // destroys A, A's proxy, B, B's proxy.
    for (std::unique_ptr<RootObject>* object : {&member->resolvedProxy, &member->object}) {
      if (!*object) continue;
      (*object)->owner_ = nullptr;
      // push_back allocates before it moves, so after bad_alloc the pointer still owns the object
      // and can destroy it.
      try {
        awaiting.push_back(std::move(*object));
      } catch (const std::bad_alloc&) {
        object->reset();  // no room to wait: destroyed at once
      }
    }
  }
  if (awaitingDestruction != nullptr) return;
  awaitingDestruction = &owned;
  while (!owned.empty()) {
    // Moved out before pop_back, because the object's destructor may push onto this same vector.
    const std::unique_ptr<RootObject> next = std::move(owned.back());
    owned.pop_back();
  }
  // The vector is local, so the thread's pointer to it must not outlive this call.
  awaitingDestruction = nullptr;
}

RefTablePtr* ObjectCollection::getRefTable() const noexcept {
  return holder_ != nullptr ? holder_->getRefTable() : nullptr;
}

bool ObjectCollection::Add(RootObject* object) {
  if (object == nullptr || object->isOwned()) return false;
  // An object that already contains the holder is refused; adding it would make a ring of owners
  // that nothing outside owns.
  for (const RootObject* ancestor = holder_; ancestor != nullptr; ancestor = ancestor->getParent()) {
    if (ancestor == object) return false;
  }
  // Everything that can fail comes first: a failed Add leaves the object to the caller.
  Member member{nullptr, Text(object->getXid()), Text(object->getUuid()), nullptr};
  // Room is made now so that the push_back below needs no allocation once the entry owns the
  // object.
  members_.reserveOneMore();
  RefTablePtr* table = getRefTable();
  if (table != nullptr && !member.id.empty()) table->index().insertOnce(object, member.id.get(), member.uuid.get());
  member.object.reset(object);
  members_.push_back(std::move(member));
  object->owner_ = this;
  object->setRefTable(table);
  return true;
}

ObjectCollection::Member* ObjectCollection::at(std::int32_t position) {
  if (position < 1 || position > Count()) return nullptr;
  return &members_[static_cast<std::size_t>(position - 1)];
}

const ObjectCollection::Member* ObjectCollection::at(std::int32_t position) const {
  return const_cast<ObjectCollection*>(this)->at(position);
}

RootObject* ObjectCollection::Item(std::int32_t position) {
  Member* member = at(position);
  if (member == nullptr) return nullptr;
  SimpleXLink& link = member->object->getXLink();
  if (link.getState() == linkPending) return resolveProxy(*member);
  return member->object.get();
}

RootObject* ObjectCollection::ItemTransparent(std::int32_t position) const {
  const Member* member = at(position);
  return member ? member->object.get() : nullptr;
}

bool ObjectCollection::IsPresent(std::int32_t position) const {
  const Member* member = at(position);
  return member != nullptr && member->object->getXLink().getState() != linkPending;
}

const char* ObjectCollection::Item_URL(std::int32_t position) const {
  const Member* member = at(position);
  if (member == nullptr || member->object->getXLink().getState() != linkPending) return nullptr;
  return member->object->getXLink().getURL();
}

// Compares the ids stored beside the members. The first of several equal ids wins, and a null id
// matches nothing.
std::int32_t ObjectCollection::positionOf(const char* id) const {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].id.equals(id)) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

RootObject* ObjectCollection::Item(const char* id) const { return ItemTransparent(positionOf(id)); }

RootObject* ObjectCollection::Item2(const char* uuid) const {
  for (const Member& member : members_) {
    if (member.uuid.equals(uuid)) return member.object.get();
  }
  return nullptr;
}

// The object is moved out before the erase, which would otherwise destroy it with its entry.
std::unique_ptr<RootObject> ObjectCollection::take(std::int32_t position) {
  if (at(position) == nullptr) return nullptr;
  const auto where = static_cast<std::size_t>(position - 1);
  std::unique_ptr<RootObject> object = std::move(members_[where].object);
  members_.erase(where);
  object->owner_ = nullptr;
  return object;
}

// Delete drops the pointer take returns, which destroys the object; Remove releases it, so the
// caller becomes the owner.
void ObjectCollection::Delete(std::int32_t position) { take(position); }
void ObjectCollection::Delete(const char* id) { take(positionOf(id)); }
RootObject* ObjectCollection::Remove(std::int32_t position) { return take(position).release(); }
RootObject* ObjectCollection::Remove(const char* id) { return take(positionOf(id)).release(); }

// Members assembled before the collection had a table get it now, and are indexed, so that a
// model built bottom-up resolves its references like one built top-down.
void ObjectCollection::setRefTable(RefTablePtr* table) {
  if (table == nullptr) return;
  for (Member& member : members_) {
    RootObject& object = *member.object;
    // A member that already has a table keeps it and is not indexed again.
    if (object.getRefTable() != nullptr) continue;
    const char* id = object.getXid();
    if (id != nullptr && *id != '\0') table->index().insertOnce(&object, id, object.getUuid());
    object.setRefTable(table);
  }
}

// ---- reference collection -------------------------------------------------------------------

const ReferenceCollection& noReferences() noexcept {
  static const ReferenceCollection none;
  return none;
}

void ReferenceCollection::AddRefTo(const char* reference) {
  if (reference == nullptr) return;
  references_.push_back(storedReferenceForm(reference));
}

const char* ReferenceCollection::ItemRef(std::int32_t position) const {
  if (position < 1 || position > Count()) return nullptr;
  return references_[static_cast<std::size_t>(position - 1)].get();
}

RootObject* ReferenceCollection::ReferencedItem(std::int32_t position) const {
  const char* reference = ItemRef(position);
  if (reference == nullptr || *reference == '\0') return nullptr;
  return findByReference(reference);
}

// The argument is brought into the stored form first, so both sides compare alike. Absent is -1
// here, not 0.
std::int32_t ReferenceCollection::ReferenceIndex(const char* reference) const {
  if (reference == nullptr) return -1;
  const Text wanted = storedReferenceForm(reference);
  for (std::size_t i = 0; i < references_.size(); ++i) {
    if (references_[i].view() == wanted.view()) return static_cast<std::int32_t>(i + 1);
  }
  return -1;
}

// Removes the first match only: of two equal entries, one remains after a call.
void ReferenceCollection::RemoveRefTo(const char* reference) {
  const std::int32_t position = ReferenceIndex(reference);
  if (position > 0) references_.erase(static_cast<std::size_t>(position - 1));
}

}  // namespace REPO_NAMESPACE
