# Common behavior: actions and their arguments, instances, links, attribute links,
# signals, receptions and stimuli.

package Behavioral_Elements.Common_Behavior

# The three expressions are always written, so an action never ends in "/>".
# The read-only roles are the other ends of states, transitions and messages.
class Action : ModelElement
  embedded     recurrence                 IterationExpression
  embedded     target                     ObjectSetExpression flat=Action
  boolean      isAsynchronous
  embedded     script                     ActionExpression
  reference    actionSequence             ActionSequence
  references   stimulus                   Stimulus
  composition  actualArgument             Argument         # any class is taken when read
  reference    state1                     State            readonly
  reference    state2                     State            readonly
  reference    transition                 Transition       readonly flat=Action
  reference    state3                     State            readonly
  references   message                    Message          readonly flat=Action

class ActionSequence : Action
  composition  action                     Action           # actions of any kind

# The owning action is not set when an argument is added or read.
class Argument : ModelElement
  embedded     value                      Expression       flat=Argument
  reference    action                     Action           flat=Argument

# instance and linkEnd name the owner, but nothing sets them when the link is added.
class AttributeLink : ModelElement
  reference    attribute                  Attribute
  reference    value                      Instance         flat=AttributeLink
  reference    instance                   Instance
  reference    linkEnd                    LinkEnd          flat=AttributeLink

class CallAction : Action
  reference    operation                  Operation

class ComponentInstance : Instance
  reference    nodeInstance               NodeInstance
  references   resident                   Instance         flat=ComponentInstance

class CreateAction : Action
  reference    instantiation              Classifier

class DataValue : Instance

class DestroyAction : Action

# Written under its own element name with the roles of Signal.
class Exception : Signal

class Instance : ModelElement
  references   classifier                 Classifier
  references   attributeLink              AttributeLink
  references   linkEnd                    LinkEnd
  references   stimulus1                  Stimulus
  references   stimulus3                  Stimulus
  reference    componentInstance          ComponentInstance
  references   stimulus2                  Stimulus
  composition  slot                       AttributeLink    # any class is taken when read

class Link : ModelElement
  reference    association                Association      flat=Link
  references   stimulus                   Stimulus         flat=Link
  composition  connection                 LinkEnd          flat=Link   # any class is taken when read

class LinkEnd : ModelElement
  reference    instance                   Instance         flat=LinkEnd
  reference    link                       Link
  reference    associationEnd             AssociationEnd   flat=LinkEnd
  composition  qualifiedValue             AttributeLink    # any class is taken when read

# Object's part first: its features, then Link's, each shared ancestor once.
class LinkObject : Object Link

class NodeInstance : Instance
  references   resident                   ComponentInstance flat=NodeInstance

class Object : Instance

class Reception : BehavioralFeature
  string       specification                               flat=Reception
  boolean      isRoot                                      flat=Reception
  boolean      isLeaf                                      flat=Reception
  boolean      isAbstract                                  flat=Reception
  reference    signal                     Signal           flat=Reception

class ReturnAction : Action

class SendAction : Action
  reference    signal                     Signal

# occurrence is filled by reading and by callers only.
class Signal : Classifier
  references   reception                  Reception
  references   context                    BehavioralFeature
  references   sendAction                 SendAction
  references   occurrence                 SignalEvent      readonly

class Stimulus : ModelElement
  references   argument                   Instance         flat=Stimulus
  reference    sender                     Instance
  reference    receiver                   Instance
  reference    communicationLink          Link
  reference    dispatchAction             Action

class TerminateAction : Action

class UninterpretedAction : Action
