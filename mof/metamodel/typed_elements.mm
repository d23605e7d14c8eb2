# Typed elements, association ends, features, attributes, references and constants.
# Features stand in write order.

package Model

class TypedElement : ModelElement
  reference    type                       Classifier

# The opposite end is found through the References of the classes at both ends.
class AssociationEnd : TypedElement
  boolean      isNavigable
  enumeration  aggregation                _AggregationKind
  value        multiplicity               _MultiplicityType flat=AssociationEnd
  boolean      isChangeable               flat=AssociationEnd
  operation    otherEnd                   AssociationEnd

class Feature : ModelElement
  enumeration  scope                      _ScopeKind
  enumeration  visibility                 _VisibilityKind  flat=Feature

class StructuralFeature : Feature TypedElement
  value        multiplicity               _MultiplicityType
  boolean      isChangeable

class Attribute : StructuralFeature
  boolean      isDerived

# The exposed end is kept in memory only.
class Reference : StructuralFeature
  reference    exposedEnd                 AssociationEnd   transient
  reference    referencedEnd              AssociationEnd

class Constant : TypedElement
  value        value                      CORBA_Any        adopt
