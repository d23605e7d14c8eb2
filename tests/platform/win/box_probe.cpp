// Shows three boxes and prints their answers: the whole-program form of the box tests.
#include "platform/win/message_box.hpp"

#include <cstdio>

namespace win = platform::win;

int main() {
  const int first = win::MsgBox(u"first line\r\n\r\nDo you wish?", win::MB_YESNO | win::MB_ICONEXCLAMATION, u"Rose Export");
  const int second = win::MsgBox(u"caf\u00e9", win::MB_OK, u"");
  const int third = win::MsgBox(u"third", win::MB_YESNO, u"T");
  std::printf("%d %d %d\n", first, second, third);
  return 0;
}
