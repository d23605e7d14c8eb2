# Stereotypes and tagged values.

package Foundation.Extension_Mechanisms

class Stereotype : GeneralizableElement
  string       icon
  string       baseClass
  references   extendedElement       ModelElement
  composition  requiredTag           TaggedValue
  composition  stereotypeConstraint  Constraint

# modelElement is also set by the ModelElement reader (its taggedValue backref).
class TaggedValue
  string       tag
  string       value
  reference    stereotype    Stereotype
  reference    modelElement  ModelElement    flat=TaggedValue
