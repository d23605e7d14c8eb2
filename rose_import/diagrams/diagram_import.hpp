// The diagram step: the diagrams of each element's extension element, made by the supported
// tool, handed to the creator of their kind. Failures are reported as kDiagramImportFailed.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <sarnec/interfaces.hpp>

namespace palmund {

struct ImportState;

// Draws the diagrams of the element and of everything below it.
void AddDiagrams(const ImportState& state, lissow::IUMLModelElement* element);
// The owned diagrams of the extension element, under the owner's Rose item.
void YelModelElement22(const ImportState& state, sarnec::_YelModelElement* extension, platform::com::IDispatch* owner);
void YelDiagram2(const ImportState& state, sarnec::_YelDiagram* diagram, platform::com::IDispatch* owner);

}  // namespace palmund
