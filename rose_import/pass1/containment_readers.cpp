// The containment readers: each element inside a composition element goes to the constructor
// of its kind, with the composition's owner; the owned-element table says what a namespace may
// hold. Also the two readers of values written as nested elements or as a list in text.
#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <xmi/uml_tags.hpp>

#include <algorithm>

namespace palmund::pass1 {

using namespace xmi::uml_tags;

namespace {

using namespace lissow;

// The row that hands the child to the constructor with the owner as it is.
template <const Constructor& constructor>
void Build(vendle::IXMLDOMElement& child, com::IUnknown& owner) {
  // Turns a constructor constant into a plain function of child and owner, the form a table row
  // needs. The prefix and the entry flag keep their default values.
  Construct(constructor, child, owner);
}

// A row's function receives just the child and the owner, so the flag is fixed at compile time and
// each of the two values gives a function of its own.
template <bool entry>
void BuildActionSequence(vendle::IXMLDOMElement& child, com::IUnknown& owner) {
  Construct(ActionSequencePass1, child, owner, {}, entry);
}

// Passes the owner's qualified name along as the prefix. Construct gives it to the readers of a
// nested model, or makes it the qualified name of the top model.
void BuildModel(vendle::IXMLDOMElement& child, com::IUnknown& owner) {
  Construct(ModelPass1, child, owner, QualifiedNameOf(owner));
}

// An interaction among owned elements belongs to the collaboration that owns them.
void BuildInteraction(vendle::IXMLDOMElement& child, com::IUnknown& owner) {
  Construct(InteractionPass1, child, *View<IUMLCollaboration>(owner));
}

// What a namespace may hold. Several tags can lead to one constructor: the two action tags and the
// five event tags do, and Construct then picks the class by tag. A new tag for one of these also
// needs a row in that constructor's class table.
constexpr ContainmentRow kOwnedElement[] = {
    {model_management::Package, Build<PackagePass1>},
    {model_management::Model, BuildModel},
    {core::Class, Build<ClassPass1>},
    {core::Generalization, Build<GeneralizationPass1>},
    {core::DataType, Build<DataTypePass1>},
    {core::Association, Build<AssociationPass1>},
    {model_management::Subsystem, Build<SubsystemPass1>},
    {auxiliary_elements::Component, Build<ComponentPass1>},
    {extension_mechanisms::Stereotype, Build<StereotypePass1>},
    {data_types::Enumeration, Build<EnumerationPass1>},
    {core::Interface, Build<InterfacePass1>},
    {core::AssociationClass, Build<AssnClassPass1>},
    {use_cases::UseCase, Build<UseCasePass1>},
    {use_cases::Actor, Build<ActorPass1>},
    {core::Dependency, Build<DependencyPass1>},
    {core::Constraint, Build<ConstraintPass1>},
    {collaborations::Collaboration, Build<CollaborationPass1>},
    {collaborations::Interaction, BuildInteraction},
    {collaborations::ClassifierRole, Build<ClassifierRolePass1>},
    {collaborations::AssociationRole, Build<AssociationRolePass1>},
    {common_behavior::CallAction, Build<ActionPass1>},
    {common_behavior::UninterpretedAction, Build<ActionPass1>},
    {state_machines::StateMachine, Build<StateMachinePass1>},
    {state_machines::ActivityModel, Build<ActivityModelPass1>},
    {state_machines::Event, Build<EventPass1>},
    {state_machines::SignalEvent, Build<EventPass1>},
    {state_machines::CallEvent, Build<EventPass1>},
    {state_machines::TimeEvent, Build<EventPass1>},
    {state_machines::ChangeEvent, Build<EventPass1>},
    {common_behavior::Signal, Build<SignalPass1>},
    {common_behavior::Exception, Build<ExceptionPass1>},
    {core::Parameter, Build<ParameterPass1>},
    {auxiliary_elements::Binding, Build<BindingPass1>},
    {auxiliary_elements::Comment, Build<CommentPass1>},
    {auxiliary_elements::Node, Build<NodePass1>},
    {state_machines::ClassifierInState, Build<ClassifierInStatePass1>},
};
// All three come from the same composition, but the constructors attach them differently:
// attributes and operations by the owner's type, methods as owned elements.
constexpr ContainmentRow kFeature[] = {
    {core::Attribute, Build<AttributePass1>},
    {core::Operation, Build<OperationPass1>},
    {core::Method, Build<MethodPass1>},
};
constexpr ContainmentRow kConnection[] = {
    {core::AssociationEnd, Build<AssociationEndPass1>},
    {collaborations::AssociationEndRole, Build<AssociationEndRolePass1>},
};
constexpr ContainmentRow kTaggedValue[] = {
    {extension_mechanisms::TaggedValue, TaggedValuePass1},
};
// Used by two readers below, for parameters and for binding arguments. The rows can be shared
// because ToParameters chooses the collection from the owner.
constexpr ContainmentRow kParameter[] = {
    {core::Parameter, Build<ParameterPass1>},
};
// A qualifier is written as an ordinary attribute. It ends among the qualifiers because its owner
// is an association end, which ToFeatures tests for.
constexpr ContainmentRow kQualifier[] = {
    {core::Attribute, Build<AttributePass1>},
};
constexpr ContainmentRow kLiteral[] = {
    {data_types::EnumerationLiteral, EnumerationLiteralPass1},
};
// The owner's type decides again: under a dependency the new one is added to its sub-dependencies.
constexpr ContainmentRow kDependency[] = {
    {core::Dependency, Build<DependencyPass1>},
};
constexpr ContainmentRow kInteraction[] = {
    {collaborations::Interaction, Build<InteractionPass1>},
};
constexpr ContainmentRow kMessage[] = {
    {collaborations::Message, Build<MessagePass1>},
};
// Used for the top state as well as for substates. Each tag leads to the same constructor, which
// finds the class in its own table, so the two lists of tags must be kept in step.
constexpr ContainmentRow kVertex[] = {
    {state_machines::StateVertex, Build<StateVertexPass1>},
    {state_machines::PseudoState, Build<StateVertexPass1>},
    {state_machines::State, Build<StateVertexPass1>},
    {state_machines::CompositeState, Build<StateVertexPass1>},
    {state_machines::SimpleState, Build<StateVertexPass1>},
    {state_machines::SubmachineState, Build<StateVertexPass1>},
    {state_machines::ActivityState, Build<StateVertexPass1>},
    {state_machines::ActionState, Build<StateVertexPass1>},
    {state_machines::ObjectFlowState, Build<StateVertexPass1>},
};
constexpr ContainmentRow kTransition[] = {
    {state_machines::Transition, Build<TransitionPass1>},
};
constexpr ContainmentRow kPartition[] = {
    {state_machines::Partition, Build<PartitionPass1>},
};
// Entry needs rows of its own, because the flag in the row's function is the only thing that tells
// an entry sequence from an exit sequence under a state.
constexpr ContainmentRow kEntry[] = {
    {common_behavior::ActionSequence, BuildActionSequence<true>},
};
// Exit and effect can share these rows: the flag is false for both, and ToActionSequenceOwner
// recognises an effect by its owner being a transition.
constexpr ContainmentRow kExitOrEffect[] = {
    {common_behavior::ActionSequence, BuildActionSequence<false>},
};
constexpr ContainmentRow kGuard[] = {
    {state_machines::Guard, Build<GuardPass1>},
};
// The actions an action sequence may hold. Each tag here has its row in the class table of
// ActionPass1.
constexpr ContainmentRow kAction[] = {
    {common_behavior::Action, Build<ActionPass1>},
    {common_behavior::CreateAction, Build<ActionPass1>},
    {common_behavior::CallAction, Build<ActionPass1>},
    {common_behavior::LocalInvocation, Build<ActionPass1>},
    {common_behavior::ReturnAction, Build<ActionPass1>},
    {common_behavior::SendAction, Build<ActionPass1>},
    {common_behavior::UninterpretedAction, Build<ActionPass1>},
    {common_behavior::TerminateAction, Build<ActionPass1>},
    {common_behavior::DestroyAction, Build<ActionPass1>},
};
constexpr ContainmentRow kActualArgument[] = {
    {common_behavior::Argument, ArgumentPass1},
};

}  // namespace

// Each reader joins the name used for its procedure, the word shown when a child is not handled,
// and the rows that say which children are allowed.
const ContainmentReader OwnedElementComposition{u"OwnedElementComposition", u"ownedElement", kOwnedElement};
const ContainmentReader FeatureComposition{u"FeatureComposition", u"feature", kFeature};
const ContainmentReader ConnectionComposition{u"ConnectionComposition", u"connection", kConnection};
const ContainmentReader TaggedValueComposition{u"TaggedValueComposition", u"taggedValue", kTaggedValue};
const ContainmentReader ParameterComposition{u"ParameterComposition", u"parameter", kParameter};
const ContainmentReader QualifierComposition{u"QualifierComposition", u"qualifier", kQualifier};
const ContainmentReader LiteralComposition{u"LiteralComposition", u"literal", kLiteral};
const ContainmentReader DependencyComposition{u"DependencyComposition", u"dependency", kDependency};
const ContainmentReader InteractionComposition{u"InteractionComposition", u"interaction", kInteraction};
const ContainmentReader MessageComposition{u"MessageComposition", u"message", kMessage};
// Has the same word and rows as ParameterComposition; the separate name shows in reports which of
// the two was being read.
const ContainmentReader ArgumentComposition{u"ArgumentComposition", u"parameter", kParameter};
const ContainmentReader TopComposition{u"TopComposition", u"top", kVertex};
const ContainmentReader TransitionsComposition{u"TransitionsComposition", u"transitions", kTransition};
const ContainmentReader PartitionComposition{u"PartitionComposition", u"partition", kPartition};
const ContainmentReader InternalTransitionComposition{u"InternalTransitionComposition", u"internalTranstion",
                                                      kTransition};
const ContainmentReader EntryComposition{u"EntryComposition", u"entry", kEntry};
const ContainmentReader ExitComposition{u"ExitComposition", u"exit", kExitOrEffect};
const ContainmentReader SubstateComposition{u"SubstateComposition", u"substate", kVertex};
const ContainmentReader GuardComposition{u"GuardComposition", u"guard", kGuard};
const ContainmentReader EffectComposition{u"EffectComposition", u"effect", kExitOrEffect};
const ContainmentReader ActionComposition{u"ActionComposition", u"action", kAction};
const ContainmentReader ActualArgumentComposition{u"ActualArgumentComposition", u"actualArgument", kActualArgument};

// Looks up each child's tag in the reader's rows and lets the first match build it under the
// owner. The container itself makes no object. The result is false if at least one child had no
// row, but the other children are built all the same.
bool ReadContainment(const ContainmentReader& reader, vendle::IXMLDOMElement& container, com::IUnknown& owner) {
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(Pass1Procedure(reader.name), container);
  // No child list counts as nothing to do and not as an unhandled element, so the result is true.
  if (!children) return true;
  bool result = true;
  ForEachElement(Pass1Procedure(reader.name), *children, [&](vendle::IXMLDOMElement& child) {
    const std::u16string tag = dom::TagName(child);
    const auto row =
        std::find_if(reader.rows.begin(), reader.rows.end(), [&](const ContainmentRow& r) { return r.tag == tag; });
    if (row == reader.rows.end()) {
      Errors().ReportError(kElementUnhandled, kImportTitle, std::u16string(reader.word), tag);
      result = false;
    } else {
      // The row's function returns nothing, so an object that could not be built does not turn the
      // result false; that result speaks of unknown tags alone.
      row->build(child, owner);
    }
    return true;
  });
  return result;
}

// Returns the first nested expression of the expected kind, or null when there is none. A null
// result therefore does not by itself mean an error: the property may hold no child or one of a
// different kind.
com::ComPtr<IUMLExpression> ExpressionValue(vendle::IXMLDOMElement& property, std::u16string_view kind) {
  constexpr Procedure procedure = Pass1Procedure(u"ExpressionValue");
  // The kind is the middle part of the tag: "Boolean" gives the prefix followed by
  // "BooleanExpression".
  const std::u16string expected = data_types::kPrefix + std::u16string(kind) + u"Expression";
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, property);
  if (!children) return {};
  com::ComPtr<IUMLExpression> expression;
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    // Here true means go on to the next child; one with a different tag is passed over without a
    // report.
    if (dom::TagName(child) != expected) return true;
    expression = ExpressionPass1(child);
    // Only a matching child that gave no expression is reported, which keeps a failure apart from
    // a property that has no such child.
    if (!expression) ReportFailure(procedure, u"ExpressionPass1 failed");
    // Ends the loop at the first matching child, even if that one failed, so a second expression
    // is not looked at.
    return false;
  });
  return expression;
}

