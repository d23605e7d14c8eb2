// Measuring for the benchmark drivers: wall time of a piece of work (the best of several runs),
// the growth of a time from a small size to a large one, this process's memory from /proc, and
// file sizes.
#pragma once

#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bench {

inline double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double bestOf(int reps, const std::function<void()>& work) {
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < reps; ++i) best = std::min(best, seconds(work));
  return best;
}

// The growth from a small piece of work to a large one, measured in rounds: two runs of the
// small, one of the large, two more of the small, and the large's time over the mean of the
// small's middle two. A busy spell of a shared machine weighs on one round's runs alike; the
// median round is the figure, the lowest and highest show the spread.
struct Growth {
  double median = 0;
  double lowest = 0;
  double highest = 0;
  int rounds = 0;
};

// One round's ratio: the large's time over the mean of the middle two of the small's four.
inline double roundRatio(std::array<double, 4> smalls, double large) {
  std::sort(smalls.begin(), smalls.end());
  return large / ((smalls[1] + smalls[2]) / 2);
}

inline Growth growthOf(std::vector<double> ratios) {
  if (ratios.empty()) return {};
  std::sort(ratios.begin(), ratios.end());
  return {ratios[ratios.size() / 2], ratios.front(), ratios.back(), static_cast<int>(ratios.size())};
}

inline Growth growthInRounds(int rounds, const std::function<double()>& small, const std::function<double()>& large) {
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    std::array<double, 4> smalls{};
    for (int i = 0; i < 2; ++i) smalls[i] = small();
    const double largeTime = large();
    for (int i = 2; i < 4; ++i) smalls[i] = small();
    ratios.push_back(roundRatio(smalls, largeTime));
  }
  return growthOf(std::move(ratios));
}

// Keeps freed memory with the allocator for the rest of the process, so that a run reuses the
// pages an earlier run touched. Otherwise glibc hands a large run's memory back to the kernel
// (blocks above its mmap threshold, a heap top above its trim threshold) and every large run
// page-faults all of it afresh, while the small runs reuse the pages it kept: a growth figure
// would weigh the kernel's first touches of the large against none of the small. Call it first,
// and run the large once before measuring.
inline void keepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// The work's result from a child process of its own. Each run starts from the same heap: run in
// one process, a small run reuses the memory the run before it has just freed, still in the
// cache, while a large one takes fresh pages from the system, and the growth measures that.
template <class Result>
Result inChildProcess(const std::function<Result()>& work) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    const Result result = work();
    const bool sent = write(pipeEnds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  Result result{};
  const bool received = read(pipeEnds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return result;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long statusKb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() && line[field.size()] == ':') {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

// Resident memory once freed heap pages went back to the system.
inline long trimmedRssKb() {
  malloc_trim(0);
  return statusKb("VmRSS");
}

inline long fileBytes(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

}  // namespace bench
