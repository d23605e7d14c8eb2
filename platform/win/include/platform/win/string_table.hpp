// An add-in's string resources: texts by id, loaded as the run time's LoadResString does.
#pragma once

#include "platform/win/export.hpp"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform::win {

class PLATFORM_WIN_API StringTable {
 public:
  StringTable(std::initializer_list<std::pair<const std::int32_t, std::u16string>> texts);

  // The text with that id; a missing id raises 326.
  const std::u16string& LoadResString(std::int32_t id) const;

 private:
  std::map<std::int32_t, std::u16string> texts_;
};

}  // namespace platform::win
