/*
 * Looks up texts by number in a map filled at construction; an unknown number raises run-time
 * error 326.
 */
#include "platform/win/string_table.hpp"

#include "raise.hpp"

namespace platform::win {

StringTable::StringTable(std::initializer_list<std::pair<const std::int32_t, std::u16string>> texts) : texts_(texts) {}

const std::u16string& StringTable::LoadResString(std::int32_t id) const {
  const auto found = texts_.find(id);
  if (found == texts_.end()) detail::Raise(326);
  // The reference is valid only while the table lives.
  return found->second;
}

}  // namespace platform::win