// Makes one extension point for each piece of a comma-separated text. The element is not used,
// since the text already holds the whole value.
void ExtensionPointValue(vendle::IXMLDOMElement&, IUMLUseCase& useCase, std::u16string_view text) {
  com::ComPtr<IUMLObjectCollection> points;
  Check(useCase.get_extensionPoints(points.Out()));
  if (!points) throw platform::com::AutomationError(platform::com::E_POINTER);
  // A piece becomes the body of an expression exactly as it stands, without trimming, so in "a, b"
  // the second body starts with a blank.
  const auto add = [&](std::u16string_view piece) {
    const com::ComPtr<IUMLExpression> body = NewObject<IUMLExpression>(CLSID_UMLExpression);
    Put(*body, &IUMLExpression::put_body, piece);
    const com::ComPtr<IUMLExtensionPoint> point = NewObject<IUMLExtensionPoint>(CLSID_UMLExtensionPoint);
    Check(point->SetBody(body.Get()));
    // The text gives no ids, so each point gets a new one. It is set before the point joins the
    // collection, which is done directly and without the held-id test of AddTo.
    Put(*point, &IUMLExtensionPoint::put_xid, NewId());
    Check(points->Add(View<IUMLModelElement>(*point).Get()));
  };
  std::size_t start = 0;
  // Each search starts just behind the last comma. For "a,b,c" the commas are found at 1 and 3,
  // which adds "a" and "b" and leaves start at 4.
  for (std::size_t comma = text.find(u','); comma != std::u16string_view::npos; comma = text.find(u',', start)) {
    // Two commas in a row give a piece of length zero, and a point with an empty body is added for
    // it.
    add(text.substr(start, comma - start));
    start = comma + 1;
  }
  // Adds what follows the last comma, "c" in "a,b,c", or the whole text when it has no comma. An
  // empty text or a comma at the very end adds nothing here.
  if (start < text.size()) add(text.substr(start));
}

}  // namespace palmund::pass1
