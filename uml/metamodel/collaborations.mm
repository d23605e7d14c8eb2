# Collaborations: collaborations, interactions, messages and the roles they use.

package Behavioral_Elements.Collaborations

class AssociationEndRole : AssociationEnd
  embedded     collaborationMultiplicity  Multiplicity
  reference    base                       AssociationEnd   flat=AssociationEndRole
  references   availableQualifier         Attribute

class AssociationRole : Association
  embedded     multiplicity               Multiplicity     flat=AssociationRole
  reference    base                       Association      flat=AssociationRole
  references   message                    Message

class ClassifierRole : Classifier
  embedded     multiplicity               Multiplicity     flat=ClassifierRole
  references   base                       Classifier       flat=ClassifierRole
  references   availableFeature           Feature
  references   message2                   Message
  references   message1                   Message
  references   availableContents          ModelElement

class Collaboration : GeneralizableElement Namespace
  reference    representedClassifier      Classifier
  reference    representedOperation       Operation
  references   constrainingElement        ModelElement
  composition  interaction                any              # holds Interaction objects

class Interaction : ModelElement
  reference    context                    Collaboration    flat=Interaction
  composition  message                    any              flat=Interaction   # holds Message objects

class Message : ModelElement
  reference    interaction                Interaction      flat=Message
  reference    activator                  Message
  references   message4                   Message
  reference    sender                     ClassifierRole   flat=Message
  reference    receiver                   ClassifierRole   flat=Message
  references   message3                   Message
  references   predecessor                Message
  reference    communicationConnection    AssociationRole
  reference    action                     Action           flat=Message
