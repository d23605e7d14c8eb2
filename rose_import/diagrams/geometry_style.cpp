/*
 * Turns the geometry and style text of a presentation into property writes on a Rose view. The
 * style setters build on one another, from label to note to class view: each runs the same text
 * through ApplyItems again for a further group of items, so an item is written only by the pass
 * that covers its group. Geometry is written only when all four fields are present. Most of the
 * text handled here is in lower case, from LowerStyleText.
 */
#include "rose_import/diagrams/geometry_style.hpp"

#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/view_style.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/win/text.hpp>

#include <array>

namespace palmund {

using ra::StyleGroup;

namespace {

constexpr Procedure kGetDimensions = DiagramRoutine(u"GetDimensions");
constexpr Procedure kSetViewGeometry = DiagramRoutine(u"SetViewGeometry");
constexpr Procedure kSetLabelViewStyle = DiagramRoutine(u"SetLabelViewStyle");
constexpr Procedure kSetNotViewStyle = DiagramRoutine(u"SetNotViewStyle");
constexpr Procedure kSetClassViewStyle = DiagramRoutine(u"SetClassViewStyle");
constexpr Procedure kSetItemViewStyle = DiagramRoutine(u"SetItemViewStyle");

// Which items a routine's loop applies.
enum class Items { FontAndLine, Fill, ClassView };

bool Applies(Items items, StyleGroup group) {
  switch (items) {
    case Items::FontAndLine: return group == StyleGroup::Font || group == StyleGroup::Line;
    case Items::Fill: return group == StyleGroup::Fill;
    case Items::ClassView: return group == StyleGroup::ClassView;
  }
  return false;
}

void Apply(com::IDispatch* view, const ra::StyleItem& item, std::u16string_view value) {
  com::ComPtr<com::IDispatch> target(view);
  // A group may keep its properties on an object of its own, which is fetched from the view first.
  // A zero id means that they sit on the view itself.
  if (const com::DISPID object = ra::GroupObject(item.group)) target = ra::Object(view, object, com::IID_IDispatch);
  switch (item.value) {
    case ra::StyleValue::Number: ra::Put(target.Get(), item.property, platform::win::Val(value)); break;
    // Any text except "0" sets the flag, even the empty value of "a=".
    case ra::StyleValue::Flag: ra::Put(target.Get(), item.property, value != u"0"); break;
    case ra::StyleValue::Text: ra::Put(target.Get(), item.property, value); break;
  }
}

// One pass over the "key=value," items. Only the first pass of a style chain reports an item
// without "=", so it is reported once; nothing of it is applied. A last item without its
// comma is applied and ends the text.
void ApplyItems(com::IDispatch* view, std::u16string_view text, Items items, const Procedure& procedure,
                bool reportMalformed) {
  std::size_t position = 0;
  while (position < text.size()) {
    // For "a=1,b=2" the first comma is at 3, so the item is "a=1" and the next starts at 4. No
    // further comma is found, the item runs to the end at 7, and position 8 stops the loop.
    const std::size_t comma = text.find(u',', position);
    const std::size_t end = comma == std::u16string_view::npos ? text.size() : comma;
    const std::u16string_view item = text.substr(position, end - position);
    position = end + 1;
    const std::size_t equals = item.find(u'=');
    if (equals == std::u16string_view::npos) {
      // An empty item, as between two commas in a row, is passed over without a report.
      if (reportMalformed && !item.empty()) {
        ReportFailure(procedure, u"Style item without \"=\": " + std::u16string(item));
      }
      continue;
    }
    // The first "=" divides the item, so a value may contain more of them: "a=b=c" has the key "a"
    // and the value "b=c".
    const std::u16string_view key = item.substr(0, equals);
    const std::u16string_view value = item.substr(equals + 1);
    for (const ra::StyleItem& known : ra::StyleItems()) {
      // A known key of another group is left for the pass that covers it, and an unknown key is
      // ignored without a report.
      if (Applies(items, known.group) && com::EqualNoCaseAscii(known.key, key)) {
        Guarded(procedure, [&] { Apply(view, known, value); });
        break;
      }
    }
  }
}

}  // namespace

// Has no guard of its own, and a missing style marker fails in Require, so callers wrap the call.
// Values are lowered along with the keys.
std::u16string LowerStyleText(lissow::IUMLPresentation& presentation) {
  const com::ComPtr<lissow::IUMLGraphicMarker> style = uml::Get(presentation, &lissow::IUMLPresentation::GetStyle);
  uml::Require(style.Get());
  return platform::win::LCase(uml::Text(*style, &lissow::IUMLGraphicMarker::get_body));
}

bool GetDimensions(lissow::IUMLPresentation& presentation, std::int16_t& x, std::int16_t& y, std::int16_t& w,
                   std::int16_t& h) {
  std::u16string body;
  Guarded(kGetDimensions, [&] {
    const com::ComPtr<lissow::IUMLGeometry> geometry = uml::Get(presentation, &lissow::IUMLPresentation::GetGeometry);
    uml::Require(geometry.Get());
    body = uml::Text(*geometry, &lissow::IUMLGeometry::get_body);
  });
  if (body.empty()) return false;
  std::u16string_view rest = body;
  // Each field must end in a comma, the last one too: "10,20,30,40," gives four values,
  // "10,20,30,40" gives false. On false, the leading fields may already have been overwritten.
  for (std::int16_t* field : {&x, &y, &w, &h}) {
    const std::size_t comma = rest.find(u',');
    if (comma == std::u16string_view::npos) return false;
    Guarded(kGetDimensions, [&] { *field = platform::win::CInt(platform::win::Val(rest.substr(0, comma))); });
    rest.remove_prefix(comma + 1);
  }
  return true;
}

void SetViewGeometry(com::IDispatch* view, lissow::IUMLPresentation& presentation) {
  // Starts at zero, so a field whose conversion fails is written as 0. The order x, y, w, h must
  // match that of kGeometryProperties.
  std::array<std::int16_t, 4> values{};
  if (!GetDimensions(presentation, values[0], values[1], values[2], values[3])) return;
  for (std::size_t field = 0; field < values.size(); ++field) {
    Guarded(kSetViewGeometry, [&] { ra::Put(view, ra::kGeometryProperties[field], values[field]); });
  }
}

void SetLabelViewStyle(com::IDispatch* view, std::u16string_view style) {
  ApplyItems(view, style, Items::FontAndLine, kSetLabelViewStyle, true);
}

void SetNotViewStyle(com::IDispatch* view, std::u16string_view style) {
  SetLabelViewStyle(view, style);
  ApplyItems(view, style, Items::Fill, kSetNotViewStyle, false);
}

void SetClassViewStyle(com::IDispatch* classView, lissow::IUMLPresentation& presentation) {
  std::u16string style;
  // If the style cannot be read, the text stays empty and neither call below changes anything.
  Guarded(kSetClassViewStyle, [&] { style = LowerStyleText(presentation); });
  SetNotViewStyle(classView, style);
  ApplyItems(classView, style, Items::ClassView, kSetClassViewStyle, false);
}

void SetItemViewStyle(com::IDispatch* view, lissow::IUMLPresentation& presentation) {
  std::u16string style;
  Guarded(kSetItemViewStyle, [&] { style = LowerStyleText(presentation); });
  SetNotViewStyle(view, style);
}

bool IsHorizontal(std::u16string_view style) {
  constexpr std::u16string_view key = u"horizontal=";
  const std::size_t at = style.find(key);
  // Without the key the answer is true. With "horizontal=0,a=1" the value is cut at the comma to
  // "0", which gives false; without a comma the rest of the text is the value.
  if (at == std::u16string_view::npos) return true;
  const std::u16string_view rest = style.substr(at + key.size());
  return platform::win::Val(rest.substr(0, rest.find(u','))) != 0;
}

}  // namespace palmund
