/*
 * Rewrites staging paths in an add-in's texts as the user's paths, and moves finished text files
 * over the user's with the same rewriting inside. Names are registered first with Add and AddAny;
 * the call operator then makes one pass over a text, and MoveText applies it to a whole file in
 * the file's own encoding.
 */
#include "staged_names.hpp"

#include "console.hpp"
#include "files.hpp"

#include <platform/com/bstr.hpp>
#include <platform/win/code_page.hpp>

#include <fstream>
#include <iterator>
#include <string_view>

namespace xmi_rose {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xFF\xFE";

// The text as a UTF-16 file holds it, after its byte-order mark.
std::string Utf16Bytes(const std::u16string& text) {
  std::string bytes(kByteOrderMark);
  platform::win::TextEncoder::Unicode().Append(bytes, text);
  return bytes;
}

}  // namespace

StagedNames::StagedNames(fs::path staging, fs::path userFolder)
    : staging_(staging.string()), userFolder_(userFolder.string()) {}

void StagedNames::Add(const fs::path& staged, const fs::path& user) {
  files_.emplace_back(staged.filename().string(), user.string());
}

void StagedNames::AddAny(std::string extension, const fs::path& user) {
  any_.emplace(std::move(extension), user.string());
}

std::string StagedNames::operator()(const std::string& text) const {
  std::string renamed;
  std::size_t done = 0;
  // The search runs over the original text, never over what was inserted, so a user path that
  // itself contains the staging folder is not rewritten twice.
  for (std::size_t at = text.find(staging_); at != std::string::npos; at = text.find(staging_, done)) {
    renamed.append(text, done, at - done);
    const std::size_t after = at + staging_.size();
    // Unless a file name matches below, only the folder is replaced and the rest of the path
    // stays.
    done = after;
    std::string_view user = userFolder_;
    const bool inside = text.compare(after, 1, "/") == 0;
    std::size_t longest = 0;
    for (const auto& [name, file] : files_)
      if (inside && name.size() > longest && text.compare(after + 1, name.size(), name) == 0) {
        // The longest name wins: with "a.xmi" and "a.xmi.log" both registered, "/a.xmi.log" must
        // not become the first one's file plus ".log".
        longest = name.size();
        user = file;
        done = after + 1 + name.size();
      }
    if (inside && longest == 0 && any_) {
      // Looked for on the line alone, so that a text of many such lines is read once.
      const std::string_view line = std::string_view(text).substr(after, text.find('\n', after) - after);
      // With ".mdl" and the line "/x.mdl saved", extension is 2, so 6 characters are skipped and "
      // saved" is kept.
      if (const std::size_t extension = line.find(any_->first); extension != std::string_view::npos) {
        user = any_->second;
        done = after + extension + any_->first.size();
      }
    }
    renamed += user;
  }
  renamed.append(text, done);
  return renamed;
}

std::optional<std::string> StagedNames::MoveText(const fs::path& staged, const fs::path& user) const {
  std::string bytes;
  {
    // The inner block closes the input before the same file is opened again and truncated.
    std::ifstream in(staged, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes = bytes.starts_with(kByteOrderMark) ? Utf16Bytes(platform::com::ToUtf16((*this)(console::TextAsUtf8(bytes))))
                                            : (*this)(bytes);
  std::ofstream out(staged, std::ios::binary | std::ios::trunc);
  // Flushed within the test, so that a failure to write buffered bytes is noticed before the
  // user's file is replaced.
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
    return staged.string() + ": cannot be written";
  out.close();
  return files::MoveReplacing(staged, user);
}

}  // namespace xmi_rose
