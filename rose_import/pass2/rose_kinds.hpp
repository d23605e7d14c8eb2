// Small helpers over the Rose call layer that several second-pass builders share.
#pragma once

#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/pass2/walk.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <lissow/interfaces.hpp>
#include <vendle/xmldom.hpp>

#include <string>
#include <string_view>

namespace palmund {

// The result of a Rose creation call, narrowed to the kind it makes.
template <class... A>
platform::com::ComPtr<platform::com::IDispatch> Create(const platform::com::IID& kind, platform::com::IDispatch* on,
                                                       platform::com::DISPID id, A&&... arguments) {
  return ra::AsKind(ra::Call(on, id, std::forward<A>(arguments)...), kind);
}

// The first-pass object of an XMI element: the member of the namespace's owned elements with the
// element's id, as interface T; none when there is no such member.
template <class T>
platform::com::ComPtr<T> OwnedObject(vendle::IXMLDOMElement* element, lissow::IUMLNamespace* ns) {
  uml::Require(ns);
  const platform::com::ComPtr<lissow::IUMLModelElement> member =
      uml::MemberById(uml::Get(*ns, &lissow::IUMLNamespace::get_ownedElements).Get(), IdOf(element));
  if (!member) return {};
  return uml::As<T>(member.Get());
}

// Export control of classes and features: "ImplementationAccess" for any other visibility.
std::u16string ClassAccess(std::u16string_view visibility);
// Access of relations and roles: "ProtectedAccess" for any other visibility.
std::u16string RelationAccess(std::u16string_view visibility);
// Sets the text of a Rose named value read from the item.
void SetNamedValue(platform::com::IDispatch* item, platform::com::DISPID id, std::u16string_view text);

}  // namespace palmund
