// What every first-pass procedure does alike: walks over child lists whose failures are reported
// under the procedure's name, new server objects, interface views and strings.
#pragma once

#include "rose_import/support/dom.hpp"
#include "rose_import/support/guard.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ptr.hpp>
#include <vendle/xmldom.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace palmund::pass1 {

using dom::Check;

// The element's child list; none when the DOM gives none or the call failed (reported).
platform::com::ComPtr<vendle::IXMLDOMNodeList> ChildrenOf(const Procedure& procedure, vendle::IXMLDOMElement& element);

// Calls visit for each node of the list, by index; a failing step is reported and the walk goes
// on with the next node. visit answers false to stop the walk.
void ForEachChild(const Procedure& procedure, vendle::IXMLDOMNodeList& children,
                  const std::function<bool(vendle::IXMLDOMNode&)>& visit);
// The same over the element children only.
void ForEachElement(const Procedure& procedure, vendle::IXMLDOMNodeList& children,
                    const std::function<bool(vendle::IXMLDOMElement&)>& visit);

platform::com::ComPtr<platform::com::IUnknown> NewObject(const platform::com::CLSID& clsid);

template <class Interface>
platform::com::ComPtr<Interface> NewObject(const platform::com::CLSID& clsid) {
  platform::com::ComPtr<Interface> object;
  Check(NewObject(clsid).As(object));
  return object;
}

// The object seen through Interface; a missing view raises the interface-query failure.
template <class Interface, class From>
platform::com::ComPtr<Interface> View(From& object) {
  platform::com::ComPtr<Interface> view;
  Check(platform::com::ComPtr<From>(&object).As(view));
  if (!view) throw platform::com::AutomationError(platform::com::E_NOINTERFACE);
  return view;
}

// A string property read through a get member.
template <class Interface>
std::u16string Get(Interface& object, platform::com::HRESULT (Interface::*get)(platform::com::BSTR*)) {
  platform::com::Bstr value;
  Check((object.*get)(value.Out()));
  return std::u16string(value.View());
}

// A string property stored through a put member.
template <class Interface>
void Put(Interface& object, platform::com::HRESULT (Interface::*put)(platform::com::BSTR), std::u16string_view value) {
  const platform::com::Bstr text(value);
  Check((object.*put)(text.Get()));
}

// Names are cut to this many UTF-16 units where they enter: each is copied into every qualified
// name below it and into the trace.
inline constexpr std::size_t kMaxNameLength = 4096;

// The name, cut to kMaxNameLength; a cut is reported as a loss, naming what of() says the name
// is of.
std::u16string BoundedName(std::u16string name, const std::function<std::u16string()>& of);

std::u16string XidOf(platform::com::IUnknown& object);
std::u16string QualifiedNameOf(platform::com::IUnknown& object);
// True when the object's class is className or one derived from it.
bool IsUMLType(platform::com::IUnknown& object, std::u16string_view className);

}  // namespace palmund::pass1
