// The element constructors: each makes the object of one XMI element, gives it the element's
// id, attaches it to its owner and hands every child element to its readers in order.
#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/com/variant.hpp>
#include <xmi/uml_tags.hpp>

#include <algorithm>

namespace palmund::pass1 {

using namespace xmi::uml_tags;

namespace {

using namespace lissow;

// Where the qualified name's prefix comes from.
enum class QualifiedName {
  // Construct reads the owner's qualified name once, before the children, and hands that same text
  // to the readers as the prefix for each child.
  Prefix,  // ModelElementSymbol joins the owner's qualified name
  // The name is written to the new object before its children are read, and the readers are then
  // called with an empty prefix.
  Preset,  // the object starts with the owner's qualified name
  // The prefix is taken from the object again for each child, so a reader sees the qualified name
  // as the earlier children left it.
  Own,     // preset, and ModelElementSymbol joins the object's own qualified name
  // Nothing is written up front and the readers get an empty prefix.
  None,    // the bare name
  // Construct tells the two cases apart by the owner: the model under the import's own namespace
  // is the top one.
  Model,   // the top model takes the default category's name, a nested model the caller's prefix
};

// Attaches the object to its owner; entry tells an action sequence under a state which it is.
using Attach = void (*)(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool entry);

// One row of a tag-to-class table, for a constructor that serves several element tags. Construct
// compares the tag exactly and creates the class of the matching row.
struct TagClass {
  std::u16string_view tag;
  const com::CLSID* clsid;
};

}  // namespace

// The fixed description of one kind of element. Construct does the work for all of them and reads
// the differences from here, so a new kind usually needs a new constant and a row in a containment
// table, not new code.
struct Constructor {
  std::u16string_view name;              // as reported
  // When this is null, classes must have a row for each tag that the containment tables send here;
  // a tag without one raises "Unknown element" and no object is made.
  const com::CLSID* clsid;     // none: chosen by the element's tag
  // Called once the object has its id and before its children are read, so the readers work on an
  // object that already has its place in the model.
  Attach attach;
  QualifiedName mode;
  // Tried in this order for each child element until one returns true; the readers after it don't
  // see that child. The span owns nothing, so the array behind it must live as long as the
  // constructor.
  std::span<const PropertyReader* const> readers;
  std::u16string_view kind;              // %1 of kElementUnhandled
  std::u16string_view start;
  std::u16string_view completion = {};   // none when empty
  // Searched only when clsid is null.
  std::span<const TagClass> classes = {};
  bool tagInTrace = false;               // the lines name the element's tag
};

namespace {

// Adds the object to an owner's object collection; an id the collection already holds this
// pass is refused.
void AddTo(const com::ComPtr<IUMLObjectCollection>& collection, com::IUnknown& object, const std::u16string& id) {
  // The getter can succeed and still give no collection, so the pointer is tested before it serves
  // as a key.
  if (!collection) throw com::AutomationError(com::E_POINTER);
  // The ids are kept per collection, with the collection's address as the key, so the same id may
  // stand in two different owners. The first object for a collection starts an empty record.
  HeldIds& held = State().heldIds[collection.Get()];
  // An element without an id skips the test; otherwise the second such element in one collection
  // would be refused as a duplicate of the first.
  if (!id.empty() && held.ids.contains(id)) {
    throw com::AutomationError(com::E_INVALIDARG, u"An element with the id " + id +
                                                                          u" is already held by its owner");
  }
  Check(collection->Add(View<IUMLModelElement>(object).Get()));
  // The record is filled after Add has succeeded, so an object that the collection turned down
  // does not block a later one with the same id. The collection is kept beside its ids because the
  // key is a bare address, which must not pass to another collection while the record stands.
  held.collection = collection;
  held.ids.insert(id);
}

// The getter is a template argument, a pointer to the interface's member function. The result may
// be null; AddTo makes that test.
template <auto get, class Interface>
com::ComPtr<IUMLObjectCollection> CollectionOf(Interface& owner) {
  com::ComPtr<IUMLObjectCollection> collection;
  Check((owner.*get)(collection.Out()));
  return collection;
}

// Joins the two steps that the attachments below share: ask the owner for the interface that has
// the collection, then add through AddTo with its duplicate test.
template <class Interface, auto get>
void Into(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id) {
  AddTo(CollectionOf<get>(*View<Interface>(owner)), object, id);
}

// The counterpart of Into for tagged values, enumeration literals and arguments. These are added
// without an id, so there is no duplicate test, and the null test that AddTo makes elsewhere has
// to stand here.
template <class Interface, auto get>
void IntoSimple(com::IUnknown& owner, com::IUnknown& object) {
  com::ComPtr<IUMLSimpleCollection> collection;
  Check((View<Interface>(owner).Get()->*get)(collection.Out()));
  if (!collection) throw com::AutomationError(com::E_POINTER);
  Check(collection->Add(&object));
}

// The unnamed flag is there to fit the Attach signature; only an action sequence under a state
// uses it. Other attachments call this function when their owner turns out to be a namespace.
void ToOwnedElements(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  Into<IUMLNamespace, &IUMLNamespace::get_ownedElements>(owner, object, id);
}

// The order of the tests matters: in UML a classifier is also a namespace, so with the namespace
// test first an attribute of a class would land among its owned elements instead of its features.
// An attribute under an association end becomes a qualifier. With an owner of any other type the
// object is not attached.
void ToFeatures(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  if (IsUMLType(owner, u"UMLClassifier")) {
    Into<IUMLClassifier, &IUMLClassifier::get_features>(owner, object, id);
  } else if (IsUMLType(owner, u"UMLAssociationEnd")) {
    Into<IUMLAssociationEnd, &IUMLAssociationEnd::get_qualifiers>(owner, object, id);
  } else if (IsUMLType(owner, u"UMLNamespace")) {
    ToOwnedElements(owner, object, id, false);
  }
}

// The owner's type chooses the collection, since the same Parameter element occurs under
// operations, signals, bindings and plain namespaces. The signal test has to precede the namespace
// test, because a UML signal is a classifier and so a namespace too.
void ToParameters(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  if (IsUMLType(owner, u"UMLBehavioralFeature")) {
    Into<IUMLBehavioralFeature, &IUMLBehavioralFeature::get_parameters>(owner, object, id);
  } else if (IsUMLType(owner, u"UMLSignal")) {
    Into<IUMLSignal, &IUMLSignal::get_parameters>(owner, object, id);
  } else if (IsUMLType(owner, u"UMLNamespace")) {
    ToOwnedElements(owner, object, id, false);
  } else if (IsUMLType(owner, u"UMLBinding")) {
    Into<IUMLBinding, &IUMLBinding::get_arguments>(owner, object, id);
  } else {
    // An unexpected owner is reported with its type name and not raised as an error, so Construct
    // goes on to read the parameter's children although it has no owner.
    Errors().ReportError(
        kFirstPassFailed, kImportTitle, u"ParameterPass1",
        u"Unexpected owner type for Parameter: " + Get(*View<IUMLElement>(owner), &IUMLElement::get_TypeUML));
  }
}

// A dependency found inside another dependency becomes its sub-dependency; one among owned
// elements stays in the namespace. Bindings take the same path.
void ToDependencies(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  if (IsUMLType(owner, u"UMLNamespace")) {
    ToOwnedElements(owner, object, id, false);
  } else if (IsUMLType(owner, u"UMLDependency")) {
    Into<IUMLDependency, &IUMLDependency::get_subDependencies>(owner, object, id);
  }
}

// Serves association ends and association end roles alike. There is no type test, so the owner has
// to offer IUMLAssociation.
void ToConnections(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  Into<IUMLAssociation, &IUMLAssociation::get_connections>(owner, object, id);
}

// The owner has to offer IUMLCollaboration, whether the interaction came from the collaboration's
// own list or from among its owned elements.
void ToInteractions(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  Into<IUMLCollaboration, &IUMLCollaboration::get_interactions>(owner, object, id);
}

void ToMessages(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  Into<IUMLInteraction, &IUMLInteraction::get_messages>(owner, object, id);
}

// An action among owned elements goes to the namespace; for any other owner the code expects an
// action sequence.
void ToActions(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  if (IsUMLType(owner, u"UMLNamespace")) {
    ToOwnedElements(owner, object, id, false);
  } else {
    Into<IUMLActionSequence, &IUMLActionSequence::get_actions>(owner, object, id);
  }
}

// Partitions belong to an activity model alone, so the owner is not tested.
void ToPartitions(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  Into<IUMLActivityModel, &IUMLActivityModel::get_ownedPartitions>(owner, object, id);
}

// A state machine has one top state, set as a property, so its id is not entered in the held ids.
// Any other owner must be a composite state, which collects the vertex among its substates with
// the duplicate test of AddTo.
void ToVertexOwner(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  if (IsUMLType(owner, u"UMLStateMachine")) {
    Check(View<IUMLStateMachine>(owner)->put_top(View<IUMLState>(object).Get()));
  } else {
    Into<IUMLCompositeState, &IUMLCompositeState::get_subStates>(owner, object, id);
  }
}

// The same Transition element serves two lists: directly under a state machine it is one of the
// machine's transitions, under a state it is an internal one.
void ToTransitions(com::IUnknown& owner, com::IUnknown& object, const std::u16string& id, bool) {
  if (IsUMLType(owner, u"UMLStateMachine")) {
    Into<IUMLStateMachine, &IUMLStateMachine::get_transitions>(owner, object, id);
  } else {
    Into<IUMLState, &IUMLState::get_internalTransitions>(owner, object, id);
  }
}

// A transition has one guard, set as a property and not added to a collection, so the id is not
// needed here.
void ToGuard(com::IUnknown& owner, com::IUnknown& object, const std::u16string&, bool) {
  Check(View<IUMLTransition>(owner)->put_guard(View<IUMLGuard>(object).Get()));
}

// The owner's type is tested first, because a transition has a single place for a sequence, its
// effect, and the flag means nothing there. Under a state the flag decides between entry and exit:
// true gives the entry sequence, false the exit sequence.
void ToActionSequenceOwner(com::IUnknown& owner, com::IUnknown& object, const std::u16string&, bool entry) {
  const com::ComPtr<IUMLActionSequence> sequence = View<IUMLActionSequence>(object);
  if (IsUMLType(owner, u"UMLTransition")) {
    Check(View<IUMLTransition>(owner)->put_effect(sequence.Get()));
  } else if (entry) {
    Check(View<IUMLState>(owner)->put_entryActionSequence(sequence.Get()));
  } else {
    Check(View<IUMLState>(owner)->put_exitActionSequence(sequence.Get()));
  }
}

// Reader sequences.
constexpr const PropertyReader* kNamespaceReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                       &GeneralizableElementSymbol};
// The order of each list is the order in which the readers are offered a child. Where two readers
// would both take the same tag, the earlier one gets it, so moving a reader can change what is
// read.
constexpr const PropertyReader* kSubsystemReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                       &GeneralizableElementSymbol, &SubsystemSymbol,
                                                       &ClassifierSymbol};
