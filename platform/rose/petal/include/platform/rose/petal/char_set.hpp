// Petal character sets: the header's charSet is a Windows character-set number. Text is decoded
// from it to UTF-8 and encoded back; a byte that does not decode is kept as U+10FF00 + the byte
// (kKeptByteBase) and written back as that byte, a character the set cannot hold is written as
// '?' (U+FFFD too). ChooseCharSet finds a set that holds every text of a document (kept bytes and
// U+FFFD count as held), so that writing it loses nothing that reading did not.
#pragma once

#include "platform/rose/petal/tree.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::rose::petal {

// Texts as the tree holds them: a converter of this set passes UTF-8 through unchanged.
inline constexpr int kUtf8Text = -1;

// The iconv name of a character set, or null when the number is not known.
const char* CodePageOf(int charSet);
// The known character sets, in the order of the modelling tool's table.
std::vector<int> KnownCharSets();

class CharSetConverter {
 public:
  // An unknown character set converts as ISO-8859-1; kUtf8Text converts nothing.
  CharSetConverter(int charSet, bool toUtf8);
  CharSetConverter(CharSetConverter&&) noexcept;
  CharSetConverter& operator=(CharSetConverter&&) noexcept;
  ~CharSetConverter();

  // Converts bytes; lossy is set when some byte or character did not convert.
  std::string Convert(std::string_view bytes, bool& lossy);
  // Bytes of the character starting with this byte: 2 for a lead byte of a double-byte set.
  std::size_t CharacterLength(unsigned char first) const;
  // For a converter from UTF-8: where the first character that the set cannot hold starts, or
  // npos. A kept byte is held, and so is U+FFFD, written as '?'.
  std::size_t FirstUnheld(std::string_view utf8);

 private:
  class Iconv;
  std::unique_ptr<Iconv> iconv_;
  bool toUtf8_;
  bool passThrough_ = false;
  unsigned char leadFirst_ = 0xFF;
  unsigned char leadLast_ = 0;
  unsigned char leadGapFirst_ = 0xFF;
  unsigned char leadGapLast_ = 0;
};

// A character that none of the candidate sets holds together with the texts before it.
struct Unheld {
  std::vector<const Node*> objects;  // the objects around the text, outermost first
  std::string character;             // UTF-8
};

// Sets the document's charSet, and its header's, to the first of `candidates` that holds every
// text of the document. Without one, the document stays as it was.
std::optional<Unheld> ChooseCharSet(Document& document, std::span<const int> candidates);

}  // namespace platform::rose::petal
