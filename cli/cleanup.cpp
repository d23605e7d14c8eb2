#include "cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace xmi_rose::cleanup {
namespace {

namespace fs = std::filesystem;

// The add-in may still be writing into a folder being removed: a few rounds catch its last file.
constexpr int kRemovalRounds = 3;

struct Paths {
  std::mutex mutex;
  std::vector<fs::path> held;
};

Paths& Current() {
  static Paths paths;
  return paths;
}

void Remove(const fs::path& path) {
  for (int round = 0; round < kRemovalRounds; ++round) {
    std::error_code error;
    fs::remove_all(path, error);
    if (!fs::exists(fs::symlink_status(path, error))) return;
  }
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

[[noreturn]] void WaitForSignal() {
  const sigset_t set = EndingSignals();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  {
    const std::lock_guard lock(Current().mutex);
    for (const fs::path& path : Current().held) Remove(path);
  }
  ::signal(signal, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _Exit(128 + signal);
}

}  // namespace

void HandleSignals() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(WaitForSignal).detach();
}

Held::Held(fs::path path) : path_(std::move(path)) {
  if (path_.empty()) return;
  const std::lock_guard lock(Current().mutex);
  Current().held.push_back(path_);
}

Held::~Held() {
  if (path_.empty()) return;
  Remove(path_);
  Release();
}

void Held::Release() {
  if (path_.empty()) return;
  const std::lock_guard lock(Current().mutex);
  auto& held = Current().held;
  held.erase(std::remove(held.begin(), held.end(), path_), held.end());
  path_.clear();
}

Staging::Staging(const fs::path& folder) : held_(Make(folder)) {}

fs::path Staging::Make(const fs::path& folder) {
  std::string pattern = (folder / ".xmi-rose-XXXXXX").string();
  return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

}  // namespace xmi_rose::cleanup
