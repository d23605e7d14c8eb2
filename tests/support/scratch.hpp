// Scratch files for tests: a folder removed after the test, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace xmi_test {

// Gives a test a folder with a random number in its name and deletes it with its contents on
// destruction; copying is barred because a second owner would remove the same folder. readFile and
// writeFile work in binary mode, so line ends pass unchanged.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("xmi-test-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    // Taking an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace xmi_test
