// Owned, nullable narrow text: the form in which objects, links and records keep their strings.
// Null and empty are different values, as the flat interface can tell them apart.
#pragma once

#include "repository/config.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace REPO_NAMESPACE {

class Text {
 public:
  Text() = default;
  explicit Text(const char* text) { assign(text); }
  explicit Text(std::string_view text) { assign(text); }
  Text(const Text& other) { assign(other.get()); }
  Text& operator=(const Text& other) {
    assign(other.get());
    return *this;
  }
  Text(Text&&) noexcept = default;
  Text& operator=(Text&&) noexcept = default;
  ~Text() = default;

  // Copies first, so the object's own current text may be passed.
  void assign(const char* text) {
    if (text == nullptr) {
      value_.reset();
      return;
    }
    assign(std::string_view(text));
  }
  void assign(std::string_view text) {
    auto copy = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    // An empty view may carry a null pointer, which memcpy must not be given.
    if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    value_ = std::move(copy);
  }
  void reset() noexcept { value_.reset(); }

  const char* get() const noexcept { return value_.get(); }
  bool isNull() const noexcept { return value_ == nullptr; }
  // Null or the empty text.
  bool empty() const noexcept { return value_ == nullptr || value_[0] == '\0'; }
  // Equal to a given text; null equals nothing, not even null.
  bool equals(const char* other) const noexcept {
    return value_ != nullptr && other != nullptr && std::strcmp(value_.get(), other) == 0;
  }
  std::string_view view() const noexcept {
    return value_ ? std::string_view(value_.get()) : std::string_view();
  }

 private:
  std::unique_ptr<char[]> value_;
};

// The terminated-copy convention of the import functions: *length holds the capacity on entry
// (terminator included) and the number of characters copied on return.
inline void copyTerminated(const char* text, char* buffer, std::int32_t* length) {
  if (length == nullptr) return;
  if (text == nullptr || buffer == nullptr || *length < 1) {
    *length = 0;
    return;
  }
  const std::size_t n = std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(*length - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  *length = static_cast<std::int32_t>(n);
}

}  // namespace REPO_NAMESPACE
