// The data some tests read from ../shared beside the source tree: the corpus of real models
// (CMake cache variable XMI_CORPUS_DIR) and the reproducers of faults (XMI_REPRO_DIR). The build
// compiles each folder in; the same name in the environment overrides it. A test whose folder is
// absent is skipped with a line that names the folder and the variable:
//   XMI_SKIP_WITHOUT(xmi_test::Corpus());
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace xmi_test {

struct SharedFolder {
  std::filesystem::path path;
  const char* variable;
};

inline SharedFolder SharedFolderOf(const char* variable, const char* builtIn) {
  const char* named = std::getenv(variable);
  return {std::filesystem::absolute(named != nullptr && *named != 0 ? named : builtIn), variable};
}

inline SharedFolder Corpus() { return SharedFolderOf("XMI_CORPUS_DIR", XMI_CORPUS_DEFAULT); }
inline SharedFolder Repro() { return SharedFolderOf("XMI_REPRO_DIR", XMI_REPRO_DEFAULT); }
// The corpus's Rose models.
inline SharedFolder RoseCorpusFolder() {
  SharedFolder corpus = Corpus();
  corpus.path /= "rose";
  return corpus;
}

// Why a test of the folder cannot run; "" when it is there.
inline std::string Absent(const SharedFolder& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder.path, error)) return {};
  return folder.path.string() + " is absent: skipped (the CMake cache variable " + folder.variable +
         " names where the data is)";
}

}  // namespace xmi_test

#define XMI_SKIP_WITHOUT(folder)                                                             \
  if (const std::string xmiAbsent = xmi_test::Absent(folder); !xmiAbsent.empty()) GTEST_SKIP() \
      << xmiAbsent