constexpr const PropertyReader* kClassifierReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                        &GeneralizableElementSymbol, &ClassifierSymbol};
constexpr const PropertyReader* kUseCaseReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                     &GeneralizableElementSymbol, &ClassifierSymbol, &UseCaseSymbol};
constexpr const PropertyReader* kComponentReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                       &GeneralizableElementSymbol, &ClassifierSymbol,
                                                       &ComponentSymbol};
constexpr const PropertyReader* kEnumerationReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                         &GeneralizableElementSymbol, &ClassifierSymbol,
                                                         &EnumerationSymbol};
constexpr const PropertyReader* kStereotypeReaders[] = {&ModelElementSymbol, &NamespaceSymbol,
                                                        &GeneralizableElementSymbol, &StereotypeSymbol};
constexpr const PropertyReader* kAttributeReaders[] = {&ModelElementSymbol, &FeatureSymbol, &AttributeSymbol};
constexpr const PropertyReader* kOperationReaders[] = {&ModelElementSymbol, &FeatureSymbol, &BehavioralFeatureSymbol,
                                                       &OperationSymbol};
constexpr const PropertyReader* kMethodReaders[] = {&ModelElementSymbol, &FeatureSymbol, &BehavioralFeatureSymbol,
                                                    &MethodSymbl};
