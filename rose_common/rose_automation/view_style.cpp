/*
 * Maps written style keys to the place in a Rose view where each value is held. The path has two
 * steps: an item's group gives, through GroupObject, the view property that yields a sub-object,
 * and the item's own id then applies to that object. Both functions are lookups over constant data
 * and call nothing in Rose.
 */
#include "rose_common/rose_automation/view_style.hpp"

#include "rose_common/rose_automation/members.hpp"

namespace rose_common::rose_automation {

using namespace dispid;

platform::com::DISPID GroupObject(StyleGroup group) {
  switch (group) {
    case StyleGroup::Fill:
      return View::FillColor;
    case StyleGroup::Font:
      return View::Font;
    case StyleGroup::Line:
      return View::LineColor;
    case StyleGroup::ClassView:
      break;
  }
  // Class view items sit on the view itself, so 0 means there is no sub-object to fetch and must
  // not be used as a property id.
  return 0;
}

std::span<const StyleItem> StyleItems() {
  using G = StyleGroup;
  using V = StyleValue;
  // Static storage keeps the returned span valid after the call. As an example, "Font.Size" leads
  // through View::Font to Font::Size and is handled as a number. An item's group and property must
  // belong together, since the id is used on that group's object.
  static constexpr StyleItem items[] = {
      {u"FillColor.Blue", G::Fill, FillColor::Blue, V::Number},
      {u"FillColor.Green", G::Fill, FillColor::Green, V::Number},
      {u"FillColor.Red", G::Fill, FillColor::Red, V::Number},
      {u"FillColor.Transparent", G::Fill, FillColor::Transparent, V::Flag},
      {u"Font.Blue", G::Font, Font::Blue, V::Number},
      {u"Font.Green", G::Font, Font::Green, V::Number},
      {u"Font.Red", G::Font, Font::Red, V::Number},
      {u"Font.FaceName", G::Font, Font::FaceName, V::Text},
      {u"Font.Size", G::Font, Font::Size, V::Number},
      {u"Font.Bold", G::Font, Font::Bold, V::Flag},
      {u"Font.Italic", G::Font, Font::Italic, V::Flag},
      {u"Font.Strikethrough", G::Font, Font::Strikethrough, V::Flag},
      {u"Font.Underline", G::Font, Font::Underline, V::Flag},
      {u"LineColor.Blue", G::Line, LineColor::Blue, V::Number},
      {u"LineColor.Green", G::Line, LineColor::Green, V::Number},
      {u"LineColor.Red", G::Line, LineColor::Red, V::Number},
      {u"AutomaticResize", G::ClassView, ClassView::AutomaticResize, V::Flag},
      {u"ShowAllAttributes", G::ClassView, ClassView::ShowAllAttributes, V::Flag},
      {u"ShowAllOperations", G::ClassView, ClassView::ShowAllOperations, V::Flag},
      {u"ShowOperationSignature", G::ClassView, ClassView::ShowOperationSignature, V::Flag},
      {u"SuppressAttributes", G::ClassView, ClassView::SuppressAttributes, V::Flag},
      {u"SuppressOperations", G::ClassView, ClassView::SuppressOperations, V::Flag},
  };
  return items;
}

}  // namespace rose_common::rose_automation
