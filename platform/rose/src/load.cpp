/*
 * Loads a model from a file, choosing the reader by the file's first bytes and not by its name.
 * Failures are returned as an error text and a matching diagnostic.
 */
#include <platform/rose/load.hpp>

#include <platform/rose/model_file.hpp>
#include <platform/rose/petal_file.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::rose {
namespace {

constexpr std::string_view kPetalMark = "(object Petal";

// The first bytes after leading blanks: enough to tell the two forms apart.
std::string Head(std::istream& in) {
  std::string head;
  // Blanks are dropped only until the first other character; after that they count, as the mark
  // itself contains one.
  for (char c; head.size() < kPetalMark.size() && in.get(c);)
    if (!head.empty() || (c != ' ' && c != '\t' && c != '\r' && c != '\n')) head += c;
  return head;
}

}  // namespace

LoadedModel Load(const std::string& path, const PathMap& pathMap) {
  LoadedModel result;
  std::error_code error;
  std::ifstream in;
  // The overload with an error code reports a missing path as false and does not throw. Testing
  // for a regular file keeps directories from being opened.
  if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in) {
    result.errors.push_back("Cannot read model file: " + path);
    result.diagnostics.push_back({LoadProblem::CannotOpen, true, path, {}, result.errors.back()});
    return result;
  }
  if (IsPetal(Head(in))) {
    in.close();
    return LoadPetal(path, pathMap);
  }
  in.seekg(0);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  Loaded loaded = ReadModel(text);
  if (loaded.error) {
    result.errors.push_back(path + (loaded.error->line ? ":" + std::to_string(loaded.error->line) : std::string()) +
                            ": " + loaded.error->message);
    result.diagnostics.push_back(
        {LoadProblem::Syntax, true, path, {static_cast<std::int64_t>(loaded.error->line), 0}, loaded.error->message});
  }
  result.arena = std::move(loaded.arena);
  return result;
}

}  // namespace platform::rose
