// OwnerLinks: which holders hold each item, for the cycle check of a server whose objects own
// one another. An item may be held by several holders, and by one more than once. The check
// walks up from the new owner and down from the added item a step each in turn, so that it
// costs about twice the shorter walk: adding a leaf, or adding under a root, is cheap however
// the tree was built.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::com {

// What one step of a walk found.
enum class WalkStep { Found, Done, More };

class OwnerLinks {
 public:
  void Link(const void* item, const void* holder) { ++holders_[item][holder]; }

  // Takes one link of item to holder away; one that is not there is no fault.
  void Unlink(const void* item, const void* holder) {
    const auto held = holders_.find(item);
    if (held == holders_.end()) return;
    const auto link = held->second.find(holder);
    if (link == held->second.end()) return;
    if (--link->second == 0) held->second.erase(link);
    if (held->second.empty()) holders_.erase(held);
  }

  // A walk from start up through the holders of each node met, looking for target.
  class UpWalk {
   public:
    UpWalk(const OwnerLinks& links, const void* start, const void* target)
        : links_(links), pending_{start}, target_(target) {}

    WalkStep Next() {
      if (pending_.empty()) return WalkStep::Done;
      const void* node = pending_.back();
      pending_.pop_back();
      if (node == target_) return WalkStep::Found;
      if (!seen_.insert(node).second) return WalkStep::More;
      if (const auto held = links_.holders_.find(node); held != links_.holders_.end())
        for (const auto& [holder, count] : held->second) pending_.push_back(holder);
      return WalkStep::More;
    }

   private:
    const OwnerLinks& links_;
    std::vector<const void*> pending_;
    std::unordered_set<const void*> seen_;
    const void* target_;
  };

 private:
  std::unordered_map<const void*, std::unordered_map<const void*, std::size_t>> holders_;
};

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
