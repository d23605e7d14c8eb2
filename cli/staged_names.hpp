// An add-in runs in a staging folder of its own beside OUT (cleanup.hpp) and writes its files there
// under the names it derives; each then goes over the user's file of the same role. StagedNames
// tells the add-in's texts (message boxes, trace, log) with the user's names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xmi_rose {

class StagedNames {
 public:
  // The staging folder and the folder of the user's files, named instead of it.
  StagedNames(std::filesystem::path staging, std::filesystem::path userFolder);

  // A file of the staging folder and the user's file it stands for.
  void Add(const std::filesystem::path& staged, const std::filesystem::path& user);
  // Any other file of the staging folder whose name ends in `extension` stands for `user` (the
  // model the import saves under a name of its choosing).
  void AddAny(std::string extension, const std::filesystem::path& user);

  // The text with every staged name as the user's.
  std::string operator()(const std::string& text) const;

  // Moves an add-in's finished trace or log (UTF-16 with its byte-order mark, or 8-bit) over
  // the user's file, with the user's names inside. The failure's text, or none.
  std::optional<std::string> MoveText(const std::filesystem::path& staged, const std::filesystem::path& user) const;

 private:
  std::string staging_, userFolder_;
  std::vector<std::pair<std::string, std::string>> files_;  // names inside the staging folder
  std::optional<std::pair<std::string, std::string>> any_;  // extension, user's file
};

}  // namespace xmi_rose
