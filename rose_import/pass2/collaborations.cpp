// Rose scenario diagrams for collaborations and Rose objects for their classifier roles;
// interactions and messages are only found here.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/pass2/builders.hpp"
#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/win/text.hpp>

namespace palmund {

using namespace ra::dispid;

namespace {

// 2 (collaboration diagram) for the tagged value "DiagramType" "collaborationdiagram" in any
// letter case, else 1 (sequence diagram).
std::int16_t DiagramTypeOf(com::IUnknown* collaboration) {
  const com::ComPtr<lissow::IUMLModelElement> element = uml::As<lissow::IUMLModelElement>(collaboration);
  // The value is folded to lower case before the comparison, so "CollaborationDiagram" gives 2.
  // Any other text gives 1.
  return platform::win::LCase(GetTaggedValue(*element, u"DiagramType")) == u"collaborationdiagram" ? 2 : 1;
}

com::ComPtr<com::IDispatch> NewScenarioDiagram(com::IDispatch* parent, com::DISPID id, std::u16string_view name,
                                               std::int16_t type) {
  // The type is passed by reference, so it needs a named variant that lives until the call
  // returns.
  com::Variant kind(type);
  return Create(com::IID_ScenarioDiagram, parent, id, name, com::ByRef(kind));
}

}  // namespace

// Walks the XML children of the collaboration, whereas Collaboration2 walks the owned elements of
// the model object. The parent is taken to be a category here without a check.
void CollaborationPass2(vendle::IXMLDOMElement* element, com::IDispatch* category, lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"CollaborationPass2");
  com::ComPtr<lissow::IUMLCollaboration> collaboration;
  std::u16string name;
  // Preset to a sequence diagram, which is what results when the tagged value cannot be read.
  std::int16_t type = 1;
  com::ComPtr<com::IDispatch> diagram;
  Guarded(procedure, [&] { collaboration = OwnedObject<lissow::IUMLCollaboration>(element, ns); });
  Guarded(procedure, [&] { name = uml::Name(collaboration.Get()); });
  Guarded(procedure, [&] { type = DiagramTypeOf(collaboration.Get()); });
  Guarded(procedure, [&] { diagram = NewScenarioDiagram(category, Category::AddScenarioDiagram, name, type); });
  Guarded(procedure, [&] { uml::SetToolObject(collaboration.Get(), diagram.Get()); });
  ForEachElementChild(procedure, element, [&](vendle::IXMLDOMElement& child, const std::u16string&) {
    // Both the diagram and the collaboration go down with each child: the diagram receives the
    // Rose objects, and the collaboration is where roles and interactions are looked up by their
    // XML element.
    CollaborationComps2(&child, diagram.Get(), collaboration.Get());
  });
}

void Collaboration2(lissow::IUMLCollaboration* collaboration, com::IDispatch* parent) {
  constexpr Procedure procedure = Pass2Procedure(u"Collaboration2");
  std::int16_t type = 1;
  std::u16string name;
  std::u16string kind;
  Guarded(procedure, [&] { type = DiagramTypeOf(collaboration); });
  Guarded(procedure, [&] { name = uml::Name(collaboration); });
  // Categories and use cases both hold scenario diagrams but through different dispatch ids, so
  // the parent's kind is needed before the creation. A failed read leaves the text empty and leads
  // to the error below.
  Guarded(procedure, [&] { kind = ra::Text(parent, Item::KindText); });
  // The 0 never reaches NewScenarioDiagram: the two accepted kinds replace it and the remaining
  // branch returns.
  com::DISPID creator = 0;
  if (kind == u"Category") {
    creator = Category::AddScenarioDiagram;
  } else if (kind == u"UseCase") {
    creator = UseCase::AddScenarioDiagram;
  } else {
    Errors().ReportError(kSecondPassFailed, kImportTitle, std::u16string(procedure.name),
                         u"Unexpected owner for Collaboration");
    return;
  }
  com::ComPtr<com::IDispatch> diagram;
  Guarded(procedure, [&] { diagram = NewScenarioDiagram(parent, creator, name, type); });
  Guarded(procedure, [&] { uml::SetToolObject(collaboration, diagram.Get()); });
  // Runs after the creation because the diagram is the Rose parent for everything the
  // collaboration owns.
  Guarded(procedure, [&] { OwnedElementsPass2(uml::As<lissow::IUMLNamespace>(collaboration).Get(), diagram.Get()); });
}

