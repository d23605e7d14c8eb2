// Rose inheritance relations from generalizations, Rose associations with both roles from
// two-ended associations, and Rose links between the objects of two classifier roles.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_common/text/decimal_text.hpp"
#include "rose_import/pass2/relationship_steps.hpp"
#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/pass2/step_walk.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include "rose_common/text/strip_spans.hpp"

#include <array>

namespace palmund {

using namespace ra::dispid;

// The delimiters are read from the import state at each call, so changing openDelim or closeDelim
// alters the association and role names written afterwards.
std::u16string StripBraces(std::u16string_view text) {
  const ImportState& state = State();
  return rose_common::text::StripSpans(text, state.openDelim, state.closeDelim);
}

// A negative bound stands for "no limit". Bounds 0 and -1 give "0..*", and 1 and 1 give "1..1",
// since equal bounds are not shortened to a single number.
std::u16string MultiplicityText(lissow::IUMLMultiplicity& multiplicity) {
  const std::int32_t lower = uml::Number(multiplicity, &lissow::IUMLMultiplicity::get_lower);
  const std::int32_t upper = uml::Number(multiplicity, &lissow::IUMLMultiplicity::get_upper);
  using rose_common::text::DecimalText;
  // The lower bound is tested first, so a negative one gives "*" whatever the upper bound is; with
  // -1 and 5 the 5 is dropped. From here on lower is known to be zero or more.
  if (lower < 0) return u"*";
  if (upper < 0) return DecimalText(lower) + u"..*";
  return DecimalText(lower) + u".." + DecimalText(upper);
}

namespace {

// ---- Inheritance

void InheritFrom(lissow::IUMLModelElement* element, const std::u16string& type, lissow::IUMLModelElement* generalization) {
  // The element is the child and the supertype of the generalization is the parent. The reads
  // below have no guard of their own: a failure ends this one generalization in the guard that
  // AddInheritance puts around the call.
  constexpr Procedure procedure = Pass2Procedure(u"AddInheritance");
  const com::ComPtr<lissow::IUMLGeneralization> general = uml::As<lissow::IUMLGeneralization>(generalization);
  const com::ComPtr<lissow::IUMLModelElement> parent = uml::Get(*general, &lissow::IUMLGeneralization::GetSupertype);
  const std::u16string relationName = uml::Name(generalization);
  const std::u16string stereotype = GetStereotype(*uml::As<lissow::IUMLModelElement>(generalization));
  // Rose is given the parent by qualified name, not as an object. The name is read from the Rose
  // item attached to the parent, so that item has to exist before this step runs.
  const std::u16string supplier = ra::Text(uml::ToolObject(parent.Get()).Get(), Item::QualifiedName);
  com::DISPID creator = 0;
  const char16_t* line = nullptr;
  com::ComPtr<com::IDispatch> item;
  // Actors, data types and interfaces take the class route along with classes. The two routes
  // differ in the interface, the creating call and the trace text, which are chosen here so that
  // the creation and its error handling below are written once.
  if (type == u"UMLClass" || type == u"UMLActor" || type == u"UMLDataType" || type == u"UMLInterface") {
    item = com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), com::IID_Class);
    creator = Class::AddInheritRelation;
    line = u"Setting parent of class ";
  } else if (type == u"UMLUseCase") {
    item = com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), com::IID_UseCase);
    creator = UseCase::AddInheritRelation;
    line = u"Setting parent of use case ";
  } else {
    // The comparison is by exact type name, so an element of another type leaves here with no
    // relation made and no message.
    return;
  }
  const std::u16string itemName = ra::Text(item.Get(), Item::Name);
  Trace(line + itemName + u" to " + supplier);
  // Both texts are passed by reference, so they need named variants that live until Create has
  // returned.
  com::Variant name(relationName);
  com::Variant parentText(supplier);
  const com::ComPtr<com::IDispatch> relation =
      Create(com::IID_InheritRelation, item.Get(), creator, com::ByRef(name), com::ByRef(parentText));
  // Without a relation there is nothing to write access or stereotype to, so the pair is reported
  // by parent and child name and the rest is skipped.
  if (!relation) {
    Errors().ReportError(kRoseParentNotSet, kImportTitle, supplier, itemName);
    return;
  }
  // Access and stereotype sit in separate guards so that a failure to set the first does not cost
  // the relation the second.
  Guarded(procedure, [&] {
    SetNamedValue(relation.Get(), InheritRelation::Access, RelationAccess(uml::Visibility(generalization)));
  });
  Guarded(procedure, [&] { ra::Put(relation.Get(), Item::Stereotype, stereotype); });
}

