#include "rose_import/pass2/step_walk.hpp"

#include "rose_import/support/guard.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

namespace palmund {

void WalkStep(const Procedure& procedure, lissow::IUMLNamespace* ns,
              const std::function<bool(lissow::IUMLModelElement*)>& handles,
              const std::function<void(lissow::IUMLModelElement*)>& handle, Descend descend) {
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
    if (!element) continue;
    const bool handled = GuardedTest(procedure, [&] { return handles(element.Get()); });
    if (handled) handle(element.Get());
    if (handled && descend == Descend::OtherNamespaces) continue;
    com::ComPtr<lissow::IUMLNamespace> nested;
    Guarded(procedure, [&] {
      if (uml::IsType(element.Get(), u"UMLNamespace")) nested = uml::As<lissow::IUMLNamespace>(element.Get());
    });
    if (nested) WalkStep(procedure, nested.Get(), handles, handle, descend);
  }
}

}  // namespace palmund
