/*
 * Turns a Rose association into a UML association with an end for each of its two roles. The ids
 * come from the symbol tables, so the symbols must be entered before this code runs.
 * ProcessAssociation hands the element from CreateAssociation to CreateAssociationEnds, which
 * calls CreateAssociationEnd once in each direction. The Defined mark in the global symbol makes a
 * repeat encounter return early. Reads and writes sit in separate guarded steps, so a variable's
 * starting value is what later steps see when its own step fails.
 */
#include "rose_export/model/association_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/feature_builder.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/support/text_helpers.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;

void ProcessAssociation(Disp* association, Uml* owner) {
  // An empty result means nothing new was built. Adding ends in that case would duplicate those of
  // the first encounter.
  const com::ComPtr<Uml> built = CreateAssociation(association, owner);
  if (built) CreateAssociationEnds(association, built.Get());
}

com::ComPtr<Uml> CreateAssociation(Disp* association, Uml* owner) {
  const Procedure procedure{kGenerateFailed, u"CreateAssociation"};
  bool hasClass = false;
  Guarded(procedure, [&] { hasClass = bool(ra::Object(association, Association::AssociationClass, com::IID_Class)); });
  // CreateClass handles this case: it makes one element for the class and the association together
  // and attaches the ends to that.
  if (hasClass) return {};
  com::ComPtr<Disp> roleA;
  com::ComPtr<Disp> roleB;
  Guarded(procedure, [&] { roleA = ra::Object(association, Association::Role1, com::IID_Role); });
  Guarded(procedure, [&] { roleB = ra::Object(association, Association::Role2, com::IID_Role); });
  const auto endA = EndpointOf(roleA.Get());
  const auto endB = EndpointOf(roleB.Get());
  if (EndpointIsNull(endA.Get()) || EndpointIsNull(endB.Get())) {
    Guarded(procedure, [&] { TraceLine(u"Abandon Association --Null end"); });
    return {};
  }
  const std::u16string key = AssociationSymbolName(association, endA.Get(), endB.Get());
  Guarded(procedure, [&] { TraceLine(u"Process Association: " + key); });
  // Starts as true so that a missing symbol, where FoundOrThrow throws before the assignment,
  // leads to the early return and not to an element without an id.
  bool defined = true;
  std::u16string id;
  Guarded(procedure, [&] {
    GlobalSymbol& symbol = Tables().Global(FoundOrThrow(Tables().FindGlobalSymbol(key, u"Association")));
    defined = symbol.Defined != 0;
    // The symbol is a reference into the table, so the mark outlasts this call. It is set before
    // the element exists, which means a failure further on does not lead to a second attempt.
    symbol.Defined = -1;
    id = symbol.Id;
  });
  if (defined) {
    Guarded(procedure, [&] { TraceLine(u">>>>Already Defined -- Quit"); });
    return {};
  }
  // The derived flag and a leading slash must agree: a derived 'total' and a non-derived '/total'
  // are each reported, a derived '/total' is not. The build goes on after a report.
  Guarded(procedure, [&] {
    const std::u16string name = ra::Text(association, Item::Name);
    const bool derived = ra::Bool(association, Association::Derived);
    if (derived && !name.starts_with(u'/')) ReportError(kAssociationDerived, kExportTitle, name);
    if (!derived && name.starts_with(u'/')) ReportError(kAssociationNotDerived, kExportTitle, name);
  });
  com::ComPtr<Uml> created;
  Guarded(procedure, [&] { created = NewUml<Uml>(lissow::CLSID_UMLAssociation); });
  Uml* const a = created.Get();
  Guarded(procedure, [&] { SetName(a, key); });
  Guarded(procedure, [&] { SetXid(a, id); });
  Guarded(procedure, [&] { SetQualifiedName(a, QualifiedNameOf(owner) + u"." + key); });
  Guarded(procedure, [&] { AddOwned(owner, a); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = StereotypeOf(association);
    if (!stereotype.empty()) AddStereotypeRef(a, stereotype, u"Association");
  });
  Guarded(procedure, [&] { AddRoseProperties(association, a); });
  Guarded(procedure, [&] { AddDocumentation(a, DocumentationOf(association)); });
  return created;
}

void CreateAssociationEnds(Disp* association, Uml* umlAssociation) {
  com::ComPtr<Disp> roleA;
  com::ComPtr<Disp> roleB;
  Guarded(kSkipFailures, [&] { roleA = ra::Object(association, Association::Role1, com::IID_Role); });
  Guarded(kSkipFailures, [&] { roleB = ra::Object(association, Association::Role2, com::IID_Role); });
  // Each end also needs the opposite role, so with one role missing neither end is created.
  if (!roleA || !roleB) return;
  CreateAssociationEnd(roleA.Get(), roleB.Get(), umlAssociation);
  CreateAssociationEnd(roleB.Get(), roleA.Get(), umlAssociation);
}