// ---- Associations

enum class Branch { Class, Actor, UseCase, Link, None };

// One row of the table below: the classifier types of the first and second end, in that order, and
// the way the association is built. The views refer to string literals, so they stay valid for the
// whole run.
struct EndPair {
  std::u16string_view first;
  std::u16string_view second;
  Branch branch;
};

// The pairs are directional. UMLClass to UMLActor is built as a class association, while UMLActor
// to UMLClass takes the actor branch. No pair occurs twice, so rows may be reordered freely, but a
// new combination needs a row for each direction it should support.
constexpr std::array kEndPairs{
    EndPair{u"UMLClass", u"UMLClass", Branch::Class},
    EndPair{u"UMLDataType", u"UMLDataType", Branch::Class},
    EndPair{u"UMLActor", u"UMLActor", Branch::Class},
    EndPair{u"UMLInterface", u"UMLClass", Branch::Class},
    EndPair{u"UMLClass", u"UMLActor", Branch::Class},
    EndPair{u"UMLClass", u"UMLInterface", Branch::Class},
    EndPair{u"UMLClass", u"UMLUseCase", Branch::Class},
    EndPair{u"UMLInterface", u"UMLUseCase", Branch::Class},
    EndPair{u"UMLInterface", u"UMLInterface", Branch::Class},
    EndPair{u"UMLAssociationClass", u"UMLClass", Branch::Class},
    EndPair{u"UMLClass", u"UMLAssociationClass", Branch::Class},
    EndPair{u"UMLAssociationClass", u"UMLAssociationClass", Branch::Class},
    EndPair{u"UMLActor", u"UMLUseCase", Branch::Actor},
    EndPair{u"UMLActor", u"UMLClass", Branch::Actor},
    EndPair{u"UMLUseCase", u"UMLActor", Branch::UseCase},
    EndPair{u"UMLUseCase", u"UMLClass", Branch::UseCase},
    EndPair{u"UMLUseCase", u"UMLInterface", Branch::UseCase},
    EndPair{u"UMLUseCase", u"UMLUseCase", Branch::UseCase},
    EndPair{u"UMLClassifierRole", u"UMLClassifierRole", Branch::Link},
};

// Both names must match exactly. UMLUseCase with UMLActor gives UseCase; UMLActor with
// UMLInterface has no row and gives None, which Associate reports instead of building anything.
Branch BranchOf(std::u16string_view first, std::u16string_view second) {
  for (const EndPair& pair : kEndPairs) {
    if (pair.first == first && pair.second == second) return pair.branch;
  }
  return Branch::None;
}

// An association end together with the classifier it is attached to. The type is that classifier's
// type name, not the end's, and is what BranchOf compares.
struct End {
  com::ComPtr<lissow::IUMLAssociationEnd> end;
  com::ComPtr<lissow::IUMLModelElement> classifier;
  std::u16string type;
};

// Positions count from 1. Associate asks for 1 and 2 only after it has checked that there are
// exactly two ends.
End EndAt(lissow::IUMLObjectCollection* connections, std::int32_t position) {
  End result;
  const com::ComPtr<lissow::IUMLModelElement> member = uml::Member(connections, position);
  result.end = uml::As<lissow::IUMLAssociationEnd>(member.Get());
  result.classifier = uml::Get(*result.end, &lissow::IUMLAssociationEnd::GetType2);
  result.type = uml::TypeName(result.classifier.Get());
  return result;
}

