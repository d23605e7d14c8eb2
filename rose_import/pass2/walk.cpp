/*
 * Walks the child nodes of a DOM element in order and hands each one that is an element to a
 * callback, together with its tag name. The child list is read under one guard and each child
 * under its own, so one failing child does not cost the others.
 */
#include "rose_import/pass2/walk.hpp"

#include "rose_import/support/dom.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

namespace palmund {

void ForEachElementChild(const Procedure& procedure, vendle::IXMLDOMElement* element,
                         const std::function<void(vendle::IXMLDOMElement& child, const std::u16string& tag)>& visit) {
  com::ComPtr<vendle::IXMLDOMNodeList> children;
  std::int32_t length = 0;
  Guarded(procedure, [&] {
    uml::Require(element);
    children = dom::ChildNodes(*element);
    if (children) length = dom::Length(*children);
  });
  // If the element is null, a call fails or there is no child list, length is still 0, so children
  // is not dereferenced here.
  for (std::int32_t position = 0; position < length; ++position) {
    Guarded(procedure, [&] {
      const com::ComPtr<vendle::IXMLDOMElement> child = dom::AsElement(*dom::Item(*children, position));
      if (child) visit(*child, dom::TagName(*child));
    });
  }
}

std::u16string IdOf(vendle::IXMLDOMElement* element) {
  uml::Require(element);
  return dom::Attribute(*element, u"xmi.id");
}

}  // namespace palmund
