// The item view walk of the diagram pass: one presentation (model reference, geometry text,
// style text) per Rose item view, chosen by the kind of the item the view shows.
#pragma once

#include <platform/com/ole.h>
#include <sarnec/interfaces.hpp>

namespace dovrett {

// Makes the view's presentation and walks its sub-views (with no context diagram).
void ExploreItemView(platform::com::IDispatch* view, sarnec::_YelDiagram* diagram, bool isSubView,
                     platform::com::IDispatch* contextDiagram);

}  // namespace dovrett
