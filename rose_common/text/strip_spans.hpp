// Removing delimited spans from a name, as both add-ins do with "{...}" in Rose's names.
#pragma once

#include <string>
#include <string_view>

namespace rose_common::text {

// The text without its spans: again and again, the span from the first `open` to the first
// `close` goes, as long as that `close` comes after that `open`; once a `close` comes first, or
// either is missing, the rest stays as it is. One pass over text.
inline std::u16string StripSpans(std::u16string_view text, std::u16string_view open, std::u16string_view close) {
  std::u16string kept;
  kept.reserve(text.size());
  const auto endsWith = [&](std::u16string_view delimiter) {
    return !delimiter.empty() && kept.size() >= delimiter.size() &&
           std::u16string_view(kept).substr(kept.size() - delimiter.size()) == delimiter;
  };
  std::size_t openAt = std::u16string::npos;  // the first open in kept
  for (std::size_t at = 0; at < text.size(); ++at) {
    kept += text[at];
    if (openAt == std::u16string::npos && endsWith(open)) openAt = kept.size() - open.size();
    if (!endsWith(close)) continue;
    const std::size_t closeAt = kept.size() - close.size();
    if (openAt == std::u16string::npos || openAt >= closeAt) return kept.append(text.substr(at + 1));
    kept.resize(openAt);
    openAt = std::u16string::npos;
  }
  return kept;
}

}  // namespace rose_common::text
