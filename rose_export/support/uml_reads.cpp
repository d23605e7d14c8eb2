/*
 * Fetches a member of a UML collection by its index, which travels as a Variant. A reference
 * collection resolves the entry through ReferencedItem, while the other two kinds use Item.
 */
#include "rose_export/support/uml_reads.hpp"

#include "rose_export/support/namespaces.hpp"

#include <platform/com/variant.hpp>

namespace dovrett {

// A null collection throws before the call is made. A call that succeeds without handing back an
// object gives an empty pointer, so the caller has to test the result before using it.
com::ComPtr<lissow::IUMLModelElement> Referenced(lissow::IUMLReferenceCollection* collection, com::LONG index) {
  if (collection == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  com::ComPtr<lissow::IUMLModelElement> item;
  Check(collection->ReferencedItem(com::Variant(index), item.Out()));
  return item;
}

com::ComPtr<lissow::IUMLModelElement> Owned(lissow::IUMLObjectCollection* collection, com::LONG index) {
  if (collection == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  com::ComPtr<lissow::IUMLModelElement> item;
  Check(collection->Item(com::Variant(index), item.Out()));
  return item;
}

com::ComPtr<lissow::IUMLElement> Simple(lissow::IUMLSimpleCollection* collection, com::LONG index) {
  if (collection == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  com::ComPtr<lissow::IUMLElement> item;
  Check(collection->Item(com::Variant(index), item.Out()));
  return item;
}

}  // namespace dovrett