constexpr const PropertyReader* kGeneralizationReaders[] = {&ModelElementSymbol, &GeneralizationSymbol};
constexpr const PropertyReader* kConstraintReaders[] = {&ModelElementSymbol, &ConstraintSymbol};
// An association class is read as an association first; what that reader does not take is offered
// to the class reader.
constexpr const PropertyReader* kAssnClassReaders[] = {&AssociationSymbol, &ClassSymbol};

// Gives a constructor with a single reader an array to point at. Each reader gets its own array
// with static storage, which the span in Constructor needs because it only refers to it.
template <const PropertyReader& reader>
constexpr const PropertyReader* kOne[] = {&reader};

// These tags are the same ones that the action table in containment_readers.cpp sends to
// ActionPass1. A tag added there needs a row here too, or its element ends as an unknown element.
constexpr TagClass kActionClasses[] = {
    {common_behavior::Action, &CLSID_UMLAction},
    {common_behavior::CallAction, &CLSID_UMLCallAction},
    {common_behavior::CreateAction, &CLSID_UMLCreateAction},
    {common_behavior::DestroyAction, &CLSID_UMLDestroyAction},
    {common_behavior::LocalInvocation, &CLSID_UMLLocalInvocation},
    {common_behavior::ReturnAction, &CLSID_UMLReturnAction},
    {common_behavior::SendAction, &CLSID_UMLSendAction},
    {common_behavior::TerminateAction, &CLSID_UMLTerminateAction},
    {common_behavior::UninterpretedAction, &CLSID_UMLUninterpretedAction},
};
// Must cover the vertex table of containment_readers.cpp, which routes the top state and the
// substates to StateVertexPass1.
constexpr TagClass kVertexClasses[] = {
    {state_machines::StateVertex, &CLSID_UMLStateVertex},
    {state_machines::PseudoState, &CLSID_UMLPseudoState},
    {state_machines::State, &CLSID_UMLState},
    {state_machines::CompositeState, &CLSID_UMLCompositeState},
    {state_machines::SimpleState, &CLSID_UMLSimpleState},
    {state_machines::SubmachineState, &CLSID_UMLSubmachineState},
    {state_machines::ActivityState, &CLSID_UMLActivityState},
    {state_machines::ActionState, &CLSID_UMLActionState},
    {state_machines::ObjectFlowState, &CLSID_UMLObjectFlowState},
};
// Must cover the event tags in the owned-element table, the place from which EventPass1 is
// reached.
constexpr TagClass kEventClasses[] = {
    {state_machines::Event, &CLSID_UMLEvent},
    {state_machines::SignalEvent, &CLSID_UMLSignalEvent},
    {state_machines::CallEvent, &CLSID_UMLCallEvent},
    {state_machines::TimeEvent, &CLSID_UMLTimeEvent},
    {state_machines::ChangeEvent, &CLSID_UMLChangeEvent},
};

