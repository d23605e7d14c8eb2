// The commands of xmi-rose, each with the settings its command line gives. Each says its steps
// through console.hpp and answers an exit status (results.hpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace xmi_rose {

// Settings of both add-ins' runs.
struct RunSettings {
  std::optional<std::string> roseVersion;  // the version the stand-in answers as
  bool silenceRepeats = false;             // answer No to "further instances?"
  bool trace = false;                      // copy the trace to standard error
};

struct ExportSettings {
  std::filesystem::path model;
  std::optional<std::filesystem::path> out;
  bool unicode = false, mbcs = false;
  std::vector<std::string> pathMaps;  // NAME=DIR, checked by the command line
  bool force = false;
  RunSettings run;
};

struct ImportSettings {
  std::filesystem::path in;
  std::optional<std::filesystem::path> out;
  bool validate = false;
  bool start = false, attach = false;
  bool force = false;
  RunSettings run;
};

struct CompareSettings {
  std::filesystem::path left, right;
  std::optional<std::filesystem::path> losses;
  std::vector<std::string> pathMaps;  // NAME=DIR, for both models
};

struct DemoSettings {
  std::optional<std::filesystem::path> model;  // else the sample
  std::optional<std::filesystem::path> dir;    // else the user's cache
  std::vector<std::string> pathMaps;           // NAME=DIR, for the model's units
};

struct SampleSettings {
  std::filesystem::path out;
  bool force = false;
};

int Export(const ExportSettings& settings);
int Import(const ImportSettings& settings);
int Compare(const CompareSettings& settings);
int Demo(const DemoSettings& settings);
int Sample(const SampleSettings& settings);

}  // namespace xmi_rose
