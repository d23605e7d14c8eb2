/*
 * Visits the owned elements of a namespace and, for a relationship step, goes down through nested
 * namespaces. WalkStep calls ForEachOwnedElement at each level: an element that passes `handles`
 * goes to `handle` first, and then its own contents are walked by recursion. Reading and testing
 * run in guards under the procedure's name.
 */
#include "rose_import/pass2/step_walk.hpp"

#include "rose_import/support/guard.hpp"
#include "rose_import/support/member_walk.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

namespace palmund {

void ForEachOwnedElement(const Procedure& procedure, lissow::IUMLNamespace* ns,
                         const std::function<void(lissow::IUMLModelElement*)>& visit) {
  com::ComPtr<lissow::IUMLObjectCollection> owned;
  const bool read = GuardedTest(procedure, [&] {
    uml::Require(ns);
    owned = uml::Get(*ns, &lissow::IUMLNamespace::get_ownedElements);
    return true;
  });
  if (read) ForEachMemberOf(procedure, owned.Get(), visit);
}

void WalkStep(const Procedure& procedure, lissow::IUMLNamespace* ns,
              const std::function<bool(lissow::IUMLModelElement*)>& handles,
              const std::function<void(lissow::IUMLModelElement*)>& handle, Descend descend) {
  ForEachOwnedElement(procedure, ns, [&](lissow::IUMLModelElement* element) {
    if (!element) return;
    const bool handled = GuardedTest(procedure, [&] { return handles(element); });
    if (handled) handle(element);
    // With OtherNamespaces a handled element is not entered even if it is a namespace; with
    // EveryNamespace it is handled and then walked too.
    if (handled && descend == Descend::OtherNamespaces) return;
    com::ComPtr<lissow::IUMLNamespace> nested;
    Guarded(procedure, [&] {
      if (uml::IsType(element, u"UMLNamespace")) nested = uml::As<lissow::IUMLNamespace>(element);
    });
    if (nested) WalkStep(procedure, nested.Get(), handles, handle, descend);
  });
}

}  // namespace palmund
