/*
 * Runs the shared steps of the first pass. The walks take a procedure and run each DOM step and
 * each visit inside a guard, so one bad node costs just that node. The other helpers have no guard
 * and let their failures rise to the caller. BoundedName also reports a name it had to cut.
 */
#include "rose_import/pass1/steps.hpp"

#include "rose_common/text/decimal_text.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"

namespace palmund::pass1 {

com::ComPtr<vendle::IXMLDOMNodeList> ChildrenOf(const Procedure& procedure, vendle::IXMLDOMElement& element) {
  com::ComPtr<vendle::IXMLDOMNodeList> children;
  Guarded(procedure, [&] { children = dom::ChildNodes(element); });
  return children;
}

void ForEachChild(const Procedure& procedure, vendle::IXMLDOMNodeList& children,
                  const std::function<bool(vendle::IXMLDOMNode&)>& visit) {
  // Stays 0 when the length can't be read, so the walk then visits nothing.
  std::int32_t length = 0;
  Guarded(procedure, [&] { length = dom::Length(children); });
  for (std::int32_t index = 0; index < length; ++index) {
    // Set before the guard: a visit that fails leaves it true, and the walk goes on.
    bool goOn = true;
    Guarded(procedure, [&] { goOn = visit(*dom::Item(children, index)); });
    if (!goOn) return;
  }
}

void ForEachElement(const Procedure& procedure, vendle::IXMLDOMNodeList& children,
                    const std::function<bool(vendle::IXMLDOMElement&)>& visit) {
  ForEachChild(procedure, children, [&](vendle::IXMLDOMNode& node) {
    com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(node);
    // Text, comments and other non-elements answer true; false would end the walk at the first of
    // them.
    return !element || visit(*element);
  });
}

com::ComPtr<com::IUnknown> NewObject(const com::CLSID& clsid) {
  com::ComPtr<com::IUnknown> object;
  Check(com::CoCreateInstance(clsid, nullptr, com::CLSCTX_INPROC_SERVER,
                                        com::IidOf<com::IUnknown>(), object.OutVoid()));
  // A success code with no object is raised as a failure too, so a returned pointer is never null.
  if (!object) throw com::AutomationError(com::E_POINTER);
  return object;
}

std::u16string BoundedName(std::u16string name, const std::function<std::u16string()>& of) {
  if (name.size() <= kMaxNameLength) return name;
  std::size_t kept = kMaxNameLength;
  // With a high surrogate at index 4095, kept drops to 4095 and the whole pair goes.
  if (name[kept - 1] >= 0xD800 && name[kept - 1] <= 0xDBFF) --kept;  // no half of a pair
  using rose_common::text::DecimalText;
  Errors().ReportError(kInformationLost, kImportTitle,
                       u"The name of " + of() + u" has " + DecimalText(name.size()) + u" characters: only its first " +
                           DecimalText(kMaxNameLength) + u" are imported.");
  name.resize(kept);
  return name;
}

std::u16string XidOf(com::IUnknown& object) {
  return Get(*View<lissow::IUMLElement>(object), &lissow::IUMLElement::get_xid);
}

std::u16string QualifiedNameOf(com::IUnknown& object) {
  return Get(*View<lissow::IUMLModelElement>(object), &lissow::IUMLModelElement::get_qualifiedName);
}

bool IsUMLType(com::IUnknown& object, std::u16string_view className) {
  const com::Bstr name(className);
  lissow::LONG answer = 0;
  Check(View<lissow::IUMLElement>(object)->IsUMLType(name.Get(), &answer));
  return answer != 0;
}

}  // namespace palmund::pass1
