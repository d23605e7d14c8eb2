// The reference readers: the ids under a reference element, appended to the target's reference
// collection or stored by its Set...Ref member. Nothing is resolved here.
#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"

#include <xmi/uml_tags.hpp>

namespace palmund::pass1 {

using namespace xmi::uml_tags;

namespace {

// Recovers the interface from a pointer to member, so that a table row names only the member, as
// in Many<&IUMLDependency::get_clients>. The primary template stays undefined: an argument that is
// not a member function pointer fails to compile.
template <class>
struct MemberOf;
template <class I, class R, class... A>
struct MemberOf<R (I::*)(A...)> {
  using Interface = I;
};

// Appends the id to the collection that the get member gives.
template <auto get>
void Many(com::IUnknown& target, const com::Bstr& id) {
  using Interface = typename MemberOf<decltype(get)>::Interface;
  // The getter fills this through its out parameter, and the ComPtr holds the collection until the
  // id has been added.
  com::ComPtr<lissow::IUMLReferenceCollection> references;
  // The view and the call stay in one expression so that the raw pointer from Get() is used while
  // a temporary returned by View would still be alive.
  Check((View<Interface>(target).Get()->*get)(references.Out()));
  // A getter can report success and still leave the pointer null. That case is turned into an
  // error here, before the dereference below.
  if (!references) throw com::AutomationError(com::E_POINTER);
  // The id goes in as text and is not compared with those already appended, so a repeated idref
  // reaches AddRefTo once per occurrence.
  Check(references->AddRefTo(id.Get()));
}

// Stores the id through a Set...Ref member.
template <auto set>
void Single(com::IUnknown& target, const com::Bstr& id) {
  using Interface = typename MemberOf<decltype(set)>::Interface;
  // With several ids under one reference element, the setter runs once for each in document order.
  // Use Single only for a relation that holds at most one reference; Many is the choice for the
  // rest.
  Check((View<Interface>(target).Get()->*set)(id.Get()));
}

using namespace lissow;

// Each table pairs the tag of a reference element with the function that records one id. The
// readers below keep a span over these arrays, not a copy, so the arrays need static storage.
// Within a table the first row with an equal tag wins, so tags should be unique.
constexpr ReferenceRow kModelElement[] = {
    {core::ModelElement_stereotype, Many<&IUMLModelElement::get_stereotypes>},
    {core::ModelElement_provision, Many<&IUMLModelElement::get_provisions>},
    {core::ModelElement_requirement, Many<&IUMLModelElement::get_requirements>},
    {core::ModelElement_implementation, Many<&IUMLModelElement::get_implementations>},
    {core::ModelElement_behavior, Many<&IUMLModelElement::get_behaviors>},
    {core::ModelElement_constraint, Many<&IUMLModelElement::get_constraints>},
    {core::ModelElement_template, Single<&IUMLModelElement::SetTemplateRef>},
    {core::ModelElement_templateParameter, Many<&IUMLModelElement::get_templateParameters>},
};
constexpr ReferenceRow kDependency[] = {
    {core::Dependency_client, Many<&IUMLDependency::get_clients>},
    {core::Dependency_supplier, Many<&IUMLDependency::get_suppliers>},
};
constexpr ReferenceRow kGeneralization[] = {
    {core::Generalization_subtype, Single<&IUMLGeneralization::SetSubtypeRef>},
    {core::Generalization_supertype, Single<&IUMLGeneralization::SetSupertypeRef>},
};
// The null entry marks a known tag whose ids are deliberately not stored. ReadReferences tests for
// null before it calls, so any row may use nullptr this way.
constexpr ReferenceRow kClassifier[] = {
    {core::Classifier_associationEnd, Many<&IUMLClassifier::get_associationEnds>},
    {core::Classifier_realization, Many<&IUMLClassifier::get_realizations>},
    {core::Classifier_specification, Many<&IUMLClassifier::get_specifications>},
    {core::Classifier_parameter, nullptr},
};
constexpr ReferenceRow kGeneralizableElement[] = {
    {core::GeneralizableElement_specialization, Many<&IUMLGeneralizableElement::get_specializations>},
    {core::GeneralizableElement_generalization, Many<&IUMLGeneralizableElement::get_generalizations>},
};
constexpr ReferenceRow kAttribute[] = {
    {core::StructuralFeature_type, Single<&IUMLStructuralFeature::SetTypeRef>},
};
constexpr ReferenceRow kBehavioralFeature[] = {
    {core::BehavioralFeature_raisedException, Many<&IUMLBehavioralFeature::get_raisedExceptions>},
};
// Both tags feed the same collection. An operation that carried both elements would get the ids of
// both, in the order read.
constexpr ReferenceRow kOperation[] = {
    {core::Operation_method, Many<&IUMLOperation::get_realizations>},
    {core::Operation_realization, Many<&IUMLOperation::get_realizations>},  // the writer's spelling
};
constexpr ReferenceRow kParam[] = {
    {core::Parameter_type, Single<&IUMLParameter::SetTypeRef>},
};
constexpr ReferenceRow kMethod[] = {
    {core::Method_specification, Single<&IUMLMethod::SetSpecificationRef>},
};
constexpr ReferenceRow kAssociationEnd[] = {
    {core::AssociationEnd_type, Single<&IUMLAssociationEnd::SetType2Ref>},
    {core::AssociationEnd_specification, Many<&IUMLAssociationEnd::get_specifications>},
};
constexpr ReferenceRow kAssociationEndRole[] = {
    {collaborations::AssociationEndRole_base, Single<&IUMLAssociationEndRole::SetBaseRef>},
};
// Fills the implementations collection of IUMLModelElement, the same one the
// ModelElement_implementation row uses, so ids from either tag accumulate together on a component.
constexpr ReferenceRow kComponent[] = {
    {auxiliary_elements::Component_implements, Many<&IUMLModelElement::get_implementations>},
};
constexpr ReferenceRow kNode[] = {
    {auxiliary_elements::Node_component, Many<&IUMLNode::get_components>},
};
constexpr ReferenceRow kClassifierInState[] = {
    {state_machines::ClassifierInState_inState, Single<&IUMLClassifierInState::SetInStateRef>},
    {state_machines::ClassifierInState_type, Single<&IUMLClassifierInState::SetTypeRef>},
};
constexpr ReferenceRow kConstraint[] = {
    {core::Constraint_constrainedElement, Many<&IUMLConstraint::get_constrainedElements>},
};
constexpr ReferenceRow kPresentation[] = {
    {auxiliary_elements::Presentation_model, Single<&IUMLPresentation::SetModelRef>},
};
constexpr ReferenceRow kCollaboration[] = {
    {collaborations::Collaboration_representedClassifier, Single<&IUMLCollaboration::SetRepresentedClassifierRef>},
    {collaborations::Collaboration_representedOperation, Single<&IUMLCollaboration::SetRepresentedOperationRef>},
    {collaborations::Collaboration_constrainingElement, Many<&IUMLCollaboration::get_constrainingElements>},
};
// Predecessors and successors are separate collections: ids under Message_message go to the
// successors. The other four relations hold one reference each and go through setters.
constexpr ReferenceRow kMessage[] = {
    {collaborations::Message_predecessor, Many<&IUMLMessage::get_predecessors>},
    {collaborations::Message_message, Many<&IUMLMessage::get_successors>},
    {collaborations::Message_action, Single<&IUMLMessage::SetActionRef>},
    {collaborations::Message_activator, Single<&IUMLMessage::SetActivatorRef>},
    {collaborations::Message_receiver, Single<&IUMLMessage::SetReceiverRef>},
    {collaborations::Message_sender, Single<&IUMLMessage::SetSenderRef>},
};
// The two message tags differ only by their suffix but fill different collections: the plain one
// goes to get_messages, the numbered one to get_receivedMessages. Swapping them would still
// compile.
constexpr ReferenceRow kClassifierRole[] = {
    {collaborations::ClassifierRole_message, Many<&IUMLClassifierRole::get_messages>},
    {collaborations::ClassifierRole_message2, Many<&IUMLClassifierRole::get_receivedMessages>},
    {collaborations::ClassifierRole_base, Single<&IUMLClassifierRole::SetBaseRef>},
    {collaborations::ClassifierRole_availableFeature, Many<&IUMLClassifierRole::get_availableFeatures>},
};
constexpr ReferenceRow kAssociationRole[] = {
    {collaborations::AssociationRole_base, Single<&IUMLAssociationRole::SetBaseRef>},
};
// Rows may need different interfaces, because one is requested only when its tag is met. A request
// needs just IUMLAction, while both instantiation spellings need a target that offers
// IUMLCreateAction.
constexpr ReferenceRow kAction[] = {
    {common_behavior::Action_request, Single<&IUMLAction::SetRequestRef>},
    {common_behavior::CreateAction_instantiation, Single<&IUMLCreateAction::SetInstantiationRef>},
    // the writer's spelling of the same reference
    {common_behavior::CallAction_instantiation, Single<&IUMLCreateAction::SetInstantiationRef>},
};
constexpr ReferenceRow kStateMachine[] = {
    {state_machines::StateMachine_context, Single<&IUMLStateMachine::SetContextRef>},
};
// One table covers several kinds of state: the first two rows need only IUMLStateVertex, the later
// ones IUMLState, IUMLSubmachineState or IUMLObjectFlowState. A new row must name the interface
// that really offers the member, since the compiler cannot check it against the target.
constexpr ReferenceRow kStateVertex[] = {
    {state_machines::StateVertex_outgoing, Many<&IUMLStateVertex::get_outgoing>},
    {state_machines::StateVertex_incoming, Many<&IUMLStateVertex::get_incoming>},
    {state_machines::State_deferredEvent, Many<&IUMLState::get_deferredEvents>},
    {state_machines::State_classifierInState, Many<&IUMLState::get_classifierInState>},
    {state_machines::SubmachineState_stateMachine, Single<&IUMLSubmachineState::SetSubmachineRef>},
    {state_machines::ObjectFlowState_typeState, Single<&IUMLObjectFlowState::SetTypeStateRef>},
};
constexpr ReferenceRow kTransition[] = {
    {state_machines::Transition_source, Single<&IUMLTransition::SetSourceRef>},
    {state_machines::Transition_target, Single<&IUMLTransition::SetTargetRef>},
    {state_machines::Transition_trigger, Single<&IUMLTransition::SetTriggerRef>},
};
// Each row applies to one kind of event, and the tag alone selects the interface requested from
// the target.
constexpr ReferenceRow kEvent[] = {
    {state_machines::SignalEvent_signal, Single<&IUMLSignalEvent::SetSignalRef>},
    {state_machines::CallEvent_operation, Single<&IUMLCallEvent::SetOperationRef>},
};
constexpr ReferenceRow kSignal[] = {
    {common_behavior::Signal_reception, Many<&IUMLSignal::get_receptions>},
};
constexpr ReferenceRow kException[] = {
    {common_behavior::Exception_context, Many<&IUMLException::get_contexts>},
};
constexpr ReferenceRow kPartition[] = {
    {state_machines::Partition_contents, Many<&IUMLPartition::get_contents>},
};

}  // namespace

// The flag after the name turns on a trace line per id. These constants have external linkage only
// because the header declares them extern; a const at namespace scope is otherwise local to its
// source file, so a new reader needs its declaration there too.
const ReferenceReader ModelElementAssn{u"ModelElementAssn", false, kModelElement};
const ReferenceReader DependencyAssn{u"DependencyAssn", true, kDependency};
// The reported name is shorter than the variable's, so look for "Generalization" when matching
// reports to this reader.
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

// Takes the relation from the tag of element and the ids from its children. For example, a
// Dependency_client element with two children whose idrefs are "A1" and "A2" makes two calls to
// the get_clients row, appending "A1" and then "A2", and writes two trace lines because
// DependencyAssn is traced.
void ReadReferences(const ReferenceReader& reader, vendle::IXMLDOMElement& element, com::IUnknown& target) {
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(Pass1Procedure(reader.name), element);
  if (!children) return;
  ForEachElement(Pass1Procedure(reader.name), *children, [&](vendle::IXMLDOMElement& child) {
    // A child with an empty idref is skipped before the lookup, so it is neither recorded nor
    // traced.
    const com::Bstr id(dom::Attribute(child, u"xmi.idref"));
    if (id.View().empty()) return true;
    // The tag is read from the enclosing element, not from child: the enclosing element names the
    // relation, and the child only supplies the id.
    const std::u16string tag = dom::TagName(element);
    // Tags must match exactly. One without a row falls out of the loop with no report, and the id
    // is then treated like one from a null row.
    for (const ReferenceRow& row : reader.rows) {
      if (row.tag != tag) continue;
      // Guarded wraps a single record call, so the errors raised in Many and Single reach it per
      // id and not per element.
      if (row.record != nullptr) Guarded(Pass1Procedure(reader.name), [&] { row.record(target, id); });
      break;
    }
    // Stands outside the row search, so a traced reader also logs ids whose tag has no row or a
    // null one. A trace line therefore does not prove that the id was stored.
    if (reader.traced) Trace(tag + u" " + std::u16string(id.View()));
    return true;
  });
}

}  // namespace palmund::pass1
