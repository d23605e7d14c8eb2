// PackedStrings: strings kept end to end in one buffer, each named by its place, rather than one
// allocation each, so that a look-up's compare reads the text next to its neighbours'. The room of
// released strings is taken back by Compact, once they are half the buffer.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace platform::com {

class PackedStrings {
 public:
  struct Place {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
  };
  // No string is this long: a holder may mark "none" with it.
  static constexpr std::uint32_t kNoLength = std::numeric_limits<std::uint32_t>::max();

  // Appends; throws std::bad_alloc, changing nothing, past kNoLength - 1 characters in all.
  Place Append(std::u16string_view text) {
    if (text.size() >= kNoLength - chars_.size()) throw std::bad_alloc();
    const Place place{static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(text.size())};
    chars_.append(text);
    return place;
  }
  // Takes back the last Append, for a holder whose own step after it failed.
  void Unappend(Place place) noexcept { chars_.resize(place.at); }

  std::u16string_view View(Place place) const { return {chars_.data() + place.at, place.length}; }

  // The string at that place is no longer held.
  void Release(Place place) noexcept { released_ += place.length; }
  bool WantsCompacting() const noexcept { return 2 * released_ > chars_.size(); }

  // Copies the strings still held together: `forEachPlace(visit)` calls visit(Place&) for each
  // of them, and each place is moved to its copy. Where memory is short, nothing changes.
  template <class ForEachPlace>
  void Compact(ForEachPlace&& forEachPlace) noexcept {
    std::u16string packed;
    try {
      packed.reserve(chars_.size() - released_);
    } catch (const std::bad_alloc&) {
      return;  // kept as they are, and tried again at the next release
    }
    forEachPlace([&](Place& place) {
      const std::u16string_view text = View(place);
      place.at = static_cast<std::uint32_t>(packed.size());
      packed.append(text);
    });
    chars_ = std::move(packed);
    released_ = 0;
  }

  void Clear() noexcept {
    chars_.clear();
    released_ = 0;
  }

 private:
  std::u16string chars_;
  std::size_t released_ = 0;  // characters of released strings, still in chars_
};

}  // namespace platform::com
