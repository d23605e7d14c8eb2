/*
 * Looks up stereotypes, tagged values and child texts, reads multiplicity bounds and makes ids for
 * the import. GetStereotype and GetString run under a guard, so a failure there is reported and
 * gives an empty string, while errors in the other functions reach the caller. MakeDummyModel and
 * NewId work on this thread's ImportState and depend on its model and document ids having been
 * filled in before.
 */
#include "rose_import/support/utilities.hpp"

#include "rose_common/text/decimal_text.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/variant.hpp>
#include <platform/win/text.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace palmund {

using dom::Check;

namespace {

bool IsSkipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// A bound: the leading number of the text rounded half to even, or none when the text does not
// begin with one. An empty text reads as 0.
std::optional<std::int32_t> BoundOf(std::u16string_view text) {
  if (text.empty()) return 0;
  std::size_t at = 0;
  while (at < text.size() && IsSkipped(text[at])) ++at;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
  const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
  // A number may start with a digit or with a point and a digit: ".5" is accepted and rounds to 0,
  // while "x", "-" or "." alone gives none.
  if (!isDigit(at) && !(at < text.size() && text[at] == u'.' && isDigit(at + 1))) return std::nullopt;
  // In the default rounding mode, ties go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
  const double value = std::nearbyint(platform::win::Val(text));
  // The range is tested on the double because casting a value outside int32 is undefined;
  // "3000000000" raises the overflow error here.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw com::RuntimeError(com::kOverflow);
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadableBound(std::u16string_view text) {
  const std::optional<std::int32_t> bound = BoundOf(text);
  if (!bound) throw com::RuntimeError(com::kTypeMismatch);
  return *bound;
}

}  // namespace

std::u16string GetStereotype(lissow::IUMLModelElement& element) {
  std::u16string stereotypeName;
  Guarded(Pass2Procedure(u"GetStereotype"), [&] {
    com::ComPtr<lissow::IUMLReferenceCollection> stereotypes;
    Check(element.get_stereotypes(stereotypes.Out()));
    com::LONG count = 0;
    Check(stereotypes->Count(&count));
    // Leaves only the guarded lambda; the function then returns the still empty name.
    if (count < 1) return;
    com::ComPtr<lissow::IUMLModelElement> first;
    Check(stereotypes->ReferencedItem(com::Variant(1), first.Out()));
    com::ComPtr<lissow::IUMLStereotype> stereotype;
    if (!first) throw com::RuntimeError(com::kObjectNotSet);
    Check(first.As(stereotype));
    com::Bstr name;
    Check(stereotype->get_name(name.Out()));
    stereotypeName = std::u16string(name.View());
  });
  return stereotypeName;
}

std::u16string GetTaggedValue(lissow::IUMLModelElement& element, std::u16string_view tag) {
  com::ComPtr<lissow::IUMLSimpleCollection> values;
  Check(element.get_taggedValues(values.Out()));
  com::LONG count = 0;
  Check(values->Count(&count));
  // Collection positions start at 1, so the last one is count itself.
  for (com::LONG index = 1; index <= count; ++index) {
    com::ComPtr<lissow::IUMLElement> item;
    Check(values->Item(com::Variant(index), item.Out()));
    com::ComPtr<lissow::IUMLTaggedValue> value;
    // An empty member or one that is not a tagged value is passed over, whereas a failed read of a
    // tag or value raises and ends the search.
    if (!item || com::FAILED(item.As(value))) continue;
    com::Bstr itemTag;
    Check(value->get_tag(itemTag.Out()));
    if (itemTag.View() != tag) continue;
    com::Bstr text;
    Check(value->get_value(text.Out()));
    return std::u16string(text.View());
  }
  return {};
}

bool IsReservedTag(lissow::IUMLTaggedValue& taggedValue) {
  com::Bstr tag;
  Check(taggedValue.get_tag(tag.Out()));
  // Lower-casing makes the test ignore case, so "Persistence" is reserved too; the last name is a
  // prefix, and whatever follows it does not matter.
  const std::u16string lower = platform::win::LCase(tag.View());
  return lower == u"persistence" || lower == u"diagramtype" || lower == u"documentation" ||
         lower.starts_with(u"rationalrose");
}

void MakeDummyModel() {
  if (!State().umlModel) throw com::RuntimeError(com::kObjectNotSet);
  lissow::IUMLModel& model = *State().umlModel;
  // The id shares the "X." prefix with NewId, but those ids go on with a number, so the two cannot
  // clash.
  Check(model.put_xid(com::Bstr(u"X.DummyModel").Get()));
  Check(model.put_name(com::Bstr(u"Dummy").Get()));
}

void ParseMultiplicity(lissow::IUMLMultiplicity& multiplicity, std::u16string_view text) {
  if (text.empty()) return;
  // Stays unset when the text before the dots starts with "*"; then only the upper bound is
  // written.
  std::optional<std::int32_t> lower;
  std::int32_t upper = 0;
  if (const std::size_t dots = text.find(u".."); dots != std::u16string_view::npos) {
    const std::u16string_view lo = text.substr(0, dots);
    const std::u16string_view hi = text.substr(dots + 2);
    if (!lo.starts_with(u'*')) lower = ReadableBound(lo);
    // Only a bare "*" or nothing after the dots means unbounded: "2.." gives 2 and -1, "..5" gives
    // 0 and 5 because an empty lower text reads as 0, and "1..*x" raises a type mismatch.
    upper = hi == u"*" || hi.empty() ? -1 : ReadableBound(hi);
  } else if (text.starts_with(u'*')) {
    lower = 0;
    upper = -1;
  } else {
    lower = ReadableBound(text);
    upper = *lower;
  }
  // Both bounds have been parsed by now, so a text such as "1..x" has already thrown and left the
  // multiplicity untouched.
  if (lower) Check(multiplicity.put_lower(*lower));
  Check(multiplicity.put_upper(upper));
}

std::u16string GetString(vendle::IXMLDOMNodeList* children, std::u16string_view tag) {
  std::u16string result;
  if (children == nullptr) return result;
  Guarded(Pass1Procedure(u"GetString"), [&] {
    const std::int32_t length = dom::Length(*children);
    for (std::int32_t index = 0; index < length; ++index) {
      com::ComPtr<vendle::IXMLDOMNode> node = dom::Item(*children, index);
      com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(*node);
      if (element && dom::TagName(*element) == tag) {
        result = dom::Text(*node);
        // Ends the search at the first match, so later children with the same tag are not read.
        return;
      }
    }
  });
  return result;
}

std::u16string TrimString(std::u16string_view text) {
  // Tabs and carriage returns stay, unlike in IsSkipped, which passes over tabs. A text of nothing
  // but blanks and line feeds comes out empty, because first runs up to last.
  const auto isTrimmed = [](char16_t c) { return c == u' ' || c == u'\n'; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isTrimmed(text[first])) ++first;
  while (last > first && isTrimmed(text[last - 1])) --last;
  return std::u16string(text.substr(first, last - first));
}

std::u16string NewId() {
  ImportState& state = State();
  std::u16string id;
  // The counter moves on even when a candidate is taken, so no number is tried twice while it is
  // not reset. With the counter at 4 and "X.4" in the document, the call returns "X.5" and leaves
  // the counter at 6. An id missing from documentIds at this point could be handed out again.
  do {
    id = u"X." + rose_common::text::DecimalText(state.idCounter);
    ++state.idCounter;
  } while (state.documentIds.contains(id));
  return id;
}

}  // namespace palmund
