# Behavioral features, operations, exceptions and parameters; constraints, type aliases and
# tags. Features stand in write order; the held values stand where the comments say.

package Model

class BehavioralFeature : Feature Namespace

class Operation : BehavioralFeature
  boolean      isQuery
  references   exceptions                 Exception

class Exception : BehavioralFeature

# The multiplicity, a held value, follows the direction.
class Parameter : TypedElement
  enumeration  direction                  _DirectionKind

enumeration Constraint::_EvaluationKind
  immediate deferred

# The expression, a held value, comes first.
class Constraint : ModelElement
  string       language
  enumeration  evaluationPolicy           Constraint::_EvaluationKind
  references   constrainedElements        ModelElement

class TypeAlias : TypedElement

# Its tag id, value list and tagged elements come with the held values.
class Tag : ModelElement
