// Message boxes that never block. The answer is the next scripted one (a ui::Script in the
// process, else the list in XMI_UI_ANSWERS, e.g. "yes,no,ok"; an answer ending in '*', as in
// "ok,no*", answers every box that offers it once the others are used up), else the box's
// default button:
// the first, or the second with MB_DEFBUTTON2. A scripted answer the box does not offer gives
// the default and is marked. Every box, and every call on the status window, goes to the
// process-wide recorder; with XMI_UI_ECHO=1 each box is also echoed as one line on stderr.
#pragma once

#include "platform/win/export.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win {

inline constexpr std::uint32_t MB_OK = 0;
inline constexpr std::uint32_t MB_YESNO = 4;
inline constexpr std::uint32_t MB_ICONSTOP = 0x10;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_SETFOREGROUND = 0x10000;

inline constexpr std::int32_t IDOK = 1;
inline constexpr std::int32_t IDYES = 6;
inline constexpr std::int32_t IDNO = 7;

extern "C" PLATFORM_WIN_API std::int32_t MessageBoxW(void* window, const char16_t* text, const char16_t* caption,
                                                     std::uint32_t type);

// The box of the run time's MsgBox: buttons holds the button set, icon and flags as for MessageBoxW.
PLATFORM_WIN_API std::int32_t MsgBox(std::u16string_view prompt, std::uint32_t buttons, std::u16string_view title);

namespace ui {

enum class EventKind { Box, StatusShowing, StatusHide, StatusShow };

struct Event {
  EventKind kind = EventKind::Box;
  std::u16string text;
  std::u16string title;
  std::uint32_t type = 0;  // the box's button set, icon and flags
  std::int32_t answer = 0;
  bool refusedScriptedAnswer = false;  // the script's answer was not a button of the box

  std::uint32_t buttons() const { return type & 0xF; }
  std::uint32_t icon() const { return type & 0xF0; }
  bool foreground() const { return (type & MB_SETFOREGROUND) != 0; }
};

class PLATFORM_WIN_API Recorder {
 public:
  static std::vector<Event> Events();
  static void Clear();
  static void Record(Event event);
};

// Scripts the answers of the boxes shown while it lives; answers left over are dropped.
class PLATFORM_WIN_API Script {
 public:
  Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  ~Script();

  void push(std::int32_t answer);

 private:
  std::size_t level_;
};

}  // namespace ui

}  // namespace platform::win
