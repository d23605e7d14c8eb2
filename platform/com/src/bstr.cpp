// BSTR allocation and the allocation-failure hook that tests use.
#include <platform/com/bstr.hpp>
#include <platform/com/object.hpp>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform::com {

namespace {
// Allocations still granted on this thread before one is refused; a negative count turns the hook
// off.
thread_local long allocationsBeforeFailure = -1;
thread_local bool allocationFailed = false;

// The byte length field is 32 bits wide: longer strings are refused.
constexpr UINT kMaxLength = (std::numeric_limits<std::uint32_t>::max() - sizeof(std::uint32_t) - sizeof(OLECHAR)) /
                            sizeof(OLECHAR);

std::uint32_t* Header(BSTR text) { return reinterpret_cast<std::uint32_t*>(text) - 1; }

// A new BSTR of length characters, copied from text (zeroed when text is null).
BSTR Allocate(const OLECHAR* text, UINT length) {
  // The length is checked first, so an oversized request does not use up a step of the failure
  // countdown.
  if (length > kMaxLength || !detail::AllocationAllowed()) return nullptr;
  const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
  void* block = std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR));
  if (block == nullptr) return nullptr;
  auto* header = static_cast<std::uint32_t*>(block);
  *header = static_cast<std::uint32_t>(bytes);
  BSTR data = reinterpret_cast<BSTR>(header + 1);
  if (text != nullptr) std::memcpy(data, text, bytes);
  else std::memset(data, 0, bytes);
  // The terminator is not counted in the header: three characters store 6 there and occupy 4 + 6 +
  // 2 = 12 bytes.
  data[length] = 0;
  return data;
}

UINT Length(const OLECHAR* text) {
  UINT length = 0;
  while (text[length] != 0) ++length;
  return length;
}
}  // namespace

void testing::FailAllocationAfter(long n) {
  allocationsBeforeFailure = n;
  allocationFailed = false;
}

bool testing::ResetAllocationFailure() {
  // Turns the hook off and reports whether it refused an allocation since it was last set,
  // clearing that flag too.
  allocationsBeforeFailure = -1;
  return std::exchange(allocationFailed, false);
}

bool detail::AllocationAllowed() noexcept {
  if (allocationsBeforeFailure < 0) return true;
  // With a count of 2, two calls pass (2 to 1, then 1 to 0); the third fails and leaves -1, so
  // later calls succeed again.
  if (allocationsBeforeFailure-- > 0) return true;
  allocationFailed = true;
  return false;
}

extern "C" {

BSTR SysAllocString(const OLECHAR* text) { return text == nullptr ? nullptr : Allocate(text, Length(text)); }

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) { return Allocate(text, length); }

// Null text gives an empty string here, whereas SysAllocString returns null for it.
INT SysReAllocString(BSTR* string, const OLECHAR* text) {
  return SysReAllocStringLen(string, text, text == nullptr ? 0 : Length(text));
}

INT SysReAllocStringLen(BSTR* string, const OLECHAR* text, UINT length) {
  if (string == nullptr) return 0;
  // The source may lie inside the old string: copy before freeing.
  BSTR replacement = Allocate(text, length);
  // On failure the old string stays valid and still belongs to the caller.
  if (replacement == nullptr) return 0;
  SysFreeString(*string);
  *string = replacement;
  return 1;
}

void SysFreeString(BSTR string) {
  // malloc returned the address of the header, not of the characters, so the header is what must
  // be freed.
  if (string != nullptr) std::free(Header(string));
}

UINT SysStringLen(BSTR string) { return string == nullptr ? 0 : *Header(string) / sizeof(OLECHAR); }

UINT SysStringByteLen(BSTR string) { return string == nullptr ? 0 : *Header(string); }

}  // extern "C"

}  // namespace platform::com