using Q = QualifiedName;

// Two interface pointers to one COM object may differ, so comparing addresses directly could miss
// a match. COM promises that asking an object for IUnknown gives the same pointer each time, and
// these are what is compared.
bool SameObject(com::IUnknown& a, com::IUnknown& b) {
  com::ComPtr<com::IUnknown> identityA;
  com::ComPtr<com::IUnknown> identityB;
  Check(com::ComPtr<com::IUnknown>(&a).As(identityA));
  Check(com::ComPtr<com::IUnknown>(&b).As(identityB));
  return identityA == identityB;
}

}  // namespace

// name, class, attachment, qualified name, readers, kind label, start text, completion text
const Constructor ModelPass1{u"ModelPass1", &CLSID_UMLModel, ToOwnedElements, Q::Model, kNamespaceReaders, u"Model",
                             u"Pass 1 Processing Model: ", u"Completed Pass 1 Processing Model: "};
// The object gets no qualified name before its children are read; it is left to the readers, which
// receive the package owner's qualified name as the prefix.
const Constructor PackagePass1{u"PackagePass1", &CLSID_UMLPackage, ToOwnedElements, Q::Prefix, kNamespaceReaders,
                               u"Package", u"Pass 1 Processing Package: ", u"Completed Pass 1 Processing Package: "};
// Without a completion text Construct writes the start line and no closing line.
const Constructor SubsystemPass1{u"SubsystemPass1", &CLSID_UMLSubsystem, ToOwnedElements, Q::Prefix,
                                 kSubsystemReaders, u"Subsystem", u"Pass 1 Processing Subsystem: "};
// If the owner's qualified name is "Shop", the class holds "Shop" as its own qualified name until
// its readers change it, and ClassSymbol is called with an empty prefix.
const Constructor ClassPass1{u"ClassPass1", &CLSID_UMLClass, ToOwnedElements, Q::Preset, kOne<ClassSymbol>, u"Class",
                             u"Pass 1 Processing Class: ", u"Completed Pass 1 Processing Class: "};
const Constructor InterfacePass1{u"InterfacePass1", &CLSID_UMLInterface, ToOwnedElements, Q::Prefix,
                                 kClassifierReaders, u"Interface", u"Pass 1 Processing Interface: "};
const Constructor DataTypePass1{u"DataTypePass1", &CLSID_UMLDataType, ToOwnedElements, Q::Prefix, kClassifierReaders,
                                u"DataType", u"Pass 1 Processing DataType: "};
const Constructor NodePass1{u"NodePass1", &CLSID_UMLNode, ToOwnedElements, Q::Preset, kOne<NodeSymbol>, u"Node",
                            u"Pass 1 Processing Node: ", u"Completed Pass 1 Processing Node: "};
const Constructor AssociationPass1{u"AssociationPass1", &CLSID_UMLAssociation, ToOwnedElements, Q::None,
                                   kOne<AssociationSymbol>, u"Association", u"Pass 1 Processing Association: "};
// Attached to the association's connections, so the owner handed to Construct must be the
// association and not the namespace around it.
const Constructor AssociationEndPass1{u"AssociationEndPass1", &CLSID_UMLAssociationEnd, ToConnections, Q::None,
                                      kOne<AssociationEndSymbol>, u"AssociationEnd",
                                      u"Pass 1 Processing AssociationEnd: "};
const Constructor AssnClassPass1{u"AssnClassPass1", &CLSID_UMLAssociationClass, ToOwnedElements, Q::None,
                                 kAssnClassReaders, u"AssociationClass", u"Pass 1 Processing AssociationClass: "};
const Constructor GeneralizationPass1{u"GeneralizationPass1", &CLSID_UMLGeneralization, ToOwnedElements, Q::Prefix,
                                      kGeneralizationReaders, u"Generalization",
                                      u"Pass 1 Processing Generalization: "};
