// The enumerations that a file's default property sets define: a property value ("Set" 206)
// stands for the literal of that number in the enumeration "Set" of the property's class.
#pragma once

#include <platform/rose/petal/tree.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace platform::rose::petal_map {

class Enumerations {
 public:
  Enumerations() = default;
  // From the design's (object Properties attributes (list Attribute_Set ...)): in each set
  // "default__<class>", an entry whose value is a list of literals (name and number) is an
  // enumeration, and an entry whose value is such a pair takes that enumeration.
  explicit Enumerations(const petal::Node& properties);

  // For a value ("Set" N) of a property of that class and tool: the name of literal N in the
  // class's enumeration "Set", else N's decimal text. None for any other value.
  std::optional<std::string> NameOf(std::string_view className, std::string_view tool,
                                    const petal::Node& value) const;
  // A property's value as the model holds it: NameOf's text for a pair, else PropertyText's.
  std::string ValueText(std::string_view className, std::string_view tool, const petal::Node* value) const;
  // The pair for a text given to that property: the enumeration its default takes, else the one of
  // `read` (the value the file held); the literal the text names, else the number the text is.
  // None where the property takes no enumeration or the text is neither.
  std::optional<petal::Node> PairOf(std::string_view className, std::string_view tool, std::string_view property,
                                    std::string_view text, const petal::Node* read) const;

 private:
  struct Literal {
    std::string name;
    std::string number;
  };
  using Key = std::tuple<std::string, std::string, std::string>;  // class, tool, name

  const std::vector<Literal>* LiteralsOf(std::string_view className, std::string_view tool,
                                         std::string_view enumeration) const;

  std::map<Key, std::vector<Literal>> literals_;
  std::map<Key, std::string> enumerationOf_;
};

}  // namespace platform::rose::petal_map
