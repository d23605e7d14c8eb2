#include "platform/win/code_page.hpp"

#include "platform/win/settings.hpp"
#include "platform/win/text.hpp"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform::win {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in code units of the character starting at text[at]: 2 for a surrogate pair.
std::size_t CharacterLength(std::u16string_view text, std::size_t at) {
  return IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}

void AppendUnit(std::string& out, char16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

void AppendUtf16(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + 2 * text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (IsHighSurrogate(unit) && CharacterLength(text, at) == 2) {
      AppendUnit(out, unit);
      AppendUnit(out, text[++at]);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUnit(out, 0xFFFD);
    } else {
      AppendUnit(out, unit);
    }
  }
}

void AppendLatin1(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size());
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) {
    const char16_t unit = text[at];
    out += unit <= 0xFF ? static_cast<char>(unit) : '?';
  }
}

}  // namespace

// One iconv descriptor from UTF-16LE, kept for the life of the encoder.
class TextEncoder::Converter {
 public:
  explicit Converter(const char* target) : descriptor_(iconv_open(target, "UTF-16LE")) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv conversion to " + std::string(target));
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(descriptor_); }

  void Append(std::string& out, std::u16string_view text) {
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    const std::size_t start = out.size();
    out.resize(start + text.size() * 2 + 8);
    char* outAt = out.data() + start;
    std::size_t outLeft = out.size() - start;
    while (inLeft > 0) {
      if (iconv(descriptor_, &in, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        const std::size_t used = static_cast<std::size_t>(outAt - out.data());
        out.resize(out.size() * 2);
        outAt = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      // Not representable, invalid or cut off: one '?' for the whole character.
      const std::size_t at = text.size() - inLeft / sizeof(char16_t);
      const std::size_t skipped = CharacterLength(text, at) * sizeof(char16_t);
      in += skipped;
      inLeft -= skipped;
      if (outLeft == 0) {
        const std::size_t used = static_cast<std::size_t>(outAt - out.data());
        out.resize(out.size() + 16);
        outAt = out.data() + used;
        outLeft = out.size() - used;
      }
      *outAt++ = '?';
      --outLeft;
    }
    out.resize(static_cast<std::size_t>(outAt - out.data()));
  }

 private:
  iconv_t descriptor_;
};

CodePage AnsiCodePage() {
  const std::u16string chosen = settings::Get(u"AnsiCodePage");
  if (chosen == u"932") return CodePage::ShiftJis;
  if (chosen == u"28591") return CodePage::Latin1;
  const std::u16string locale = Trim(settings::UserValue(u"Control Panel\\International", u"Locale"));
  return locale.ends_with(u"0411") ? CodePage::ShiftJis : CodePage::Latin1;
}

TextEncoder TextEncoder::Unicode() {
  TextEncoder encoder;
  encoder.unicode_ = true;
  return encoder;
}

TextEncoder TextEncoder::Ansi() { return TextEncoder(AnsiCodePage()); }

TextEncoder::TextEncoder(CodePage codePage) {
  if (codePage == CodePage::ShiftJis) converter_ = std::make_unique<Converter>("CP932");
}

TextEncoder::TextEncoder(TextEncoder&&) noexcept = default;
TextEncoder& TextEncoder::operator=(TextEncoder&&) noexcept = default;
TextEncoder::~TextEncoder() = default;

void TextEncoder::Append(std::string& out, std::u16string_view text) {
  if (unicode_) {
    AppendUtf16(out, text);
  } else if (converter_) {
    // CP932 keeps ASCII as it is, so only the runs beyond it go through iconv.
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = at;
      while (end < text.size() && text[end] < 0x80) ++end;
      out.append(text.begin() + at, text.begin() + end);
      at = end;
      while (end < text.size() && text[end] >= 0x80) ++end;
      if (end > at) converter_->Append(out, text.substr(at, end - at));
      at = end;
    }
  } else {
    AppendLatin1(out, text);
  }
}

}  // namespace platform::win
