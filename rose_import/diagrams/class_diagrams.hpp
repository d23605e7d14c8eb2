// Class and module diagrams: found by name under their owner or added, filled with the items the
// presentations show, placed and styled; class diagrams then keep only the association views the
// extension diagram shows. Comments become notes or labels on any kind of diagram.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <sarnec/interfaces.hpp>

namespace palmund {

void CreateClassDiagram(sarnec::_YelDiagram* diagram, platform::com::IDispatch* owner);
void ClassPresentation(lissow::IUMLPresentation* presentation, platform::com::IDispatch* classDiagram);
void ClassAssociations(sarnec::_YelDiagram* diagram, platform::com::IDispatch* classDiagram);

void CreateModuleDiagram(sarnec::_YelDiagram* diagram, platform::com::IDispatch* subsystem);
void ModulePresentation(lissow::IUMLPresentation* presentation, platform::com::IDispatch* moduleDiagram);
void ModulePresentation2(lissow::IUMLPresentation* presentation, platform::com::IDispatch* moduleDiagram);

// A note ("note:" style) or a label ("label:") with the comment's text; reports as
// "ClassPresentation".
void CommentPresentation(lissow::IUMLPresentation* presentation, platform::com::IDispatch* diagram);

}  // namespace palmund
