# Activity graphs: activity graphs, their partitions and the activity-specific states.

package Behavioral_Elements.Activity_Graphs

class ActionState : SimpleState
  boolean      isDynamic                                   flat=ActionState
  embedded     dynamicArguments           ArgListsExpression flat=ActionState
  embedded     dynamicMultiplicity        Multiplicity     flat=ActionState

class ActivityGraph : StateMachine
  composition  partition                  any              # holds Partition objects

class CallState : ActionState

class ClassifierInState : Classifier
  reference    type                       Classifier       flat=ClassifierInState
  references   inState                    State

class ObjectFlowState : SimpleState
  boolean      isSynch
  references   parameter                  Parameter        flat=ObjectFlowState
  reference    type                       Classifier       flat=ObjectFlowState

class Partition : ModelElement
  references   contents                   ModelElement
  reference    activityGraph              ActivityGraph

class SubactivityState : SubmachineState
  boolean      isDynamic
  embedded     dynamicArguments           ArgListsExpression
  embedded     dynamicMultiplicity        Multiplicity