const Constructor UseCasePass1{u"UseCasePass1", &CLSID_UMLUseCase, ToOwnedElements, Q::Prefix, kUseCaseReaders,
                               u"UseCase", u"Pass 1 Processing Use Case: "};
const Constructor ActorPass1{u"ActorPass1", &CLSID_UMLActor, ToOwnedElements, Q::Prefix, kClassifierReaders, u"Actor",
                             u"Pass 1 Processing Actor: "};
// Preset and prefix work together here: under an owner named "Shop" the attribute first gets
// "Shop", and that text, read back from the attribute, is the prefix for its first child.
const Constructor AttributePass1{u"AttributePass1", &CLSID_UMLAttribute, ToFeatures, Q::Own, kAttributeReaders,
                                 u"Attribute", u"Pass 1 Processing Attribute: "};
const Constructor OperationPass1{u"OperationPass1", &CLSID_UMLOperation, ToFeatures, Q::Own, kOperationReaders,
                                 u"Operation", u"Pass 1 Processing Operation: "};
// Methods arrive through the feature table together with attributes and operations, but they are
// attached to the owner's owned elements and not to its features. Their qualified name also
// follows Prefix where the other two use Own.
const Constructor MethodPass1{u"MethodPass1", &CLSID_UMLMethod, ToOwnedElements, Q::Prefix, kMethodReaders,
                              u"Method", u"Pass 1 Processing Method: "};
// ToParameters picks the collection, so this one constructor serves each place where a Parameter
// element may stand.
const Constructor ParameterPass1{u"ParameterPass1", &CLSID_UMLParameter, ToParameters, Q::Preset,
                                 kOne<ParameterSymbol>, u"Parameter", u"Pass 1 Processing Parameter: "};
const Constructor ComponentPass1{u"ComponentPass1", &CLSID_UMLComponent, ToOwnedElements, Q::Prefix,
                                 kComponentReaders, u"Component", u"Pass 1 Processing Component: "};
const Constructor StereotypePass1{u"StereotypePass1", &CLSID_UMLStereotype, ToOwnedElements, Q::Prefix,
                                  kStereotypeReaders, u"Stereotype", u"Pass 1 Processing Stereotype: "};
const Constructor EnumerationPass1{u"EnumerationPass1", &CLSID_UMLEnumeration, ToOwnedElements, Q::Prefix,
                                   kEnumerationReaders, u"Enumeration", u"Pass 1 Processing Enumeration: "};
const Constructor DependencyPass1{u"DependencyPass1", &CLSID_UMLDependency, ToDependencies, Q::None,
                                  kOne<DependencySymbol2>, u"Dependency", u"Pass 1 Processing Dependency: "};
// The name given to reports is that of the dependency constructor; the kind label "Binding" is
// what sets an unhandled child of a binding apart.
const Constructor BindingPass1{u"DependencyPass1", &CLSID_UMLBinding, ToDependencies, Q::None, kOne<BindingSymbol>,
                               u"Binding", u"Pass 1 Processing Binding: "};
// Shares the reported name as well, but a comment is attached as an owned element and not through
// ToDependencies.
const Constructor CommentPass1{u"DependencyPass1", &CLSID_UMLComment, ToOwnedElements, Q::None,
                               kOne<ModelElementSymbol2>, u"Comment", u"Pass 1 Processing Comment @ "};
const Constructor ConstraintPass1{u"ConstraintPass1", &CLSID_UMLConstraint, ToOwnedElements, Q::Prefix,
                                  kConstraintReaders, u"Constraint", u"Pass 1 Processing Constraint: "};
const Constructor CollaborationPass1{u"CollaborationPass1", &CLSID_UMLCollaboration, ToOwnedElements, Q::Preset,
                                     kOne<CollaborationSymbol>, u"Collaboration",
                                     u"Pass 1 Processing Collaboration: "};
const Constructor InteractionPass1{u"InteractionPass1", &CLSID_UMLInteraction, ToInteractions, Q::Preset,
                                   kOne<InteractionSymbol>, u"Interaction", u"Pass 1 Processing Interaction: "};
const Constructor MessagePass1{u"MessagePass1", &CLSID_UMLMessage, ToMessages, Q::None, kOne<MessageSymbol>,
                               u"Message", u"Pass 1 Processing Message: "};
const Constructor ClassifierRolePass1{u"ClassifierRolePass1", &CLSID_UMLClassifierRole, ToOwnedElements, Q::Preset,
                                      kOne<ClassifierRoleSymbol>, u"ClassifierRole",
                                      u"Pass 1 Processing ClassifierRole: "};
const Constructor AssociationRolePass1{u"AssociationRolePass1", &CLSID_UMLAssociationRole, ToOwnedElements,
                                       Q::Preset, kOne<AssociationRoleSymbol>, u"AssociationRole",
                                       u"Pass 1 Processing AssociationRole: "};
