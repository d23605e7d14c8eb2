/*
 * References and objects meet through the shared stereotype table: a reference carries the entry's
 * id, and the UMLStereotype written for that entry gets the same id as its xid.
 * CreateUMLStereotypes reads the table as it stands at the call, so entries made later get no
 * object.
 */
#include "rose_export/model/stereotypes.hpp"

#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"

namespace dovrett {

// Looks the pair up without entering it, so it must have been entered before.
void AddStereotypeRef(Uml* element, std::u16string_view name, std::u16string_view baseClass) {
  auto& tables = Data().symbols;
  const std::int32_t index = tables.FindStereotype(name, baseClass);
  if (index == kNotFound) return;
  Guarded(kSkipFailures,
          [&] { AddRefTo(element, &lissow::IUMLModelElement::get_stereotypes, tables.Stereotype(index).Id); });
  Guarded(kSkipFailures, [&] {
    TraceLine(u"Stereotype Ref created for stereotype '" + std::u16string(name) + u"' of " + std::u16string(baseClass) +
              u": " + NameOf(element));
  });
}

void CreateUMLStereotypes(Uml* owner) {
  const auto& tables = Data().symbols;
  for (std::int32_t i = 0; i < tables.StereotypeCount(); ++i) {
    const StereotypeEntry& entry = tables.Stereotype(i);
    if (entry.Name.empty() || entry.Elements.empty()) continue;
    com::ComPtr<lissow::IUMLStereotype> stereotype;
    Guarded(kSkipFailures, [&] { stereotype = NewUml<lissow::IUMLStereotype>(lissow::CLSID_UMLStereotype); });
    if (!stereotype) continue;
    Guarded(kSkipFailures, [&] { SetName(stereotype.Get(), entry.Name); });
    // Reads the name back from the object, so it has to follow SetName: owner "A.B" and name
    // "control" give "A.B.control".
    Guarded(kSkipFailures,
            [&] { SetQualifiedName(stereotype.Get(), QualifiedNameOf(owner) + u"." + NameOf(stereotype.Get())); });
    Guarded(kSkipFailures, [&] { SetXid(stereotype.Get(), entry.Id); });
    Guarded(kSkipFailures, [&] { AddOwned(owner, stereotype.Get()); });
    Guarded(kSkipFailures, [&] {
      TraceLine(u"Create UMLStereotype: " + NameOf(stereotype.Get()) + u" with id " + XidOf(stereotype.Get()));
    });
    Guarded(kSkipFailures, [&] { PutText(stereotype.Get(), &lissow::IUMLStereotype::put_baseClass, entry.BaseClass); });
    // Guarded id by id, so one failing reference does not lose the others.
    for (const std::u16string& id : entry.Elements)
      Guarded(kSkipFailures, [&] { AddRefTo(stereotype.Get(), &lissow::IUMLStereotype::get_extendedElements, id); });
  }
}

}  // namespace dovrett
