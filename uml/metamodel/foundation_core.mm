# Foundation core: model elements, namespaces, classifiers and their features,
# relationships, dependencies, annotations and template parameters, with the
# enumerations their attributes use. Features stand in write order (each pass takes
# its kinds in the order given); read-only roles follow the written ones, except that
# ModelElement's tagged values and diagrams are written after templateParameter.

package Foundation.Core

enumeration _VisibilityKind
  public protected private

enumeration _ScopeKind
  instance classifier

enumeration _ChangeableKind
  changeable frozen addOnly

enumeration _OrderingKind
  unordered ordered sorted

enumeration _AggregationKind
  none aggregate composite

enumeration _CallConcurrencyKind
  sequential guarded concurrent

enumeration _ParameterDirectionKind
  in inout out return

class Abstraction : Dependency
  embedded     mapping                    MappingExpression

class Association : GeneralizableElement Relationship
  composition  connection                 AssociationEnd   # any class is taken when read
  references   link                       Link             readonly flat=Association
  references   associationRole            AssociationRole  readonly

class AssociationClass : Association Class

# The multiplicity is always written, so an end never ends in "/>".
class AssociationEnd : ModelElement
  boolean      isNavigable
  enumeration  ordering                   _OrderingKind
  enumeration  aggregation                _AggregationKind
  enumeration  targetScope                _ScopeKind       flat=AssociationEnd
  embedded     multiplicity               Multiplicity     flat=AssociationEnd
  enumeration  changeability              _ChangeableKind  flat=AssociationEnd
  reference    association                Association
  reference    type                       Classifier       flat=AssociationEnd
  references   specification              Classifier
  composition  qualifier                  Attribute        # any class is taken when read
  references   linkEnd                    LinkEnd          readonly flat=AssociationEnd
  references   associationEndRole         AssociationEndRole readonly

# The initial value is written only once its getter has been called or it was read.
class Attribute : StructuralFeature
  optional     initialValue               Expression
  reference    associationEnd             AssociationEnd
  references   attributeLink              AttributeLink    readonly flat=Attribute
  references   associationEndRole         AssociationEndRole readonly flat=Attribute

class BehavioralFeature : Feature
  boolean      isQuery
  references   raisedSignal               Signal           readonly
  composition  parameter                  Parameter        # any class is taken when read

class Binding : Dependency
  references   argument                   ModelElement

class Class : Classifier
  boolean      isActive

# The read-only lists are the classifier's ends of associations kept by other packages.
class Classifier : GeneralizableElement Namespace
  references   participant                AssociationEnd
  references   powertypeRange             Generalization
  references   instance                   Instance         readonly flat=Classifier
  references   createAction               CreateAction     readonly
  references   classifierRole             ClassifierRole   readonly
  references   collaboration              Collaboration    readonly
  references   classifierInState          ClassifierInState readonly
  references   objectFlowState            ObjectFlowState  readonly
  composition  feature                    Feature          # any class is taken when read

class Comment : ModelElement
  references   annotatedElement           ModelElement

class Component : Classifier
  references   deploymentLocation         Node
  composition  residentElement            ElementResidence # any class is taken when read

# The body is always written, so a constraint never ends in "/>". constrainedElement2
# is only read; it is the other end of a stereotype's stereotypeConstraint.
class Constraint : ModelElement
  embedded     body                       BooleanExpression flat=Constraint
  references   constrainedElement         ModelElement
  reference    constrainedElement2        Stereotype       readonly

class DataType : Classifier

class Dependency : Relationship
  references   client                     ModelElement
  references   supplier                   ModelElement

class Element

class ElementResidence
  enumeration  visibility                 _VisibilityKind  flat=ElementResidence
  reference    resident                   ModelElement     flat=ElementResidence
  reference    implementationLocation     Component

class Feature : ModelElement
  enumeration  ownerScope                 _ScopeKind
  reference    owner                      Classifier
  references   classifierRole             ClassifierRole   readonly flat=Feature

class Flow : Relationship
  references   target                     ModelElement
  references   source                     ModelElement

class GeneralizableElement : ModelElement
  boolean      isRoot
  boolean      isLeaf
  boolean      isAbstract
  references   generalization             Generalization
  references   specialization             Generalization

class Generalization : Relationship
  string       discriminator
  reference    child                      GeneralizableElement
  reference    parent                     GeneralizableElement
  reference    powertype                  Classifier

class Interface : Classifier

# The body is always written, also when it is empty.
class Method : BehavioralFeature
  embedded     body                       ProcedureExpression flat=Method
  reference    specification              Operation        flat=Method

# The read-only roles are filled by the reader and never written: each is the other end
# of a role that is written. Tagged values and diagrams are owned by nothing else, so
# they are written and counted; the reader points each one it reads back at this element.
class ModelElement : Element
  string       name
  enumeration  visibility                 _VisibilityKind
  boolean      isSpecification
  reference    namespace                  Namespace
  references   clientDependency           Dependency
  references   constraint                 Constraint
  references   supplierDependency         Dependency
  references   presentation               PresentationElement
  references   targetFlow                 Flow
  references   sourceFlow                 Flow
  references   templateParameter3         TemplateParameter
  reference    binding                    Binding
  references   comment                    Comment
  references   elementResidence           ElementResidence
  references   templateParameter2         TemplateParameter
  composition  templateParameter          TemplateParameter # any class is taken when read
  reference    stereotype                 Stereotype       readonly flat=ModelElement
  composition  taggedValue                TaggedValue      backref=TaggedValue.modelElement
  references   behavior                   StateMachine     readonly
  references   classifierRole             ClassifierRole   readonly flat=ModelElement
  references   collaboration              Collaboration    readonly flat=ModelElement
  references   partition                  Partition        readonly flat=ModelElement
  references   elementImport              ElementImport    readonly flat=ModelElement
  composition  ownedDiagram               Diagram          backref=Diagram.owner

# Owned elements may be of any class, model element or not.
class Namespace : ModelElement
  composition  ownedElement               ModelElement

class Node : Classifier
  references   resident                   Component

class Operation : BehavioralFeature
  enumeration  concurrency                _CallConcurrencyKind
  boolean      isRoot                     flat=Operation
  boolean      isLeaf                     flat=Operation
  boolean      isAbstract                 flat=Operation
  string       specification              flat=Operation
  references   method                     Method
  references   callAction                 CallAction       readonly
  references   occurrence                 CallEvent        readonly flat=Operation
  references   collaboration              Collaboration    readonly flat=Operation

# The default value is written only once its getter has been called or it was read.
class Parameter : ModelElement
  optional     defaultValue               Expression
  enumeration  kind                       _ParameterDirectionKind
  reference    behavioralFeature          BehavioralFeature
  reference    type                       Classifier       flat=Parameter
  reference    event                      Event            readonly
  references   state                      ObjectFlowState  readonly flat=Parameter

class Permission : Dependency

class PresentationElement : Element
  references   subject                    ModelElement

class Relationship : ModelElement

class StructuralFeature : Feature
  embedded     multiplicity               Multiplicity     flat=StructuralFeature
  enumeration  changeability              _ChangeableKind
  enumeration  targetScope                _ScopeKind
  reference    type                       Classifier

class TemplateParameter
  reference    defaultElement             ModelElement
  reference    modelElement               ModelElement
  reference    modelElement2              ModelElement

class Usage : Dependency