const Constructor AssociationEndRolePass1{u"AssociationEndRolePass1", &CLSID_UMLAssociationEndRole, ToConnections,
                                          Q::None, kOne<AssociationEndRoleSymbol>, u"AssociationEndRole",
                                          u"Pass 1 Processing AssociationEndRole: "};
// No class is named, so Construct reads the element's tag and looks it up in kActionClasses. The
// empty braces hold the place of the completion text, which an action does not have.
const Constructor ActionPass1{u"ActionPass1", nullptr, ToActions, Q::Preset, kOne<ActionSymbol>, u"Action",
                              u"Pass 1 Processing Action: ", {}, kActionClasses};
const Constructor SignalPass1{u"SignalPass1", &CLSID_UMLSignal, ToOwnedElements, Q::Preset, kOne<SignalSymbol>,
                              u"Signal", u"Pass 1 Processing Signal @ ", u"Completed Pass 1 Processing Signal: "};
const Constructor ExceptionPass1{u"ExceptionPass1", &CLSID_UMLException, ToOwnedElements, Q::Preset,
                                 kOne<ExceptionSymbol>, u"Exception", u"Pass 1 Processing Exception @ ",
                                 u"Completed Pass 1 Processing Exception: "};
const Constructor StateMachinePass1{u"StateMachinePass1", &CLSID_UMLStateMachine, ToOwnedElements, Q::Preset,
                                    kOne<StateMachineSymbol>, u"StateMachine", u"Pass 1 Processing StateMachine: ",
                                    u"Completed Pass 1 Processing State Machine: "};
const Constructor ActivityModelPass1{u"ActivityModelPass1", &CLSID_UMLActivityModel, ToOwnedElements, Q::Preset,
                                     kOne<ActivityModelSymbol>, u"ActivityModel",
                                     u"Pass 1 Processing ActivityModel: ",
                                     u"Completed Pass 1 Processing ActivityModel: "};
const Constructor PartitionPass1{u"PartitionPass1", &CLSID_UMLPartition, ToPartitions, Q::None,
                                 kOne<PartitionSymbol>, u"Partition", u"Pass 1 Processing Partition @ ",
                                 u"Completed Pass 1 Processing Partition: "};
// With tagInTrace set, both lines name the tag: for a tag T, the id "S.1" and the name "Idle" they
// read "Pass 1 Processing T: S.1" and "Completed Pass 1 Processing of T: Idle".
const Constructor StateVertexPass1{u"StateVertexPass1", nullptr, ToVertexOwner, Q::None, kOne<StateVertexSymbol>,
                                   u"StateVertex", u"Pass 1 Processing ", u"Completed Pass 1 Processing of ",
                                   kVertexClasses, true};
const Constructor TransitionPass1{u"TransitionPass1", &CLSID_UMLTransition, ToTransitions, Q::None,
                                  kOne<TransitionSymbol>, u"Transition", u"Pass 1 Processing Transition: ",
                                  u"Completed Pass 1 Processing of Transition: "};
const Constructor GuardPass1{u"GuardPass1", &CLSID_UMLGuard, ToGuard, Q::None, kOne<GuardSymbol>, u"Guard",
                             u"Pass 1 Processing Guard @ ", u"Completed Pass 1 Processing Guard: "};
// This is the one constructor whose attachment looks at the entry flag, which BuildActionSequence
// supplies.
const Constructor ActionSequencePass1{u"ActionSequencePass1", &CLSID_UMLActionSequence, ToActionSequenceOwner,
                                      Q::None, kOne<ActionSequenceSymbol>, u"ActionSequence",
                                      u"Pass 1 Processing ActionSequence @ ",
                                      u"Completed Pass 1 Processing ActionSequence: "};
// The five event tags share this constructor; the class is picked from kEventClasses by tag.
const Constructor EventPass1{u"EventPass1", nullptr, ToOwnedElements, Q::Preset, kOne<EventSymbol>, u"Event",
                             u"Pass 1 Processing Event: ", {}, kEventClasses};
const Constructor ClassifierInStatePass1{u"ClassifierInStatePass1", &CLSID_UMLClassifierInState, ToOwnedElements,
                                         Q::Preset, kOne<ClassifierInStateSymbol>, u"ClassifierInState",
                                         u"Pass 1 Processing ClassifierInState: ",
                                         u"Completed Pass 1 Processing ClassifierInState: "};

