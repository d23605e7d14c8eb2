// Reads of UML objects by getter: the object is asked for the getter's interface at each read;
// texts come back as strings, objects as ComPtrs, numbers as they are. Every refusal throws.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <type_traits>

namespace dovrett {

// The interface and value type of a getter `HRESULT (I::*)(V*)`.
template <class>
struct Getter;
template <class I, class V>
struct Getter<com::HRESULT (I::*)(V*)> {
  using Interface = I;
  using Value = V;
};

template <auto Member>
auto Read(Uml* object) {
  using G = Getter<decltype(Member)>;
  const auto face = Face<typename G::Interface>(object);
  using V = typename G::Value;
  if constexpr (std::is_same_v<V, com::BSTR>) {
    com::Bstr text;
    Check((face.Get()->*Member)(text.Out()));
    return std::u16string(text.View());
  } else if constexpr (std::is_pointer_v<V>) {
    com::ComPtr<std::remove_pointer_t<V>> result;
    Check((face.Get()->*Member)(result.Out()));
    return result;
  } else {
    V value{};
    Check((face.Get()->*Member)(&value));
    return value;
  }
}

// Members of the three collection kinds, indexes from 1.
com::ComPtr<lissow::IUMLModelElement> Referenced(lissow::IUMLReferenceCollection* collection, com::LONG index);
com::ComPtr<lissow::IUMLModelElement> Owned(lissow::IUMLObjectCollection* collection, com::LONG index);
com::ComPtr<lissow::IUMLElement> Simple(lissow::IUMLSimpleCollection* collection, com::LONG index);
template <class C>
com::LONG Count(C* collection) {
  if (collection == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  com::LONG count = 0;
  Check(collection->Count(&count));
  return count;
}

}  // namespace dovrett
