/*
 * Wraps the properties that UML elements share in plain functions. Texts are read and written by
 * handing the declaring interface's accessor to the GetText, PutText and AddTo templates, which
 * query the element for that interface on the spot. The type test and the id lookup make their own
 * calls. A failed call leaves through Check as an exception.
 */
#include "rose_export/support/uml_objects.hpp"

#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"

namespace dovrett {

std::u16string XidOf(Uml* element) { return GetText(element, &lissow::IUMLElement::get_xid); }
std::u16string NameOf(Uml* element) { return GetText(element, &lissow::IUMLModelElement::get_name); }
std::u16string QualifiedNameOf(Uml* element) { return GetText(element, &lissow::IUMLModelElement::get_qualifiedName); }
std::u16string TypeUMLOf(Uml* element) { return GetText(element, &lissow::IUMLElement::get_TypeUML); }

bool IsUMLType(Uml* element, std::u16string_view type) {
  const com::Bstr name(type);
  com::LONG answer = 0;
  Check(Face<lissow::IUMLElement>(element)->IsUMLType(name.Get(), &answer));
  // COM true may arrive as -1, the value PutFlag writes, so the test is for nonzero rather than
  // for 1.
  return answer != 0;
}

void SetXid(Uml* element, std::u16string_view id) { PutText(element, &lissow::IUMLElement::put_xid, id); }
void SetName(Uml* element, std::u16string_view name) { PutText(element, &lissow::IUMLModelElement::put_name, name); }
void SetQualifiedName(Uml* element, std::u16string_view name) {
  PutText(element, &lissow::IUMLModelElement::put_qualifiedName, name);
}
void SetVisibility(Uml* element, std::u16string_view visibility) {
  PutText(element, &lissow::IUMLModelElement::put_elementVisibility, visibility);
}
void SetNamespaceRef(Uml* element, std::u16string_view id) {
  PutText(element, &lissow::IUMLModelElement::SetNamespaceRef, id);
}
void AddOwned(Uml* owner, Uml* element) { AddTo(owner, &lissow::IUMLNamespace::get_ownedElements, element); }

// Needs the model in the module data: without one, Face throws kObjectNotSet. A call that succeeds
// without an object gives an empty pointer, not an exception.
com::ComPtr<lissow::IUMLModelElement> FindById(std::u16string_view id) {
  const com::Bstr key(id);
  com::ComPtr<lissow::IUMLModelElement> found;
  Check(Face<lissow::IUMLModel>(Data().umlModel.Get())->FindById(key.Get(), found.Out()));
  return found;
}

// The comparison ignores ASCII case, so PublicAccess gives public; an empty or unknown text falls
// through to private.
std::u16string VisibilityOfAccess(std::u16string_view access) {
  const std::u16string lower = com::LowerAscii(access);
  if (lower == u"publicaccess") return u"public";
  if (lower == u"protectedaccess") return u"protected";
  return u"private";
}

}  // namespace dovrett
