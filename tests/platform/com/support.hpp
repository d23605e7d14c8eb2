// Helpers of the COM run-time tests: a temporary folder and running a command.
#pragma once

#include <platform/com/bstr.hpp>

#include "../../support/command.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace com_test {

// Gives the COM tests a folder that lasts as long as its object, a way to run the registration
// tool on the test server against a chosen registry file, and readers for files and UTF-16 text. A
// path from File can serve as that registry file and be read back with ReadFile.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "xmi-com-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable string.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload does not throw on a failed removal, which would end the process in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

using xmi_test::CommandResult;
using xmi_test::RunCommand;

inline CommandResult RegisterServer(const std::string& registry, const std::string& options) {
  // The variable is set for this one command and leaves the test's own environment alone.
  return RunCommand("XMI_COM_REGISTRY='" + registry + "' '" XMI_REGSVR "' " + options + " '" XMI_TEST_SERVER "'");
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Utf8(std::u16string_view text) { return platform::com::ToUtf8(text); }

}  // namespace com_test
