// Helpers of the platform_win and error-reporting tests: a temporary folder with its files'
// bytes, and the run-time error number a call raises.
#pragma once

#include <platform/com/errors.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// 0 when the call raises nothing.
template <typename Call>
std::int32_t ErrorNumberOf(Call call) {
  try {
    call();
  } catch (const platform::com::RuntimeError& error) {
    return error.number();
  }
  return 0;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "xmi_win_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { std::filesystem::remove_all(path_); }

  const std::filesystem::path& path() const { return path_; }
  std::u16string PathOf(const std::string& name) const { return (path_ / name).u16string(); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::string BytesOf(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path path_;
};
