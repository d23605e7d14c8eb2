# State machines: machines, transitions, guards, state vertices and events.

package Behavioral_Elements.State_Machines

enumeration _PseudostateKind
  initial deepHistory shallowHistory join fork branch junction final

class CallEvent : Event
  reference    operation                  Operation        flat=CallEvent

class ChangeEvent : Event
  embedded     changeExpression           BooleanExpression

class CompositeState : State
  boolean      isConcurrent
  composition  subvertex                  any              # holds the state's vertices

class Event : ModelElement
  references   state                      State
  references   transition                 Transition
  composition  parameter                  any              flat=Event         # holds Parameter objects

class FinalState : State

class Guard : ModelElement
  embedded     expression                 BooleanExpression
  reference    transition                 Transition       flat=Guard

class Pseudostate : StateVertex
  enumeration  kind                       _PseudostateKind flat=Pseudostate

class SignalEvent : Event
  reference    signal                     Signal           flat=SignalEvent

class SimpleState : State

class State : StateVertex
  reference    stateMachine               StateMachine
  references   deferrableEvent            Event
  composition  entry                      any              # actions
  composition  exit                       any              # actions
  composition  internalTransition         any              # transitions
  composition  doActivity                 any              # actions
  references   classifierInState          ClassifierInState readonly flat=State

class StateMachine : ModelElement
  reference    context                    ModelElement     flat=StateMachine
  references   subMachineState            SubmachineState
  composition  top                        any              # the top state; not bounded to one
  composition  transitions                any

class StateVertex : ModelElement
  reference    container                  CompositeState
  references   outgoing                   Transition
  references   incoming                   Transition

class StubState : StateVertex
  string       referenceState                              # plain text, never resolved

class SubmachineState : CompositeState
  reference    submachine                 StateMachine

class SynchState : StateVertex
  integer      bound

class TimeEvent : Event
  embedded     when                       TimeExpression

class Transition : ModelElement
  reference    state                      State            flat=Transition
  reference    trigger                    Event
  reference    stateMachine               StateMachine     flat=Transition
  reference    source                     StateVertex      flat=Transition
  reference    target                     StateVertex      flat=Transition
  composition  guard                      any              # not bounded to one
  composition  effect                     any              # an action; not bounded to one
