/*
 * Converts between UTF-16 and the byte encodings of the ANSI code pages, and decides which code
 * page counts as the ANSI one. The process's own choice comes first, then the AnsiCodePage
 * setting, then the user's locale. TextEncoder writes UTF-16LE directly, narrows Latin-1 in a
 * plain loop and sends other code pages through an iconv descriptor held by Converter. On the ANSI
 * paths a character the code page lacks becomes '?', and Append answers the index of the first
 * such character, or npos. Decode goes the other way and puts U+FFFD for bytes it cannot read.
 */
#include "platform/win/code_page.hpp"

#include "platform/win/settings.hpp"
#include "platform/win/text.hpp"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace platform::win {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in code units of the character starting at text[at]: 2 for a surrogate pair.
std::size_t CharacterLength(std::u16string_view text, std::size_t at) {
  // The index must lie inside the text. An unpaired surrogate counts as 1, so a caller stepping by
  // this length always moves on: D83D DE00 gives 2, a D83D at the end gives 1.
  return IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}

// Low byte first whatever the host's byte order: U+20AC becomes AC 20.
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
      // Takes the low half here, so the loop's own step lands on the next character.
      AppendUnit(out, text[++at]);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // An unpaired surrogate is not valid UTF-16 and is replaced. Append still answers npos for
      // it.
      AppendUnit(out, 0xFFFD);
    } else {
      AppendUnit(out, unit);
    }
  }
}

std::size_t AppendLatin1(std::string& out, std::u16string_view text) {
  std::size_t unheld = std::u16string_view::npos;
  out.reserve(out.size() + text.size());
  // Steps by whole characters, so a surrogate pair leaves one '?' and not two.
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) {
    const char16_t unit = text[at];
    if (unit > 0xFF && unheld == std::u16string_view::npos) unheld = at;
    out += unit <= 0xFF ? static_cast<char>(unit) : '?';
  }
  return unheld;
}

struct CharSetCodePage {
  int charSet;
  CodePage codePage;
};

// Windows' own pairs of font character sets and ANSI code pages.
constexpr CharSetCodePage kCharSetCodePages[] = {
    {0, CodePage::Latin1},        {1, CodePage::Latin1},     {128, CodePage::ShiftJis},
    {129, CodePage::Korean},      {134, CodePage::Gbk},      {136, CodePage::Big5},
    {161, CodePage::Greek},       {162, CodePage::Turkish},  {163, CodePage::Vietnamese},
    {177, CodePage::Hebrew},      {178, CodePage::Arabic},   {186, CodePage::Baltic},
    {204, CodePage::Cyrillic},    {222, CodePage::Thai},     {238, CodePage::CentralEuropean},
};

// The code pages the AnsiCodePage setting may name; a number outside this list is ignored.
constexpr CodePage kCodePages[] = {
    CodePage::Thai,     CodePage::ShiftJis, CodePage::Gbk,    CodePage::Korean,  CodePage::Big5,
    CodePage::CentralEuropean, CodePage::Cyrillic, CodePage::Western, CodePage::Greek, CodePage::Turkish,
    CodePage::Hebrew,   CodePage::Arabic,   CodePage::Baltic, CodePage::Vietnamese, CodePage::Latin1,
};

// "932"
std::u16string NumberText(CodePage codePage) {
  const std::string number = std::to_string(static_cast<int>(codePage));
  return std::u16string(number.begin(), number.end());
}

// "CP936"
std::string IconvName(CodePage codePage) { return "CP" + std::to_string(static_cast<int>(codePage)); }

// The process's own choice; 0 when the settings decide.
std::atomic<int> processCodePage{0};

}  // namespace

