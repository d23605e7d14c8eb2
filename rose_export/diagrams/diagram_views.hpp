// The item view walk of the diagram pass: one presentation (model reference, geometry text,
// style text) per Rose item view, chosen by the kind of the item the view shows.
#pragma once

#include <platform/com/ole.h>
#include <sarnec/interfaces.hpp>

#include <string>

namespace dovrett {

// Makes the view's presentation and walks its sub-views (with no context diagram).
void ExploreItemView(platform::com::IDispatch* view, sarnec::_YelDiagram* diagram, bool isSubView,
                     platform::com::IDispatch* contextDiagram);

// " x, y, w, h," with a leading blank before each number that is not negative.
std::u16string FindDimensions(platform::com::IDispatch* view);
std::u16string FindGeneralStyle(platform::com::IDispatch* view);
std::u16string FindFontLineStyle(platform::com::IDispatch* view);
std::u16string FindFontLineFillStyle(platform::com::IDispatch* view);
std::u16string FindClassViewStyle(platform::com::IDispatch* classView);

// A new comment element of gUMLModel holding the text; its id.
std::u16string CreateComment(std::u16string_view text);

}  // namespace dovrett
