// The first pass's readers as data: the property readers (a reader's tags and what each stores),
// the reference readers, the containment readers with the owned-element table, and the element
// constructors. Each table row is one line of the file format the import reads.
#pragma once

#include "rose_import/pass1/steps.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace palmund::pass1 {

// ---- Reference readers: the ids under a reference element, recorded on the target.

struct ReferenceRow {
  std::u16string_view tag;
  void (*record)(platform::com::IUnknown& target, const platform::com::Bstr& id);  // none: recognised, nothing recorded
};

struct ReferenceReader {
  std::u16string_view name;  // as reported
  bool traced;
  std::span<const ReferenceRow> rows;
};

void ReadReferences(const ReferenceReader& reader, vendle::IXMLDOMElement& element, platform::com::IUnknown& target);

extern const ReferenceReader ModelElementAssn, DependencyAssn, GeneralizationAssn, ClassifierAssn,
    GeneralizableElementAssn, AttributeAssn, BehavioralFeatureAssn, OperationAssn, ParamAssn, MethodAssn,
    AssociationEndAssn, AssociationEndRoleAssn, ComponentAssn, NodeAssn, ClassifierInStateAssn, ConstraintAssn,
    ProcessPresentationAssn, CollaborationAssn, MessageAssn, ClassifierRoleAssn, AssociationRoleAssn, ActionAssn,
    StateMachineAssn, StateVertexAssn, TransitionAssn, EventAssn, SignalAssn, ExceptionAssn, PartitionAssn;

// ---- Containment readers: the elements inside a composition element, each handed to the
// constructor of its kind with the owner.

struct ContainmentRow {
  std::u16string_view tag;
  void (*build)(vendle::IXMLDOMElement& child, platform::com::IUnknown& owner);
};

struct ContainmentReader {
  std::u16string_view name;  // as reported
  std::u16string_view word;  // %1 of kElementUnhandled
  std::span<const ContainmentRow> rows;
};

// True when every element child had a row.
bool ReadContainment(const ContainmentReader& reader, vendle::IXMLDOMElement& container,
                     platform::com::IUnknown& owner);

extern const ContainmentReader OwnedElementComposition, FeatureComposition, ConnectionComposition,
    TaggedValueComposition, ParameterComposition, QualifierComposition, LiteralComposition, DependencyComposition,
    InteractionComposition, MessageComposition, ArgumentComposition, TopComposition, TransitionsComposition,
    PartitionComposition, InternalTransitionComposition, EntryComposition, ExitComposition, SubstateComposition,
    GuardComposition, EffectComposition, ActionComposition, ActualArgumentComposition;

// The expression in the property element's first child tagged "Foundation.Data_Types." kind
// "Expression"; none without one.
platform::com::ComPtr<lissow::IUMLExpression> ExpressionValue(vendle::IXMLDOMElement& property,
                                                              std::u16string_view kind);
// One extension point per comma-separated piece of text.
void ExtensionPointValue(vendle::IXMLDOMElement& property, lissow::IUMLUseCase& useCase, std::u16string_view text);

// ---- Property readers: one child element of a model element, recorded on the object.

struct PropertyRow;

struct PropertyReader {
  std::u16string_view name;  // as reported
  std::array<const PropertyReader*, 2> parents;  // asked first, in this order
  std::span<const PropertyRow> rows;
  bool takesPrefix = false;  // the name row joins the constructor's prefix, not the object's name
};

// True when the child is one of the reader's tags (or of its parents').
bool ReadProperty(const PropertyReader& reader, vendle::IXMLDOMElement& child, platform::com::IUnknown& target,
                  std::u16string_view prefix = {});

extern const PropertyReader ModelElementSymbol, ModelElementSymbol2, NamespaceSymbol, NamespaceSymbol2,
    GeneralizableElementSymbol, GeneralizableElementSymbol2, ClassifierSymbol, ClassifierSymbol2,
    GeneralizationSymbol, ClassSymbol, ClassifierInStateSymbol, NodeSymbol, ClassifierRoleSymbol, FeatureSymbol,
    AttributeSymbol, BehavioralFeatureSymbol, OperationSymbol, MethodSymbl, ParameterSymbol, AssociationSymbol,
    AssociationRoleSymbol, AssociationEndSymbol, AssociationEndRoleSymbol, SubsystemSymbol, ComponentSymbol,
    StereotypeSymbol, UseCaseSymbol, DependencySymbol2, BindingSymbol, ConstraintSymbol, EnumerationSymbol,
    CollaborationSymbol, InteractionSymbol, MessageSymbol, ActionSymbol, StateMachineSymbol, ActivityModelSymbol,
    PartitionSymbol, StateVertexSymbol, TransitionSymbol, GuardSymbol, ActionSequenceSymbol, EventSymbol,
    RequestSymbol, SignalSymbol, ExceptionSymbol, ArgumentSymbol;

// ---- Element constructors.

struct Constructor;

extern const Constructor ModelPass1, PackagePass1, SubsystemPass1, ClassPass1, InterfacePass1, DataTypePass1,
    NodePass1, AssociationPass1, AssociationEndPass1, AssnClassPass1, GeneralizationPass1, UseCasePass1, ActorPass1,
    AttributePass1, OperationPass1, MethodPass1, ParameterPass1, ComponentPass1, StereotypePass1, EnumerationPass1,
    DependencyPass1, BindingPass1, CommentPass1, ConstraintPass1, CollaborationPass1, InteractionPass1, MessagePass1,
    ClassifierRolePass1, AssociationRolePass1, AssociationEndRolePass1, ActionPass1, SignalPass1, ExceptionPass1,
    StateMachinePass1, ActivityModelPass1, PartitionPass1, StateVertexPass1, TransitionPass1, GuardPass1,
    ActionSequencePass1, EventPass1, ClassifierInStatePass1;

// Builds the element's object under owner. prefix is the qualified name a nested model's name
// joins; entry tells an action sequence under a state whether it is the entry action.
void Construct(const Constructor& constructor, vendle::IXMLDOMElement& element, platform::com::IUnknown& owner,
               std::u16string_view prefix = {}, bool entry = false);

void TaggedValuePass1(vendle::IXMLDOMElement& element, platform::com::IUnknown& owner);
void EnumerationLiteralPass1(vendle::IXMLDOMElement& element, platform::com::IUnknown& owner);
void ArgumentPass1(vendle::IXMLDOMElement& element, platform::com::IUnknown& owner);
platform::com::ComPtr<lissow::IUMLExpression> ExpressionPass1(vendle::IXMLDOMElement& element);

}  // namespace palmund::pass1
