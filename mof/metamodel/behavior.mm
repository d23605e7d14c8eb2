# Behavioral features, operations, exceptions and parameters; constraints, type aliases and
# tags. Features stand in write order.

package Model

class BehavioralFeature : Feature Namespace

class Operation : BehavioralFeature
  boolean      isQuery
  references   exceptions                 Exception

class Exception : BehavioralFeature

class Parameter : TypedElement
  enumeration  direction                  _DirectionKind
  value        multiplicity               _MultiplicityType flat=Parameter

enumeration Constraint::_EvaluationKind
  immediate deferred

class Constraint : ModelElement
  value        expression                 CORBA_Any        adopt
  string       language
  enumeration  evaluationPolicy           Constraint::_EvaluationKind
  references   constrainedElements        ModelElement

class TypeAlias : TypedElement

class Tag : ModelElement
  string       tagId
  valuelist    values                     CORBA_Any
  references   elements                   ModelElement
