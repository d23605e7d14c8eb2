// The reference readers: the ids under a reference element, appended to the target's reference
// collection or stored by its Set...Ref member. Nothing is resolved here.
#include "pass1/readers.hpp"

#include "controller/import_state.hpp"

namespace palmund::pass1 {

using lissow::HRESULT;
using lissow::IUMLReferenceCollection;

namespace {

template <class>
struct MemberOf;
template <class I, class R, class... A>
struct MemberOf<R (I::*)(A...)> {
  using Interface = I;
};

// Appends the id to the collection that the get member gives.
template <auto get>
void Many(IUnknown& target, const Bstr& id) {
  using Interface = typename MemberOf<decltype(get)>::Interface;
  ComPtr<IUMLReferenceCollection> references;
  Check((View<Interface>(target).Get()->*get)(references.Out()));
  if (!references) throw platform::com::AutomationError(platform::com::E_POINTER);
  Check(references->AddRefTo(id.Get()));
}

// Stores the id through a Set...Ref member.
template <auto set>
void Single(IUnknown& target, const Bstr& id) {
  using Interface = typename MemberOf<decltype(set)>::Interface;
  Check((View<Interface>(target).Get()->*set)(id.Get()));
}

using namespace lissow;

constexpr ReferenceRow kModelElement[] = {
    {u"Foundation.Core.ModelElement.stereotype", Many<&IUMLModelElement::get_stereotypes>},
    {u"Foundation.Core.ModelElement.provision", Many<&IUMLModelElement::get_provisions>},
    {u"Foundation.Core.ModelElement.requirement", Many<&IUMLModelElement::get_requirements>},
    {u"Foundation.Core.ModelElement.implementation", Many<&IUMLModelElement::get_implementations>},
    {u"Foundation.Core.ModelElement.behavior", Many<&IUMLModelElement::get_behaviors>},
    {u"Foundation.Core.ModelElement.constraint", Many<&IUMLModelElement::get_constraints>},
    {u"Foundation.Core.ModelElement.template", Single<&IUMLModelElement::SetTemplateRef>},
    {u"Foundation.Core.ModelElement.templateParameter", Many<&IUMLModelElement::get_templateParameters>},
};
constexpr ReferenceRow kDependency[] = {
    {u"Foundation.Core.Dependency.client", Many<&IUMLDependency::get_clients>},
    {u"Foundation.Core.Dependency.supplier", Many<&IUMLDependency::get_suppliers>},
};
constexpr ReferenceRow kGeneralization[] = {
    {u"Foundation.Core.Generalization.subtype", Single<&IUMLGeneralization::SetSubtypeRef>},
    {u"Foundation.Core.Generalization.supertype", Single<&IUMLGeneralization::SetSupertypeRef>},
};
constexpr ReferenceRow kClassifier[] = {
    {u"Foundation.Core.Classifier.associationEnd", Many<&IUMLClassifier::get_associationEnds>},
    {u"Foundation.Core.Classifier.realization", Many<&IUMLClassifier::get_realizations>},
    {u"Foundation.Core.Classifier.specification", Many<&IUMLClassifier::get_specifications>},
    {u"Foundation.Core.Classifier.parameter", nullptr},
};
constexpr ReferenceRow kGeneralizableElement[] = {
    {u"Foundation.Core.GeneralizableElement.specialization", Many<&IUMLGeneralizableElement::get_specializations>},
    {u"Foundation.Core.GeneralizableElement.generalization", Many<&IUMLGeneralizableElement::get_generalizations>},
};
constexpr ReferenceRow kAttribute[] = {
    {u"Foundation.Core.StructuralFeature.type", Single<&IUMLStructuralFeature::SetTypeRef>},
};
constexpr ReferenceRow kBehavioralFeature[] = {
    {u"Foundation.Core.BehavioralFeature.raisedException", Many<&IUMLBehavioralFeature::get_raisedExceptions>},
};
constexpr ReferenceRow kOperation[] = {
    {u"Foundation.Core.Operation.method", Many<&IUMLOperation::get_realizations>},
    {u"Foundation.Core.Operation.realization", Many<&IUMLOperation::get_realizations>},  // the writer's spelling
};
constexpr ReferenceRow kParam[] = {
    {u"Foundation.Core.Parameter.type", Single<&IUMLParameter::SetTypeRef>},
};
constexpr ReferenceRow kMethod[] = {
    {u"Foundation.Core.Method.specification", Single<&IUMLMethod::SetSpecificationRef>},
};
constexpr ReferenceRow kAssociationEnd[] = {
    {u"Foundation.Core.AssociationEnd.type", Single<&IUMLAssociationEnd::SetType2Ref>},
    {u"Foundation.Core.AssociationEnd.specification", Many<&IUMLAssociationEnd::get_specifications>},
};
constexpr ReferenceRow kAssociationEndRole[] = {
    {u"Behavioral_Elements.Collaborations.AssociationEndRole.base", Single<&IUMLAssociationEndRole::SetBaseRef>},
};
constexpr ReferenceRow kComponent[] = {
    {u"Foundation.Auxiliary_Elements.Component.implements", Many<&IUMLModelElement::get_implementations>},
};
constexpr ReferenceRow kNode[] = {
    {u"Foundation.Auxiliary_Elements.Node.component", Many<&IUMLNode::get_components>},
};
constexpr ReferenceRow kClassifierInState[] = {
    {u"Behavioral_Elements.State_Machines.ClassifierInState.inState", Single<&IUMLClassifierInState::SetInStateRef>},
    {u"Behavioral_Elements.State_Machines.ClassifierInState.type", Single<&IUMLClassifierInState::SetTypeRef>},
};
constexpr ReferenceRow kConstraint[] = {
    {u"Foundation.Core.Constraint.constrainedElement", Many<&IUMLConstraint::get_constrainedElements>},
};
constexpr ReferenceRow kPresentation[] = {
    {u"Foundation.Auxiliary_Elements.Presentation.model", Single<&IUMLPresentation::SetModelRef>},
};
constexpr ReferenceRow kCollaboration[] = {
    {u"Behavioral_Elements.Collaborations.Collaboration.representedClassifier",
     Single<&IUMLCollaboration::SetRepresentedClassifierRef>},
    {u"Behavioral_Elements.Collaborations.Collaboration.representedOperation",
     Single<&IUMLCollaboration::SetRepresentedOperationRef>},
    {u"Behavioral_Elements.Collaborations.Collaboration.constrainingElement",
     Many<&IUMLCollaboration::get_constrainingElements>},
};
constexpr ReferenceRow kMessage[] = {
    {u"Behavioral_Elements.Collaborations.Message.predecessor", Many<&IUMLMessage::get_predecessors>},
    {u"Behavioral_Elements.Collaborations.Message.message", Many<&IUMLMessage::get_successors>},
    {u"Behavioral_Elements.Collaborations.Message.action", Single<&IUMLMessage::SetActionRef>},
    {u"Behavioral_Elements.Collaborations.Message.activator", Single<&IUMLMessage::SetActivatorRef>},
    {u"Behavioral_Elements.Collaborations.Message.receiver", Single<&IUMLMessage::SetReceiverRef>},
    {u"Behavioral_Elements.Collaborations.Message.sender", Single<&IUMLMessage::SetSenderRef>},
};
constexpr ReferenceRow kClassifierRole[] = {
    {u"Behavioral_Elements.Collaborations.ClassifierRole.message", Many<&IUMLClassifierRole::get_messages>},
    {u"Behavioral_Elements.Collaborations.ClassifierRole.message2", Many<&IUMLClassifierRole::get_receivedMessages>},
    {u"Behavioral_Elements.Collaborations.ClassifierRole.base", Single<&IUMLClassifierRole::SetBaseRef>},
    {u"Behavioral_Elements.Collaborations.ClassifierRole.availableFeature",
     Many<&IUMLClassifierRole::get_availableFeatures>},
};
constexpr ReferenceRow kAssociationRole[] = {
    {u"Behavioral_Elements.Collaborations.AssociationRole.base", Single<&IUMLAssociationRole::SetBaseRef>},
};
constexpr ReferenceRow kAction[] = {
    {u"Behavioral_Elements.Common_Behavior.Action.request", Single<&IUMLAction::SetRequestRef>},
    {u"Behavioral_Elements.Common_Behavior.CreateAction.instantiation", Single<&IUMLCreateAction::SetInstantiationRef>},
    // the writer's spelling of the same reference
    {u"Behavioral_Elements.Common_Behavior.CallAction.instantiation", Single<&IUMLCreateAction::SetInstantiationRef>},
};
constexpr ReferenceRow kStateMachine[] = {
    {u"Behavioral_Elements.State_Machines.StateMachine.context", Single<&IUMLStateMachine::SetContextRef>},
};
constexpr ReferenceRow kStateVertex[] = {
    {u"Behavioral_Elements.State_Machines.StateVertex.outgoing", Many<&IUMLStateVertex::get_outgoing>},
    {u"Behavioral_Elements.State_Machines.StateVertex.incoming", Many<&IUMLStateVertex::get_incoming>},
    {u"Behavioral_Elements.State_Machines.State.deferredEvent", Many<&IUMLState::get_deferredEvents>},
    {u"Behavioral_Elements.State_Machines.State.classifierInState", Many<&IUMLState::get_classifierInState>},
    {u"Behavioral_Elements.State_Machines.SubmachineState.stateMachine", Single<&IUMLSubmachineState::SetSubmachineRef>},
    {u"Behavioral_Elements.State_Machines.ObjectFlowState.typeState", Single<&IUMLObjectFlowState::SetTypeStateRef>},
};
constexpr ReferenceRow kTransition[] = {
    {u"Behavioral_Elements.State_Machines.Transition.source", Single<&IUMLTransition::SetSourceRef>},
    {u"Behavioral_Elements.State_Machines.Transition.target", Single<&IUMLTransition::SetTargetRef>},
    {u"Behavioral_Elements.State_Machines.Transition.trigger", Single<&IUMLTransition::SetTriggerRef>},
};
constexpr ReferenceRow kEvent[] = {
    {u"Behavioral_Elements.State_Machines.SignalEvent.signal", Single<&IUMLSignalEvent::SetSignalRef>},
    {u"Behavioral_Elements.State_Machines.CallEvent.operation", Single<&IUMLCallEvent::SetOperationRef>},
};
constexpr ReferenceRow kSignal[] = {
    {u"Behavioral_Elements.Common_Behavior.Signal.reception", Many<&IUMLSignal::get_receptions>},
};
constexpr ReferenceRow kException[] = {
    {u"Behavioral_Elements.Common_Behavior.Exception.context", Many<&IUMLException::get_contexts>},
};
constexpr ReferenceRow kPartition[] = {
    {u"Behavioral_Elements.State_Machines.Partition.contents", Many<&IUMLPartition::get_contents>},
};

}  // namespace

const ReferenceReader ModelElementAssn{u"ModelElementAssn", false, kModelElement};
const ReferenceReader DependencyAssn{u"DependencyAssn", true, kDependency};
const ReferenceReader GeneralizationAssn{u"Generalization", true, kGeneralization};
const ReferenceReader ClassifierAssn{u"ClassifierAssn", false, kClassifier};
const ReferenceReader GeneralizableElementAssn{u"GeneralizableElementAssn", false, kGeneralizableElement};
const ReferenceReader AttributeAssn{u"AttributeAssn", false, kAttribute};
const ReferenceReader BehavioralFeatureAssn{u"BehavioralFeatureAssn", false, kBehavioralFeature};
const ReferenceReader OperationAssn{u"OperationAssn", false, kOperation};
const ReferenceReader ParamAssn{u"ParamAssn", false, kParam};
const ReferenceReader MethodAssn{u"MethodAssn", false, kMethod};
const ReferenceReader AssociationEndAssn{u"AssociationEndAssn", true, kAssociationEnd};
const ReferenceReader AssociationEndRoleAssn{u"AssociationEndRoleAssn", true, kAssociationEndRole};
const ReferenceReader ComponentAssn{u"ComponentAssn", false, kComponent};
const ReferenceReader NodeAssn{u"NodeAssn", false, kNode};
const ReferenceReader ClassifierInStateAssn{u"ClassifierInStateAssn", false, kClassifierInState};
const ReferenceReader ConstraintAssn{u"ConstraintAssn", true, kConstraint};
const ReferenceReader ProcessPresentationAssn{u"ProcessPresentationAssn", true, kPresentation};
const ReferenceReader CollaborationAssn{u"CollaborationAssn", true, kCollaboration};
const ReferenceReader MessageAssn{u"MessageAssn", true, kMessage};
const ReferenceReader ClassifierRoleAssn{u"ClassifierRoleAssn", true, kClassifierRole};
const ReferenceReader AssociationRoleAssn{u"AssociationRoleAssn", true, kAssociationRole};
const ReferenceReader ActionAssn{u"ActionAssn", true, kAction};
const ReferenceReader StateMachineAssn{u"StateMachineAssn", false, kStateMachine};
const ReferenceReader StateVertexAssn{u"StateVertexAssn", true, kStateVertex};
const ReferenceReader TransitionAssn{u"TransitionAssn", false, kTransition};
const ReferenceReader EventAssn{u"EventAssn", true, kEvent};
const ReferenceReader SignalAssn{u"SignalAssn", false, kSignal};
const ReferenceReader ExceptionAssn{u"ExceptionAssn", false, kException};
const ReferenceReader PartitionAssn{u"PartitionAssn", false, kPartition};

void ReadReferences(const ReferenceReader& reader, vendle::IXMLDOMElement& element, IUnknown& target) {
  ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(reader.name, element);
  if (!children) return;
  ForEachElement(reader.name, *children, [&](vendle::IXMLDOMElement& child) {
    const Bstr id(dom::Attribute(child, u"xmi.idref"));
    if (id.View().empty()) return true;
    const std::u16string tag = dom::TagName(element);
    for (const ReferenceRow& row : reader.rows) {
      if (row.tag != tag) continue;
      if (row.record != nullptr) Statement(reader.name, [&] { row.record(target, id); });
      break;
    }
    if (reader.traced) Trace(tag + u" " + std::u16string(id.View()));
    return true;
  });
}

}  // namespace palmund::pass1