// One role from its end: r its own role, other the other role.
void SetRole(lissow::IUMLAssociationEnd* end, com::IDispatch* role, com::IDispatch* other, std::u16string_view label,
             std::u16string_view qualifierLabel) {
  // Each property is written under its own guard, so a role keeps whatever could be set even if
  // one of the writes fails. The order matters little, as no step reads what another has written.
  static constexpr Procedure procedure = Pass2Procedure(u"AddAssociations");
  Guarded(procedure, [&] {
    const std::u16string name = uml::Name(end);
    // An unnamed end leaves the Rose role name untouched. The same goes for a name of which
    // nothing remains once the delimited spans are gone, hence the second test after stripping.
    if (name.empty()) return;
    const std::u16string stripped = StripBraces(name);
    if (stripped.empty()) return;
    Trace(std::u16string(label) + stripped);
    ra::Put(role, Item::Name, stripped);
  });
  Guarded(procedure,
          [&] { ra::Put(role, Role::Navigable, uml::Number(*end, &lissow::IUMLAssociationEnd::get_isNavigable)); });
  Guarded(procedure, [&] { SetNamedValue(role, Role::Access, RelationAccess(uml::Visibility(end))); });
  Guarded(procedure, [&] {
    // Only true is ever written; for any other scope the role keeps the value Rose gave it.
    if (uml::Text(*end, &lissow::IUMLAssociationEnd::get_targetScope) == u"classifier")
      ra::Put(role, Role::Static, true);
  });
  Guarded(procedure, [&] {
    const com::ComPtr<lissow::IUMLReferenceCollection> constraints =
        uml::Get(*uml::As<lissow::IUMLModelElement>(end), &lissow::IUMLModelElement::get_constraints);
    const std::int32_t count = uml::Count(constraints.Get());
    std::u16string text;
    for (std::int32_t position = 1; position <= count; ++position) {
      // The comma depends on the text so far, not on the position, so a first constraint without a
      // body leaves no leading comma. Bodies "ordered" and "frozen" give "ordered,frozen"; no
      // constraints at all still writes an empty text.
      if (!text.empty()) text += u",";
      const com::ComPtr<lissow::IUMLConstraint> constraint =
          uml::As<lissow::IUMLConstraint>(uml::Member(constraints.Get(), position).Get());
      const com::ComPtr<lissow::IUMLExpression> body = uml::Get(*constraint, &lissow::IUMLConstraint::GetBody);
      if (body) text += uml::Text(*body, &lissow::IUMLExpression::get_body);
    }
    ra::Put(role, Role::Constraints, text);
  });
  Guarded(procedure, [&] {
    const com::ComPtr<lissow::IUMLMultiplicity> multiplicity =
        uml::Get(*end, &lissow::IUMLAssociationEnd::GetMultiplicity);
    // An end without a multiplicity writes an empty text, which keeps it apart from the "*" of an
    // unlimited one.
    ra::Put(role, Role::Multiplicity, multiplicity ? MultiplicityText(*multiplicity) : std::u16string());
  });
  Guarded(procedure, [&] {
    const std::u16string aggregation = uml::Text(*end, &lissow::IUMLAssociationEnd::get_aggregation);
    // The two facts land on different roles: the aggregate flag on the role of this end, the
    // containment on the opposite one. A composite first end thus gives role 1 the flag and role 2
    // "ByValue"; a shared one gives "ByReference". This is why the function needs both roles.
    if (aggregation != u"composite" && aggregation != u"shared") return;
    ra::Put(role, Role::Aggregate, true);
    SetNamedValue(other, Role::Containment, aggregation == u"composite" ? u"ByValue" : u"ByReference");
  });
  // Declared outside the guard because the loop below uses them. If the collection cannot be read,
  // count stays 0 and the loop does not run.
  com::ComPtr<lissow::IUMLObjectCollection> qualifiers;
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    qualifiers = uml::Get(*end, &lissow::IUMLAssociationEnd::get_qualifiers);
    count = uml::Count(qualifiers.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    // The guard is inside the loop so that one unreadable qualifier does not stop the following
    // ones. A qualifier without a type is added with an empty type name.
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLModelElement> qualifier = uml::Member(qualifiers.Get(), position);
      const com::ComPtr<lissow::IUMLModelElement> type =
          uml::Get(*uml::As<lissow::IUMLStructuralFeature>(qualifier.Get()), &lissow::IUMLStructuralFeature::GetType);
      const std::u16string typeName = type ? uml::Name(type.Get()) : std::u16string();
      const std::u16string name = uml::Name(qualifier.Get());
      Trace(std::u16string(qualifierLabel) + name);
      ra::Call(role, Role::AddQualifier, name, typeName);
    });
  }
}

