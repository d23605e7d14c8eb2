// Loading a document: the parse of one local file with validation on or off, and the record of
// the first error of a failed load.
#pragma once

#include "tree.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace vendle {

struct ParseErrorRecord {
  std::int32_t errorCode = 0;  // 1 error, 2 fatal error
  std::int32_t line = 0;
  std::int32_t linepos = 0;
  std::u16string reason;
  std::u16string systemId;  // both srcText and url
};

struct LoadOutcome {
  enum class Status { loaded, failed, platformUnavailable };
  Status status = Status::failed;
  Tree tree;               // when loaded
  ParseErrorRecord error;  // when failed
};

// Parses the local file that source names. Only that file is read, and, when validating, the
// DOCTYPE's DTD as a local file beside it; nothing is fetched from a network.
LoadOutcome LoadDocument(std::u16string_view source, bool validate);

// Ends the parser platform when the module goes, if a load started it.
void EndParserPlatform();

}  // namespace vendle