void InteractionPass2(vendle::IXMLDOMElement* element, com::IDispatch* diagram,
                      lissow::IUMLCollaboration* collaboration) {
  constexpr Procedure procedure = Pass2Procedure(u"InteractionPass2");
  com::ComPtr<lissow::IUMLInteraction> interaction;
  Guarded(procedure, [&] {
    // The collaboration is dereferenced on the next statement, so a null one has to be stopped
    // here, inside the guard.
    uml::Require(collaboration);
    const com::ComPtr<lissow::IUMLModelElement> found =
        uml::MemberById(uml::Get(*collaboration, &lissow::IUMLCollaboration::get_interactions).Get(), IdOf(element));
    // With no match for the id, `interaction` stays null and the children below are still visited
    // with it. MessagePass2 therefore checks its interaction before use.
    if (found) interaction = uml::As<lissow::IUMLInteraction>(found.Get());
  });
  ForEachElementChild(procedure, element, [&](vendle::IXMLDOMElement& child, const std::u16string&) {
    InteractionComps2(&child, diagram, interaction.Get());
  });
}

// An interaction owns elements only when it is a namespace; otherwise there is nothing to walk.
void Interaction2(lissow::IUMLInteraction* interaction, com::IDispatch* diagram) {
  Guarded(Pass2Procedure(u"Interaction2"), [&] {
    uml::Require(interaction);
    com::ComPtr<lissow::IUMLNamespace> ns;
    // Asks with QueryInterface directly because the absence of the namespace interface is an
    // ordinary outcome here, and the function then simply ends.
    if (platform::com::SUCCEEDED(interaction->QueryInterface(lissow::IUMLNamespace::iid, ns.OutVoid()))) {
      OwnedElementsPass2(ns.Get(), diagram);
    }
  });
}

void ClassifierRolePass2(vendle::IXMLDOMElement* element, com::IDispatch* diagram,
                         lissow::IUMLCollaboration* collaboration) {
  constexpr Procedure procedure = Pass2Procedure(u"ClassifierRolePass2");
  com::ComPtr<lissow::IUMLClassifierRole> role;
  Guarded(procedure, [&] {
    // Roles are owned elements of the collaboration, so the lookup goes through its namespace
    // interface; interactions sit in a collection of their own.
    role = OwnedObject<lissow::IUMLClassifierRole>(element, uml::As<lissow::IUMLNamespace>(collaboration).Get());
  });
  Guarded(procedure, [&] { ClassifierRole2(role.Get(), diagram); });
}

void ClassifierRole2(lissow::IUMLClassifierRole* role, com::IDispatch* diagram) {
  constexpr Procedure procedure = Pass2Procedure(u"ClassifierRole2");
  std::u16string className;
  std::u16string name;
  com::ComPtr<com::IDispatch> object;
  // The base classifier is optional. Without one, or when reading it fails, className stays empty
  // and the object is still created, just without a class.
  Guarded(kSkipFailures, [&] {
    uml::Require(role);
    const com::ComPtr<lissow::IUMLModelElement> base = uml::Get(*role, &lissow::IUMLClassifierRole::GetBase);
    if (base) className = uml::Name(base.Get());
  });
  Guarded(procedure, [&] { name = uml::Name(role); });
  Guarded(procedure, [&] { object = Create(com::IID_Object, diagram, ScenarioDiagram::AddObject, name, className); });
  // Rose before kCollaborationModels needs the view added to the diagram explicitly. From that
  // version on the call is left out. It has to follow the creation since it takes the object as
  // its argument.
  if (State().roseVersion < ra::kCollaborationModels)
    Guarded(procedure, [&] { ra::Call(diagram, ScenarioDiagram::AddObjectView, object.Get(), false); });
  Guarded(procedure, [&] { uml::SetToolObject(role, object.Get()); });
  Guarded(procedure, [&] {
    uml::Require(role);
    const com::ComPtr<lissow::IUMLMultiplicity> multiplicity =
        uml::Get(*role, &lissow::IUMLClassifierRole::GetMultiplicity);
    if (!multiplicity) return;
    const std::int32_t upper = uml::Number(*multiplicity, &lissow::IUMLMultiplicity::get_upper);
    // A negative upper bound stands for no limit. So -1 and 5 both mark the object as multiple,
    // while 0 and 1 leave the property as Rose created it.
    if (upper < 0 || upper > 1) ra::Put(object.Get(), Object::MultipleInstances, true);
  });
  Guarded(procedure, [&] {
    const std::u16string persistence = GetTaggedValue(*uml::As<lissow::IUMLModelElement>(role), u"persistence");
    constexpr std::u16string_view kPersistence[] = {u"persistent", u"static", u"transient"};
    // The index in the table is the number written to Rose: "persistent" gives 0, "static" 1 and
    // "transient" 2, so the entries must keep their order. The comparison is case-sensitive, and
    // any other text writes nothing.
    for (std::int16_t value = 0; value < 3; ++value) {
      if (persistence == kPersistence[value]) ra::Put(object.Get(), Object::Persistence, value);
    }
  });
}

void MessagePass2(vendle::IXMLDOMElement* element, com::IDispatch*, lissow::IUMLInteraction* interaction) {
  Guarded(Pass2Procedure(u"MessagePass2"), [&] {
    uml::Require(interaction);
    uml::MemberById(uml::Get(*interaction, &lissow::IUMLInteraction::get_messages).Get(), IdOf(element));
  });
}

}  // namespace palmund
