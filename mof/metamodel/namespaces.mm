# The root, namespaces and generalizable elements, the classifiers, packages, imports and
# associations, with the enumerations that several classes use. Features stand in write
# order (each pass takes its kinds in the order given).

package Model

enumeration _VisibilityKind
  public_vis protected_vis private_vis

enumeration _ScopeKind
  instance_level classifier_level

enumeration _AggregationKind
  none shared composite

enumeration _DirectionKind
  in_dir out_dir inout_dir return_dir

# The root of every class: these features are generated into the framework's root, beside
# its identity part. The required elements are kept in memory only.
class ModelElement
  string       name
  string       annotation
  references   requiredElements           ModelElement     transient
  reference    container                  Namespace
  references   constraints                Constraint

# Contents may be of any class.
class Namespace : ModelElement
  composition  contents                   ModelElement

class GeneralizableElement : Namespace
  boolean      isRoot
  boolean      isLeaf
  boolean      isAbstract
  enumeration  visibility                 _VisibilityKind
  references   supertypes                 GeneralizableElement
  operation    allSupertypes              references

class Classifier : GeneralizableElement

class Class : Classifier
  boolean      isSingleton

class Package : GeneralizableElement

class Import : ModelElement
  enumeration  visibility                 _VisibilityKind  flat=Import
  boolean      isClustered
  reference    importedNamespace          Namespace

class Association : Classifier
  boolean      isDerived                  flat=Association

class DataType : Classifier
  value        typeCode                   CORBA_TypeCode
