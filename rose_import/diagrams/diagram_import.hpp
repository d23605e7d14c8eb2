// The diagram step: the diagrams of the extension elements drawn into the Rose model.
#pragma once

#include <lissow/interfaces.hpp>

namespace palmund {

// Draws the diagrams of the element and of everything below it.
void AddDiagrams(lissow::IUMLModelElement* element);

}  // namespace palmund
