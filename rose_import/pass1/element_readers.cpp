/*
 * Looks up, in the run's shared state, the kind text that StorePseudostateKind kept under the
 * vertex's xid when put_kind failed.
 */
#include "rose_import/pass1/element_readers.hpp"

#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"

namespace palmund::pass1 {

std::u16string RefusedPseudostateKind(lissow::IUMLModelElement& vertex) {
  const auto& refused = State().refusedPseudostateKinds;
  const auto kept = refused.find(Get(vertex, &lissow::IUMLModelElement::get_xid));
  return kept == refused.end() ? std::u16string() : kept->second;
}

}  // namespace palmund::pass1
