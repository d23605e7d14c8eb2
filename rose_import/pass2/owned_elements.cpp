// The traversal of the second pass: container walks over XMI elements, dispatched by tag through
// tables, and walks over first-pass collections for contents only reached through an object.
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/pass2/builders.hpp"
#include "rose_import/pass2/state_machines.hpp"
#include "rose_import/pass2/walk.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <xmi/uml_tags.hpp>

#include <array>
#include <span>

namespace palmund {

using namespace xmi::uml_tags;

namespace {

using DomBuilder = void (*)(vendle::IXMLDOMElement*, com::IDispatch*, lissow::IUMLNamespace*);

// One child tag of a namespace container. Without a builder the child is passed over, or, with a
// loss kind, reported as kElementNotProcessed. With both, the child is built only where the Rose parent is
// the logical view's root (under the component view's root) and reported elsewhere.
struct ContainerRow {
  // Compared exactly with the child's tag; the first row that matches decides.
  std::u16string_view tag;
  DomBuilder build = nullptr;
  std::u16string_view lossKind = {};
  // The lowest Rose version for which the child is built. Below it the child is skipped without a
  // report, even if the row has a loss kind.
  std::int16_t minimumVersion = 0;
};

// Fits StateMachinePass2 to the builder signature of the table. The Rose parent is dropped because
// that function takes none, and the element is checked before it is turned into a reference.
void BuildStateMachine(vendle::IXMLDOMElement* element, com::IDispatch*, lissow::IUMLNamespace* ns) {
  uml::Require(element);
  StateMachinePass2(*element, ns);
}

// What a package or model may contain. Generalizations and associations are passed over because
// later steps make the relations once the items at both ends exist. Subsystems and components have
// both a builder and a loss kind, which moves them to the component view. An association class is
// built as a class here.
constexpr std::array kPackageRows{
    ContainerRow{core::DataType, DataTypePass2},
    ContainerRow{data_types::Enumeration, EnumerationPass2},
    ContainerRow{core::Generalization},
    ContainerRow{model_management::Package, PackagePass2},
    ContainerRow{model_management::Subsystem, SubsystemPass2, u"Subsystem"},
    ContainerRow{auxiliary_elements::Component, ComponentPass2, u"Component"},
    ContainerRow{core::Class, ClassPass2},
    ContainerRow{core::Interface, InterfacePass2},
    ContainerRow{use_cases::UseCase, UseCasePass2},
    ContainerRow{use_cases::Actor, ActorPass2},
    ContainerRow{model_management::Model, ModelPass2},
    ContainerRow{core::Association},
    ContainerRow{core::AssociationClass, ClassPass2},
    ContainerRow{collaborations::Collaboration, CollaborationPass2},
    ContainerRow{state_machines::StateMachine, BuildStateMachine, {}, ra::kStateMachines},
    ContainerRow{state_machines::ActivityModel, BuildStateMachine, {}, ra::kStateMachines},
    ContainerRow{state_machines::ClassifierInState},
    ContainerRow{auxiliary_elements::Node, NodePass2},
};

// What a subsystem may contain. Nested subsystems and components carry no loss kind here, unlike
// in the package table, so they are built directly under the given subsystem. A class has a loss
// kind but no builder, so it is reported as "Class" lost in "Subsystem"; data types and
// enumerations are passed over without a report.
constexpr std::array kSubsystemRows{
    ContainerRow{core::DataType},
    ContainerRow{data_types::Enumeration},
    ContainerRow{core::Generalization},
    ContainerRow{model_management::Package, nullptr, u"Package"},
    ContainerRow{model_management::Subsystem, SubsystemPass2},
    ContainerRow{auxiliary_elements::Component, ComponentPass2},
    ContainerRow{core::Class, nullptr, u"Class"},
    ContainerRow{core::Interface, nullptr, u"Interface"},
    ContainerRow{use_cases::UseCase, nullptr, u"UseCase"},
    ContainerRow{use_cases::Actor, nullptr, u"Actor"},
    ContainerRow{model_management::Model, nullptr, u"Model"},
    ContainerRow{core::Association},
    ContainerRow{core::AssociationClass, nullptr, u"AssociationClass"},
};

constexpr std::u16string_view kOwnedElement = core::Namespace_ownedElement;

void ReportLoss(std::u16string_view kind, std::u16string_view container) {
  Errors().ReportError(kElementNotProcessed, kImportTitle, std::u16string(kind), std::u16string(container));
}

// The container's element children, when the container is an element with an accepted tag.
void WalkContainer(const Procedure& procedure, vendle::IXMLDOMElement* container,
                   std::span<const std::u16string_view> acceptedTags,
                   const std::function<void(vendle::IXMLDOMElement&, const std::u16string&)>& visit) {
  // The node type is tested before the tag is read, so anything but an element is refused. The tag
  // filter is what lets callers hand over every child of a package or subsystem: those that do not
  // hold owned elements stop here.
  const bool accepted = GuardedTest(procedure, [&] {
    uml::Require(container);
    com::LONG type = 0;
    dom::Check(container->get_nodeType(&type));
    if (type != vendle::NODE_ELEMENT) return false;
    const std::u16string tag = dom::TagName(*container);
    for (const std::u16string_view accept : acceptedTags) {
      if (tag == accept) return true;
    }
    return false;
  });
  if (accepted) ForEachElementChild(procedure, container, visit);
}

// Applies the first row with the child's tag and then returns. A tag without a row runs off the
// end of the loop, with neither a build nor a report.
void DispatchNamespaceChild(std::span<const ContainerRow> rows, std::u16string_view containerKind,
                            vendle::IXMLDOMElement& child, const std::u16string& tag, com::IDispatch* parent,
                            lissow::IUMLNamespace* ns) {
  for (const ContainerRow& row : rows) {
    if (row.tag != tag) continue;
    // A row without a builder ends here either way; the loss kind only decides whether the user is
    // told.
    if (!row.build) {
      if (!row.lossKind.empty()) ReportLoss(row.lossKind, containerKind);
      return;
    }
    const ImportState& state = State();
    if (state.roseVersion < row.minimumVersion) return;
    if (!row.lossKind.empty()) {
      // Rose keeps these items in the component view, which has no place for the categories of the
      // logical view. A component directly under the logical root is thus built under the
      // component root, while one inside a category "Sales" is reported as "Component" lost in
      // "Package".
      if (!ra::Same(parent, state.roseLogicalRoot.Get())) {
        ReportLoss(row.lossKind, containerKind);
        return;
      }
      // Only the Rose parent is exchanged. The namespace stays, since the first-pass object is
      // still found where the UML model has it.
      row.build(&child, state.roseComponentRoot.Get(), ns);
      return;
    }
    row.build(&child, parent, ns);
    return;
  }
}

// Calls visit for each member of the collection by 1-based position, the count read once; a
// failing member is reported under the procedure's name.
template <class Collection>
void ForEachMember(const Procedure& procedure, const std::function<com::ComPtr<Collection>()>& collection,
                   const std::function<void(lissow::IUMLModelElement*)>& visit) {
  com::ComPtr<Collection> members;
  std::int32_t count = 0;
  // If fetching or counting fails, count is still 0 and the loop below does nothing.
  Guarded(procedure, [&] {
    members = collection();
    count = uml::Count(members.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    // The guard is around each visit and not around the loop, so when member 2 of 3 fails, member
    // 3 is still visited.
    Guarded(procedure, [&] { visit(uml::Member(members.Get(), position).Get()); });
  }
}

}  // namespace

// Takes the content element of the XMI frame as well as owned elements, so the same table serves
// for models at the top of the document and for packages inside them. The builders for models and
// packages call back into this function, which is how the walk descends.
void PackageComps2(vendle::IXMLDOMElement* container, com::IDispatch* category, lissow::IUMLNamespace* ns) {
  static constexpr std::array<std::u16string_view, 2> kAccepted{kOwnedElement, frame::XMI_content};
  WalkContainer(Pass2Procedure(u"PackageComps2"), container, kAccepted,
                [&](vendle::IXMLDOMElement& child, const std::u16string& tag) {
                  DispatchNamespaceChild(kPackageRows, u"Package", child, tag, category, ns);
                });
}

// Accepts owned elements only, as a subsystem is never the top of the document. SubsystemPass2
// calls this for its children and is itself called from the subsystem table, which gives the
// descent.
void SubsystemComps2(vendle::IXMLDOMElement* container, com::IDispatch* subsystem, lissow::IUMLNamespace* ns) {
  static constexpr std::array<std::u16string_view, 1> kAccepted{kOwnedElement};
  WalkContainer(Pass2Procedure(u"SubsystemComps2"), container, kAccepted,
                [&](vendle::IXMLDOMElement& child, const std::u16string& tag) {
                  DispatchNamespaceChild(kSubsystemRows, u"Subsystem", child, tag, subsystem, ns);
                });
}

// Uses no table: just two tags lead to Rose items on the diagram, and every other child is passed
// over without a report. Interactions sit in a container of their own beside the owned elements,
// so both container tags are accepted.
void CollaborationComps2(vendle::IXMLDOMElement* container, com::IDispatch* diagram,
                         lissow::IUMLCollaboration* collaboration) {
  static constexpr std::array<std::u16string_view, 2> kAccepted{
      kOwnedElement, collaborations::Collaboration_interaction};
  WalkContainer(Pass2Procedure(u"CollaborationComps2"), container, kAccepted,
                [&](vendle::IXMLDOMElement& child, const std::u16string& tag) {
                  if (tag == collaborations::Interaction) {
                    InteractionPass2(&child, diagram, collaboration);
                  } else if (tag == collaborations::ClassifierRole) {
                    ClassifierRolePass2(&child, diagram, collaboration);
                  }
                });
}

// The last level of the walk below a collaboration. Only messages are built, on the same diagram
// that was handed down from the collaboration.
void InteractionComps2(vendle::IXMLDOMElement* container, com::IDispatch* diagram,
                       lissow::IUMLInteraction* interaction) {
  static constexpr std::array<std::u16string_view, 1> kAccepted{collaborations::Interaction_message};
  WalkContainer(Pass2Procedure(u"InteractionComps2"), container, kAccepted,
                [&](vendle::IXMLDOMElement& child, const std::u16string& tag) {
                  if (tag == collaborations::Message) MessagePass2(&child, diagram, interaction);
                });
}

// Works from the first-pass collections instead of the XMI elements. Attributes and operations are
// made first, then nested classes and interfaces, all with cls as their Rose parent. Methods are
// skipped without a trace in both lists, since they have a relationship step of their own; an
// unexpected type is traced and left out.
void ClassifierOwnedElements(lissow::IUMLClassifier* classifier, com::IDispatch* cls) {
  constexpr Procedure procedure = Pass2Procedure(u"ClassifierOwnedElements");
  // The check is inside the collection function, so it runs under the guard of ForEachMember and a
  // missing classifier is reported there.
  ForEachMember<lissow::IUMLObjectCollection>(
      procedure, [&] { uml::Require(classifier); return uml::Get(*classifier, &lissow::IUMLClassifier::get_features); },
      [&](lissow::IUMLModelElement* feature) {
        if (uml::IsType(feature, u"UMLAttribute")) {
          Attribute2(uml::As<lissow::IUMLAttribute>(feature).Get(), cls);
        } else if (uml::IsType(feature, u"UMLOperation")) {
          Operation2(uml::As<lissow::IUMLOperation>(feature).Get(), cls);
        } else if (!uml::IsType(feature, u"UMLMethod")) {
          Trace(u"*** Unexpected feature of Classifier: " + uml::TypeName(feature));
        }
      });
  ForEachMember<lissow::IUMLObjectCollection>(
      procedure, [&] { return uml::Get(*classifier, &lissow::IUMLClassifier::get_ownedElements); },
      [&](lissow::IUMLModelElement* owned) {
        if (uml::IsType(owned, u"UMLClass")) {
          Class2(uml::As<lissow::IUMLClass>(owned).Get(), cls);
        } else if (uml::IsType(owned, u"UMLInterface")) {
          Interface2(uml::As<lissow::IUMLInterface>(owned).Get(), cls);
        } else if (uml::IsType(owned, u"UMLDependency") || uml::IsType(owned, u"UMLGeneralization")) {
          return;  // the relationship steps make these
        } else if (uml::IsType(owned, u"UMLStateMachine") || uml::IsType(owned, u"UMLActivityModel")) {
          // The version test is inside the branch so that an older Rose drops the state machine
          // quietly instead of having it traced as unexpected. Activity models take the same path
          // through the state machine interface.
          if (State().roseVersion >= ra::kStateMachines) StateMachine2(uml::As<lissow::IUMLStateMachine>(owned).Get());
        } else if (!uml::IsType(owned, u"UMLMethod")) {
          Trace(u"*** Unexpected ownedElement of Classifier: " + uml::TypeName(owned));
        }
      });
}

// The other half of the recursion with Node2: each nested node gets the item of its enclosing node
// as parent, which matters for a process. Comments are passed over quietly and other types are
// traced.
void NodeOwnedElements(lissow::IUMLNode* node, com::IDispatch* item) {
  ForEachMember<lissow::IUMLObjectCollection>(
      Pass2Procedure(u"ClassifierOwnedElements"),
      [&] {
        uml::Require(node);
        return uml::Get(*node, &lissow::IUMLNode::get_ownedElements);
      },
      [&](lissow::IUMLModelElement* owned) {
        if (uml::IsType(owned, u"UMLNode")) {
          Node2(uml::As<lissow::IUMLNode>(owned).Get(), item);
        } else if (!uml::IsType(owned, u"UMLComment")) {
          Trace(u"*** Unexpected ownedElement of Node: " + uml::TypeName(owned));
        }
      });
}

// Builds collaborations, interactions and classifier roles from first-pass objects, for contents
// that are reached through an object. Unlike ForEachMember it guards nothing, so a failing member
// ends the walk and the caller has to deal with it.
void OwnedElementsPass2(lissow::IUMLNamespace* ns, com::IDispatch* item) {
  uml::Require(ns);
  const com::ComPtr<lissow::IUMLObjectCollection> owned = uml::Get(*ns, &lissow::IUMLNamespace::get_ownedElements);
  const std::int32_t count = uml::Count(owned.Get());
  for (std::int32_t position = 1; position <= count; ++position) {
    const com::ComPtr<lissow::IUMLModelElement> element = uml::Member(owned.Get(), position);
    // The type name is read once and compared as exact text, so each element takes at most one
    // branch.
    const std::u16string type = uml::TypeName(element.Get());
    if (type == u"UMLCollaboration") {
      Collaboration2(uml::As<lissow::IUMLCollaboration>(element.Get()).Get(), item);
    } else if (type == u"UMLInteraction") {
      Interaction2(uml::As<lissow::IUMLInteraction>(element.Get()).Get(), item);
    } else if (type == u"UMLClassifierRole") {
      ClassifierRole2(uml::As<lissow::IUMLClassifierRole>(element.Get()).Get(), item);
    } else if (type != u"UMLAssociationRole" && type != u"UMLMessage" && type != u"UMLUninterpretedAction" &&
               type != u"UMLCallAction" && type != u"UMLGeneralization") {
      Trace(u"Unexpected type for OwnedElementsPass2: " + type);
    }
  }
}

}  // namespace palmund
