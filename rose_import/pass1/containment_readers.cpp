// The containment readers: each element inside a composition element goes to the constructor
// of its kind, with the composition's owner; the owned-element table says what a namespace may
// hold. Also the two readers of values written as nested elements or as a list in text.
#include "pass1/readers.hpp"

#include "controller/import_state.hpp"
#include "controller/utilities.hpp"

#include <algorithm>

namespace palmund::pass1 {

namespace {

using namespace lissow;

// The row that hands the child to the constructor with the owner as it is.
template <const Constructor& constructor>
void Build(vendle::IXMLDOMElement& child, IUnknown& owner) {
  Construct(constructor, child, owner);
}

template <bool entry>
void BuildActionSequence(vendle::IXMLDOMElement& child, IUnknown& owner) {
  Construct(ActionSequencePass1, child, owner, {}, entry);
}

void BuildModel(vendle::IXMLDOMElement& child, IUnknown& owner) {
  Construct(ModelPass1, child, owner, QualifiedNameOf(owner));
}

// An interaction among owned elements belongs to the collaboration that owns them.
void BuildInteraction(vendle::IXMLDOMElement& child, IUnknown& owner) {
  Construct(InteractionPass1, child, *View<IUMLCollaboration>(owner));
}

constexpr ContainmentRow kOwnedElement[] = {
    {u"Model_Management.Package", Build<PackagePass1>},
    {u"Model_Management.Model", BuildModel},
    {u"Foundation.Core.Class", Build<ClassPass1>},
    {u"Foundation.Core.Generalization", Build<GeneralizationPass1>},
    {u"Foundation.Core.DataType", Build<DataTypePass1>},
    {u"Foundation.Core.Association", Build<AssociationPass1>},
    {u"Model_Management.Subsystem", Build<SubsystemPass1>},
    {u"Foundation.Auxiliary_Elements.Component", Build<ComponentPass1>},
    {u"Foundation.Extension_Mechanisms.Stereotype", Build<StereotypePass1>},
    {u"Foundation.Data_Types.Enumeration", Build<EnumerationPass1>},
    {u"Foundation.Core.Interface", Build<InterfacePass1>},
    {u"Foundation.Core.AssociationClass", Build<AssnClassPass1>},
    {u"Behavioral_Elements.Use_Cases.UseCase", Build<UseCasePass1>},
    {u"Behavioral_Elements.Use_Cases.Actor", Build<ActorPass1>},
    {u"Foundation.Core.Dependency", Build<DependencyPass1>},
    {u"Foundation.Core.Constraint", Build<ConstraintPass1>},
    {u"Behavioral_Elements.Collaborations.Collaboration", Build<CollaborationPass1>},
    {u"Behavioral_Elements.Collaborations.Interaction", BuildInteraction},
    {u"Behavioral_Elements.Collaborations.ClassifierRole", Build<ClassifierRolePass1>},
    {u"Behavioral_Elements.Collaborations.AssociationRole", Build<AssociationRolePass1>},
    {u"Behavioral_Elements.Common_Behavior.CallAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.UninterpretedAction", Build<ActionPass1>},
    {u"Behavioral_Elements.State_Machines.StateMachine", Build<StateMachinePass1>},
    {u"Behavioral_Elements.State_Machines.ActivityModel", Build<ActivityModelPass1>},
    {u"Behavioral_Elements.State_Machines.Event", Build<EventPass1>},
    {u"Behavioral_Elements.State_Machines.SignalEvent", Build<EventPass1>},
    {u"Behavioral_Elements.State_Machines.CallEvent", Build<EventPass1>},
    {u"Behavioral_Elements.State_Machines.TimeEvent", Build<EventPass1>},
    {u"Behavioral_Elements.State_Machines.ChangeEvent", Build<EventPass1>},
    {u"Behavioral_Elements.Common_Behavior.Signal", Build<SignalPass1>},
    {u"Behavioral_Elements.Common_Behavior.Exception", Build<ExceptionPass1>},
    {u"Foundation.Core.Parameter", Build<ParameterPass1>},
    {u"Foundation.Auxiliary_Elements.Binding", Build<BindingPass1>},
    {u"Foundation.Auxiliary_Elements.Comment", Build<CommentPass1>},
    {u"Foundation.Auxiliary_Elements.Node", Build<NodePass1>},
    {u"Behavioral_Elements.State_Machines.ClassifierInState", Build<ClassifierInStatePass1>},
};
constexpr ContainmentRow kFeature[] = {
    {u"Foundation.Core.Attribute", Build<AttributePass1>},
    {u"Foundation.Core.Operation", Build<OperationPass1>},
    {u"Foundation.Core.Method", Build<MethodPass1>},
};
constexpr ContainmentRow kConnection[] = {
    {u"Foundation.Core.AssociationEnd", Build<AssociationEndPass1>},
    {u"Behavioral_Elements.Collaborations.AssociationEndRole", Build<AssociationEndRolePass1>},
};
constexpr ContainmentRow kTaggedValue[] = {
    {u"Foundation.Extension_Mechanisms.TaggedValue", TaggedValuePass1},
};
constexpr ContainmentRow kParameter[] = {
    {u"Foundation.Core.Parameter", Build<ParameterPass1>},
};
constexpr ContainmentRow kQualifier[] = {
    {u"Foundation.Core.Attribute", Build<AttributePass1>},
};
constexpr ContainmentRow kLiteral[] = {
    {u"Foundation.Data_Types.EnumerationLiteral", EnumerationLiteralPass1},
};
constexpr ContainmentRow kDependency[] = {
    {u"Foundation.Core.Dependency", Build<DependencyPass1>},
};
constexpr ContainmentRow kInteraction[] = {
    {u"Behavioral_Elements.Collaborations.Interaction", Build<InteractionPass1>},
};
constexpr ContainmentRow kMessage[] = {
    {u"Behavioral_Elements.Collaborations.Message", Build<MessagePass1>},
};
constexpr ContainmentRow kVertex[] = {
    {u"Behavioral_Elements.State_Machines.StateVertex", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.PseudoState", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.State", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.CompositeState", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.SimpleState", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.SubmachineState", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.ActivityState", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.ActionState", Build<StateVertexPass1>},
    {u"Behavioral_Elements.State_Machines.ObjectFlowState", Build<StateVertexPass1>},
};
constexpr ContainmentRow kTransition[] = {
    {u"Behavioral_Elements.State_Machines.Transition", Build<TransitionPass1>},
};
constexpr ContainmentRow kPartition[] = {
    {u"Behavioral_Elements.State_Machines.Partition", Build<PartitionPass1>},
};
constexpr ContainmentRow kEntry[] = {
    {u"Behavioral_Elements.Common_Behavior.ActionSequence", BuildActionSequence<true>},
};
constexpr ContainmentRow kExitOrEffect[] = {
    {u"Behavioral_Elements.Common_Behavior.ActionSequence", BuildActionSequence<false>},
};
constexpr ContainmentRow kGuard[] = {
    {u"Behavioral_Elements.State_Machines.Guard", Build<GuardPass1>},
};
constexpr ContainmentRow kAction[] = {
    {u"Behavioral_Elements.Common_Behavior.Action", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.CreateAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.CallAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.LocalInvocation", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.ReturnAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.SendAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.UninterpretedAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.TerminateAction", Build<ActionPass1>},
    {u"Behavioral_Elements.Common_Behavior.DestroyAction", Build<ActionPass1>},
};
constexpr ContainmentRow kActualArgument[] = {
    {u"Behavioral_Elements.Common_Behavior.Argument", ArgumentPass1},
};

}  // namespace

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

bool ReadContainment(const ContainmentReader& reader, vendle::IXMLDOMElement& container, IUnknown& owner) {
  ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(reader.name, container);
  if (!children) return true;
  bool result = true;
  ForEachElement(reader.name, *children, [&](vendle::IXMLDOMElement& child) {
    const std::u16string tag = dom::TagName(child);
    const auto row =
        std::find_if(reader.rows.begin(), reader.rows.end(), [&](const ContainmentRow& r) { return r.tag == tag; });
    if (row == reader.rows.end()) {
      Errors().ReportError(121, 122, std::u16string(reader.word), tag);
      result = false;
    } else {
      row->build(child, owner);
    }
    return true;
  });
  return result;
}

ComPtr<IUMLExpression> ExpressionValue(vendle::IXMLDOMElement& property, std::u16string_view kind) {
  constexpr std::u16string_view procedure = u"ExpressionValue";
  const std::u16string expected = u"Foundation.Data_Types." + std::u16string(kind) + u"Expression";
  ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, property);
  if (!children) return {};
  ComPtr<IUMLExpression> expression;
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    if (dom::TagName(child) != expected) return true;
    expression = ExpressionPass1(child);
    if (!expression) Errors().ReportError(120, 122, std::u16string(procedure), u"ExpressionPass1 failed");
    return false;
  });
  return expression;
}

void ExtensionPointValue(vendle::IXMLDOMElement&, IUMLUseCase& useCase, std::u16string_view text) {
  ComPtr<IUMLObjectCollection> points;
  Check(useCase.get_extensionPoints(points.Out()));
  if (!points) throw platform::com::AutomationError(platform::com::E_POINTER);
  const auto add = [&](std::u16string_view piece) {
    const ComPtr<IUMLExpression> body = NewObject<IUMLExpression>(CLSID_UMLExpression);
    Put(*body, &IUMLExpression::put_body, piece);
    const ComPtr<IUMLExtensionPoint> point = NewObject<IUMLExtensionPoint>(CLSID_UMLExtensionPoint);
    Check(point->SetBody(body.Get()));
    Put(*point, &IUMLExtensionPoint::put_xid, NewId());
    Check(points->Add(View<IUMLModelElement>(*point).Get()));
  };
  std::size_t start = 0;
  for (std::size_t comma = text.find(u','); comma != std::u16string_view::npos; comma = text.find(u',', start)) {
    add(text.substr(start, comma - start));
    start = comma + 1;
  }
  if (start < text.size()) add(text.substr(start));
}

}  // namespace palmund::pass1
