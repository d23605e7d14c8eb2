// Text files as the script run time writes them: a text stream created over a path, in UTF-16LE
// (starting with FF FE) or in the ANSI code page, every line ended by LF. Output is buffered; a
// failed write is kept and raised by Close, so a damaged file never passes for a good one.
// Run-time errors: 76 missing folder, 70 permission denied (also when the setting FailCreate,
// a shell pattern, matches the path), 58 an existing file without overwrite, 61 disk full,
// 57 other write failures, 52 a write after Close.
#pragma once

#include "platform/win/export.hpp"

#include <memory>
#include <string_view>

namespace platform::win {

class PLATFORM_WIN_API TextStream {
 public:
  static TextStream Create(std::u16string_view path, bool overwrite = true, bool unicode = false);

  TextStream(TextStream&&) noexcept;
  TextStream& operator=(TextStream&&) noexcept;
  // An unclosed stream is flushed and closed; failures are dropped then.
  ~TextStream();

  void Write(std::u16string_view text);
  void WriteLine(std::u16string_view text);
  // Flushes and closes; raises the first failure of any write. Closing again does nothing.
  void Close();

 private:
  class File;
  explicit TextStream(std::unique_ptr<File> file);

  std::unique_ptr<File> file_;
};

// The sequential file of Open ... For Output: created or emptied, lines printed in the ANSI
// code page.
class PLATFORM_WIN_API SequentialFile {
 public:
  static SequentialFile OpenForOutput(std::u16string_view path);

  // Prints the text and a line end.
  void Print(std::u16string_view text);
  void Close();

 private:
  explicit SequentialFile(TextStream stream);

  TextStream stream_;
};

}  // namespace platform::win
