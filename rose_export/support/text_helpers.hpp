// Text helpers shared by the model builder and the XMI writer: escaping for element content and
// for comments, and multiplicity texts in both directions.
#pragma once

#include <lissow/interfaces.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrett {

// "<", "&", ">" as entities; backspace, vertical tab and form feed as the plain texts "%bs;",
// "%vt;", "%ff;"; any other control character except tab, line feed and carriage return as "?".
std::u16string XmlEscape(std::u16string_view text);
// As XmlEscape, and no two dashes in a row: every second dash of a run is "&#45;".
std::u16string XmlEscapeComment(std::u16string_view text);

// lower..upper, "*" for a negative bound; "" for none.
std::u16string MultiplicityText(lissow::IUMLMultiplicity* multiplicity);
// Sets lower and upper from a Rose multiplicity text ("", "*", "n", "1", "0..*", "1..5", ...).
void ParseMultiplicity(std::u16string_view text, lissow::IUMLMultiplicity* multiplicity);

struct Bounds {
  std::int32_t lower = 0;
  std::int32_t upper = -1;
};
Bounds MultiplicityBounds(std::u16string_view text);

}  // namespace dovrett
