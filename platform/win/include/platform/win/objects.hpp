// CreateObject and GetObject of the automation run time: an object by its ProgID, new or the
// running one, as IDispatch. A failure raises 429 naming the ProgID and the cause.
#pragma once

#include "platform/win/export.hpp"

#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

#include <string_view>

namespace platform::win {

PLATFORM_WIN_API com::ComPtr<com::IDispatch> CreateObject(std::u16string_view progId);
PLATFORM_WIN_API com::ComPtr<com::IDispatch> GetObject(std::u16string_view progId);

}  // namespace platform::win
