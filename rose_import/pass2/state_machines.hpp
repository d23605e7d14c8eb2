// Rose state machines and activity models, built from the first-pass state machines; the Rose
// owner is found through the machine's context. Every Rose item made is stored in its element's
// toolObject; failures are reported as kSecondPassFailed under the procedure's name.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <vendle/xmldom.hpp>

namespace palmund {

// A state machine or activity model written in a package: finds its object among the
// namespace's owned elements by the element's id and builds it.
void StateMachinePass2(vendle::IXMLDOMElement& element, lissow::IUMLNamespace* ns);
// Builds the whole Rose state machine of a state machine or activity model.
void StateMachine2(lissow::IUMLStateMachine* machine);
// One vertex in the Rose state machine; a composite state also gets its nested machine.
void StateVertex2(lissow::IUMLStateVertex* vertex, platform::com::IDispatch* roseMachine);
void Partition2(lissow::IUMLPartition* partition, platform::com::IDispatch* roseMachine);
void Transition2(lissow::IUMLTransition* transition);

}  // namespace palmund
