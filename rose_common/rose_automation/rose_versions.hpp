// The Rose versions (ten times the major plus the minor version) from which the add-ins use a
// feature of Rose, each named by what it gates; several gates fall on one version.
#pragma once

#include <cstdint>

namespace rose_common::rose_automation {

enum RoseVersion : std::int16_t {
  // A collaboration diagram takes views of the objects placed on it.
  kCollaborationObjectViews = 46,
  // Collaboration diagrams carry their model part; no three-tier service packages; an object
  // added to a collaboration diagram shows without a view of its own.
  kCollaborationModels = 60,
  // State machines, activity models and their diagrams.
  kStateMachines = 61,
  // Transitions to any vertex and their views on state diagrams.
  kVertexTransitions = 65,
  // Object flows and object flow states.
  kObjectFlows = 70,
  // Scenario items named within their diagram or state machine.
  kScenarioItemContexts = 70,
  // An association's roles come in the opposite order.
  kSwappedRoles = 71,
};

}  // namespace rose_common::rose_automation
