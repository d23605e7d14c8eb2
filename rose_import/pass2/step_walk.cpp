#include "rose_import/pass2/step_walk.hpp"

#include "rose_import/support/guard.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

namespace palmund {

void ForEachOwnedElement(const Procedure& procedure, lissow::IUMLNamespace* ns,
                         const std::function<void(lissow::IUMLModelElement*)>& visit) {
  com::ComPtr<lissow::IUMLObjectCollection> owned;
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    uml::Require(ns);
    owned = uml::Get(*ns, &lissow::IUMLNamespace::get_ownedElements);
    count = uml::Count(owned.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    com::ComPtr<lissow::IUMLModelElement> element;
    Guarded(procedure, [&] { element = uml::Member(owned.Get(), position); });
    visit(element.Get());
  }
}

void WalkStep(const Procedure& procedure, lissow::IUMLNamespace* ns,
              const std::function<bool(lissow::IUMLModelElement*)>& handles,
              const std::function<void(lissow::IUMLModelElement*)>& handle, Descend descend) {
  ForEachOwnedElement(procedure, ns, [&](lissow::IUMLModelElement* element) {
    if (!element) return;
    const bool handled = GuardedTest(procedure, [&] { return handles(element); });
    if (handled) handle(element);
    if (handled && descend == Descend::OtherNamespaces) return;
    com::ComPtr<lissow::IUMLNamespace> nested;
    Guarded(procedure, [&] {
      if (uml::IsType(element, u"UMLNamespace")) nested = uml::As<lissow::IUMLNamespace>(element);
    });
    if (nested) WalkStep(procedure, nested.Get(), handles, handle, descend);
  });
}

}  // namespace palmund