// Runs in a fixed order: child list, id, object, id on the object, attachment, qualified name,
// then the children. Readers of nested elements call back into this function with the new object
// as the owner, so the tree is built from the top down, and an object's id, owner and preset name
// are dealt with before anything below it is read.
void Construct(const Constructor& constructor, vendle::IXMLDOMElement& element, com::IUnknown& owner,
               std::u16string_view prefix, bool entry) {
  const Procedure procedure = Pass1Procedure(constructor.name);
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  // Without a child list nothing is created and the owner stays as it was.
  if (!children) return;
  ImportState& state = State();
  // True just for a model whose owner is the import's own namespace. The null test comes before
  // the dereference; without a namespace each model counts as nested.
  const bool topModel = constructor.mode == Q::Model && state.umlNamespace && SameObject(owner, *state.umlNamespace);
  std::u16string tag;
  // The tag is needed for the trace text and for choosing a class. For the other kinds it is not
  // read.
  if (constructor.tagInTrace || constructor.clsid == nullptr) Guarded(procedure, [&] { tag = dom::TagName(element); });
  std::u16string id;
  Guarded(procedure, [&] { id = dom::Attribute(element, u"xmi.id"); });
  // Empty for most kinds, so the same concatenation serves the start line here and the completion
  // line at the end.
  const std::u16string named = constructor.tagInTrace ? tag + u": " : std::u16string();
  Trace(std::u16string(constructor.start) + named + id);
  com::ComPtr<com::IUnknown> object;
  Guarded(procedure, [&] {
    // The top model is not created: the import already holds one, and the element's id, attachment
    // and content are applied to that object.
    if (topModel) {
      object = com::ComPtr<com::IUnknown>(state.umlModel);
    } else if (constructor.clsid != nullptr) {
      object = NewObject(*constructor.clsid);
    } else {
      const auto row = std::find_if(constructor.classes.begin(), constructor.classes.end(),
                                    [&](const TagClass& c) { return c.tag == tag; });
      // A missing row means that a containment table sent a tag here which the class table does
      // not list. The error leaves object null, and the function ends just below.
      if (row == constructor.classes.end()) {
        throw com::AutomationError(com::E_INVALIDARG, u"Unknown element " + tag);
      }
      object = NewObject(*row->clsid);
    }
  });
  // Everything from here on dereferences the object, so a failed creation has to stop here; the
  // element's children are then not read either.
  if (!object) return;
  // The id and the attachment are separate guarded steps. A refused attachment, for instance for
  // an id that the owner already holds, is therefore reported apart from the id.
  Guarded(procedure, [&] { Put(*View<IUMLElement>(*object), &IUMLElement::put_xid, id); });
  Guarded(procedure, [&] { constructor.attach(owner, *object, id, entry); });
  std::u16string ownerName;
  // The owner's name is taken as it stands now. It is right only if the owner's own name was read
  // before the element that contains this one, so the order of the children in the document
  // matters.
  if (constructor.mode == Q::Prefix) Guarded(procedure, [&] { ownerName = QualifiedNameOf(owner); });
  // Has to happen before the loop, because readers may extend or read this name from the first
  // child on.
  if (constructor.mode == Q::Preset || constructor.mode == Q::Own) {
    Guarded(procedure, [&] {
      Put(*View<IUMLModelElement>(*object), &IUMLModelElement::put_qualifiedName, QualifiedNameOf(owner));
    });
  }
  // Children are taken in document order. The callback returns true to ask for the next child, so
  // one that nobody handles does not end the loop.
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    std::u16string childPrefix;
    if (constructor.mode == Q::Prefix) childPrefix = ownerName;
    // Asked again for each child and not once before the loop, since the reader of an earlier
    // child may have changed the object's qualified name.
    if (constructor.mode == Q::Own) childPrefix = QualifiedNameOf(*object);
    // The top model gets an empty prefix here; its qualified name is set further down, once its
    // name has been read.
    if (constructor.mode == Q::Model && !topModel) childPrefix = prefix;
    // Stops at the first reader that returns true. The readers write to the object as they go, so
    // carrying on after a match could apply one child twice.
    const bool handled = std::any_of(constructor.readers.begin(), constructor.readers.end(),
                                     [&](const PropertyReader* reader) {
                                       return ReadProperty(*reader, child, *object, childPrefix);
                                     });
    const std::u16string childTag = dom::TagName(child);
    if (!handled) {
      // The report names the kind of the parent and the tag of the child; the rest of the children
      // are still read.
      Errors().ReportError(kElementUnhandled, kImportTitle, std::u16string(constructor.kind), childTag);
    } else if (topModel && childTag == core::ModelElement_name) {
      // Runs after the reader has stored the name, so get_name gives the name from the file. With
      // "Orders" in the file and "Sales" as the prefix, modelFileName becomes "Orders" and the
      // qualified name becomes "Sales". Elements built under the model after this point take
      // "Sales" as their owner's qualified name.
      const com::ComPtr<IUMLModelElement> model = View<IUMLModelElement>(*object);
      state.modelFileName = Get(*model, &IUMLModelElement::get_name);
      Put(*model, &IUMLModelElement::put_qualifiedName, prefix);
    }
    return true;
  });
  // The closing line shows the name, which is known only after the children have been read; the
  // start line had to make do with the id. If the name cannot be read, the line ends without it.
  if (!constructor.completion.empty()) {
    std::u16string name;
    Guarded(procedure, [&] { name = Get(*View<IUMLModelElement>(*object), &IUMLModelElement::get_name); });
    Trace(std::u16string(constructor.completion) + named + name);
  }
}