// Works on Rose items already attached to the classifiers: it picks the branch from the two end
// types, creates the association on the first classifier, then fills in the association and both
// roles. The early returns leave Rose unchanged, except for the link branch, which adds its link
// first.
void Associate(lissow::IUMLModelElement* association) {
  static constexpr Procedure procedure = Pass2Procedure(u"AddAssociations");
  const std::u16string type = uml::TypeName(association);
  // An association role gets its one link from the scenario step.
  if (type == u"UMLAssociationRole") return;
  const com::ComPtr<lissow::IUMLObjectCollection> connections =
      uml::Get(*uml::As<lissow::IUMLAssociation>(association), &lissow::IUMLAssociation::get_connections);
  const std::int32_t ends = uml::Count(connections.Get());
  // Everything below handles one first and one second end, so any other number is reported as lost
  // information and no partial association is made.
  if (ends != 2) {
    Errors().ReportError(kInformationLost, kImportTitle,
                         u"The association " + uml::Xid(association) + u" does not have exactly two ends");
    return;
  }
  const End first = EndAt(connections.Get(), 1);
  const End second = EndAt(connections.Get(), 2);
  // The name is kept in two forms: readName as read, for the traces and for links, and name with
  // the spans stripped, for the Rose association. For an association class name stays empty, and
  // the class itself is attached further down.
  const std::u16string readName = uml::Name(association);
  std::u16string name = StripBraces(type == u"UMLAssociation" ? readName : std::u16string());
  Trace(u"For Association " + uml::Xid(association) + u", the ends are: " + uml::Xid(first.end.Get()) + u"(" +
        first.type + u":" + uml::Name(first.classifier.Get()) + u"), " + uml::Xid(second.end.Get()) + u"(" +
        second.type + u":" + uml::Name(second.classifier.Get()) + u")");
  // The ends are taken in the order the collection holds them; a pair that is not in the table is
  // not tried again with the ends exchanged.
  const Branch branch = BranchOf(first.type, second.type);
  if (branch == Branch::None) {
    Errors().ReportError(kClassesNotAssociated, kImportTitle, first.type, second.type);
    return;
  }
  if (branch == Branch::Link) {
    // Two classifier roles stand for objects, so the first object receives a link to the second.
    // No association or roles come into being, which is why the function ends here.
    const com::ComPtr<com::IDispatch> object =
        com::Narrow<com::IDispatch>(uml::ToolObject(first.classifier.Get()).Get(), com::IID_Object);
    const com::ComPtr<com::IDispatch> otherObject =
        com::Narrow<com::IDispatch>(uml::ToolObject(second.classifier.Get()).Get(), com::IID_Object);
    Trace(u"Association: " + readName + u" added to object instance " + ra::Text(object.Get(), Item::Name));
    ra::Call(object.Get(), Object::AddLink, readName, otherObject.Get());
    Trace(u"This is a link--skip rest of association processing");
    return;
  }
  // Filled inside the guard and tested after it, so a thrown failure and a call that yields no
  // association end in the same report below.
  com::ComPtr<com::IDispatch> roseAssociation;
  Guarded(procedure, [&] {
    const std::u16string supplier = ra::Text(uml::ToolObject(second.classifier.Get()).Get(), Item::QualifiedName);
    const bool fromUseCase = branch == Branch::UseCase;
    // Interfaces and actors are Rose classes too, so the Class and Actor branches run the same
    // calls and differ only in their trace line. Use cases alone need another interface and
    // another creating call.
    const com::ComPtr<com::IDispatch> item = com::Narrow<com::IDispatch>(
        uml::ToolObject(first.classifier.Get()).Get(), fromUseCase ? com::IID_UseCase : com::IID_Class);
    const std::u16string itemName = ra::Text(item.Get(), Item::Name);
    if (branch == Branch::Class) Trace(u"Association: '" + readName + u"' added to class " + itemName);
    if (branch == Branch::Actor) Trace(u"Association: " + readName + u" added to actor " + itemName);
    if (fromUseCase) Trace(u"Association: " + readName + u" added to use case " + itemName);
    roseAssociation = Create(com::IID_Association, item.Get(),
                             fromUseCase ? UseCase::AddAssociation : Class::AddAssociation, u"", supplier);
  });
  if (!roseAssociation) {
    Errors().ReportError(kSecondPassFailed, kImportTitle, u"AddAssociation", u"Failed to add association");
    Trace(u"**** FAILED ****");
    return;
  }
  // A leading slash is the UML mark of a derived element: "/total" becomes the name "total" with
  // Derived set. The slash is removed before the name is written below, and outside the guard, so
  // it goes even if setting Derived fails.
  if (!name.empty() && name.front() == u'/') {
    name.erase(0, 1);
    Guarded(procedure, [&] { ra::Put(roseAssociation.Get(), Association::Derived, true); });
  }
  Guarded(procedure, [&] { ra::Put(roseAssociation.Get(), Item::Name, name); });
  // An association class already has a Rose item of its own attached. That item must stay, because
  // its qualified name is what ties the class to the association; a plain association takes the
  // new Rose association as its tool object instead.
  if (type != u"UMLAssociationClass") {
    Guarded(procedure, [&] { SetModelElementAttribs(association, roseAssociation.Get()); });
    Guarded(procedure, [&] { uml::SetToolObject(association, roseAssociation.Get()); });
  } else {
    Guarded(procedure, [&] {
      ra::Call(roseAssociation.Get(), Association::SetAssociationClass,
               ra::Text(uml::ToolObject(association).Get(), Item::QualifiedName));
    });
  }
  // From kSwappedRoles on, the first end is found under Rose's Role2 and the second under Role1.
  // The locals role1 and role2 therefore mean first and second end, not the Rose properties of
  // those names, and the code below needs no version test.
  const bool swapped = State().roseVersion >= ra::kSwappedRoles;
  com::ComPtr<com::IDispatch> role1;
  com::ComPtr<com::IDispatch> role2;
  Guarded(procedure, [&] {
    role1 = ra::Object(roseAssociation.Get(), swapped ? Association::Role2 : Association::Role1, com::IID_Role);
  });
  Guarded(procedure, [&] {
    role2 = ra::Object(roseAssociation.Get(), swapped ? Association::Role1 : Association::Role2, com::IID_Role);
  });
  Guarded(procedure, [&] { uml::SetToolObject(first.end.Get(), role1.Get()); });
  Guarded(procedure, [&] { uml::SetToolObject(second.end.Get(), role2.Get()); });
  // Both roles have to be fetched before the first call, since SetRole may write the containment
  // to the opposite role.
  SetRole(first.end.Get(), role1.Get(), role2.Get(), u"    Role 1 set to ", u"        Setting qualifier to ");
  SetRole(second.end.Get(), role2.Get(), role1.Get(), u"    Role 2 set to ", u"Setting qualifier to ");
}

}  // namespace

