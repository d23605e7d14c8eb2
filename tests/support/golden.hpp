// Golden files of the tests: the comparison with one (XMI_UPDATE_GOLDEN=1 rewrites it with what
// the test gave) and the text of a file written as UTF-16 with a byte-order mark.
#pragma once

#include "first_difference.hpp"
#include "scratch.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace xmi_test {

inline void expectGolden(const std::string& bytes, const std::filesystem::path& path) {
  if (const char* update = std::getenv("XMI_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    writeFile(path.string(), bytes);
  }
  const std::string golden = readFile(path.string());
  EXPECT_EQ(bytes, golden) << "golden file " << path << "\n" << test_support::firstDifference(golden, bytes);
}

// "(no byte-order mark)" for a file without one.
inline std::u16string fromUnicode(const std::string& bytes) {
  if (!bytes.starts_with("\xFF\xFE")) return u"(no byte-order mark)";
  std::u16string text;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

}  // namespace xmi_test
