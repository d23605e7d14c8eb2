#include "platform/rose/petal/char_set.hpp"

#include "platform/rose/petal/diagnostic.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace platform::rose::petal {

namespace {

struct CharSetEntry {
  int number;
  const char* codePage;
  // Lead bytes of a double-byte set: first..last without gapFirst..gapLast.
  unsigned char leadFirst = 0xFF, leadLast = 0, gapFirst = 0xFF, gapLast = 0;
};

constexpr CharSetEntry kCharSets[] = {
    {0, "ISO-8859-1"},   {1, "ISO-8859-1"},   {77, "MACINTOSH"},
    {128, "CP932", 0x81, 0xFC, 0xA0, 0xDF},   {129, "CP949", 0x81, 0xFE},
    {130, "JOHAB", 0x84, 0xF9},               {134, "CP936", 0x81, 0xFE},
    {136, "CP950", 0x81, 0xFE},               {161, "CP1253"},
    {162, "CP1254"},     {163, "CP1258"},     {177, "CP1255"},
    {178, "CP1256"},     {186, "CP1257"},     {204, "CP1251"},
    {222, "CP874"},      {238, "CP1250"},     {255, "CP437"},
};

const CharSetEntry* EntryOf(int charSet) {
  for (const CharSetEntry& entry : kCharSets)
    if (entry.number == charSet) return &entry;
  return nullptr;
}

bool IsLatin1(const char* codePage) { return std::string_view(codePage) == "ISO-8859-1"; }

// ISO-8859-1 holds U+0000..U+00FF, one or two bytes of UTF-8 each.
void AppendLatin1AsUtf8(std::string& out, unsigned char byte) {
  if (byte >= 0x80) {
    out += static_cast<char>(0xC0 | (byte >> 6));
    byte = static_cast<unsigned char>(0x80 | (byte & 0x3F));
  }
  out += static_cast<char>(byte);
}

// Length of the UTF-8 sequence starting with this byte (1 for a stray byte).
std::size_t Utf8Length(unsigned char first) {
  if (first >= 0xF0 && first <= 0xF4) return 4;
  if (first >= 0xE0) return first <= 0xEF ? 3 : 1;
  if (first >= 0xC2) return 2;
  return 1;
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// A byte kept as its own code point, U+10FF00 + the byte, in UTF-8: F4 8F BC..BF 80..BF.
constexpr unsigned char kKeptLead = 0xF4, kKeptSecond = 0x8F, kKeptThird = 0xBC;
constexpr std::size_t kKeptLength = 4;
static_assert(kKeptByteBase == 0x10FF00);

std::string KeptByte(unsigned char byte) {
  return {static_cast<char>(kKeptLead), static_cast<char>(kKeptSecond), static_cast<char>(kKeptThird | (byte >> 6)),
          static_cast<char>(0x80 | (byte & 0x3F))};
}

// The byte that the UTF-8 at the start of the text keeps, if it is one.
std::optional<char> KeptByteAt(std::string_view utf8) {
  if (utf8.size() < kKeptLength || static_cast<unsigned char>(utf8[0]) != kKeptLead ||
      static_cast<unsigned char>(utf8[1]) != kKeptSecond || (static_cast<unsigned char>(utf8[2]) & 0xFC) != kKeptThird ||
      (static_cast<unsigned char>(utf8[3]) & 0xC0) != 0x80)
    return std::nullopt;
  return static_cast<char>(((utf8[2] & 0x03) << 6) | (utf8[3] & 0x3F));
}

struct Replacement {
  std::size_t skip;
  std::string text;
  bool lossy = true;  // false for a kept byte written back
};

// Writing UTF-8 in a set: a kept byte as itself, any other character the set cannot hold as '?'.
Replacement WrittenInstead(std::string_view rest) {
  if (const std::optional<char> kept = KeptByteAt(rest)) return {kKeptLength, std::string(1, *kept), false};
  return {Utf8Length(static_cast<unsigned char>(rest[0])), "?"};
}

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

const char* CodePageOf(int charSet) {
  const CharSetEntry* entry = EntryOf(charSet);
  return entry ? entry->codePage : nullptr;
}

std::vector<int> KnownCharSets() {
  std::vector<int> sets;
  for (const CharSetEntry& entry : kCharSets) sets.push_back(entry.number);
  return sets;
}

// One iconv descriptor, kept for the life of the converter.
class CharSetConverter::Iconv {
 public:
  Iconv(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("no iconv conversion from ") + from + " to " + to);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() { iconv_close(descriptor_); }

  // A sequence that does not convert is replaced: replace(the bytes left) gives the bytes it
  // skips and what it becomes.
  template <typename Replace>
  std::string Convert(std::string_view bytes, Replace replace, bool& lossy) {
    std::string out(bytes.size() * 2 + 8, '\0');
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* outAt = out.data() + used;
      std::size_t outLeft = out.size() - used;
      const std::size_t result = iconv(descriptor_, &in, &inLeft, &outAt, &outLeft);
      used = static_cast<std::size_t>(outAt - out.data());
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      const auto [skip, replacement, lost] = replace(std::string_view(in, inLeft));
      lossy = lossy || lost;
      const std::size_t skipped = std::min(inLeft, skip);
      in += skipped;
      inLeft -= skipped;
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t descriptor_;
};

CharSetConverter::CharSetConverter(int charSet, bool toUtf8) : toUtf8_(toUtf8), passThrough_(charSet == kUtf8Text) {
  const CharSetEntry* entry = EntryOf(charSet);
  if (!entry || IsLatin1(entry->codePage)) return;
  leadFirst_ = entry->leadFirst;
  leadLast_ = entry->leadLast;
  leadGapFirst_ = entry->gapFirst;
  leadGapLast_ = entry->gapLast;
  iconv_ = toUtf8 ? std::make_unique<Iconv>("UTF-8", entry->codePage) : std::make_unique<Iconv>(entry->codePage, "UTF-8");
}

CharSetConverter::CharSetConverter(CharSetConverter&&) noexcept = default;
CharSetConverter& CharSetConverter::operator=(CharSetConverter&&) noexcept = default;
CharSetConverter::~CharSetConverter() = default;

std::size_t CharSetConverter::CharacterLength(unsigned char first) const {
  const bool lead = first >= leadFirst_ && first <= leadLast_ && !(first >= leadGapFirst_ && first <= leadGapLast_);
  return lead ? 2 : 1;
}

std::size_t CharSetConverter::FirstUnheld(std::string_view utf8) {
  bool lossy = false;
  if (IsAscii(utf8)) return std::string_view::npos;
  Convert(utf8, lossy);
  if (!lossy) return std::string_view::npos;
  // Only a text that did not convert whole is looked at a character at a time.
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const std::string_view character = utf8.substr(at, length);
    if (KeptByteAt(character)) {
      at += length;
      continue;
    }
    lossy = false;
    // U+FFFD, which some other reader gave for what did not decode, is written as '?'.
    if (character != kReplacementCharacter && (Convert(character, lossy), lossy)) return at;
    at += length;
  }
  return std::string_view::npos;
}

namespace {

class CharSetChooser {
 public:
  explicit CharSetChooser(std::span<const int> candidates) {
    for (const int set : candidates)
      if (CodePageOf(set)) alive_.push_back({set, CharSetConverter(set, false)});
  }

  std::optional<Unheld> Run(const Document& document) {
    Visit(document.header);
    for (const Node& object : document.objects) Visit(object);
    return std::move(unheld_);
  }

  // The first set that holds every text; valid when Run found nothing unheld.
  std::optional<int> Chosen() const {
    return alive_.empty() ? std::nullopt : std::optional<int>(alive_.front().set);
  }

 private:
  struct Candidate {
    int set;
    CharSetConverter converter;
  };

  void Visit(const Node& node) {
    if (unheld_) return;
    if (node.kind == Node::Kind::Object) path_.push_back(&node);
    for (const std::string& name : node.names) Check(name);
    Check(node.text);
    for (const Attribute& attribute : node.attributes) Visit(attribute.value);
    for (const Node& item : node.items) Visit(item);
    if (node.kind == Node::Kind::Object) path_.pop_back();
  }

  void Check(std::string_view text) {
    if (unheld_ || IsAscii(text) || alive_.empty()) return;
    std::size_t first = std::string_view::npos;
    std::vector<Candidate> holding;
    for (Candidate& candidate : alive_) {
      const std::size_t at = candidate.converter.FirstUnheld(text);
      if (at == std::string_view::npos)
        holding.push_back(std::move(candidate));
      else if (first == std::string_view::npos)
        first = at;
    }
    if (holding.empty()) {
      // The first character that the most preferred set still alive does not hold.
      const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[first])), text.size() - first);
      unheld_ = Unheld{path_, std::string(text.substr(first, length))};
      return;
    }
    alive_ = std::move(holding);
  }

