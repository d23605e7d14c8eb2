// The small procedures both passes share: stereotype and tagged-value lookup, the reserved-tag
// test, the dummy model of a partial model, the multiplicity text parser, element text lookup
// in a child list, trimming, and generated ids.
#pragma once

#include <lissow/interfaces.hpp>
#include <vendle/xmldom.hpp>

#include <string>
#include <string_view>

namespace palmund {

// The name of the element's first stereotype; "" when it has none or it does not resolve
// (reported as kSecondPassFailed).
std::u16string GetStereotype(lissow::IUMLModelElement& element);
// The value of the first tagged value whose tag equals tag exactly; "" when none does.
std::u16string GetTaggedValue(lissow::IUMLModelElement& element, std::u16string_view tag);
bool IsReservedTag(lissow::IUMLTaggedValue& taggedValue);
// Names the current model as the holder of a partial model.
void MakeDummyModel();
// Sets the bounds a multiplicity text gives: "l..u", "n" (n..n), "n.." (n..*), "*" (0..*);
// "*" as the upper bound is -1. An empty text sets nothing; a text without a number where one
// belongs sets nothing and raises run-time error 13.
void ParseMultiplicity(lissow::IUMLMultiplicity& multiplicity, std::u16string_view text);
// The untrimmed text of the first child element with that tag; "" without one.
std::u16string GetString(vendle::IXMLDOMNodeList* children, std::u16string_view tag);
// Removes leading and trailing blanks and line feeds (nothing else).
std::u16string TrimString(std::u16string_view text);
// "X." and the next number of this import's id counter.
std::u16string NewId();

}  // namespace palmund
