/*
 * Writes the program's messages to standard error, one prefixed line each, and converts texts of
 * differing encodings to UTF-8. Every message ends in Emit, which escapes control characters
 * first. The quiet flag and the warning counts live in one state for the whole process. Warnings
 * are counted by shape until FlushWarnings reports the surplus and starts the count afresh, so a
 * command has to flush for its held-back warnings to be known.
 */
#include "console.hpp"

#include <platform/com/bstr.hpp>
#include <platform/win/code_page.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

namespace xmi_rose::console {
namespace {

constexpr std::size_t kShownPerShape = 3;

// `held` is the sum, over the shapes, of their counts beyond kShownPerShape; zero means a flush
// has nothing to say.
struct State {
  bool quiet = false;
  struct Seen {
    std::size_t count = 0;
    std::string first;
  };
  std::map<std::string, Seen, std::less<>> seen;  // warnings by shape
  std::size_t held = 0;                                  // warnings not shown since the last flush
};

State& Current() {
  static State state;
  return state;
}

void Emit(std::string_view line) { std::cerr << "xmi-rose: " << Printable(line) << '\n'; }

// A warning's shape: its text with numbers and quoted or parenthesized words left out, so that
// one message about many items is one shape.
std::string ShapeOf(std::string_view line) {
  // For example, `unit "A" has 12 items (x)` becomes `unit .. has # items ..`. Pairs do not nest:
  // the first matching closer ends the skipping, and an opener without one, an apostrophe
  // included, drops the rest of the line.
  std::string shape;
  char closing = 0;
  for (const char c : line) {
    if (closing != 0) {
      if (c == closing) closing = 0;
      continue;
    }
    if (c == '"' || c == '\'' || c == '(') {
      closing = c == '(' ? ')' : c;
      shape += "..";
    } else if (c >= '0' && c <= '9') {
      if (shape.empty() || shape.back() != '#') shape += '#';
    } else {
      shape += c;
    }
  }
  return shape;
}

// The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
// continuation byte gives 0 and fails, as does a sequence cut off by the end of the text. Empty
// and plain ASCII texts pass.
bool ValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

}  // namespace

std::string Printable(std::string_view text, bool keepLineFeeds) {
  constexpr unsigned char kDelete = 0x7F, kUtf8C1Lead = 0xC2, kC1First = 0x80, kC1Last = 0x9F;
  std::string printable;
  printable.reserve(text.size());
  char escape[8];
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if ((byte < 0x20 && byte != '\t' && !(keepLineFeeds && byte == '\n')) || byte == kDelete) {
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    } else if (byte == kUtf8C1Lead && next >= kC1First && next <= kC1Last) {
      std::snprintf(escape, sizeof escape, "\\u%04X", next);
      ++at;
    } else {
      printable += static_cast<char>(byte);
      continue;
    }
    printable += escape;
  }
  return printable;
}

void SetQuiet(bool quiet) { Current().quiet = quiet; }

void Step(std::string_view line) {
  if (!Current().quiet) Emit(line);
}

// Quiet returns before counting, so a later flush has nothing to report for these warnings. The
// fourth of a shape is the first held back; the text of the first is kept as the flush's example.
void Warning(std::string_view line) {
  State& state = Current();
  if (state.quiet) return;
  State::Seen& seen = state.seen[ShapeOf(line)];
  if (seen.count++ == 0) seen.first = line;
  if (seen.count <= kShownPerShape) Emit(line);
  else ++state.held;
}

void Error(std::string_view line) { Emit(line); }

void Result(std::string_view line) { Emit(line); }

// Five warnings of one shape had three shown, so this says "... and 2 more like" the first. The
// counts are cleared even when nothing was held, which lets the next stretch of work show its
// first three again. Shapes come out in the map's sorted order, not in order of appearance.
void FlushWarnings() {
  State& state = Current();
  if (state.held > 0)
    for (const auto& [shape, seen] : state.seen)
      if (seen.count > kShownPerShape)
        Emit("... and " + std::to_string(seen.count - kShownPerShape) + " more like it: " + seen.first);
  state.seen.clear();
  state.held = 0;
}

// Binary mode keeps the bytes as they are, which the UTF-16 pairing relies on. A file that cannot
// be opened gives an empty text, just as an empty file does.
std::string TextFileAsUtf8(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TextAsUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Pairs are read low byte first after the two-byte mark, so 41 00 is "A"; an odd last byte is
// dropped. Without the mark, UTF-8 is tried before the ANSI code page, because the code page could
// decode UTF-8 bytes into wrong characters without failing.
std::string TextAsUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                           static_cast<unsigned char>(bytes[at + 1]) << 8));
    return platform::com::ToUtf8(text);
  }
  if (ValidUtf8(bytes)) return std::string(bytes);
  // The add-ins write their 8-bit files in the ANSI code page.
  return platform::com::ToUtf8(platform::win::Decode(platform::win::AnsiCodePage(), bytes));
}

}  // namespace xmi_rose::console
