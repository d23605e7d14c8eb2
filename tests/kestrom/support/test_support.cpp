/*
 * Empties the reference table stack and gives each test a randomly named folder under the system's
 * temporary directory, with binary file reads and writes.
 */
#include "support/test_support.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace kestrom_test {

void popAllTables() {
  while (PopRefTable() != nullptr) {
  }
}

ScratchDir::ScratchDir() {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("kestrom-test-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
}

ScratchDir::~ScratchDir() {
  // A destructor must not throw, so a failed removal is dropped here.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ScratchDir::path(const std::string& name) const { return (root_ / name).string(); }

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kestrom_test