// Does not go through Construct, since a tagged value is added without an id or a qualified name.
// It picks its two known children by tag, so other children are passed over without a report.
void TaggedValuePass1(vendle::IXMLDOMElement& element, com::IUnknown& owner) {
  constexpr Procedure procedure = Pass1Procedure(u"TaggedValuePass1");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return;
  Guarded(procedure, [&] {
    const com::ComPtr<IUMLTaggedValue> value = NewObject<IUMLTaggedValue>(CLSID_UMLTaggedValue);
    Put(*value, &IUMLTaggedValue::put_tag,
        TrimString(GetString(children.Get(), extension_mechanisms::TaggedValue_tag)));
    // A value written inside its tags, as the export writes it, is the text itself: blanks and line
    // breaks at its ends are its own (a documentation's last line break). A body laid out on lines
    // of its own (a line break right after the start tag) loses that layout.
    std::u16string text = GetString(children.Get(), extension_mechanisms::TaggedValue_value);
    // For example, "abc" followed by a line break stays as it is, while a line break, two blanks,
    // "abc" and a line break end as "abc". The test looks at the first character alone, so a text
    // that starts with blanks is kept whole.
    if (text.starts_with(u'\n')) text = TrimString(text);
    Put(*value, &IUMLTaggedValue::put_value, text);
    // Added last, so an error while the tag or the value is being set leaves no half-filled tagged
    // value with the owner.
    IntoSimple<IUMLModelElement, &IUMLModelElement::get_taggedValues>(owner, *value);
  });
}

// Reads the one child it knows, the literal's name, and adds the literal after the name is set.
// The owner has to offer IUMLEnumeration.
void EnumerationLiteralPass1(vendle::IXMLDOMElement& element, com::IUnknown& owner) {
  constexpr Procedure procedure = Pass1Procedure(u"EnumerationLiteralPass1");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  Guarded(procedure, [&] {
    const com::ComPtr<IUMLEnumerationLiteral> literal = NewObject<IUMLEnumerationLiteral>(CLSID_UMLEnumerationLiteral);
    Put(*literal, &IUMLEnumerationLiteral::put_name,
        TrimString(GetString(children.Get(), data_types::EnumerationLiteral_name)));
    IntoSimple<IUMLEnumeration, &IUMLEnumeration::get_literals>(owner, *literal);
  });
}

// Works like a small Construct for an object without an id of its own: the trace line names the
// action that owns the argument instead.
void ArgumentPass1(vendle::IXMLDOMElement& element, com::IUnknown& owner) {
  constexpr Procedure procedure = Pass1Procedure(u"ArgumentPass1");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return;
  std::u16string actionId;
  Guarded(procedure, [&] { actionId = XidOf(owner); });
  Trace(u"Pass 1 Processing ActualArgument of action @ " + actionId);
  com::ComPtr<IUMLArgument> argument;
  // Unlike a tagged value, the argument joins the action before its children are read, so a child
  // that cannot be read does not cost the action its argument or shift the position of later ones.
  Guarded(procedure, [&] {
    argument = NewObject<IUMLArgument>(CLSID_UMLArgument);
    IntoSimple<IUMLAction, &IUMLAction::get_actualArguments>(owner, *argument);
  });
  // Null here means that the creation itself failed. An argument that was created but could not be
  // added is still set, and its children are read.
  if (!argument) return;
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    if (!ReadProperty(ArgumentSymbol, child, *argument)) {
      Errors().ReportError(kElementUnhandled, kImportTitle, u"Argument", dom::TagName(child));
    }
    return true;
  });
  Trace(u"Completed Pass 1 Processing Argument");
}

// Attaches nothing: the caller gets the expression and places it. The result is null when the
// element gives no child list or the object cannot be created, so callers must test it.
com::ComPtr<IUMLExpression> ExpressionPass1(vendle::IXMLDOMElement& element) {
  constexpr Procedure procedure = Pass1Procedure(u"ExpressionPass1");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return {};
  com::ComPtr<IUMLExpression> expression;
  Guarded(procedure, [&] {
    expression = NewObject<IUMLExpression>(CLSID_UMLExpression);
    Put(*expression, &IUMLExpression::put_language,
        TrimString(GetString(children.Get(), data_types::Expression_language)));
    // Language and body are both trimmed, so line breaks used to lay out the XML do not become
    // part of the expression.
    Put(*expression, &IUMLExpression::put_body, TrimString(GetString(children.Get(), data_types::Expression_body)));
  });
  return expression;
}

}  // namespace palmund::pass1
