// The texts that TypeCodes own (name, id, an enumeration's prefix): absent, or a copy.
#pragma once

#include <optional>
#include <string>

namespace tylbur {

// Stores a copy of text, or nothing for null. Copies first, so that the field's own text may be
// passed.
void assignText(std::optional<std::string>& field, const char* text);

}  // namespace tylbur
