// What the petal file that a node was read from says of it beyond the model, in the forms that
// readers of Rose's files see: a view's type, names and label, a diagram's type, the class that a
// typed item's type links to, a property value's form (and an enumerated value's pair), the model
// file's character set.
#pragma once

#include <platform/rose/model.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::rose {

// The field of an enumerated property value's ("Set" N): the literal's name that the value reads
// as depends on the default sets of each file, the pair does not.
inline constexpr std::string_view kEnumeratedValue = "enumerated";

// (field, text) pairs; none for a node that no petal file gave or that changed since the load.
ROSE_API std::vector<std::pair<std::string, std::string>> PetalForm(const Node& node);

// The form of a property definition's default as its file writes it ("word", "text", ...), which
// is the form of the property's values; empty for a definition that no file gave.
ROSE_API std::string DefaultForm(const Node& definition);

// Whether PetalForm gives the field for nodes of the kind.
ROSE_API bool IsPetalFormField(Kind kind, std::string_view field);

}  // namespace platform::rose
