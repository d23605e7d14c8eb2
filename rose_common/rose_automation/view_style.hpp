// The look of a diagram view as a presentation carries it between the add-ins: the four
// geometry numbers and the style items, each with the view property or sub-object that holds it.
#pragma once

#include "rose_common/rose_automation/members.hpp"

#include <platform/com/ole.h>

#include <array>
#include <span>
#include <string_view>

namespace rose_common::rose_automation {

// The geometry text's numbers x, y, w, h, in text order, and the view properties they go to.
inline constexpr std::array<platform::com::DISPID, 4> kGeometryProperties{dispid::View::X, dispid::View::Y,
                                                                          dispid::View::Width, dispid::View::Height};

enum class StyleGroup { Fill, Font, Line, ClassView };
enum class StyleValue { Number, Flag, Text };

struct StyleItem {
  std::u16string_view key;  // as written, before its "="
  StyleGroup group;
  platform::com::DISPID property;  // on the group's object
  StyleValue value;
};

// The view property that gives the group's object; 0 for the class view itself.
platform::com::DISPID GroupObject(StyleGroup group);
// Every item, the groups in the order fill, font, line, class view, each in written order.
std::span<const StyleItem> StyleItems();

}  // namespace rose_common::rose_automation
