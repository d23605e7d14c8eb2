# Use cases: actors, use cases and their instances, extension points, extends and includes.

package Behavioral_Elements.Use_Cases

class Actor : Classifier

class Extend : Relationship
  embedded     condition                  BooleanExpression
  reference    base                       UseCase
  reference    extension                  UseCase
  references   extensionPoint             ExtensionPoint   flat=Extend

class ExtensionPoint : ModelElement
  string       location
  reference    useCase                    UseCase
  references   extend                     Extend           flat=ExtensionPoint

class Include : Relationship
  reference    addition                   UseCase
  reference    base                       UseCase          flat=Include

class UseCase : Classifier
  references   extend2                    Extend
  references   extend                     Extend
  references   include                    Include
  references   include2                   Include
  references   extensionPoint             ExtensionPoint

class UseCaseInstance : Instance
