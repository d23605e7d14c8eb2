// Scenario diagrams (object views of sequence and collaboration diagrams), the one deployment
// diagram (device and processor views and their connections) and state and activity diagrams
// (views of vertices, swimlanes, objects, notes, then transitions).
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <sarnec/interfaces.hpp>

#include <cstdint>

namespace palmund {

// kind 1: sequence diagram, 2: collaboration diagram (used only when a diagram is added).
void CreateScenarioDiagram(sarnec::_YelDiagram* diagram, platform::com::IDispatch* owner, std::int16_t kind);
void ScenarioPresentation(lissow::IUMLPresentation* presentation, platform::com::IDispatch* scenarioDiagram);

void CreateDeploymentDiagram(sarnec::_YelDiagram* diagram, platform::com::IDispatch* roseModel);
void DeploymenPresentation(lissow::IUMLPresentation* presentation, platform::com::IDispatch* deploymentDiagram);
void DeploymenPresentation2(lissow::IUMLPresentation* presentation, platform::com::IDispatch* deploymentDiagram);

// stateDiagram false: an activity diagram.
void CreateStateActivityDiagram(sarnec::_YelDiagram* diagram, platform::com::IDispatch* owner, bool stateDiagram);
void StateActivityPresentation(lissow::IUMLPresentation* presentation, platform::com::IDispatch* stateDiagram);
void StateActivityPresentation2(lissow::IUMLPresentation* presentation, platform::com::IDispatch* stateDiagram);

}  // namespace palmund