  std::vector<Candidate> alive_;
  std::vector<const Node*> path_;
  std::optional<Unheld> unheld_;
};

}  // namespace

std::optional<Unheld> ChooseCharSet(Document& document, std::span<const int> candidates) {
  CharSetChooser chooser(candidates);
  if (std::optional<Unheld> unheld = chooser.Run(document)) return unheld;
  const std::optional<int> chosen = chooser.Chosen();
  if (!chosen) return Unheld{};
  document.charSet = *chosen;
  for (Attribute& attribute : document.header.attributes)
    if (attribute.name == "charSet") {
      attribute.value.kind = Node::Kind::Number;
      attribute.value.text = std::to_string(*chosen);
      return std::nullopt;
    }
  if (*chosen != 0) {
    Node number;
    number.kind = Node::Kind::Number;
    number.text = std::to_string(*chosen);
    document.header.attributes.push_back({"charSet", std::move(number)});
  }
  return std::nullopt;
}

std::string CharSetConverter::Convert(std::string_view bytes, bool& lossy) {
  if (passThrough_ || IsAscii(bytes)) return std::string(bytes);
  if (iconv_) {
    // A lead byte that does not decode keeps the byte after it too, but a line end: the reader
    // took the two as one character, and writing both back as they were reads the same again.
    if (toUtf8_)
      return iconv_->Convert(bytes, [this](std::string_view rest) {
        std::size_t length = std::min(rest.size(), CharacterLength(static_cast<unsigned char>(rest[0])));
        if (length > 1 && rest[1] == '\n') length = 1;
        Replacement kept{length, {}};
        for (const char byte : rest.substr(0, length)) kept.text += KeptByte(static_cast<unsigned char>(byte));
        return kept;
      }, lossy);
    return iconv_->Convert(bytes, WrittenInstead, lossy);
  }
  std::string out;
  out.reserve(bytes.size() * 2);
  if (toUtf8_) {
    for (const char c : bytes) AppendLatin1AsUtf8(out, static_cast<unsigned char>(c));
    return out;
  }
  // UTF-8 to ISO-8859-1: code points above U+00FF and broken sequences become '?'.
  for (std::size_t at = 0; at < bytes.size();) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = Utf8Length(first);
    if (const std::optional<char> kept = KeptByteAt(bytes.substr(at))) {
      out += *kept;
    } else if (first < 0x80) {
      out += static_cast<char>(first);
    } else if (length == 2 && at + 1 < bytes.size() && first <= 0xC3 &&
               (static_cast<unsigned char>(bytes[at + 1]) & 0xC0) == 0x80) {
      out += static_cast<char>(((first & 0x03) << 6) | (static_cast<unsigned char>(bytes[at + 1]) & 0x3F));
    } else {
      out += '?';
      lossy = true;
    }
    at += std::min(length, bytes.size() - at);
  }
  return out;
}

}  // namespace platform::rose::petal
