#include "mbcs_output.hpp"

#include "console.hpp"

#include <platform/com/bstr.hpp>
#include <platform/rose/loaded.hpp>
#include <platform/win/code_page.hpp>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <variant>
#include <vector>

namespace xmi_rose {
namespace {

namespace rose = platform::rose;
namespace win = platform::win;
namespace com = platform::com;

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastKeptByte = rose::kKeptByteBase + 0xFF;

// A byte that did not decode when the model was read (U+FFFD from another reader, or a byte the
// loader kept) is written as '?': it names no character.
bool WrittenAsQuestionMark(char32_t point) {
  return point == kReplacementCharacter || (point >= rose::kKeptByteBase && point <= kLastKeptByte);
}

// The first character of the model's texts that a code page cannot write, and where it is.
struct Unheld {
  const rose::Node* node = nullptr;
  std::string character;  // UTF-8
  std::string codePoint;  // "U+4E2D"
};

// The code point that starts at `at` (a surrogate pair or one unit) and its length in units.
std::pair<char32_t, std::size_t> CodePointAt(std::u16string_view text, std::size_t at) {
  const char32_t unit = text[at];
  if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
    return {0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2};
  return {unit, 1};
}

// The character that starts at `at`, with its code point.
Unheld CharacterAt(const rose::Node& node, std::u16string_view text, std::size_t at) {
  const auto [point, length] = CodePointAt(text, at);
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(point));
  return {&node, com::ToUtf8(text.substr(at, length)), codePoint};
}

// The text with each character that is written as '?' whatever the code page as '?' in each of
// its units, so that one pass finds the first other character the code page cannot write, at
// its place in the text.
std::u16string WithoutUndecoded(std::u16string_view text) {
  std::u16string checked(text);
  for (std::size_t at = 0; at < text.size();) {
    const auto [point, length] = CodePointAt(text, at);
    if (WrittenAsQuestionMark(point)) std::fill_n(checked.begin() + static_cast<std::ptrdiff_t>(at), length, u'?');
    at += length;
  }
  return checked;
}

bool Ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The texts of a node: its name and every text field, a reference's supplier text included.
std::vector<std::string_view> TextsOf(const rose::Node& node) {
  std::vector<std::string_view> texts = {node.name()};
  for (std::size_t field = 0; field < rose::Fields(node.kind()).size(); ++field) {
    const rose::FieldValue& value = node.fieldAt(field);
    if (const auto* text = std::get_if<std::string>(&value)) texts.push_back(*text);
    if (const auto* ref = std::get_if<rose::Ref>(&value)) texts.push_back(ref->text);
  }
  return texts;
}

// The model's texts in the order of its tree, checked against one code page.
std::optional<Unheld> FirstUnheld(const rose::Arena& arena, win::CodePage codePage) {
  win::TextEncoder encoder(codePage);
  std::vector<const rose::Node*> pending = {arena.model()};
  while (!pending.empty()) {
    const rose::Node* node = pending.back();
    pending.pop_back();
    for (const std::string_view text : TextsOf(*node)) {
      if (Ascii(text)) continue;
      const std::u16string wide = com::ToUtf16(text);
      if (const std::size_t unheld = encoder.FirstUnheld(WithoutUndecoded(wide)); unheld != std::u16string::npos)
        return CharacterAt(*node, wide, unheld);
    }
    const auto& children = node->children();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return std::nullopt;
}

std::string Where(const Unheld& unheld) {
  return "\"" + unheld.character + "\" (" + unheld.codePoint + ") of the " + std::string(rose::KindText(unheld.node->kind())) + " \"" +
         unheld.node->qualifiedName() + "\"";
}

std::string NameOf(win::CodePage codePage) { return com::ToUtf8(win::EncodingNameOf(codePage)); }

}  // namespace

bool ChooseMbcsCodePage(const rose::Arena& arena, int charSet) {
  const win::CodePage platform = win::AnsiCodePage();
  const std::optional<Unheld> inPlatform = FirstUnheld(arena, platform);
  if (!inPlatform) return true;
  const std::optional<win::CodePage> own = win::CodePageOfCharSet(charSet);
  const std::optional<Unheld> inOwn = own && *own != platform ? FirstUnheld(arena, *own) : inPlatform;
  if (own && !inOwn) {
    win::SetProcessAnsiCodePage(*own);
    console::Step("export: --mbcs writes " + NameOf(*own) + ", the model's character set " + std::to_string(charSet) +
                  ": " + NameOf(platform) + " cannot write " + Where(*inPlatform));
    return true;
  }
  console::Error("export: --mbcs cannot write " + Where(*inOwn) + ": no code page of the model holds it (" +
                 NameOf(platform) + (own && *own != platform ? ", " + NameOf(*own) : std::string()) +
                 "); without --mbcs the export writes UTF-16");
  return false;
}

}  // namespace xmi_rose
