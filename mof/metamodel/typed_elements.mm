# Typed elements, association ends, features, attributes, references and constants.
# Features stand in write order; the multiplicities and the constant's value are held
# values, which stand where the comments say.

package Model

class TypedElement : ModelElement
  reference    type                       Classifier

# The multiplicity, a held value, stands between aggregation and isChangeable. The
# opposite end is found through the References of the classes at both ends.
class AssociationEnd : TypedElement
  boolean      isNavigable
  enumeration  aggregation                _AggregationKind
  boolean      isChangeable               flat=AssociationEnd
  operation    otherEnd                   AssociationEnd

class Feature : ModelElement
  enumeration  scope                      _ScopeKind
  enumeration  visibility                 _VisibilityKind  flat=Feature

# The multiplicity, a held value, stands before isChangeable.
class StructuralFeature : Feature TypedElement
  boolean      isChangeable

class Attribute : StructuralFeature
  boolean      isDerived

# The exposed end is kept in memory only.
class Reference : StructuralFeature
  reference    exposedEnd                 AssociationEnd   transient
  reference    referencedEnd              AssociationEnd

# Its value is a held value.
class Constant : TypedElement
