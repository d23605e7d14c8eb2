// The element and feature tags of the UML 1.1 model in XMI, shared by the writer and the reader
// of XMI files. A tag "Package.Metaclass" is Metaclass, "Package.Metaclass.feature" is
// Metaclass_feature, in the namespace of its package; kPrefix is the package's part of a tag.
// Also the document's own tags and those of the diagram extension, each under its own name.
#pragma once

namespace xmi::uml_tags {

namespace core {
// Ends with the dot, so cutting its 16 characters from a tag leaves "Class" or "Class.isActive".
// The array has 17 elements, because the terminating zero counts in its size. No package's prefix
// in this header begins another's, so at most one of them matches a tag.
inline constexpr char16_t kPrefix[] = u"Foundation.Core.";
// These are arrays, so == between two of them compares addresses; tags must be compared by their
// characters. They must also be compared whole: this text begins the tags of AssociationClass and
// AssociationEnd too.
inline constexpr char16_t Association[] = u"Foundation.Core.Association";
// Holds the association's ends as nested AssociationEnd elements. Their order matters in UML, so
// it has to survive a round trip.
inline constexpr char16_t Association_connection[] = u"Foundation.Core.Association.connection";
// Both an association and a class in UML, so its ends come under Association_connection and its
// attributes and operations under Classifier_feature. It has no feature tags of its own here.
inline constexpr char16_t AssociationClass[] = u"Foundation.Core.AssociationClass";
inline constexpr char16_t AssociationEnd[] = u"Foundation.Core.AssociationEnd";
// An enumeration feature. XMI 1.0 puts such a value, like a boolean, in the xmi.value attribute of
// an otherwise empty element and not in its text.
inline constexpr char16_t AssociationEnd_aggregation[] = u"Foundation.Core.AssociationEnd.aggregation";
// The same feature name as StructuralFeature_changeable but another tag: an association end is not
// a structural feature in UML 1.1, so the two cannot stand in for each other.
inline constexpr char16_t AssociationEnd_changeable[] = u"Foundation.Core.AssociationEnd.changeable";
inline constexpr char16_t AssociationEnd_isNavigable[] = u"Foundation.Core.AssociationEnd.isNavigable";
inline constexpr char16_t AssociationEnd_isOrdered[] = u"Foundation.Core.AssociationEnd.isOrdered";
// One of four tags that end in ".multiplicity"; the others belong to StructuralFeature,
// AssociationRole and ClassifierRole. The last part of a tag alone does not say which feature is
// meant.
inline constexpr char16_t AssociationEnd_multiplicity[] = u"Foundation.Core.AssociationEnd.multiplicity";
// Holds the attributes that qualify this end, which are owned by the end and not by a class.
inline constexpr char16_t AssociationEnd_qualifier[] = u"Foundation.Core.AssociationEnd.qualifier";
inline constexpr char16_t AssociationEnd_specification[] = u"Foundation.Core.AssociationEnd.specification";
inline constexpr char16_t AssociationEnd_targetScope[] = u"Foundation.Core.AssociationEnd.targetScope";
// The classifier at this end. Classifier_associationEnd is the same link seen from the classifier.
inline constexpr char16_t AssociationEnd_type[] = u"Foundation.Core.AssociationEnd.type";
inline constexpr char16_t Attribute[] = u"Foundation.Core.Attribute";
// Declared by Attribute itself, whereas an attribute's type, multiplicity and changeability are
// declared by StructuralFeature. One Attribute element therefore mixes tags of several
// metaclasses.
inline constexpr char16_t Attribute_initialValue[] = u"Foundation.Core.Attribute.initialValue";
// XMI 1.0 names a feature after the metaclass that declares it, not the one that inherits it. An
// Operation's isQuery is therefore written with this tag, and no "Operation.isQuery" exists.
inline constexpr char16_t BehavioralFeature_isQuery[] = u"Foundation.Core.BehavioralFeature.isQuery";
inline constexpr char16_t BehavioralFeature_parameter[] = u"Foundation.Core.BehavioralFeature.parameter";
// Links to the exceptions an operation can raise; Exception_context, in common_behavior, is the
// opposite end.
inline constexpr char16_t BehavioralFeature_raisedException[] = u"Foundation.Core.BehavioralFeature.raisedException";
inline constexpr char16_t Class[] = u"Foundation.Core.Class";
inline constexpr char16_t Class_isActive[] = u"Foundation.Core.Class.isActive";
inline constexpr char16_t Classifier_associationEnd[] = u"Foundation.Core.Classifier.associationEnd";
// The owning side of a classifier's attributes, operations and methods, which are nested inside
// it. Feature_owner points back the other way.
inline constexpr char16_t Classifier_feature[] = u"Foundation.Core.Classifier.feature";
// The opposite end of Parameter_type: the parameters that use this classifier as their type, not
// parameters it owns. Classifier_structuralFeature is likewise the opposite of
// StructuralFeature_type.
inline constexpr char16_t Classifier_parameter[] = u"Foundation.Core.Classifier.parameter";
// Realization and specification are the two ends of one link between classifiers. Operation has
// its own pair with the same names, so the metaclass part has to be checked.
inline constexpr char16_t Classifier_realization[] = u"Foundation.Core.Classifier.realization";
inline constexpr char16_t Classifier_specification[] = u"Foundation.Core.Classifier.specification";
inline constexpr char16_t Classifier_structuralFeature[] = u"Foundation.Core.Classifier.structuralFeature";
inline constexpr char16_t Constraint[] = u"Foundation.Core.Constraint";
inline constexpr char16_t Constraint_body[] = u"Foundation.Core.Constraint.body";
// The opposite end of ModelElement_constraint; a constraint can apply to several elements.
inline constexpr char16_t Constraint_constrainedElement[] = u"Foundation.Core.Constraint.constrainedElement";
inline constexpr char16_t DataType[] = u"Foundation.Core.DataType";
inline constexpr char16_t Dependency[] = u"Foundation.Core.Dependency";
// The dependent side. Seen from the element, a dependency it is the client of is its
// ModelElement_requirement, and one it is the supplier of is its ModelElement_provision.
inline constexpr char16_t Dependency_client[] = u"Foundation.Core.Dependency.client";
// The repeated word is no slip: the last part is a feature that links a dependency to another
// dependency. With Dependency_subDependencies it forms the two directions of that nesting.
inline constexpr char16_t Dependency_dependency[] = u"Foundation.Core.Dependency.dependency";
inline constexpr char16_t Dependency_description[] = u"Foundation.Core.Dependency.description";
inline constexpr char16_t Dependency_subDependencies[] = u"Foundation.Core.Dependency.subDependencies";
inline constexpr char16_t Dependency_supplier[] = u"Foundation.Core.Dependency.supplier";
inline constexpr char16_t Feature_owner[] = u"Foundation.Core.Feature.owner";
// Says whether the feature belongs to the instance or to the classifier. It differs from
// targetScope, which is about what the feature's values refer to.
inline constexpr char16_t Feature_ownerScope[] = u"Foundation.Core.Feature.ownerScope";
// From the child's side: the generalizations in which this element is the subtype.
// GeneralizableElement_specialization holds those in which it is the supertype, so exchanging the
// two turns the inheritance round.
inline constexpr char16_t GeneralizableElement_generalization[] =
    u"Foundation.Core.GeneralizableElement.generalization";
inline constexpr char16_t GeneralizableElement_isAbstract[] = u"Foundation.Core.GeneralizableElement.isAbstract";
inline constexpr char16_t GeneralizableElement_isLeaf[] = u"Foundation.Core.GeneralizableElement.isLeaf";
inline constexpr char16_t GeneralizableElement_isRoot[] = u"Foundation.Core.GeneralizableElement.isRoot";
inline constexpr char16_t GeneralizableElement_specialization[] =
    u"Foundation.Core.GeneralizableElement.specialization";
inline constexpr char16_t Generalization[] = u"Foundation.Core.Generalization";
inline constexpr char16_t Generalization_discriminator[] = u"Foundation.Core.Generalization.discriminator";
// UML 1.1 says subtype and supertype; later UML versions call these ends child and parent, so a
// file of a later version does not match these tags.
inline constexpr char16_t Generalization_subtype[] = u"Foundation.Core.Generalization.subtype";
inline constexpr char16_t Generalization_supertype[] = u"Foundation.Core.Generalization.supertype";
inline constexpr char16_t Interface[] = u"Foundation.Core.Interface";
inline constexpr char16_t Method[] = u"Foundation.Core.Method";
// The implementation text belongs to Method. An Operation is only the declaration, and the two are
// joined by Method_specification and Operation_method.
inline constexpr char16_t Method_body[] = u"Foundation.Core.Method.body";
inline constexpr char16_t Method_specification[] = u"Foundation.Core.Method.specification";
inline constexpr char16_t ModelElement[] = u"Foundation.Core.ModelElement";
// The state machines that describe this element; StateMachine_context is the opposite end.
inline constexpr char16_t ModelElement_behavior[] = u"Foundation.Core.ModelElement.behavior";
inline constexpr char16_t ModelElement_constraint[] = u"Foundation.Core.ModelElement.constraint";
// The components that implement this element, the opposite end of Component_implements.
inline constexpr char16_t ModelElement_implementation[] = u"Foundation.Core.ModelElement.implementation";
// Declared once for the model elements, so classes, packages, states and messages alike carry
// their names under this tag. EnumerationLiteral is a data type and not a model element, so it has
// a name tag of its own.
inline constexpr char16_t ModelElement_name[] = u"Foundation.Core.ModelElement.name";
// Points up to the owner, while Namespace_ownedElement nests the owned elements inside it. Both
// describe one link, so an element already placed by nesting needs no second placing.
inline constexpr char16_t ModelElement_namespace[] = u"Foundation.Core.ModelElement.namespace";
inline constexpr char16_t ModelElement_provision[] = u"Foundation.Core.ModelElement.provision";
inline constexpr char16_t ModelElement_requirement[] = u"Foundation.Core.ModelElement.requirement";
// The opposite end of Stereotype_extendedElement. A file may state the link from either side.
inline constexpr char16_t ModelElement_stereotype[] = u"Foundation.Core.ModelElement.stereotype";
inline constexpr char16_t ModelElement_taggedValue[] = u"Foundation.Core.ModelElement.taggedValue";
// The template this element is a parameter of; ModelElement_templateParameter goes from the
// template to its parameters.
inline constexpr char16_t ModelElement_template[] = u"Foundation.Core.ModelElement.template";
inline constexpr char16_t ModelElement_templateParameter[] = u"Foundation.Core.ModelElement.templateParameter";
// Found under ModelElement in XMI, so it serves attributes, operations and association ends as
// well as classes.
inline constexpr char16_t ModelElement_visibility[] = u"Foundation.Core.ModelElement.visibility";
inline constexpr char16_t Namespace_ownedElement[] = u"Foundation.Core.Namespace.ownedElement";
inline constexpr char16_t Operation[] = u"Foundation.Core.Operation";
inline constexpr char16_t Operation_concurrency[] = u"Foundation.Core.Operation.concurrency";
// Reception_isPolymorphic has the same meaning for receptions but is a separate tag, because each
// metaclass declares the feature for itself.
inline constexpr char16_t Operation_isPolymorphic[] = u"Foundation.Core.Operation.isPolymorphic";
inline constexpr char16_t Operation_method[] = u"Foundation.Core.Operation.method";
inline constexpr char16_t Operation_realization[] = u"Foundation.Core.Operation.realization";
inline constexpr char16_t Operation_specification[] = u"Foundation.Core.Operation.specification";
inline constexpr char16_t Parameter[] = u"Foundation.Core.Parameter";
inline constexpr char16_t Parameter_behavioralFeature[] = u"Foundation.Core.Parameter.behavioralFeature";
inline constexpr char16_t Parameter_defaultValue[] = u"Foundation.Core.Parameter.defaultValue";
// Tells input, output and return parameters apart. A return type has no tag of its own in UML 1.1:
// it is the type of the parameter whose kind is return.
inline constexpr char16_t Parameter_kind[] = u"Foundation.Core.Parameter.kind";
inline constexpr char16_t Parameter_type[] = u"Foundation.Core.Parameter.type";
inline constexpr char16_t StructuralFeature_changeable[] = u"Foundation.Core.StructuralFeature.changeable";
// The multiplicity of an attribute, inherited from StructuralFeature; that of an association end
// is AssociationEnd_multiplicity.
inline constexpr char16_t StructuralFeature_multiplicity[] = u"Foundation.Core.StructuralFeature.multiplicity";
inline constexpr char16_t StructuralFeature_targetScope[] = u"Foundation.Core.StructuralFeature.targetScope";
inline constexpr char16_t StructuralFeature_type[] = u"Foundation.Core.StructuralFeature.type";
}  // namespace core

namespace auxiliary_elements {
// The underscore is part of the package's name in a tag. In the constants' names an underscore
// separates metaclass from feature, so a tag cannot be rebuilt by turning underscores into dots
// blindly.
inline constexpr char16_t kPrefix[] = u"Foundation.Auxiliary_Elements.";
// A kind of Dependency in UML, so its client and supplier come under the Dependency tags in core;
// only the arguments are declared here.
inline constexpr char16_t Binding[] = u"Foundation.Auxiliary_Elements.Binding";
inline constexpr char16_t Binding_argument[] = u"Foundation.Auxiliary_Elements.Binding.argument";
inline constexpr char16_t Comment[] = u"Foundation.Auxiliary_Elements.Comment";
inline constexpr char16_t Component[] = u"Foundation.Auxiliary_Elements.Component";
inline constexpr char16_t Component_implements[] = u"Foundation.Auxiliary_Elements.Component.implements";
// A deployment node, which is a classifier. Node_component lists the components deployed on it.
inline constexpr char16_t Node[] = u"Foundation.Auxiliary_Elements.Node";
inline constexpr char16_t Node_component[] = u"Foundation.Auxiliary_Elements.Node.component";
// Ties a model element to its appearance in a diagram. The Geometry and GraphicMarker elements
// that describe its place and style are defined in data_types, not here.
inline constexpr char16_t Presentation[] = u"Foundation.Auxiliary_Elements.Presentation";
inline constexpr char16_t Presentation_geometry[] = u"Foundation.Auxiliary_Elements.Presentation.geometry";
inline constexpr char16_t Presentation_model[] = u"Foundation.Auxiliary_Elements.Presentation.model";
inline constexpr char16_t Presentation_style[] = u"Foundation.Auxiliary_Elements.Presentation.style";
}  // namespace auxiliary_elements

namespace data_types {
inline constexpr char16_t kPrefix[] = u"Foundation.Data_Types.";
// An enumeration and its literals are separate elements: Enumeration_literal is the feature that
// holds EnumerationLiteral elements, and only the position of the dot tells the two tags apart.
inline constexpr char16_t Enumeration[] = u"Foundation.Data_Types.Enumeration";
inline constexpr char16_t Enumeration_literal[] = u"Foundation.Data_Types.Enumeration.literal";
inline constexpr char16_t EnumerationLiteral[] = u"Foundation.Data_Types.EnumerationLiteral";
inline constexpr char16_t EnumerationLiteral_name[] = u"Foundation.Data_Types.EnumerationLiteral.name";
// Shared by the kinds of expression, such as boolean and time expressions, since body and language
// are declared by their common base. This header has no constant for an Expression element itself.
inline constexpr char16_t Expression_body[] = u"Foundation.Data_Types.Expression.body";
inline constexpr char16_t Expression_language[] = u"Foundation.Data_Types.Expression.language";
inline constexpr char16_t Geometry[] = u"Foundation.Data_Types.Geometry";
inline constexpr char16_t Geometry_body[] = u"Foundation.Data_Types.Geometry.body";
inline constexpr char16_t GraphicMarker[] = u"Foundation.Data_Types.GraphicMarker";
inline constexpr char16_t GraphicMarker_body[] = u"Foundation.Data_Types.GraphicMarker.body";
}  // namespace data_types

namespace extension_mechanisms {
inline constexpr char16_t kPrefix[] = u"Foundation.Extension_Mechanisms.";
inline constexpr char16_t Stereotype[] = u"Foundation.Extension_Mechanisms.Stereotype";
// Names the metaclass the stereotype applies to, such as Class. It is not a link to an element of
// the model.
inline constexpr char16_t Stereotype_baseClass[] = u"Foundation.Extension_Mechanisms.Stereotype.baseClass";
inline constexpr char16_t Stereotype_extendedElement[] = u"Foundation.Extension_Mechanisms.Stereotype.extendedElement";
inline constexpr char16_t Stereotype_icon[] = u"Foundation.Extension_Mechanisms.Stereotype.icon";
// A name and value pair, with its halves in the tag and value features below. Here "tag" is the
// UML name of the key and has nothing to do with XML tags.
inline constexpr char16_t TaggedValue[] = u"Foundation.Extension_Mechanisms.TaggedValue";
inline constexpr char16_t TaggedValue_tag[] = u"Foundation.Extension_Mechanisms.TaggedValue.tag";
inline constexpr char16_t TaggedValue_value[] = u"Foundation.Extension_Mechanisms.TaggedValue.value";
}  // namespace extension_mechanisms

namespace model_management {
// A top-level package, so the prefix is a single name and a dot, 17 characters. Code that expects
// two package levels before the metaclass would misread these tags.
inline constexpr char16_t kPrefix[] = u"Model_Management.";
// A kind of Package, so its contents are nested under Namespace_ownedElement like a package's.
inline constexpr char16_t Model[] = u"Model_Management.Model";
inline constexpr char16_t Package[] = u"Model_Management.Package";
// Both a package and a classifier in UML 1.1, so it can have owned elements and features.
inline constexpr char16_t Subsystem[] = u"Model_Management.Subsystem";
inline constexpr char16_t Subsystem_isInstantiable[] = u"Model_Management.Subsystem.isInstantiable";
}  // namespace model_management

namespace common_behavior {
// The part before the second name, "Behavioral_Elements.", is shared by four packages of this
// header, so only the full prefix identifies one.
inline constexpr char16_t kPrefix[] = u"Behavioral_Elements.Common_Behavior.";
inline constexpr char16_t Action[] = u"Behavioral_Elements.Common_Behavior.Action";
// The sequence that contains this action, the opposite end of ActionSequence_action.
inline constexpr char16_t Action_actionSequence[] = u"Behavioral_Elements.Common_Behavior.Action.actionSequence";
inline constexpr char16_t Action_actualArgument[] = u"Behavioral_Elements.Common_Behavior.Action.actualArgument";
// Declared for actions in general, whereas CallAction_mode is an enumeration that belongs to calls
// alone. A call can therefore carry both.
inline constexpr char16_t Action_isAsynchronous[] = u"Behavioral_Elements.Common_Behavior.Action.isAsynchronous";
inline constexpr char16_t Action_message[] = u"Behavioral_Elements.Common_Behavior.Action.message";
inline constexpr char16_t Action_recurrence[] = u"Behavioral_Elements.Common_Behavior.Action.recurrence";
// The opposite end of Request_action. Request appears here only through its features; there is no
// constant for the element.
inline constexpr char16_t Action_request[] = u"Behavioral_Elements.Common_Behavior.Action.request";
inline constexpr char16_t Action_script[] = u"Behavioral_Elements.Common_Behavior.Action.script";
inline constexpr char16_t Action_target[] = u"Behavioral_Elements.Common_Behavior.Action.target";
inline constexpr char16_t ActionSequence[] = u"Behavioral_Elements.Common_Behavior.ActionSequence";
inline constexpr char16_t ActionSequence_action[] = u"Behavioral_Elements.Common_Behavior.ActionSequence.action";
// A sequence is linked to State twice, as its entry and as its exit action. The unnamed opposite
// ends would both be called state, so the second is numbered state2 to keep the tags distinct.
inline constexpr char16_t ActionSequence_state[] = u"Behavioral_Elements.Common_Behavior.ActionSequence.state";
inline constexpr char16_t ActionSequence_state2[] = u"Behavioral_Elements.Common_Behavior.ActionSequence.state2";
// The opposite end of Transition_effect.
inline constexpr char16_t ActionSequence_transition[] =
    u"Behavioral_Elements.Common_Behavior.ActionSequence.transition";
inline constexpr char16_t Argument[] = u"Behavioral_Elements.Common_Behavior.Argument";
inline constexpr char16_t Argument_action[] = u"Behavioral_Elements.Common_Behavior.Argument.action";
inline constexpr char16_t Argument_value[] = u"Behavioral_Elements.Common_Behavior.Argument.value";
inline constexpr char16_t CallAction[] = u"Behavioral_Elements.Common_Behavior.CallAction";
// The class to be instantiated. CreateAction_instantiation is the tag that creation uses; this one
// belongs to calls only.
inline constexpr char16_t CallAction_instantiation[] = u"Behavioral_Elements.Common_Behavior.CallAction.instantiation";
inline constexpr char16_t CallAction_mode[] = u"Behavioral_Elements.Common_Behavior.CallAction.mode";
inline constexpr char16_t CreateAction[] = u"Behavioral_Elements.Common_Behavior.CreateAction";
inline constexpr char16_t CreateAction_instantiation[] =
    u"Behavioral_Elements.Common_Behavior.CreateAction.instantiation";
inline constexpr char16_t DestroyAction[] = u"Behavioral_Elements.Common_Behavior.DestroyAction";
// A kind of Signal in UML, so its parameters use Signal_parameter.
inline constexpr char16_t Exception[] = u"Behavioral_Elements.Common_Behavior.Exception";
inline constexpr char16_t Exception_context[] = u"Behavioral_Elements.Common_Behavior.Exception.context";
inline constexpr char16_t LocalInvocation[] = u"Behavioral_Elements.Common_Behavior.LocalInvocation";
inline constexpr char16_t Reception[] = u"Behavioral_Elements.Common_Behavior.Reception";
inline constexpr char16_t Reception_isPolymorphic[] = u"Behavioral_Elements.Common_Behavior.Reception.isPolymorphic";
// The signal this reception answers to; Signal_reception leads back from the signal.
inline constexpr char16_t Reception_signal[] = u"Behavioral_Elements.Common_Behavior.Reception.signal";
inline constexpr char16_t Reception_specification[] = u"Behavioral_Elements.Common_Behavior.Reception.specification";
inline constexpr char16_t Request_action[] = u"Behavioral_Elements.Common_Behavior.Request.action";
inline constexpr char16_t Request_messageInstance[] = u"Behavioral_Elements.Common_Behavior.Request.messageInstance";
inline constexpr char16_t ReturnAction[] = u"Behavioral_Elements.Common_Behavior.ReturnAction";
inline constexpr char16_t SendAction[] = u"Behavioral_Elements.Common_Behavior.SendAction";
inline constexpr char16_t Signal[] = u"Behavioral_Elements.Common_Behavior.Signal";
// The events that occur when this signal arrives, the opposite end of SignalEvent_signal.
inline constexpr char16_t Signal_occurrence[] = u"Behavioral_Elements.Common_Behavior.Signal.occurrence";
inline constexpr char16_t Signal_parameter[] = u"Behavioral_Elements.Common_Behavior.Signal.parameter";
inline constexpr char16_t Signal_reception[] = u"Behavioral_Elements.Common_Behavior.Signal.reception";
inline constexpr char16_t TerminateAction[] = u"Behavioral_Elements.Common_Behavior.TerminateAction";
inline constexpr char16_t UninterpretedAction[] = u"Behavioral_Elements.Common_Behavior.UninterpretedAction";
// The action's text as the tool wrote it. Method_body and Constraint_body are different tags with
// the same last part.
inline constexpr char16_t UninterpretedAction_body[] = u"Behavioral_Elements.Common_Behavior.UninterpretedAction.body";
}  // namespace common_behavior

namespace use_cases {
inline constexpr char16_t kPrefix[] = u"Behavioral_Elements.Use_Cases.";
// Actors and use cases are classifiers, so their names, associations and generalizations use the
// tags in core. UML 1.1 expresses "uses" and "extends" as stereotyped generalizations, which is
// why no include or extend element is listed.
inline constexpr char16_t Actor[] = u"Behavioral_Elements.Use_Cases.Actor";
inline constexpr char16_t UseCase[] = u"Behavioral_Elements.Use_Cases.UseCase";
inline constexpr char16_t UseCase_extensionPoint[] = u"Behavioral_Elements.Use_Cases.UseCase.extensionPoint";
}  // namespace use_cases

namespace collaborations {
inline constexpr char16_t kPrefix[] = u"Behavioral_Elements.Collaborations.";
// A role is a restricted use of an ordinary end, which AssociationEndRole_base refers to.
// AssociationRole_base and ClassifierRole_base do the same for associations and classifiers.
inline constexpr char16_t AssociationEndRole[] = u"Behavioral_Elements.Collaborations.AssociationEndRole";
inline constexpr char16_t AssociationEndRole_base[] = u"Behavioral_Elements.Collaborations.AssociationEndRole.base";
inline constexpr char16_t AssociationRole[] = u"Behavioral_Elements.Collaborations.AssociationRole";
inline constexpr char16_t AssociationRole_base[] = u"Behavioral_Elements.Collaborations.AssociationRole.base";
inline constexpr char16_t AssociationRole_multiplicity[] =
    u"Behavioral_Elements.Collaborations.AssociationRole.multiplicity";
inline constexpr char16_t ClassifierRole[] = u"Behavioral_Elements.Collaborations.ClassifierRole";
// The subset of the base classifier's features this role uses. It refers to features and does not
// own them.
inline constexpr char16_t ClassifierRole_availableFeature[] =
    u"Behavioral_Elements.Collaborations.ClassifierRole.availableFeature";
inline constexpr char16_t ClassifierRole_base[] = u"Behavioral_Elements.Collaborations.ClassifierRole.base";
// A role meets Message twice, as sender and as receiver, so the opposite ends are message and
// message2, on the same pattern as state and state2 of ActionSequence.
inline constexpr char16_t ClassifierRole_message[] = u"Behavioral_Elements.Collaborations.ClassifierRole.message";
inline constexpr char16_t ClassifierRole_message2[] = u"Behavioral_Elements.Collaborations.ClassifierRole.message2";
inline constexpr char16_t ClassifierRole_multiplicity[] =
    u"Behavioral_Elements.Collaborations.ClassifierRole.multiplicity";
inline constexpr char16_t Collaboration[] = u"Behavioral_Elements.Collaborations.Collaboration";
inline constexpr char16_t Collaboration_constrainingElement[] =
    u"Behavioral_Elements.Collaborations.Collaboration.constrainingElement";
// Holds the interactions of the collaboration; Interaction_context points back.
inline constexpr char16_t Collaboration_interaction[] = u"Behavioral_Elements.Collaborations.Collaboration.interaction";
// A collaboration can describe a classifier or an operation, and each has its own tag.
inline constexpr char16_t Collaboration_representedClassifier[] =
    u"Behavioral_Elements.Collaborations.Collaboration.representedClassifier";
inline constexpr char16_t Collaboration_representedOperation[] =
    u"Behavioral_Elements.Collaborations.Collaboration.representedOperation";
inline constexpr char16_t Interaction[] = u"Behavioral_Elements.Collaborations.Interaction";
inline constexpr char16_t Interaction_context[] = u"Behavioral_Elements.Collaborations.Interaction.context";
inline constexpr char16_t Interaction_message[] = u"Behavioral_Elements.Collaborations.Interaction.message";
inline constexpr char16_t Message[] = u"Behavioral_Elements.Collaborations.Message";
inline constexpr char16_t Message_action[] = u"Behavioral_Elements.Collaborations.Message.action";
inline constexpr char16_t Message_activator[] = u"Behavioral_Elements.Collaborations.Message.activator";
inline constexpr char16_t Message_interaction[] = u"Behavioral_Elements.Collaborations.Message.interaction";
// The opposite end of a link from Message to Message. It is distinct from Interaction_message,
// which holds the messages of an interaction.
inline constexpr char16_t Message_message[] = u"Behavioral_Elements.Collaborations.Message.message";
// The messages that must finish before this one, which gives the order; Message_activator instead
// names the message whose handling sends it.
inline constexpr char16_t Message_predecessor[] = u"Behavioral_Elements.Collaborations.Message.predecessor";
// Refers to the ClassifierRole that receives, not to the class behind it; the class is reached
// through ClassifierRole_base.
inline constexpr char16_t Message_receiver[] = u"Behavioral_Elements.Collaborations.Message.receiver";
inline constexpr char16_t Message_sender[] = u"Behavioral_Elements.Collaborations.Message.sender";
}  // namespace collaborations

namespace state_machines {
inline constexpr char16_t kPrefix[] = u"Behavioral_Elements.State_Machines.";
inline constexpr char16_t ActionState[] = u"Behavioral_Elements.State_Machines.ActionState";
// A kind of StateMachine, so its top state and transitions use the StateMachine tags. Only the
// partitions, the swimlanes of an activity diagram, are declared here.
inline constexpr char16_t ActivityModel[] = u"Behavioral_Elements.State_Machines.ActivityModel";
inline constexpr char16_t ActivityModel_partition[] = u"Behavioral_Elements.State_Machines.ActivityModel.partition";
inline constexpr char16_t ActivityState[] = u"Behavioral_Elements.State_Machines.ActivityState";
inline constexpr char16_t CallEvent[] = u"Behavioral_Elements.State_Machines.CallEvent";
inline constexpr char16_t CallEvent_operation[] = u"Behavioral_Elements.State_Machines.CallEvent.operation";
inline constexpr char16_t ChangeEvent[] = u"Behavioral_Elements.State_Machines.ChangeEvent";
inline constexpr char16_t ChangeEvent_changeExpression[] =
    u"Behavioral_Elements.State_Machines.ChangeEvent.changeExpression";
inline constexpr char16_t ClassifierInState[] = u"Behavioral_Elements.State_Machines.ClassifierInState";
// The opposite end of State_classifierInState. ClassifierInState_type gives the classifier, and
// this gives the state it is in.
inline constexpr char16_t ClassifierInState_inState[] = u"Behavioral_Elements.State_Machines.ClassifierInState.inState";
inline constexpr char16_t ClassifierInState_objectFlowState[] =
    u"Behavioral_Elements.State_Machines.ClassifierInState.objectFlowState";
inline constexpr char16_t ClassifierInState_type[] = u"Behavioral_Elements.State_Machines.ClassifierInState.type";
inline constexpr char16_t CompositeState[] = u"Behavioral_Elements.State_Machines.CompositeState";
inline constexpr char16_t CompositeState_isConcurrent[] =
    u"Behavioral_Elements.State_Machines.CompositeState.isConcurrent";
// Nests the inner states; StateVertex_parent is the way back up. The nesting starts at the state
// under StateMachine_top.
inline constexpr char16_t CompositeState_substate[] = u"Behavioral_Elements.State_Machines.CompositeState.substate";
inline constexpr char16_t Event[] = u"Behavioral_Elements.State_Machines.Event";
// The states that defer this event, the opposite of State_deferredEvent. Event_transition is the
// opposite of Transition_trigger.
inline constexpr char16_t Event_state[] = u"Behavioral_Elements.State_Machines.Event.state";
inline constexpr char16_t Event_transition[] = u"Behavioral_Elements.State_Machines.Event.transition";
inline constexpr char16_t Guard[] = u"Behavioral_Elements.State_Machines.Guard";
inline constexpr char16_t Guard_expression[] = u"Behavioral_Elements.State_Machines.Guard.expression";
// The opposite end of Transition_guard. The condition itself lies in Guard_expression.
inline constexpr char16_t Guard_transition[] = u"Behavioral_Elements.State_Machines.Guard.transition";
inline constexpr char16_t ObjectFlowState[] = u"Behavioral_Elements.State_Machines.ObjectFlowState";
inline constexpr char16_t ObjectFlowState_typeState[] = u"Behavioral_Elements.State_Machines.ObjectFlowState.typeState";
inline constexpr char16_t Partition[] = u"Behavioral_Elements.State_Machines.Partition";
inline constexpr char16_t Partition_activityModel[] = u"Behavioral_Elements.State_Machines.Partition.activityModel";
// The elements shown in this partition. They are referred to and stay owned by their state or
// machine.
inline constexpr char16_t Partition_contents[] = u"Behavioral_Elements.State_Machines.Partition.contents";
inline constexpr char16_t PseudoState[] = u"Behavioral_Elements.State_Machines.PseudoState";
// Tells initial, final, history, fork, join and branch vertices apart. UML 1.1 has no element for
// a final state, so this value is what marks one.
inline constexpr char16_t PseudoState_kind[] = u"Behavioral_Elements.State_Machines.PseudoState.kind";
inline constexpr char16_t SignalEvent[] = u"Behavioral_Elements.State_Machines.SignalEvent";
inline constexpr char16_t SignalEvent_signal[] = u"Behavioral_Elements.State_Machines.SignalEvent.signal";
inline constexpr char16_t SimpleState[] = u"Behavioral_Elements.State_Machines.SimpleState";
inline constexpr char16_t State[] = u"Behavioral_Elements.State_Machines.State";
inline constexpr char16_t State_classifierInState[] = u"Behavioral_Elements.State_Machines.State.classifierInState";
inline constexpr char16_t State_deferredEvent[] = u"Behavioral_Elements.State_Machines.State.deferredEvent";
inline constexpr char16_t State_entry[] = u"Behavioral_Elements.State_Machines.State.entry";
inline constexpr char16_t State_exit[] = u"Behavioral_Elements.State_Machines.State.exit";
// Transitions that leave the state neither exited nor entered again. Transition_state is the
// opposite end.
inline constexpr char16_t State_internalTransition[] = u"Behavioral_Elements.State_Machines.State.internalTransition";
inline constexpr char16_t State_stateMachine[] = u"Behavioral_Elements.State_Machines.State.stateMachine";
inline constexpr char16_t StateMachine[] = u"Behavioral_Elements.State_Machines.StateMachine";
inline constexpr char16_t StateMachine_context[] = u"Behavioral_Elements.State_Machines.StateMachine.context";
inline constexpr char16_t StateMachine_top[] = u"Behavioral_Elements.State_Machines.StateMachine.top";
// Plural, unlike most feature names, and its opposite end is Transition_statemachine.
inline constexpr char16_t StateMachine_transitions[] = u"Behavioral_Elements.State_Machines.StateMachine.transitions";
// The common base of states and pseudo states, so incoming, outgoing and parent carry its name on
// both.
inline constexpr char16_t StateVertex[] = u"Behavioral_Elements.State_Machines.StateVertex";
// The transitions that end here, the opposite of Transition_target; StateVertex_outgoing is the
// opposite of Transition_source.
inline constexpr char16_t StateVertex_incoming[] = u"Behavioral_Elements.State_Machines.StateVertex.incoming";
inline constexpr char16_t StateVertex_outgoing[] = u"Behavioral_Elements.State_Machines.StateVertex.outgoing";
inline constexpr char16_t StateVertex_parent[] = u"Behavioral_Elements.State_Machines.StateVertex.parent";
inline constexpr char16_t SubmachineState[] = u"Behavioral_Elements.State_Machines.SubmachineState";
// The machine this state stands for. State_stateMachine is another link, from a state to the
// machine it is the top of.
inline constexpr char16_t SubmachineState_stateMachine[] =
    u"Behavioral_Elements.State_Machines.SubmachineState.stateMachine";
inline constexpr char16_t TimeEvent[] = u"Behavioral_Elements.State_Machines.TimeEvent";
inline constexpr char16_t TimeEvent_duration[] = u"Behavioral_Elements.State_Machines.TimeEvent.duration";
inline constexpr char16_t Transition[] = u"Behavioral_Elements.State_Machines.Transition";
inline constexpr char16_t Transition_effect[] = u"Behavioral_Elements.State_Machines.Transition.effect";
inline constexpr char16_t Transition_guard[] = u"Behavioral_Elements.State_Machines.Transition.guard";
inline constexpr char16_t Transition_source[] = u"Behavioral_Elements.State_Machines.Transition.source";
inline constexpr char16_t Transition_state[] = u"Behavioral_Elements.State_Machines.Transition.state";
// Spelled with a small m, unlike the stateMachine features of State and SubmachineState. XML names
// are case-sensitive, so changing it to match them would stop the tag from matching.
inline constexpr char16_t Transition_statemachine[] = u"Behavioral_Elements.State_Machines.Transition.statemachine";
inline constexpr char16_t Transition_target[] = u"Behavioral_Elements.State_Machines.Transition.target";
inline constexpr char16_t Transition_trigger[] = u"Behavioral_Elements.State_Machines.Transition.trigger";
}  // namespace state_machines

// The document's own elements, around and between the model's.
namespace frame {
// Frame tags have no metaclass and no kPrefix constant; the dot after XMI is part of the name.
// Model elements stand inside this one, after the header.
inline constexpr char16_t XMI_content[] = u"XMI.content";
inline constexpr char16_t XMI_contact[] = u"XMI.contact";
inline constexpr char16_t XMI_documentation[] = u"XMI.documentation";
inline constexpr char16_t XMI_exporter[] = u"XMI.exporter";
inline constexpr char16_t XMI_exporterID[] = u"XMI.exporterID";
inline constexpr char16_t XMI_exporterVersion[] = u"XMI.exporterVersion";
// Singular and plural are different elements: XMI.extension adds tool data within an element,
// while XMI.extensions is a block of its own beside the content.
inline constexpr char16_t XMI_extension[] = u"XMI.extension";
inline constexpr char16_t XMI_extensions[] = u"XMI.extensions";
inline constexpr char16_t XMI_header[] = u"XMI.header";
inline constexpr char16_t XMI_longDescription[] = u"XMI.longDescription";
inline constexpr char16_t XMI_metamodel[] = u"XMI.metamodel";
inline constexpr char16_t XMI_notice[] = u"XMI.notice";
inline constexpr char16_t XMI_owner[] = u"XMI.owner";
// Stands for an element defined elsewhere and refers to it, so it must not be taken for a new
// object.
inline constexpr char16_t XMI_reference[] = u"XMI.reference";
inline constexpr char16_t XMI_shortDescription[] = u"XMI.shortDescription";
}  // namespace frame

// The diagram extension's elements in the extensions block.
namespace diagram_extension {
// These names have no dots and no package, and their case matters: the element names starting with
// a capital are the objects, those starting with a small letter their features.
inline constexpr char16_t YelDiagram[] = u"YelDiagram";
inline constexpr char16_t YelModelElement[] = u"YelModelElement";
inline constexpr char16_t YelPackage[] = u"YelPackage";
// A plain word, distinct from XMI.documentation in the header; only the full text separates them.
inline constexpr char16_t documentation[] = u"documentation";
inline constexpr char16_t yelDiagramName[] = u"yelDiagramName";
inline constexpr char16_t yelDiagramPresentation[] = u"yelDiagramPresentation";
inline constexpr char16_t yelDiagramStyle[] = u"yelDiagramStyle";
inline constexpr char16_t yelOwnedDiagram[] = u"yelOwnedDiagram";
inline constexpr char16_t yelToolName[] = u"yelToolName";
}  // namespace diagram_extension

}  // namespace xmi::uml_tags
