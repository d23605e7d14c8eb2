// Petal character sets: the header's charSet is a Windows character-set number. Text is decoded
// from it to UTF-8 and encoded back; a byte that does not decode becomes U+FFFD, a character the
// set cannot hold is written as '?', and U+FFFD as a byte that does not decode.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::rose::petal {

// The iconv name of a character set, or null when the number is not known.
const char* CodePageOf(int charSet);

class CharSetConverter {
 public:
  // An unknown character set converts as ISO-8859-1.
  CharSetConverter(int charSet, bool toUtf8);
  CharSetConverter(CharSetConverter&&) noexcept;
  CharSetConverter& operator=(CharSetConverter&&) noexcept;
  ~CharSetConverter();

  // Converts bytes; lossy is set when some byte or character did not convert.
  std::string Convert(std::string_view bytes, bool& lossy);
  // Bytes of the character starting with this byte: 2 for a lead byte of a double-byte set.
  std::size_t CharacterLength(unsigned char first) const;

 private:
  class Iconv;
  std::unique_ptr<Iconv> iconv_;
  bool toUtf8_;
  std::string undecodable_;
  unsigned char leadFirst_ = 0xFF;
  unsigned char leadLast_ = 0;
  unsigned char leadGapFirst_ = 0xFF;
  unsigned char leadGapLast_ = 0;
};

}  // namespace platform::rose::petal
