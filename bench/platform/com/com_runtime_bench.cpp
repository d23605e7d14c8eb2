// Figures of the COM run time beside their targets:
//   - warm creation by CLSID makes no system call (counted with strace when it is there);
//   - creations per second by CLSID, by ProgID and the floor (construction, QI, Release through
//     the class factory held): by CLSID at most 4 times the floor;
//   - Invoke by DISPID with two arguments beside the vtable call: a 400-entry table at most
//     1.5 times a 10-entry one;
//   - KeyedCollection add and find by key: at most 11 times slower at 100 000 items than at 10 000
//     (the median of rounds that run both sizes alternately).
// Usage: com_runtime_bench [--warm-creations N] (the second form is what strace runs).
#include "test_interfaces.hpp"

#include "../../measure.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch.hpp>
#include <platform/com/keyed_collection.hpp>
#include <platform/com/object.hpp>
#include <platform/com/registry.hpp>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace platform::com;
using namespace xmi_test;

namespace {

Module module;

// Nanoseconds per operation: the best of five runs of `count` operations.
double NanosecondsPer(long count, const std::function<void(long)>& run) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    run(count);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / static_cast<double>(count));
  }
  return best;
}

void Line(const char* what, double value, const char* unit, const char* target) {
  std::printf("%-52s %12.1f %-8s %s\n", what, value, unit, target);
}

bool RegisterTestServer() {
  void* server = ::dlopen(XMI_TEST_SERVER, RTLD_NOW | RTLD_LOCAL);
  if (server == nullptr) return false;
  const auto registerServer = reinterpret_cast<DllRegisterServerFunction>(::dlsym(server, "DllRegisterServer"));
  const bool registered = registerServer != nullptr && registerServer() == S_OK;
  ::dlclose(server);
  return registered;
}

void CreateByClsid(long count) {
  for (long i = 0; i < count; ++i) {
    ITestDual* dual = nullptr;
    if (CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_ITestDual, reinterpret_cast<void**>(&dual)) != S_OK) {
      std::abort();
    }
    dual->Release();
  }
}

// A dispatch class with `entries` members taking two arguments.
template <int entries>
class Wide final : public Object<Wide<entries>, module, IDispatch> {
 public:
  static HRESULT Add(Wide&, DispatchCall& call) {
    call.Return(Variant(call.I4(0) + call.I4(1)));
    return S_OK;
  }
  static const DispatchTable& Dispatch() {
    static const DispatchTable table = Build(std::make_integer_sequence<int, entries>{});
    return table;
  }

 private:
  template <int... i>
  static DispatchTable Build(std::integer_sequence<int, i...>) {
    return DispatchTable{DispatchMembers<Wide>::template Custom<&Wide::Add>(1000 + 7 * i, u"", DispatchKind::Get, 2, 2)...};
  }
};

template <int entries>
double InvokeNanoseconds() {
  ComPtr<Wide<entries>> object = New<Wide<entries>>();
  Variant arguments[2] = {Variant(2), Variant(1)};
  DISPPARAMS params{arguments, nullptr, 2, 0};
  const DISPID middle = 1000 + 7 * (entries / 2);
  IDispatch* dispatch = object.Get();
  return NanosecondsPer(1000000, [&](long count) {
    for (long i = 0; i < count; ++i) {
      Variant result;
      if (dispatch->Invoke(middle, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr) != S_OK) {
        std::abort();
      }
    }
  });
}

// Seconds of one collection of `items` keyed items made and each item found by its key. The keys
// have one length at every size, so that hashing and comparing them cost the same per item.
class CollectionRun {
 public:
  explicit CollectionRun(int items) {
    constexpr std::size_t kDigits = 10;
    for (int i = 0; i < items; ++i) {
      const std::string number = std::to_string(static_cast<long>(i) * 7919);
      keys_.push_back(u"Key" + ToUtf16(std::string(kDigits - number.size(), '0') + number));
    }
  }
  double operator()() const {
    return bench::seconds([&] {
      KeyedCollection<int> collection;
      for (std::size_t i = 0; i < keys_.size(); ++i) collection.Add(static_cast<int>(i), keys_[i]);
      long sum = 0;
      for (const std::u16string& key : keys_) sum += *collection.Find(std::u16string_view(key));
      if (sum < 0) std::abort();
    });
  }

 private:
  std::vector<std::u16string> keys_;
};

