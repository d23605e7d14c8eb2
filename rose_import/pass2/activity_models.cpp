// The activity-model steps are not built yet: they make nothing.
#include "pass2/activity_models.hpp"

namespace palmund {

void AddActivityModelClassifierInStates(lissow::IUMLNamespace*) {}

void AddActivityModelObjectFlowStates(lissow::IUMLNamespace*) {}

}  // namespace palmund
