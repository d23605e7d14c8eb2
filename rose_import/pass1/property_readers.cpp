// The property readers: per metaclass, the child tags it knows and what each stores. A chained
// reader asks its parents first; the first reader that knows a tag handles it.
#include "rose_import/pass1/load_symbols.hpp"
#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/win/text.hpp>
#include <xmi/uml_tags.hpp>

#include <algorithm>

namespace palmund::pass1 {

using namespace xmi::uml_tags;

namespace {

// Value, Flag, ExactFlag, Text and Trimmed only fill a Stored and share the one store call at the
// end of Apply; the other forms finish inside their own case. A new form needs a case there.
enum class Form {
  Name,            // trimmed text as name, joined to the qualified name
  Value,           // "xmi.value", unchanged
  Flag,            // "xmi.value" lower-cased is "true"
  ExactFlag,       // "xmi.value" is "true"
  Text,            // the text, unchanged
  Trimmed,         // the text trimmed
  Multiplicity,    // a multiplicity object from the trimmed text
  Expression,      // the nested expression of a kind
  Reference,       // handed to a reference reader
  Containment,     // handed to a containment reader
  Extension,       // an extension link of an accepted extender
  ExtensionPoints, // the use case's extension points from the trimmed text
  Ignored,
};

// What a row stores, as the row's form reads it.
struct Stored {
  // Text serves the setters that take a string, flag those that take a LONG, and object those that
  // take an interface pointer. PutOf reads just the one that fits the setter.
  std::u16string text;
  bool flag = false;
  // Borrowed, not owned: it is valid only while the ComPtr in Apply that made the object is alive,
  // so the store must happen before that pointer leaves its block.
  com::IUnknown* object = nullptr;
};

using Store = void (*)(com::IUnknown& target, const Stored& value);

// Chooses how to call a setter from its parameter type. The general template has no definition, so
// a setter of an unsupported shape fails to compile instead of storing something wrong.
template <class>
struct PutOf;
template <class I>
struct PutOf<lissow::HRESULT (I::*)(lissow::BSTR)> {
  static void Call(I& target, lissow::HRESULT (I::*put)(lissow::BSTR), const Stored& value) {
    Put(target, put, value.text);
  }
};
// A setter that takes a LONG is treated as a flag: true goes out as -1, the Automation value for
// true, and false as 0. The text is not looked at, so a numeric property cannot be stored this
// way.
template <class I>
struct PutOf<lissow::HRESULT (I::*)(lissow::LONG)> {
  static void Call(I& target, lissow::HRESULT (I::*put)(lissow::LONG), const Stored& value) {
    Check((target.*put)(value.flag ? -1 : 0));
  }
};
// For setters that take an object. The value is dereferenced without a test, so the row's form
// must be one that sets object, as Multiplicity and Expression do.
template <class I, class Held>
struct PutOf<lissow::HRESULT (I::*)(Held*)> {
  static void Call(I& target, lissow::HRESULT (I::*put)(Held*), const Stored& value) {
    Check((target.*put)(View<Held>(*value.object).Get()));
  }
};

// Extracts the interface from a setter's type, so that a table row needs to name the member only
// once.
template <class>
struct ClassOf;
template <class I, class A>
struct ClassOf<lissow::HRESULT (I::*)(A)> {
  using Interface = I;
};

// Stores a value through the member, on the target seen through the member's interface.
template <auto member>
void StoreBy(com::IUnknown& target, const Stored& value) {
  using Interface = typename ClassOf<decltype(member)>::Interface;
  // For &IUMLStructuralFeature::SetMultiplicity the interface is IUMLStructuralFeature, so the
  // attribute, passed as IUnknown, is viewed as that before the call. The temporary view lives
  // until the call has returned.
  PutOf<decltype(member)>::Call(*View<Interface>(target), member, value);
}

// A kind the object model refuses stays known to the second pass by the vertex's id.
void StorePseudostateKind(com::IUnknown& target, const Stored& value) {
  // Used in place of StoreBy because the result of put_kind is needed before it is turned into an
  // error. The vertex must already have its xid, since that is the key RefusedPseudostateKind
  // looks up later.
  const com::ComPtr<lissow::IUMLPseudoState> vertex = View<lissow::IUMLPseudoState>(target);
  const com::Bstr kind(value.text);
  if (const lissow::HRESULT hr = vertex->put_kind(kind.Get()); com::FAILED(hr)) {
    State().refusedPseudostateKinds[Get(*vertex, &lissow::IUMLPseudoState::get_xid)] = value.text;
    // Comes after the map entry: a failed result ends the step here, and the kind would otherwise
    // be gone.
    Check(hr);
  }
}

}  // namespace

// One line of a reader's table. The form decides which other fields count: a form that stores
// needs store, Reference needs reference, and Containment needs containment. Apply uses these
// without testing for null, so a row must set the ones its form reads.
struct PropertyRow {
  std::u16string_view tag;
  Form form;
  Store store = nullptr;
  std::u16string_view kind = {};        // Expression: the expression kind word
  bool trimBody = true;                 // Expression: the body is trimmed first
  // Both point to readers defined elsewhere. As the tables are constexpr, these must be objects of
  // static storage.
  const ReferenceReader* reference = nullptr;
  const ContainmentReader* containment = nullptr;
  const com::IID* view = nullptr;  // Containment: the target must answer it
  std::u16string_view onlyFor = {};     // the row counts only for objects of this class
};

namespace {

using namespace lissow;

// This helper and those below build a row with just the fields its form uses, which keeps the
// tables short and the form and its fields in step. The optional onlyFor limits a row to one
// class.
constexpr PropertyRow Value(std::u16string_view tag, Store store, std::u16string_view onlyFor = {}) {
  return {.tag = tag, .form = Form::Value, .store = store, .onlyFor = onlyFor};
}
constexpr PropertyRow Flag(std::u16string_view tag, Store store) { return {.tag = tag, .form = Form::Flag, .store = store}; }
// Differs from Flag in case only: "True" counts as true there and as false here.
constexpr PropertyRow ExactFlag(std::u16string_view tag, Store store) {
  return {.tag = tag, .form = Form::ExactFlag, .store = store};
}
// Keeps leading and trailing white space, which Trimmed removes.
constexpr PropertyRow Text(std::u16string_view tag, Store store, std::u16string_view onlyFor = {}) {
  return {.tag = tag, .form = Form::Text, .store = store, .onlyFor = onlyFor};
}
constexpr PropertyRow Trimmed(std::u16string_view tag, Store store) {
  return {.tag = tag, .form = Form::Trimmed, .store = store};
}
constexpr PropertyRow Multiplicity(std::u16string_view tag, Store store) {
  return {.tag = tag, .form = Form::Multiplicity, .store = store};
}
// The kind word is handed to ExpressionValue. With trimBody false the body is stored just as the
// expression was read, which matters where white space belongs to the content.
constexpr PropertyRow Expression(std::u16string_view tag, std::u16string_view kind, Store store, bool trimBody = true) {
  return {.tag = tag, .form = Form::Expression, .store = store, .kind = kind, .trimBody = trimBody};
}
constexpr PropertyRow Reference(std::u16string_view tag, const ReferenceReader& reader, std::u16string_view onlyFor = {}) {
  return {.tag = tag, .form = Form::Reference, .reference = &reader, .onlyFor = onlyFor};
}
// With a view given, Apply first checks that the target answers that interface, before any child
// is read.
constexpr PropertyRow Contains(std::u16string_view tag, const ContainmentReader& reader,
                               const com::IID* view = nullptr) {
  return {.tag = tag, .form = Form::Containment, .containment = &reader, .view = view};
}
// Makes a tag known without storing it: ReadProperty answers true, so the caller does not take the
// child for an unknown one.
constexpr PropertyRow Ignored(std::u16string_view tag) { return {.tag = tag, .form = Form::Ignored}; }

// The rows shared by named elements; most readers reach them through ModelElementSymbol2 at the
// end of their parent chain. The eight references go to the same reader, which is handed the child
// element itself.
constexpr PropertyRow kModelElement[] = {
    {.tag = core::ModelElement_name, .form = Form::Name},
    Value(core::ModelElement_visibility, StoreBy<&IUMLModelElement::put_elementVisibility>),
    Reference(core::ModelElement_stereotype, ModelElementAssn),
    Reference(core::ModelElement_provision, ModelElementAssn),
    Reference(core::ModelElement_requirement, ModelElementAssn),
    Reference(core::ModelElement_implementation, ModelElementAssn),
    Reference(core::ModelElement_behavior, ModelElementAssn),
    Reference(core::ModelElement_constraint, ModelElementAssn),
    Ignored(core::ModelElement_namespace),
    Reference(core::ModelElement_template, ModelElementAssn),
    Reference(core::ModelElement_templateParameter, ModelElementAssn),
    Contains(core::ModelElement_taggedValue, TaggedValueComposition),
    {.tag = frame::XMI_extension, .form = Form::Extension},
};
// A containment row answers what its reader answers, so an owned element that cannot be read may
// make the whole property count as not handled.
constexpr PropertyRow kNamespace[] = {
    Contains(core::Namespace_ownedElement, OwnedElementComposition),
};
constexpr PropertyRow kGeneralizableElement[] = {
    Flag(core::GeneralizableElement_isRoot, StoreBy<&IUMLGeneralizableElement::put_isRoot>),
    Flag(core::GeneralizableElement_isLeaf, StoreBy<&IUMLGeneralizableElement::put_isLeaf>),
    Flag(core::GeneralizableElement_isAbstract, StoreBy<&IUMLGeneralizableElement::put_isAbstract>),
    Reference(core::GeneralizableElement_specialization, GeneralizableElementAssn),
    Reference(core::GeneralizableElement_generalization, GeneralizableElementAssn),
};
// The chained classifier reader knows all but the last row.
constexpr PropertyRow kClassifier[] = {
    Reference(core::Classifier_associationEnd, ClassifierAssn),
    Reference(core::Classifier_realization, ClassifierAssn),
    Reference(core::Classifier_specification, ClassifierAssn),
    Reference(core::Classifier_parameter, ClassifierAssn),
    Contains(core::Classifier_feature, FeatureComposition),
    Ignored(core::Classifier_structuralFeature),
};
constexpr PropertyRow kGeneralization[] = {
    Trimmed(core::Generalization_discriminator, StoreBy<&IUMLGeneralization::put_discriminator>),
    Reference(core::Generalization_subtype, GeneralizationAssn),
    Reference(core::Generalization_supertype, GeneralizationAssn),
};
// Holds only what a class adds; name, owned elements, generalization and features come from the
// parents of ClassSymbol.
constexpr PropertyRow kClass[] = {
    Flag(core::Class_isActive, StoreBy<&IUMLClass::put_isActive>),
};
constexpr PropertyRow kClassifierInState[] = {
    Ignored(state_machines::ClassifierInState_objectFlowState),
    Reference(state_machines::ClassifierInState_inState, ClassifierInStateAssn),
    Reference(state_machines::ClassifierInState_type, ClassifierInStateAssn),
};
constexpr PropertyRow kNode[] = {
    Reference(auxiliary_elements::Node_component, NodeAssn),
};
constexpr PropertyRow kClassifierRole[] = {
    Multiplicity(collaborations::ClassifierRole_multiplicity, StoreBy<&IUMLClassifierRole::SetMultiplicity>),
    Reference(collaborations::ClassifierRole_message, ClassifierRoleAssn),
    Reference(collaborations::ClassifierRole_message2, ClassifierRoleAssn),
    Reference(collaborations::ClassifierRole_base, ClassifierRoleAssn),
    Reference(collaborations::ClassifierRole_availableFeature, ClassifierRoleAssn),
};
// FeatureSymbol has no parents, so a caller that reads a feature has to ask the reader for the
// name and visibility separately.
constexpr PropertyRow kFeature[] = {
    Value(core::Feature_ownerScope, StoreBy<&IUMLFeature::put_ownerScope>),
    Ignored(core::Feature_owner),
};
// Mixes rows of the structural feature with those of the attribute, because StoreBy views the
// target as whichever interface the setter belongs to.
constexpr PropertyRow kAttribute[] = {
    Multiplicity(core::StructuralFeature_multiplicity, StoreBy<&IUMLStructuralFeature::SetMultiplicity>),
    Value(core::StructuralFeature_changeable, StoreBy<&IUMLStructuralFeature::put_changeable>),
    Value(core::StructuralFeature_targetScope, StoreBy<&IUMLStructuralFeature::put_targetScope>),
    Expression(core::Attribute_initialValue, u"", StoreBy<&IUMLAttribute::SetInitialValue>),
    Reference(core::StructuralFeature_type, AttributeAssn),
};
constexpr PropertyRow kBehavioralFeature[] = {
    Flag(core::BehavioralFeature_isQuery, StoreBy<&IUMLBehavioralFeature::put_isQuery>),
    Reference(core::BehavioralFeature_raisedException, BehavioralFeatureAssn),
    Contains(core::BehavioralFeature_parameter, ParameterComposition),
};
// The one table with an ExactFlag row: isPolymorphic is true only for the exact text "true", while
// the flags of the other tables ignore case.
constexpr PropertyRow kOperation[] = {
    Trimmed(core::Operation_specification, StoreBy<&IUMLOperation::put_specification>),
    Value(core::Operation_concurrency, StoreBy<&IUMLOperation::put_concurrency>),
    ExactFlag(core::Operation_isPolymorphic, StoreBy<&IUMLOperation::put_isPolymorphic>),
    Reference(core::Operation_method, OperationAssn),
    Reference(core::Operation_realization, OperationAssn),  // the writer's spelling
};
// The body is not trimmed, so the indentation and line ends of a procedure text survive.
constexpr PropertyRow kMethod[] = {
    Expression(core::Method_body, u"Procedure", StoreBy<&IUMLMethod::SetBody>, false),
    Reference(core::Method_specification, MethodAssn),
};
constexpr PropertyRow kParameter[] = {
    Expression(core::Parameter_defaultValue, u"", StoreBy<&IUMLParameter::SetDefaultValue>),
    Value(core::Parameter_kind, StoreBy<&IUMLParameter::put_kind>),
    Reference(core::Parameter_type, ParamAssn),
    Ignored(core::Parameter_behavioralFeature),
};
constexpr PropertyRow kAssociation[] = {
    Contains(core::Association_connection, ConnectionComposition),
};
// Holds only the role's own rows; the connection is read through AssociationSymbol, the parent.
constexpr PropertyRow kAssociationRole[] = {
    Multiplicity(collaborations::AssociationRole_multiplicity, StoreBy<&IUMLAssociationRole::SetMultiplicity>),
    Reference(collaborations::AssociationRole_base, AssociationRoleAssn),
};
constexpr PropertyRow kAssociationEnd[] = {
    Flag(core::AssociationEnd_isNavigable, StoreBy<&IUMLAssociationEnd::put_isNavigable>),
    Flag(core::AssociationEnd_isOrdered, StoreBy<&IUMLAssociationEnd::put_isOrdered>),
    Value(core::AssociationEnd_aggregation, StoreBy<&IUMLAssociationEnd::put_aggregation>),
    Multiplicity(core::AssociationEnd_multiplicity, StoreBy<&IUMLAssociationEnd::SetMultiplicity>),
    Value(core::AssociationEnd_changeable, StoreBy<&IUMLAssociationEnd::put_changeable>),
    Value(core::AssociationEnd_targetScope, StoreBy<&IUMLAssociationEnd::put_targetScope>),
    Reference(core::AssociationEnd_type, AssociationEndAssn),
    Reference(core::AssociationEnd_specification, AssociationEndAssn),
    Contains(core::AssociationEnd_qualifier, QualifierComposition),
};
constexpr PropertyRow kAssociationEndRole[] = {
    Reference(collaborations::AssociationEndRole_base, AssociationEndRoleAssn),
};
// SubsystemSymbol has no parents: a tag other than isInstantiable is answered with false and must
// be offered to further readers by the caller.
constexpr PropertyRow kSubsystem[] = {
    Flag(model_management::Subsystem_isInstantiable, StoreBy<&IUMLSubsystem::put_isInstantiable>),
};
constexpr PropertyRow kComponent[] = {
    Reference(auxiliary_elements::Component_implements, ComponentAssn),
};
constexpr PropertyRow kStereotype[] = {
    Trimmed(extension_mechanisms::Stereotype_baseClass, StoreBy<&IUMLStereotype::put_baseClass>),
    Ignored(extension_mechanisms::Stereotype_extendedElement),
    Ignored(extension_mechanisms::Stereotype_icon),
};
constexpr PropertyRow kUseCase[] = {
    {.tag = use_cases::UseCase_extensionPoint, .form = Form::ExtensionPoints},
};
// The description is stored with its white space. Two different tags lead to the same composition
// reader, so nested dependencies are read under either one.
constexpr PropertyRow kDependency[] = {
    Text(core::Dependency_description, StoreBy<&IUMLDependency::put_description>),
    Reference(core::Dependency_client, DependencyAssn),
    Reference(core::Dependency_supplier, DependencyAssn),
    Contains(core::Dependency_dependency, DependencyComposition),
    Contains(core::Dependency_subDependencies, DependencyComposition),  // the writer's spelling
};
constexpr PropertyRow kBinding[] = {
    Contains(auxiliary_elements::Binding_argument, ArgumentComposition),
};
// Untrimmed like a method body, whereas the Boolean expressions of guards and change events are
// trimmed.
constexpr PropertyRow kConstraint[] = {
    Expression(core::Constraint_body, u"Boolean", StoreBy<&IUMLConstraint::SetBody>, false),
    Reference(core::Constraint_constrainedElement, ConstraintAssn),
};
constexpr PropertyRow kEnumeration[] = {
    Contains(data_types::Enumeration_literal, LiteralComposition),
};
constexpr PropertyRow kCollaboration[] = {
    Reference(collaborations::Collaboration_representedClassifier, CollaborationAssn),
    Reference(collaborations::Collaboration_representedOperation, CollaborationAssn),
    Reference(collaborations::Collaboration_constrainingElement, CollaborationAssn),
    Contains(collaborations::Collaboration_interaction, InteractionComposition),
};
constexpr PropertyRow kInteraction[] = {
    Contains(collaborations::Interaction_message, MessageComposition),
    Ignored(collaborations::Interaction_context),
};
constexpr PropertyRow kMessage[] = {
    Reference(collaborations::Message_predecessor, MessageAssn),
    Reference(collaborations::Message_message, MessageAssn),
    Reference(collaborations::Message_action, MessageAssn),
    Reference(collaborations::Message_activator, MessageAssn),
    Reference(collaborations::Message_receiver, MessageAssn),
    Reference(collaborations::Message_sender, MessageAssn),
    Ignored(collaborations::Message_interaction),
};
// One table serves all action classes. The rows at the end carry a class name: a mode tag on an
// action other than UMLCallAction makes ReadProperty answer false, as if the tag were unknown.
constexpr PropertyRow kAction[] = {
    Expression(common_behavior::Action_recurrence, u"", StoreBy<&IUMLAction::SetRecurrence>),
    Expression(common_behavior::Action_target, u"ObjectSet", StoreBy<&IUMLAction::SetTarget>),
    Flag(common_behavior::Action_isAsynchronous, StoreBy<&IUMLAction::put_isAsynchronous>),
    Trimmed(common_behavior::Action_script, StoreBy<&IUMLAction::put_script>),
    Reference(common_behavior::Action_request, ActionAssn),
    Ignored(common_behavior::Action_message),
    Ignored(common_behavior::Action_actionSequence),
    Contains(common_behavior::Action_actualArgument, ActualArgumentComposition),
    Value(common_behavior::CallAction_mode, StoreBy<&IUMLCallAction::put_mode>, u"UMLCallAction"),
    Text(common_behavior::UninterpretedAction_body, StoreBy<&IUMLUninterpretedAction::put_body>,
         u"UMLUninterpretedAction"),
    Reference(common_behavior::CreateAction_instantiation, ActionAssn, u"UMLCreateAction"),
    // the writer's spelling of the same row
    Reference(common_behavior::CallAction_instantiation, ActionAssn, u"UMLCreateAction"),
};
constexpr PropertyRow kStateMachine[] = {
    Reference(state_machines::StateMachine_context, StateMachineAssn),
    Contains(state_machines::StateMachine_top, TopComposition),
    Contains(state_machines::StateMachine_transitions, TransitionsComposition),
};
// Adds the partitions only; context, top state and transitions come from StateMachineSymbol, the
// parent.
constexpr PropertyRow kActivityModel[] = {
    Contains(state_machines::ActivityModel_partition, PartitionComposition),
};
constexpr PropertyRow kPartition[] = {
    Reference(state_machines::Partition_contents, PartitionAssn),
    Ignored(state_machines::Partition_activityModel),
};
// One table serves simple, composite, pseudo and other states. The kind has a store of its own
// that remembers refused values, and the last four rows name the interface the vertex must answer
// before contained elements are read into it.
constexpr PropertyRow kStateVertex[] = {
    Reference(state_machines::StateVertex_outgoing, StateVertexAssn),
    Reference(state_machines::StateVertex_incoming, StateVertexAssn),
    Ignored(state_machines::StateVertex_parent),
    Value(state_machines::PseudoState_kind, StorePseudostateKind),
    Flag(state_machines::CompositeState_isConcurrent, StoreBy<&IUMLCompositeState::put_isConcurrent>),
    Reference(state_machines::State_classifierInState, StateVertexAssn),
    Ignored(state_machines::State_stateMachine),
    Reference(state_machines::State_deferredEvent, StateVertexAssn),
    Reference(state_machines::SubmachineState_stateMachine, StateVertexAssn),
    Reference(state_machines::ObjectFlowState_typeState, StateVertexAssn),
    Contains(state_machines::State_internalTransition, InternalTransitionComposition, &IID_IUMLState),
    Contains(state_machines::State_entry, EntryComposition, &IID_IUMLState),
    Contains(state_machines::State_exit, ExitComposition, &IID_IUMLState),
    Contains(state_machines::CompositeState_substate, SubstateComposition, &IID_IUMLCompositeState),
};
// Source, target and trigger are links handed to TransitionAssn, while guard and effect are
// contained elements that are read in place.
constexpr PropertyRow kTransition[] = {
    Reference(state_machines::Transition_source, TransitionAssn),
    Reference(state_machines::Transition_target, TransitionAssn),
    Reference(state_machines::Transition_trigger, TransitionAssn),
    Ignored(state_machines::Transition_statemachine),
    Ignored(state_machines::Transition_state),
    Contains(state_machines::Transition_guard, GuardComposition),
    Contains(state_machines::Transition_effect, EffectComposition),
};
// The back link to the transition is ignored; the guard is read from inside its transition,
// through the containment row above.
constexpr PropertyRow kGuard[] = {
    Expression(state_machines::Guard_expression, u"Boolean", StoreBy<&IUMLGuard::SetExpression>),
    Ignored(state_machines::Guard_transition),
};
constexpr PropertyRow kActionSequence[] = {
    Ignored(common_behavior::ActionSequence_transition),
    Ignored(common_behavior::ActionSequence_state),
    Ignored(common_behavior::ActionSequence_state2),
    Contains(common_behavior::ActionSequence_action, ActionComposition),
};
// One table for the different event classes: the setter's interface, not a class name in the row,
// ties duration to time events and the change expression to change events.
constexpr PropertyRow kEvent[] = {
    Expression(state_machines::TimeEvent_duration, u"Time", StoreBy<&IUMLTimeEvent::SetDuration>),
    Expression(state_machines::ChangeEvent_changeExpression, u"Boolean",
               StoreBy<&IUMLChangeEvent::SetChangeExpression>),
    Ignored(state_machines::Event_state),
    Ignored(state_machines::Event_transition),
    Reference(state_machines::SignalEvent_signal, EventAssn),
    Reference(state_machines::CallEvent_operation, EventAssn),
};
// Nothing is stored from these tags. The table exists so that SignalSymbol, which has
// RequestSymbol as a parent, recognizes them.
constexpr PropertyRow kRequest[] = {
    Ignored(common_behavior::Request_action),
    Ignored(common_behavior::Request_messageInstance),
};
constexpr PropertyRow kSignal[] = {
    Reference(common_behavior::Signal_reception, SignalAssn),
    Ignored(common_behavior::Signal_occurrence),
    Contains(common_behavior::Signal_parameter, ParameterComposition),
};
constexpr PropertyRow kException[] = {
    Reference(common_behavior::Exception_context, ExceptionAssn),
};
constexpr PropertyRow kArgument[] = {
    Expression(common_behavior::Argument_value, u"", StoreBy<&IUMLArgument::SetValue>),
    Ignored(common_behavior::Argument_action),
};

// Drops the last row by position: kClassifier has six rows, so the chained reader gets the first
// five and does not know structuralFeature. A row appended to kClassifier would change which one
// is left out, so new rows belong before the last.
constexpr std::span<const PropertyRow> kClassifier2 = std::span(kClassifier).first(std::size(kClassifier) - 1);

// Compares exactly, case included, with the list LoadSymbols was given; with an empty list no
// extender is accepted.
bool IsAcceptedExtender(std::u16string_view extender) {
  const std::vector<std::u16string>& extenders = State().extenders;
  return std::find(extenders.begin(), extenders.end(), extender) != extenders.end();
}

// Stores the name and joins it to the path of its owner. Without a prefix the path is the
// qualified name the element already holds, so that must be set beforehand, and the name must be
// read just once per element or it would be joined twice.
void Name(vendle::IXMLDOMElement& child, com::IUnknown& target, const std::u16string_view* prefix) {
  const com::ComPtr<IUMLModelElement> element = View<IUMLModelElement>(target);
  // The description of the element is passed as a function, so its id is fetched only if
  // BoundedName asks for it.
  const std::u16string name = BoundedName(TrimString(dom::Text(child)), [&] { return u"the element " + XidOf(target); });
  Put(*element, &IUMLModelElement::put_name, name);
  const std::u16string joined =
      prefix != nullptr ? std::u16string(*prefix) : Get(*element, &IUMLModelElement::get_qualifiedName);
  // With "A::B" as path, the text " C " gives the name "C" and the qualified name "A::B::C". An
  // empty text leaves the name empty but gives "A::B::<unnamed>", so the path keeps a part for
  // each level. With an empty path the result is just "C".
  const std::u16string shown = name.empty() ? u"<unnamed>" : name;
  Put(*element, &IUMLModelElement::put_qualifiedName, joined.empty() ? shown : joined + u"::" + shown);
}

// Runs the row on the child; false when the row turns out not to apply.
bool Apply(const PropertyRow& row, vendle::IXMLDOMElement& child, com::IUnknown& target,
           const std::u16string_view* prefix) {
  // Starts with empty text, a false flag and no object; the case that runs fills one of them.
  Stored value;
  switch (row.form) {
    case Form::Name:
      Name(child, target, prefix);
      return true;
    case Form::Value:
      value.text = dom::Attribute(child, u"xmi.value");
      break;
    case Form::Flag:
      // Only "true" in any case gives a set flag; a missing attribute or another word such as "1"
      // stores false rather than being skipped.
      value.flag = platform::win::LCase(dom::Attribute(child, u"xmi.value")) == u"true";
      break;
    case Form::ExactFlag:
      value.flag = dom::Attribute(child, u"xmi.value") == u"true";
      break;
    case Form::Text:
      value.text = dom::Text(child);
      break;
    case Form::Trimmed:
      value.text = TrimString(dom::Text(child));
      break;
    case Form::Multiplicity: {
      // An empty text (what is written for no multiplicity) sets none.
      const std::u16string text = TrimString(dom::Text(child));
      if (text.empty()) return true;
      const com::ComPtr<IUMLMultiplicity> multiplicity = NewObject<IUMLMultiplicity>(CLSID_UMLMultiplicity);
      // Parsed before it is stored, so the target does not receive a multiplicity whose text
      // failed to parse.
      ParseMultiplicity(*multiplicity, text);
      value.object = multiplicity.Get();
      // Stored inside the block, not by the shared call below: the ComPtr releases its reference
      // at the closing brace, after which the borrowed pointer could dangle.
      row.store(target, value);
      return true;
    }
    case Form::Expression: {
      const com::ComPtr<IUMLExpression> expression = ExpressionValue(child, row.kind);
      // Without a nested expression the row counts as not handled, and ReadProperty passes false
      // on to its caller.
      if (!expression) return false;
      if (row.trimBody) {
        // Read back, trimmed and put again, because the body already lies in the object when
        // ExpressionValue returns.
        Put(*expression, &IUMLExpression::put_body, TrimString(Get(*expression, &IUMLExpression::get_body)));
      }
      value.object = expression.Get();
      row.store(target, value);
      return true;
    }
    case Form::Reference:
      ReadReferences(*row.reference, child, target);
      return true;
    case Form::Containment:
      if (row.view != nullptr) {
        void* viewed = nullptr;
        // Asked only to learn whether the target has the interface. A failed result leaves through
        // Check, so the release below runs only for a pointer that was really given; it returns
        // the reference QueryInterface added.
        Check(target.QueryInterface(*row.view, &viewed));
        static_cast<com::IUnknown*>(viewed)->Release();
      }
      return ReadContainment(*row.containment, child, target);
    case Form::Extension:
      // An extension of another extender is passed over quietly and still counts as handled. For
      // an accepted one the id of its first reference is kept, or "0" when it holds none.
      if (IsAcceptedExtender(dom::Attribute(child, u"xmi.extender"))) {
        Put(*View<IUMLModelElement>(target), &IUMLModelElement::put_extensionId, XMI_Reference(child));
      }
      return true;
    case Form::ExtensionPoints:
      ExtensionPointValue(child, *View<IUMLUseCase>(target), TrimString(dom::Text(child)));
      return true;
    case Form::Ignored:
      return true;
  }
  // Reached only by the forms that left the switch with break, the ones holding a plain text or
  // flag.
  row.store(target, value);
  return true;
}

}  // namespace

// Shares its table with ModelElementSymbol2 but takes the caller's prefix when it joins the
// qualified name; the other starts from the qualified name the element holds. It is the only
// reader with that setting.
const PropertyReader ModelElementSymbol{u"ModelElementSymbol", {}, kModelElement, true};
const PropertyReader ModelElementSymbol2{u"ModelElementSymbol2", {}, kModelElement};
// NamespaceSymbol, GeneralizableElementSymbol and ClassifierSymbol know just their own rows. Their
// forms ending in 2 have parents and so also answer what ModelElementSymbol2 knows.
const PropertyReader NamespaceSymbol{u"NamespaceSymbol", {}, kNamespace};
const PropertyReader NamespaceSymbol2{u"NamespaceSymbol2", {&ModelElementSymbol2}, kNamespace};
const PropertyReader GeneralizableElementSymbol{u"GeneralizableElementSymbol", {}, kGeneralizableElement};
const PropertyReader GeneralizableElementSymbol2{u"GeneralizableElementSymbol2", {&NamespaceSymbol2},
                                                 kGeneralizableElement};
const PropertyReader ClassifierSymbol{u"ClassifierSymbol", {}, kClassifier};
const PropertyReader ClassifierSymbol2{u"ClassifierSymbol2", {&GeneralizableElementSymbol2}, kClassifier2};
const PropertyReader GeneralizationSymbol{u"GeneralizationSymbol", {}, kGeneralization};
// A name tag under a class passes down through ClassifierSymbol2, GeneralizableElementSymbol2 and
// NamespaceSymbol2 to ModelElementSymbol2, which handles it. The class's own row is tried last.
const PropertyReader ClassSymbol{u"ClassSymbol", {&ClassifierSymbol2}, kClass};
const PropertyReader ClassifierInStateSymbol{u"ClassifierInStateSymbol", {&ClassifierSymbol2}, kClassifierInState};
const PropertyReader NodeSymbol{u"NodeSymbol", {&ClassifierSymbol2}, kNode};
const PropertyReader ClassifierRoleSymbol{u"ClassifierRoleSymbol", {&ClassifierSymbol2}, kClassifierRole};
const PropertyReader FeatureSymbol{u"FeatureSymbol", {}, kFeature};
// From here to MethodSymbl the readers have no parents, so name, visibility and owner scope are
// not answered by them.
const PropertyReader AttributeSymbol{u"AttributeSymbol", {}, kAttribute};
const PropertyReader BehavioralFeatureSymbol{u"BehavioralFeatureSymbol", {}, kBehavioralFeature};
const PropertyReader OperationSymbol{u"OperationSymbol", {}, kOperation};
const PropertyReader MethodSymbl{u"MethodSymbl", {}, kMethod};
const PropertyReader ParameterSymbol{u"ParameterSymbol", {&ModelElementSymbol2}, kParameter};
const PropertyReader AssociationSymbol{u"AssociationSymbol", {&GeneralizableElementSymbol2}, kAssociation};
const PropertyReader AssociationRoleSymbol{u"AssociationRoleSymbol", {&AssociationSymbol}, kAssociationRole};
const PropertyReader AssociationEndSymbol{u"AssociationEndSymbol", {&ModelElementSymbol2}, kAssociationEnd};
// Chains over the plain association end, so a role end accepts every tag an end does, and its base
// besides.
const PropertyReader AssociationEndRoleSymbol{u"AssociationEndRoleSymbol", {&AssociationEndSymbol},
                                              kAssociationEndRole};
const PropertyReader SubsystemSymbol{u"SubsystemSymbol", {}, kSubsystem};
const PropertyReader ComponentSymbol{u"ComponentSymbol", {}, kComponent};
const PropertyReader StereotypeSymbol{u"StereotypeSymbol", {}, kStereotype};
const PropertyReader UseCaseSymbol{u"UseCaseSymbol", {}, kUseCase};
const PropertyReader DependencySymbol2{u"DependencySymbol2", {&ModelElementSymbol2}, kDependency};
// Inherits client, supplier and nested dependencies from DependencySymbol2 and adds only the
// arguments.
const PropertyReader BindingSymbol{u"BindingSymbol", {&DependencySymbol2}, kBinding};
const PropertyReader ConstraintSymbol{u"ConstraintSymbol", {}, kConstraint};
const PropertyReader EnumerationSymbol{u"EnumerationSymbol", {}, kEnumeration};
const PropertyReader CollaborationSymbol{u"CollaborationSymbol", {&NamespaceSymbol2}, kCollaboration};
const PropertyReader InteractionSymbol{u"InteractionSymbol", {&ModelElementSymbol2}, kInteraction};
const PropertyReader MessageSymbol{u"MessageSymbol", {&ModelElementSymbol2}, kMessage};
const PropertyReader ActionSymbol{u"ActionSymbol", {&ModelElementSymbol2}, kAction};
const PropertyReader StateMachineSymbol{u"StateMachineSymbol", {&ModelElementSymbol2}, kStateMachine};
const PropertyReader ActivityModelSymbol{u"ActivityModelSymbol", {&StateMachineSymbol}, kActivityModel};
const PropertyReader PartitionSymbol{u"PartitionSymbol", {&ModelElementSymbol2}, kPartition};
const PropertyReader StateVertexSymbol{u"StateVertexSymbol", {&ModelElementSymbol2}, kStateVertex};
const PropertyReader TransitionSymbol{u"TransitionSymbol", {&ModelElementSymbol2}, kTransition};
const PropertyReader GuardSymbol{u"GuardSymbol", {&ModelElementSymbol2}, kGuard};
const PropertyReader ActionSequenceSymbol{u"ActionSequenceSymbol", {&ModelElementSymbol2}, kActionSequence};
const PropertyReader EventSymbol{u"EventSymbol", {&ModelElementSymbol2}, kEvent};
const PropertyReader RequestSymbol{u"RequestSymbol", {}, kRequest};
// The parents are asked from left to right: first the generalizable element's chain, then the
// request's ignored tags, and only then the signal's own rows.
const PropertyReader SignalSymbol{u"SignalSymbol", {&GeneralizableElementSymbol2, &RequestSymbol}, kSignal};
const PropertyReader ExceptionSymbol{u"ExceptionSymbol", {&SignalSymbol}, kException};
// Has no parents, so an argument's value is read here but its name is not.
const PropertyReader ArgumentSymbol{u"ArgumentSymbol", {}, kArgument};

// Searches the parents depth first, then the reader's own rows, and answers whether the tag was
// handled. False lets the caller try another reader or report the child.
bool ReadProperty(const PropertyReader& reader, vendle::IXMLDOMElement& child, com::IUnknown& target,
                  std::u16string_view prefix) {
  for (const PropertyReader* parent : reader.parents) {
    // Empty parent slots are skipped. The prefix is not handed on, so it takes effect only in the
    // reader called directly.
    if (parent != nullptr && ReadProperty(*parent, child, target)) return true;
  }
  std::u16string tag;
  Guarded(Pass1Procedure(reader.name), [&] { tag = dom::TagName(child); });
  // The first row with the tag wins; a second row for the same tag in one table would not be
  // reached, not even when onlyFor rules out the first.
  const auto row = std::find_if(reader.rows.begin(), reader.rows.end(), [&](const PropertyRow& r) { return r.tag == tag; });
  if (row == reader.rows.end()) return false;
  // Preset to true so that a row that fails partway still counts as known: the error belongs to
  // the guard, and the child is not taken for an unhandled one as well.
  bool answer = true;
  Guarded(Pass1Procedure(reader.name), [&] {
    // Tested only after the tag has matched. For a "UMLCallAction" row on a create action the
    // answer is false and nothing is stored.
    if (!row->onlyFor.empty() && !IsUMLType(target, row->onlyFor)) {
      answer = false;
      return;
    }
    answer = Apply(*row, child, target, reader.takesPrefix ? &prefix : nullptr);
  });
  return answer;
}

}  // namespace palmund::pass1