void CreateAssociationEnd(Disp* role, Disp* otherRole, Uml* umlAssociation) {
  const Procedure procedure{kGenerateFailed, u"CreateAssociationEnd"};
  std::u16string roleName;
  std::u16string key;
  Guarded(procedure, [&] {
    roleName = ra::Text(role, Item::Name);
    TraceLine(u"Role: " + roleName);
  });
  const auto endpoint = EndpointOf(role);
  Guarded(procedure, [&] { TraceLine(u"  Association End: " + EndpointName(endpoint.Get())); });
  std::int32_t index = kNotFound;
  Guarded(procedure, [&] {
    // The unique id keeps roles with equal or empty names apart: role 'buyer' with id 3F gives
    // 'buyer{3F}', an unnamed one gives '{3F}'.
    key = roleName + u"{" + ra::Text(role, Item::UniqueId) + u"}";
    index = Tables().FindGlobalSymbol(key, u"Role");
  });
  com::ComPtr<Uml> created;
  Guarded(procedure, [&] { created = NewUml<Uml>(lissow::CLSID_UMLAssociationEnd); });
  Uml* const end = created.Get();
  Guarded(procedure, [&] { SetName(end, key); });
  // GlobalId throws while index is still kNotFound, in which case no id is written to the end.
  Guarded(procedure, [&] { SetXid(end, GlobalId(index)); });
  Guarded(procedure, [&] { SetQualifiedName(end, QualifiedNameOf(umlAssociation) + u"." + key); });
  Guarded(procedure, [&] { AddTo(umlAssociation, &lissow::IUMLAssociation::get_connections, end); });
  Guarded(procedure,
          [&] { TraceLine(u"  Association end: " + XidOf(end) + u" added to association " + XidOf(umlAssociation)); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = StereotypeOf(role);
    if (!stereotype.empty()) AddStereotypeRef(end, stereotype, u"AssociationEnd");
  });
  Guarded(procedure, [&] { AddRoseProperties(role, end); });
  // The return leaves only this lambda, not the method. Non-empty text gives a constraint object,
  // and the flag is set as well if the whole text is 'ordered' in any letter case: 'Ordered' sets
  // it, 'ordered, unique' does not.
  Guarded(procedure, [&] {
    const std::u16string constraint = ra::Text(role, Role::Constraints);
    if (constraint.empty()) return;
    CreateConstraint(constraint, end);
    if (com::LowerAscii(constraint) == u"ordered") PutFlag(end, &lissow::IUMLAssociationEnd::put_isOrdered, true);
  });
  Guarded(procedure, [&] {
    const auto multiplicity = NewUml<lissow::IUMLMultiplicity>(lissow::CLSID_UMLMultiplicity);
    ParseMultiplicity(ra::Text(role, Role::Multiplicity), multiplicity.Get());
    Hold(end, &lissow::IUMLAssociationEnd::SetMultiplicity, multiplicity.Get());
  });
  const std::u16string itemName = EndpointName(endpoint.Get());
  const std::u16string itemQualifiedName = EndpointQualifiedName(endpoint.Get());
  const std::u16string itemType = EndpointType(endpoint.Get());
  Guarded(procedure, [&] { TraceLine(u"  Class/UseCase/Interface: " + itemName); });
  if (itemType == u"Class" && EndpointStereotype(endpoint.Get()) == u"Interface")
    Guarded(procedure, [&] { ReportError(kInterfaceAsAssociationEnd, kExportTitle, itemQualifiedName); });
  // The placeholder survives when the lookup finds no symbol, because ScopedId throws before the
  // assignment. The type reference is then written with this text.
  std::u16string typeId = u"X.NOTFOUND";
  Guarded(procedure, [&] { typeId = ScopedId(Tables().FindScopedSymbol(itemQualifiedName, itemType, u"")); });
  Guarded(procedure, [&] { PutText(end, &lissow::IUMLAssociationEnd::SetType2Ref, typeId); });
  Guarded(procedure,
          [&] { PutFlag(end, &lissow::IUMLAssociationEnd::put_isNavigable, ra::Bool(role, Role::Navigable)); });
  Guarded(procedure, [&] { SetVisibility(end, VisibilityOfAccess(NamedValueText(role, Role::Access))); });
  // Aggregation combines both roles: the flag comes from this role, the containment from the
  // opposite one. With the flag set, 'ByValue' on the other role gives 'composite' and other
  // values give 'shared'. Without the flag the result is 'none' and the containment is not read.
  Guarded(procedure, [&] {
    std::u16string aggregation = u"none";
    if (ra::Bool(role, Role::Aggregate))
      aggregation = NamedValueText(otherRole, Role::Containment) == u"ByValue" ? u"composite" : u"shared";
    PutText(end, &lissow::IUMLAssociationEnd::put_aggregation, aggregation);
  });
  Guarded(procedure, [&] {
    PutText(end, &lissow::IUMLAssociationEnd::put_targetScope,
            ra::Bool(role, Role::Static) ? u"classifier" : u"instance");
  });
  ForEach(procedure, role, Role::Qualifiers, com::IID_Attribute, [&](Disp* attribute) {
    // Reset for each qualifier, so an attribute whose lookup fails or finds no symbol is passed
    // over. The others become attributes owned by the end.
    bool known = false;
    Guarded(procedure, [&] { known = ScopedIndexOf(attribute) != kNotFound; });
    if (known) CreateAttribute(attribute, end);
  });
}

}  // namespace dovrett
