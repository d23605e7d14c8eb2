# Packages, models, subsystems and the element imports a package owns.

package Model_Management

class ElementImport
  enumeration  visibility    _VisibilityKind  flat=ElementImport
  string       alias
  reference    package       Package
  reference    modelElement  ModelElement     flat=ElementImport

class Model : Package

class Package : GeneralizableElement Namespace
  composition  elementImport  ElementImport

class Subsystem : Package Classifier
  boolean      isInstantiable
