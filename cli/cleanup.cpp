#include "cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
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

// The signals that end a run, each unless the run was started with it ignored (as `nohup` and a
// shell's background jobs start it), in which case it stays ignored.
sigset_t& Handled() {
  static sigset_t set = [] {
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
      struct sigaction current {};
      if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&handled, signal);
    }
    return handled;
  }();
  return set;
}

// Taken once, by what ends the process first: the waiter, which holds it while it removes what is
// held and ends the process by the signal, or the process's exit, which keeps it, so that a later
// signal changes nothing. A commit holds it for a while. It is never destroyed: exit outlives the
// statics.
pthread_mutex_t ending = PTHREAD_MUTEX_INITIALIZER;

void KeepEndingAtExit() { pthread_mutex_lock(&ending); }

// Set in the thread that replaces the user's files.
thread_local bool committing = false;

pthread_t waiter;
// Set once the waiter runs: a process that ends at once must not end while the thread is being
// started (the leak checker of the sanitizer build then reports the thread's half-made state).
std::atomic_flag waiterStarted;

// A SIGPIPE goes to the thread whose write failed: the waiter takes it from there, and the writer
// goes no further while the waiter cleans up and ends the process.
// A commit goes on to its end (its writes to the broken pipe fail) before the waiter ends the process.
void HandBackPipe(int) {
  pthread_kill(waiter, SIGPIPE);
  if (committing) return;
  for (;;) pause();
}

[[noreturn]] void WaitForSignal() {
  waiterStarted.test_and_set();
  waiterStarted.notify_one();
  int signal = 0;
  while (sigwait(&Handled(), &signal) != 0) {
  }
  pthread_mutex_lock(&ending);
  {
    const std::lock_guard lock(Current().mutex);
    for (const fs::path& path : Current().held) Remove(path);
  }
  ::signal(signal, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &Handled(), nullptr);
  raise(signal);
  _Exit(128 + signal);
}

}  // namespace

void HandleSignals() {
  // The held paths outlive the exit's wait for the waiter.
  Current();
  std::atexit(KeepEndingAtExit);
  // The waiter starts with every handled signal blocked; the other threads keep SIGPIPE, which
  // must reach HandBackPipe.
  pthread_sigmask(SIG_BLOCK, &Handled(), nullptr);
  std::thread thread(WaitForSignal);
  waiter = thread.native_handle();
  thread.detach();
  waiterStarted.wait(false);
  if (!sigismember(&Handled(), SIGPIPE)) return;
  struct sigaction pipe {};
  pipe.sa_handler = HandBackPipe;
  sigemptyset(&pipe.sa_mask);
  sigaction(SIGPIPE, &pipe, nullptr);
  sigset_t onlyPipe;
  sigemptyset(&onlyPipe);
  sigaddset(&onlyPipe, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &onlyPipe, nullptr);
}

Held::Held(const std::function<fs::path()>& make) {
  // Made under the lock, so that a signal's cleanup waits until the new path is held.
  const std::lock_guard lock(Current().mutex);
  path_ = make();
  if (!path_.empty()) Current().held.push_back(path_);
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

Committing::Committing() {
  pthread_mutex_lock(&ending);
  committing = true;
}

Committing::~Committing() {
  committing = false;
  pthread_mutex_unlock(&ending);
}

Staging::Staging(const fs::path& folder) : held_([&] { return Make(folder); }) {}

fs::path Staging::Make(const fs::path& folder) {
  std::string pattern = (folder / ".xmi-rose-XXXXXX").string();
  if (mkdtemp(pattern.data())) return pattern;
  problem_ = std::strerror(errno);
  return {};
}

}  // namespace xmi_rose::cleanup
