#include "rose_common/rose_automation/view_style.hpp"

namespace rose_automation {

platform::com::DISPID GroupObject(StyleGroup group) {
  switch (group) {
    case StyleGroup::Fill: return 206;
    case StyleGroup::Font: return 12493;
    case StyleGroup::Line: return 208;
    case StyleGroup::ClassView: break;
  }
  return 0;
}

std::span<const StyleItem> StyleItems() {
  using G = StyleGroup;
  using V = StyleValue;
  static constexpr StyleItem items[] = {
      {u"FillColor.Blue", G::Fill, 12495, V::Number},
      {u"FillColor.Green", G::Fill, 12496, V::Number},
      {u"FillColor.Red", G::Fill, 12493, V::Number},
      {u"FillColor.Transparent", G::Fill, 12494, V::Flag},
      {u"Font.Blue", G::Font, 12499, V::Number},
      {u"Font.Green", G::Font, 12500, V::Number},
      {u"Font.Red", G::Font, 12501, V::Number},
      {u"Font.FaceName", G::Font, 12498, V::Text},
      {u"Font.Size", G::Font, 12497, V::Number},
      {u"Font.Bold", G::Font, 12521, V::Flag},
      {u"Font.Italic", G::Font, 12567, V::Flag},
      {u"Font.Strikethrough", G::Font, 12569, V::Flag},
      {u"Font.Underline", G::Font, 12568, V::Flag},
      {u"LineColor.Blue", G::Line, 12502, V::Number},
      {u"LineColor.Green", G::Line, 12503, V::Number},
      {u"LineColor.Red", G::Line, 12504, V::Number},
      {u"AutomaticResize", G::ClassView, 409, V::Flag},
      {u"ShowAllAttributes", G::ClassView, 411, V::Flag},
      {u"ShowAllOperations", G::ClassView, 412, V::Flag},
      {u"ShowOperationSignature", G::ClassView, 410, V::Flag},
      {u"SuppressAttributes", G::ClassView, 413, V::Flag},
      {u"SuppressOperations", G::ClassView, 414, V::Flag},
  };
  return items;
}

}  // namespace rose_automation
