// What a run leaves only for a while (an add-in's staging folder, a copy on its way to OUT) is
// removed when its owner goes, and also when SIGINT, SIGTERM, SIGHUP or SIGPIPE ends the run: a
// thread of its own waits for those signals, removes every path still held, then ends the process
// by the signal. A run that ends while the waiter works waits for it to end the process.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace xmi_rose::cleanup {

// Once, before any other thread starts: blocks the ending signals in every later thread, and
// hands a SIGPIPE (which goes to the thread that wrote) to the waiting thread.
void HandleSignals();

// While it lives, a signal waits: the user's files are replaced all or none. A process that is
// ending by a signal goes no further than its constructor.
class Committing {
 public:
  Committing();
  Committing(const Committing&) = delete;
  Committing& operator=(const Committing&) = delete;
  ~Committing();
};

// Holds a path for removal on a signal while it lives; removes it when it goes unless released.
class Held {
 public:
  // The path that `make` makes (none: empty), held from the moment it exists.
  explicit Held(const std::function<std::filesystem::path()>& make);
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held();
  const std::filesystem::path& path() const { return path_; }
  void Release();  // the path is the user's now

 private:
  std::filesystem::path path_;
};

// A new folder beside `folder`'s other files, held as above; empty path when it cannot be made,
// with the reason in `problem`.
class Staging {
 public:
  explicit Staging(const std::filesystem::path& folder);
  const std::filesystem::path& path() const { return held_.path(); }
  const std::string& problem() const { return problem_; }
  void Keep() { held_.Release(); }  // left for the user, who is told where

 private:
  std::filesystem::path Make(const std::filesystem::path& folder);
  std::string problem_;
  Held held_;
};

}  // namespace xmi_rose::cleanup
