// State machines are not built yet: the dispatch calls in and nothing is made.
#include "pass2/state_machines.hpp"

namespace palmund {

void StateMachinePass2(vendle::IXMLDOMElement&, lissow::IUMLNamespace*) {}

void StateMachine2(lissow::IUMLStateMachine*) {}

}  // namespace palmund
