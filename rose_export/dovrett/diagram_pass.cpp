/*
 * Walks the UML package tree depth first and writes one trace line per package, after those of the
 * packages nested in it.
 */
#include "dovrett/diagram_pass.hpp"

#include "dovrett/module_data.hpp"
#include "dovrett/uml_reads.hpp"

namespace dovrett {

void CreatePackageDiagrams(lissow::IUMLPackage* package) {
  com::ComPtr<com::IUnknown> current(package);
  // A null package starts the walk at the whole model.
  if (!current) current = Data().gUMLModel.As<com::IUnknown>();
  const auto owned = Read<&lissow::IUMLNamespace::get_ownedElements>(current.Get());
  const com::LONG count = Count(owned.Get());
  // Indexes run from 1 through count; a count of 0 leaves only the trace line.
  for (com::LONG n = 1; n <= count; ++n) {
    const auto element = Owned(owned.Get(), n);
    if (IsUMLType(element.Get(), u"UMLPackage")) CreatePackageDiagrams(Face<lissow::IUMLPackage>(element.Get()).Get());
  }
  TraceLine(u"Create Package diagrams for " + QualifiedNameOf(current.Get()) + u"/" + NameOf(current.Get()));
}

}  // namespace dovrett
