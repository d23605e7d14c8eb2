// Measuring for the benchmark drivers: wall time of a piece of work (the best of several runs),
// this process's memory from /proc, and file sizes.
#pragma once

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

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