void AddInheritance(lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"AddInheritance");
  WalkStep(
      procedure, ns, [](lissow::IUMLModelElement* e) { return uml::IsType(e, u"UMLGeneralizableElement"); },
      [&](lissow::IUMLModelElement* element) {
        std::u16string type;
        com::ComPtr<lissow::IUMLReferenceCollection> generalizations;
        std::int32_t count = 0;
        // The type and the generalizations are read once per element. If one of these reads fails,
        // count stays 0 and the element is passed over; after that each generalization has its own
        // guard, so one bad parent does not block the next.
        Guarded(procedure, [&] {
          type = uml::TypeName(element);
          generalizations = uml::Get(*uml::As<lissow::IUMLGeneralizableElement>(element),
                                     &lissow::IUMLGeneralizableElement::get_generalizations);
          count = uml::Count(generalizations.Get());
        });
        for (std::int32_t position = 1; position <= count; ++position) {
          Guarded(procedure, [&] { InheritFrom(element, type, uml::Member(generalizations.Get(), position).Get()); });
        }
      },
      Descend::EveryNamespace);
}

void AddAssociations(lissow::IUMLNamespace* ns) {
  static constexpr Procedure procedure = Pass2Procedure(u"AddAssociations");
  // The filter also admits association roles and association classes; Associate tells them apart
  // by exact type name. One guard covers a whole association, with finer ones inside for the steps
  // that may fail separately.
  WalkStep(
      procedure, ns, [](lissow::IUMLModelElement* e) { return uml::IsType(e, u"UMLAssociation"); },
      [](lissow::IUMLModelElement* association) { Guarded(procedure, [&] { Associate(association); }); },
      Descend::OtherNamespaces);
}

}  // namespace palmund
