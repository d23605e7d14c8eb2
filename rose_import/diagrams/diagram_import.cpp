// Diagrams are not drawn yet.
#include "diagrams/diagram_import.hpp"

namespace palmund {

void AddDiagrams(lissow::IUMLModelElement*) {}

}  // namespace palmund
