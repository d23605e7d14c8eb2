// The three collection classes. An object collection enters every member in the element
// registry and takes exactly those entries out again when it is destroyed; a reference
// collection holds ids; a simple collection holds elements without ids. Positions count from 1
// and an index below 1 means the first; members are kept as their canonical IUnknown. An element
// that holds, at any depth, the collection it is added to is refused; the check walks down from
// the element and up from the collection in turn, so it costs about twice the shorter walk.
#pragma once

#include "registry.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/held_by.hpp>
#include <platform/com/module.hpp>
#include <platform/com/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lissow {

extern platform::com::Module serverModule;

class Holder;

// A collection that holds its members (object and simple collections): an element holds what
// its holding collections hold. One that an element made knows that element while it lives (the
// element's destructor forgets itself there, as the collection may live on).
class Holding {
 public:
  virtual void AppendMembers(std::vector<IUnknown*>& into) const = 0;
  const Holder* Owner() const { return owner_; }
  void SetOwner(const Holder* owner) { owner_ = owner; }

 protected:
  ~Holding() = default;

 private:
  const Holder* owner_ = nullptr;
};

// An element class with holding collections; it knows the holding collections that hold it.
class Holder {
 public:
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  virtual void AppendHoldings(std::vector<const Holding*>& into) const = 0;
  void HeldIn(const Holding& collection) { heldBy_.Add(&collection); }
  void LeftBy(const Holding& collection) { heldBy_.Remove(&collection); }
  template <class Visit>
  void ForEachHolding(Visit&& visit) const {
    heldBy_.ForEach([&](const void* collection) { visit(static_cast<const Holding*>(collection)); });
  }

 protected:
  Holder() = default;
  ~Holder() = default;

 private:
  platform::com::HeldBy heldBy_;
};

// Whether element is collection's owner or holds it at any depth: adding element to the
// collection would make a cycle of owners.
bool ReachesCollection(IUnknown* element, const Holding& collection);

class ObjectCollection final
    : public platform::com::Object<ObjectCollection, serverModule, IUMLObjectCollection>, public Holding {
 public:
  ~ObjectCollection();

  void AppendMembers(std::vector<IUnknown*>& into) const override;

  HRESULT Add(IUMLModelElement* element) override;
  HRESULT Count(LONG* result) override;
  HRESULT ElementAdd(IUMLElement* element) override;
  HRESULT ElementItem(VARIANT index, IUMLElement** result) override;
  HRESULT Item(VARIANT index, IUMLModelElement** result) override;
  HRESULT Remove(VARIANT index) override;

 private:
  struct Member {
    platform::com::ComPtr<IUnknown> element;
    std::u16string id;
    ElementRegistry::Ticket ticket;
  };

  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view id) const { return std::hash<std::u16string_view>{}(id); }
  };
  using Positions = std::unordered_map<std::u16string, std::size_t, IdHash, std::equal_to<>>;

  HRESULT Append(IUnknown* element);
  const Member* Find(const VARIANT& index, HRESULT& result) const;
  // The first member of the id, or none.
  const Member* FindId(std::u16string_view id) const;
  // The member at index as the interface iid (null when there is none).
  HRESULT ItemAs(const VARIANT& index, const GUID& iid, void** result) const;

  std::vector<Member> members_;
  // The slot of each id's first member, made at the first lookup by id and dropped by Remove.
  mutable std::optional<Positions> positions_;
};

class ReferenceCollection final
    : public platform::com::Object<ReferenceCollection, serverModule, IUMLReferenceCollection> {
 public:
  HRESULT AddRefTo(BSTR id) override;
  HRESULT Count(LONG* result) override;
  HRESULT ItemRef(VARIANT index, BSTR* result) override;
  HRESULT ReferencedItem(VARIANT index, IUMLModelElement** result) override;
  HRESULT RemoveRefTo(BSTR id) override;

 private:
  std::vector<std::u16string> ids_;
};

class SimpleCollection final
    : public platform::com::Object<SimpleCollection, serverModule, IUMLSimpleCollection>, public Holding {
 public:
  ~SimpleCollection();

  void AppendMembers(std::vector<IUnknown*>& into) const override;

  HRESULT Add(IUnknown* element) override;
  HRESULT Count(LONG* result) override;
  HRESULT Item(VARIANT index, IUMLElement** result) override;
  HRESULT Remove(VARIANT index) override;

 private:
  std::vector<platform::com::ComPtr<IUnknown>> members_;
};

}  // namespace lissow