// One iconv descriptor from UTF-16LE, kept for the life of the encoder.
class TextEncoder::Converter {
 public:
  // iconv_open reports failure as -1, not null. Throwing here means the destructor never runs on
  // that value.
  explicit Converter(const char* target) : descriptor_(iconv_open(target, "UTF-16LE")) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv conversion to " + std::string(target));
  }
  // The descriptor has one owner; a copy would close it a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(descriptor_); }

  // Answers where the first character that did not convert starts, or npos.
  std::size_t Append(std::string& out, std::u16string_view text) {
    std::size_t unheld = std::u16string_view::npos;
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    const std::size_t start = out.size();
    // Two bytes a unit and a little spare is a first guess; the E2BIG branch below enlarges it
    // when needed.
    out.resize(start + text.size() * 2 + 8);
    char* outAt = out.data() + start;
    std::size_t outLeft = out.size() - start;
    while (inLeft > 0) {
      // iconv moves both pointers and both counts past what it converted, also when it fails, so
      // the next round resumes at the character that stopped it.
      if (iconv(descriptor_, &in, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        // Resizing can move the buffer, so the write position is kept as an offset and the pointer
        // made anew.
        const std::size_t used = static_cast<std::size_t>(outAt - out.data());
        out.resize(out.size() * 2);
        outAt = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      // Not representable, invalid or cut off: one '?' for the whole character.
      const std::size_t at = text.size() - inLeft / sizeof(char16_t);
      // The index comes from the bytes still unread: with 5 units and 4 bytes left, the character
      // starts at 5 - 2 = 3. Only the first one is kept.
      if (unheld == std::u16string_view::npos) unheld = at;
      // Skipping both halves of a pair keeps the low half from failing again and adding a second
      // '?'.
      const std::size_t skipped = CharacterLength(text, at) * sizeof(char16_t);
      in += skipped;
      inLeft -= skipped;
      // The converted text may have filled the buffer exactly, so room for the '?' is made first.
      if (outLeft == 0) {
        const std::size_t used = static_cast<std::size_t>(outAt - out.data());
        out.resize(out.size() + 16);
        outAt = out.data() + used;
        outLeft = out.size() - used;
      }
      *outAt++ = '?';
      --outLeft;
    }
    // Cuts off the part of the buffer that was never written.
    out.resize(static_cast<std::size_t>(outAt - out.data()));
    return unheld;
  }

 private:
  iconv_t descriptor_;
};

std::optional<CodePage> CodePageOfCharSet(int charSet) {
  for (const CharSetCodePage& pair : kCharSetCodePages)
    if (pair.charSet == charSet) return pair.codePage;
  // A character set outside the table, such as 2, gives no code page; the caller has to choose a
  // default.
  return std::nullopt;
}

std::u16string EncodingNameOf(CodePage codePage) {
  switch (codePage) {
    case CodePage::Latin1: return u"ISO-8859-1";
    case CodePage::ShiftJis: return u"Shift-JIS";
    case CodePage::Gbk: return u"GBK";
    case CodePage::Big5: return u"Big5";
    // The remaining code pages all follow the one pattern of prefix and number.
    default: break;
  }
  return u"windows-" + NumberText(codePage);
}

CodePage AnsiCodePage() { return AnsiCodePage(Trim(settings::UserValue(u"Control Panel\\International", u"Locale"))); }

CodePage AnsiCodePage(std::u16string_view locale) {
  // 0 stands for no choice, so a code page numbered 0 could not be chosen here.
  if (const int chosen = processCodePage.load()) return static_cast<CodePage>(chosen);
  const std::u16string setting = settings::Get(u"AnsiCodePage");
  // Compared as text, so the digits must match exactly: "932" is found, "0932" is not.
  for (const CodePage codePage : kCodePages)
    if (setting == NumberText(codePage)) return codePage;
  // Matches the end of the locale, so "00000411" gives Shift-JIS; an empty locale gives Latin-1.
  return locale.ends_with(u"0411") ? CodePage::ShiftJis : CodePage::Latin1;
}

// Passing nullopt hands the decision back to the settings. Encoders already made keep the code
// page they were made with.
void SetProcessAnsiCodePage(std::optional<CodePage> codePage) {
  processCodePage.store(codePage ? static_cast<int>(*codePage) : 0);
}

std::u16string Decode(CodePage codePage, std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  if (codePage == CodePage::Latin1) {
    // Going through unsigned char keeps E9 as U+00E9; a signed char would be extended to FFE9.
    for (const char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
    return text;
  }
  const std::string name = IconvName(codePage);
  const std::unique_ptr<void, int (*)(iconv_t)> descriptor(iconv_open("UTF-16LE", name.c_str()), iconv_close);
  if (descriptor.get() == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv conversion from " + name);
  auto* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char16_t unit[2];
    auto* out = reinterpret_cast<char*>(unit);
    std::size_t outLeft = sizeof unit;
    const std::size_t before = inLeft;
    // One character at a time: at most two units out.
    const std::size_t result = iconv(descriptor.get(), &in, &inLeft, &out, &outLeft);
    // Four bytes less what is left, halved, is the number of units written. A full buffer ends the
    // call with E2BIG, which is the ordinary way round this loop.
    text.append(unit, (sizeof unit - outLeft) / sizeof(char16_t));
    // Only a failure that used no input drops a byte. If some input was used first, the next round
    // meets the bad byte again at its start.
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG && inLeft == before) {
      text.push_back(u'\uFFFD');
      ++in;
      --inLeft;
    }
  }
  return text;
}

TextEncoder TextEncoder::Unicode() {
  TextEncoder encoder;
  encoder.unicode_ = true;
  return encoder;
}

TextEncoder TextEncoder::Ansi() { return TextEncoder(AnsiCodePage()); }

// Latin-1 opens no descriptor, and Append takes the empty converter_ as the sign for Latin-1.
TextEncoder::TextEncoder(CodePage codePage) {
  if (codePage != CodePage::Latin1) converter_ = std::make_unique<Converter>(IconvName(codePage).c_str());
}

// Defaulted here, where Converter is a complete type, since destroying it needs the full class.
TextEncoder::TextEncoder(TextEncoder&&) noexcept = default;
TextEncoder& TextEncoder::operator=(TextEncoder&&) noexcept = default;
TextEncoder::~TextEncoder() = default;

std::size_t TextEncoder::Append(std::string& out, std::u16string_view text) {
  if (unicode_) {
    AppendUtf16(out, text);
    return std::u16string_view::npos;
  }
  if (!converter_) return AppendLatin1(out, text);
  // The ANSI code pages keep ASCII as it is, so only the runs beyond it go through iconv.
  std::size_t unheld = std::u16string_view::npos;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    while (end < text.size() && text[end] < 0x80) ++end;
    out.append(text.begin() + at, text.begin() + end);
    at = end;
    while (end < text.size() && text[end] >= 0x80) ++end;
    // Both halves of a surrogate pair lie above 0x7F, so a run never splits one.
    if (end > at) {
      const std::size_t inRun = converter_->Append(out, text.substr(at, end - at));
      // The converter counts from the start of its run, so the run's own position is added: for
      // two ASCII letters and then an unheld character, 2 + 0 = 2.
      if (unheld == std::u16string_view::npos && inRun != std::u16string_view::npos) unheld = at + inRun;
    }
    at = end;
  }
  return unheld;
}

// Does the real encoding into a scratch string, so the answer agrees with what Append would
// report.
std::size_t TextEncoder::FirstUnheld(std::u16string_view text) {
  std::string scratch;
  return Append(scratch, text);
}

}  // namespace platform::win
