// HeldBy: the holders of one object of a server whose objects own one another, each with how
// often it holds the object; the first is kept in place, further ones in a table. With it the
// server's check against a cycle of owners walks up from the new owner and down from the added
// item a step each in turn (EitherWalkFinds), so that it costs about twice the shorter walk:
// adding a leaf, or adding under a root, is cheap however the tree was built.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace platform::com {

class HeldBy {
 public:
  void Add(const void* holder) {
    if (first_ == nullptr || first_ == holder) {
      first_ = holder;
      ++firstCount_;
      return;
    }
    if (!more_) more_ = std::make_unique<std::unordered_map<const void*, std::size_t>>();
    ++(*more_)[holder];
  }

  // Takes one holding by holder away; one that is not there is no fault.
  void Remove(const void* holder) {
    if (holder == first_ && first_ != nullptr) {
      if (--firstCount_ == 0) first_ = nullptr;
      return;
    }
    if (!more_) return;
    const auto found = more_->find(holder);
    if (found != more_->end() && --found->second == 0) more_->erase(found);
  }

  template <class Visit>
  void ForEach(Visit&& visit) const {
    if (first_ != nullptr) visit(first_);
    if (more_)
      for (const auto& [holder, count] : *more_) visit(holder);
  }

 private:
  const void* first_ = nullptr;
  std::size_t firstCount_ = 0;
  std::unique_ptr<std::unordered_map<const void*, std::size_t>> more_;
};

// What one step of a walk found.
enum class WalkStep { Found, Done, More };

// Whether either walk finds its target, a step of each in turn; a walk that ends without it
// has looked everywhere, so the other stops too.
template <class Up, class Down>
bool EitherWalkFinds(Up& up, Down& down) {
  for (;;) {
    if (const WalkStep step = up.Next(); step != WalkStep::More) return step == WalkStep::Found;
    if (const WalkStep step = down.Next(); step != WalkStep::More) return step == WalkStep::Found;
  }
}

}  // namespace platform::com
