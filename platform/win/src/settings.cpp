/*
 * Reads values under HKEY_CURRENT_USER, the platform's own settings from one fixed key; a missing
 * value reads as empty text.
 */
#include "platform/win/settings.hpp"

#include <platform/com/registry.hpp>

namespace platform::win::settings {

std::u16string UserValue(std::u16string_view key, std::u16string_view name) {
  return com::registry::GetValue(com::HKEY_CURRENT_USER, key, name).value_or(u"");
}

std::u16string Get(std::u16string_view name) { return UserValue(u"Software\\XmiToolkit\\Platform", name); }

}  // namespace platform::win::settings
