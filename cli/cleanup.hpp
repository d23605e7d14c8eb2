// What a run leaves only for a while (the import's staging folder, a copy on its way to OUT) is
// removed when its owner goes, and also when SIGINT or SIGTERM ends the run: a thread of its own
// waits for those signals, removes every path still held, then ends the process by the signal.
#pragma once

#include <filesystem>

namespace xmi_rose::cleanup {

// Once, before any other thread starts: blocks both signals in every later thread.
void HandleSignals();

// Holds `path` for removal on a signal while it lives; removes it when it goes unless released.
class Held {
 public:
  explicit Held(std::filesystem::path path);
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held();
  const std::filesystem::path& path() const { return path_; }
  void Release();  // the path is the user's now

 private:
  std::filesystem::path path_;
};

// A new folder beside `folder`'s other files, held as above; empty path when it cannot be made.
class Staging {
 public:
  explicit Staging(const std::filesystem::path& folder);
  const std::filesystem::path& path() const { return held_.path(); }
  void Keep() { held_.Release(); }  // left for the user, who is told where

 private:
  static std::filesystem::path Make(const std::filesystem::path& folder);
  Held held_;
};

}  // namespace xmi_rose::cleanup