// System calls of `creations` warm creations, counted by strace; negative when strace is absent.
long SystemCalls(const char* self, long creations) {
  char log[] = "/tmp/com-bench-strace-XXXXXX";
  const int fd = ::mkstemp(log);
  if (fd < 0) return -1;
  ::close(fd);
  const std::string command = std::string("strace -f -qq -c -o ") + log + " '" + self + "' --warm-creations " +
                              std::to_string(creations) + " >/dev/null 2>&1";
  long total = -1;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      // The summary line: "100.00 <seconds> <usecs/call> <calls> [errors] total"
      if (line.find("total") == std::string::npos) continue;
      char* end = nullptr;
      std::vector<long> numbers;
      for (const char* at = line.c_str(); *at != 0;) {
        const double value = std::strtod(at, &end);
        if (end == at) {
          ++at;
          continue;
        }
        numbers.push_back(static_cast<long>(value));
        at = end;
      }
      if (numbers.size() >= 4) total = numbers[3];
    }
  }
  ::unlink(log);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  bench::keepFreedMemory();
  registry::ScopedRegistry store;
  if (!RegisterTestServer()) {
    std::fprintf(stderr, "cannot register %s\n", XMI_TEST_SERVER);
    return 1;
  }
  CreateByClsid(1000);  // warm: loaded, cached
  if (argc == 3 && std::strcmp(argv[1], "--warm-creations") == 0) {
    CreateByClsid(std::atol(argv[2]));
    return 0;
  }

  std::printf("%-52s %12s %-8s %s\n", "figure", "value", "unit", "target");
  const long few = SystemCalls(argv[0], 1000), many = SystemCalls(argv[0], 101000);
  if (few >= 0 && many >= 0) {
    Line("system calls per warm creation by CLSID", static_cast<double>(many - few) / 100000.0, "calls", "0");
  } else {
    std::printf("%-52s %12s %-8s %s\n", "system calls per warm creation by CLSID", "-", "", "(strace unavailable)");
  }

  ComPtr<IClassFactory> factory;
  CoGetClassObject(CLSID_TestDual, CLSCTX_ALL, nullptr, IID_IClassFactory, factory.OutVoid());
  const double floor = NanosecondsPer(200000, [&](long count) {
    for (long i = 0; i < count; ++i) {
      ITestDual* dual = nullptr;
      factory->CreateInstance(nullptr, IID_ITestDual, reinterpret_cast<void**>(&dual));
      dual->Release();
    }
  });
  const double byClsid = NanosecondsPer(200000, CreateByClsid);
  const double byProgId = NanosecondsPer(20000, [](long count) {
    for (long i = 0; i < count; ++i) {
      ComPtr<ITestDual> dual;
      if (CreateByProgId(u"XmiTest.TestDual", dual) != S_OK) std::abort();
    }
  });
  Line("creations/s, floor (factory held)", 1e9 / floor, "1/s", "");
  Line("creations/s by CLSID", 1e9 / byClsid, "1/s", "");
  Line("creations/s by ProgID", 1e9 / byProgId, "1/s", "");
  Line("time by CLSID / floor", byClsid / floor, "ratio", "<= 4");

  ComPtr<ITestDual> dual;
  CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_ITestDual, dual.OutVoid());
  const double vtable = NanosecondsPer(10000000, [&](long count) {
    LONG sum = 0;
    for (long i = 0; i < count; ++i) dual->Add(static_cast<LONG>(i), 1, &sum);
    if (sum == 0) std::abort();
  });
  const double small = InvokeNanoseconds<10>();
  const double large = InvokeNanoseconds<400>();
  Line("vtable call with two arguments", vtable, "ns/call", "");
  Line("Invoke by DISPID, two arguments, 10 entries", small, "ns/call", "");
  Line("Invoke by DISPID, two arguments, 400 entries", large, "ns/call", "");
  Line("Invoke 400 entries / 10 entries", large / small, "ratio", "<= 1.5");

  const CollectionRun tenThousand(10000);
  const CollectionRun hundredThousand(100000);
  constexpr int kCollectionRounds = 9;
  const auto bestMs = [](const CollectionRun& run) {
    double best = 1e300;
    for (int i = 0; i < 5; ++i) best = std::min(best, run());
    return best * 1e3;
  };
  // These runs come first, so that the allocator holds the large run's pages before the rounds.
  Line("KeyedCollection add + find by key, 10 000 items", bestMs(tenThousand), "ms", "");
  Line("KeyedCollection add + find by key, 100 000 items", bestMs(hundredThousand), "ms", "");
  const bench::Growth growth = bench::growthInRounds(kCollectionRounds, tenThousand, hundredThousand);
  std::printf("%-52s %12.1f %-8s %s (median of %d rounds, %.1f to %.1f)\n", "100 000 items / 10 000 items",
              growth.median, "ratio", "<= 11", growth.rounds, growth.lowest, growth.highest);
  return 0;
}
