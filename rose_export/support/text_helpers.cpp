/*
 * Escapes text for XMI and converts multiplicities between Rose's text form and a pair of numeric
 * bounds, in which a negative bound means many. Both escapers take their character rules from
 * AppendEscaped and run inside Escaped, which reports a failure and gives a placeholder text
 * instead of throwing it on. ParseMultiplicity lets MultiplicityBounds work out both numbers
 * before it writes either to the object.
 */
#include "rose_export/support/text_helpers.hpp"

#include "rose_common/text/leading_number.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

#include <platform/com/bstr.hpp>

#include <cstdint>
#include <limits>

namespace dovrett {
namespace {

void AppendEscaped(std::u16string& out, char16_t c) {
  switch (c) {
    case u'<':
      out += u"&lt;";
      return;
    case u'&':
      out += u"&amp;";
      return;
    case u'>':
      out += u"&gt;";
      return;
    // XML 1.0 does not allow these control characters even as character references, so they become
    // plain text; tab, line feed and carriage return are allowed and pass unchanged.
    case 8:
      out += u"%bs;";
      return;
    case 11:
      out += u"%vt;";
      return;
    case 12:
      out += u"%ff;";
      return;
    case 9:
    case 10:
    case 13:
      out += c;
      return;
    default:
      out += c < 32 ? u'?' : c;
  }
}

// The escaped text, or "???" after kCdataFailed when it cannot be built.
template <class Build>
std::u16string Escaped(Build build) {
  try {
    return build();
  } catch (const std::exception&) {
    ReportError(kCdataFailed, kExportTitle);
    return u"???";
  }
}

// Strips spaces only, not tabs. A text of nothing but spaces returns early, because npos cannot be
// used as a start position.
std::u16string_view Trimmed(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

bool IsMany(std::u16string_view text) { return text == u"*" || text == u"n" || text == u"N"; }

// The leading decimal number (blanks before it skipped), 0 when there is none; held in 32 bits.
std::int32_t LeadingNumber(std::u16string_view text) {
  // A larger number is held at this limit, so "3000000000" gives 2147483647 and the cast below
  // cannot overflow.
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  const rose_common::text::LeadingNumber number = rose_common::text::ReadLeadingNumber(Trimmed(text), kLargest);
  return number.passedLimit ? kLargest : static_cast<std::int32_t>(number.value);
}

std::int32_t Bound(std::u16string_view part) { return IsMany(part) ? -1 : LeadingNumber(part); }

std::u16string BoundText(com::LONG bound) { return bound < 0 ? std::u16string(u"*") : DecimalText(bound); }

}  // namespace

std::u16string XmlEscape(std::u16string_view text) {
  return Escaped([&] {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) AppendEscaped(out, c);
    return out;
  });
}

std::u16string XmlEscapeComment(std::u16string_view text) {
  return Escaped([&] {
    std::u16string out;
    out.reserve(text.size());
    bool afterDash = false;  // the last character written was a dash as itself
    for (char16_t c : text) {
      // XML forbids two dashes in a row inside a comment. Clearing the flag after the reference
      // lets the next dash stand as itself, so "a---b" becomes "a-&#45;-b".
      if (c == u'-' && afterDash) {
        out += u"&#45;";
        afterDash = false;
        continue;
      }
      AppendEscaped(out, c);
      afterDash = c == u'-';
    }
    return out;
  });
}

// Bounds 1 and -1 give "1..*", and equal bounds are still written in full, as in "1..1".
std::u16string MultiplicityText(lissow::IUMLMultiplicity* multiplicity) {
  if (multiplicity == nullptr) return {};
  com::LONG lower = 0;
  com::LONG upper = 0;
  Check(multiplicity->get_lower(&lower));
  Check(multiplicity->get_upper(&upper));
  return BoundText(lower) + u".." + BoundText(upper);
}

Bounds MultiplicityBounds(std::u16string_view text) {
  // Starts as 0 and -1, the result for an empty text and for a lone "*" or "n".
  Bounds bounds;
  text = Trimmed(text);
  if (text.empty()) return bounds;
  const auto dots = text.find(u"..");
  if (dots == std::u16string_view::npos) {
    // A single number sets both bounds, so "5" means exactly 5.
    if (!IsMany(text)) bounds.lower = bounds.upper = LeadingNumber(text);
    return bounds;
  }
  const std::u16string_view after = Trimmed(text.substr(dots + 2));
  // With nothing before the dots the lower bound keeps its 0. For "1..*" the dots are at 1, giving
  // 1 and -1.
  if (dots > 0) bounds.lower = Bound(Trimmed(text.substr(0, dots)));
  bounds.upper = Bound(after);
  return bounds;
}

void ParseMultiplicity(std::u16string_view text, lissow::IUMLMultiplicity* multiplicity) {
  // A missing object is an error here, while MultiplicityText answers it with an empty text.
  if (multiplicity == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  const Bounds bounds = MultiplicityBounds(text);
  Check(multiplicity->put_lower(bounds.lower));
  Check(multiplicity->put_upper(bounds.upper));
}

}  // namespace dovrett
