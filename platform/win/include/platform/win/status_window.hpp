// The status window "Status.clsStatus": a COM object answering, by name, "statusShowing" (get),
// "Hide" and "Show". It displays nothing; its one state starts as the setting StatusShowing
// says ("0": hidden, else showing), and every call goes to the UI recorder. It can be created
// only between RegisterStatusWindow and RevokeStatusWindow.
#pragma once

#include "platform/win/export.hpp"

namespace platform::win {

PLATFORM_WIN_API void RegisterStatusWindow();
PLATFORM_WIN_API void RevokeStatusWindow();

}  // namespace platform::win
