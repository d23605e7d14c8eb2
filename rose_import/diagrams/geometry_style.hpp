// Placing and styling a Rose view from a presentation: the geometry text "x, y, w, h," moves and
// sizes the view, the style text "key=value," items set its font, line and fill colours and the
// class-view flags. Style texts are parsed lower-cased. Failures are reported as kDiagramImportFailed
// under the routine's name.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace palmund {

// True when the presentation's geometry text holds four comma-ended numbers; the numbers read
// before a missing one stay in their variables. A number beyond 16 bits is reported and read 0.
bool GetDimensions(lissow::IUMLPresentation& presentation, std::int16_t& x, std::int16_t& y, std::int16_t& w,
                   std::int16_t& h);
void SetViewGeometry(platform::com::IDispatch* view, lissow::IUMLPresentation& presentation);

// The font and line-colour items.
void SetLabelViewStyle(platform::com::IDispatch* view, std::u16string_view style);
// The font and line-colour items, then the fill-colour items.
void SetNotViewStyle(platform::com::IDispatch* view, std::u16string_view style);
// The presentation's style: font, line and fill items, then the class-view flags.
void SetClassViewStyle(platform::com::IDispatch* classView, lissow::IUMLPresentation& presentation);
// The presentation's style: font, line and fill items.
void SetItemViewStyle(platform::com::IDispatch* view, lissow::IUMLPresentation& presentation);

// False only when the text holds "horizontal=" with a value that reads 0.
bool IsHorizontal(std::u16string_view style);

// The presentation's style text, lower-cased; without a style object it raises run-time error 91.
std::u16string LowerStyleText(lissow::IUMLPresentation& presentation);

}  // namespace palmund
