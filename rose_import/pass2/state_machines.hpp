// Rose state machines and activity models, built from the first-pass state machines; the Rose
// owner is found through the machine's context.
#pragma once

#include <lissow/interfaces.hpp>
#include <vendle/xmldom.hpp>

namespace palmund {

// A state machine or activity model written in a package: finds its object among the
// namespace's owned elements by the element's id and builds it.
void StateMachinePass2(vendle::IXMLDOMElement& element, lissow::IUMLNamespace* ns);
// Builds the whole Rose state machine of a state machine or activity model.
void StateMachine2(lissow::IUMLStateMachine* machine);

}  // namespace palmund
