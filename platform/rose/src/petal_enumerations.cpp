/*
 * Translates between numbered enumeration values in petal property trees and the literal names
 * that the model shows. The constructor reads the default property sets once and fills two maps
 * keyed by class, tool and name: one with the literals of each enumeration, one with the
 * enumeration that a property takes. Reading goes from pair to name and writing from text to pair,
 * both through LiteralsOf.
 */
#include "petal_enumerations.hpp"

#include "petal_maps.hpp"

#include <charconv>
#include <cstdint>

namespace platform::rose::petal_map {
namespace {

using PKind = pt::Node::Kind;

// ("Set" 206): the enumeration's name, then the number.
bool IsPair(const pt::Node& value) {
  return value.kind == PKind::Tuple && !value.commas && value.items.size() == 2 &&
         value.items[0].kind == PKind::String && value.items[1].kind == PKind::Number;
}

// Demands that the whole text is one number: "12a", an empty text and a number beyond 32 bits give
// none.
std::optional<std::int32_t> IntegerOf(std::string_view text) {
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

pt::Node Pair(std::string enumeration, std::string number) {
  pt::Node pair;
  pair.kind = PKind::Tuple;
  pair.items.resize(2);
  pair.items[0].kind = PKind::String;
  pair.items[0].text = std::move(enumeration);
  pair.items[1].kind = PKind::Number;
  pair.items[1].text = std::move(number);
  return pair;
}

}  // namespace

Enumerations::Enumerations(const pt::Node& properties) {
  ForEachDefaultEntry(properties, [this](std::string_view className, const pt::Node& entry) {
    Key key{std::string(className), std::string(TextOf(entry.Find("tool"))), std::string(TextOf(entry.Find("name")))};
    const pt::Node* value = entry.Find("value");
    if (value && IsPair(*value)) {
      // The first entry for a key holds; emplace leaves it alone when a later one repeats the key.
      enumerationOf_.emplace(std::move(key), value->items[0].text);
      return;
    }
    if (!IsNestedSet(value) || value->items.empty()) return;
    std::vector<Literal> literals;
    for (const pt::Node& literal : value->items) {
      const pt::Node* number = literal.Find("value");
      if (!number || number->kind != PKind::Number) break;
      literals.push_back({std::string(TextOf(literal.Find("name"))), number->text});
    }
    // The loop stops at a literal without a number, so the counts differ and the whole list is
    // dropped. With three items and a bad second one, 1 is compared with 3 and nothing is stored.
    if (literals.size() == value->items.size()) literals_.emplace(std::move(key), std::move(literals));
  });
}

const std::vector<Enumerations::Literal>* Enumerations::LiteralsOf(std::string_view className, std::string_view tool,
                                                                   std::string_view enumeration) const {
  const auto found = literals_.find(Key{className, tool, enumeration});
  return found == literals_.end() ? nullptr : &found->second;
}

std::optional<std::string> Enumerations::NameOf(std::string_view className, std::string_view tool,
                                                const pt::Node& value) const {
  // Numbers are compared as text, so the literal must be spelled as the value is.
  if (!IsPair(value)) return std::nullopt;
  const std::string& number = value.items[1].text;
  if (const std::vector<Literal>* literals = LiteralsOf(className, tool, value.items[0].text))
    for (const Literal& literal : *literals)
      if (literal.number == number) return literal.name;
  return number;
}

std::string Enumerations::ValueText(std::string_view className, std::string_view tool, const pt::Node* value) const {
  if (value)
    if (std::optional<std::string> name = NameOf(className, tool, *value)) return std::move(*name);
  return PropertyText(value);
}

std::optional<pt::Node> Enumerations::PairOf(std::string_view className, std::string_view tool,
                                             std::string_view property, std::string_view text,
                                             const pt::Node* read) const {
  // The default's enumeration is preferred over the one in the value read, and a property with
  // neither cannot be written as a pair.
  std::string enumeration;
  if (const auto found = enumerationOf_.find(Key{className, tool, property}); found != enumerationOf_.end())
    enumeration = found->second;
  else if (read && IsPair(*read))
    enumeration = read->items[0].text;
  else
    return std::nullopt;
  if (const std::vector<Literal>* literals = LiteralsOf(className, tool, enumeration))
    for (const Literal& literal : *literals)
      if (literal.name == text) return Pair(std::move(enumeration), literal.number);
  // Going through the integer gives the number its plain spelling, so "007" is written as 7.
  if (const std::optional<std::int32_t> number = IntegerOf(text)) return Pair(std::move(enumeration), std::to_string(*number));
  return std::nullopt;
}

}  // namespace platform::rose::petal_map
