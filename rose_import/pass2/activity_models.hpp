// The activity-model steps of the second pass: Rose objects for the classifier-in-states, then
// the object flows, each over a namespace and its packages.
#pragma once

#include <lissow/interfaces.hpp>

namespace palmund {

void AddActivityModelClassifierInStates(lissow::IUMLNamespace* ns);
void AddActivityModelObjectFlowStates(lissow::IUMLNamespace* ns);

}  // namespace palmund
