// The activity-model steps of the second pass: Rose objects for the classifier-in-states, then
// the object flows, each over a namespace and its packages (activity models owned by classifiers
// are not visited). Failures are reported as kSecondPassFailed under the procedure's name.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

namespace palmund {

void AddActivityModelClassifierInStates(lissow::IUMLNamespace* ns);
void AddActivityModelObjectFlowStates(lissow::IUMLNamespace* ns);

// The Rose objects of the object flow states below the composite state, made in the Rose state
// machine of its level. Each object flow state keeps its own object in its toolObject.
void AdClassifierInsStates(lissow::IUMLCompositeState* state, platform::com::IDispatch* roseMachine);
// A Rose object for the classifier-in-state, which also keeps it in its toolObject.
platform::com::ComPtr<platform::com::IDispatch> ClassifierInState2(lissow::IUMLClassifierInState* classifierInState,
                                                                   platform::com::IDispatch* roseMachine);
// The Rose object flows between the object flow states and action states below the state.
void AddObjectFlowStates(lissow::IUMLCompositeState* state);

}  // namespace palmund
