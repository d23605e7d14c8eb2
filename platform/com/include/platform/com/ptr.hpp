// ComPtr<T>, the owner of one counted interface reference, and IidOf<T>(), the identifier of an
// interface type (an interface names it as `static constexpr const IID& iid`).
#pragma once

#include <platform/com/ole.h>

#include <type_traits>
#include <utility>

namespace platform::com {

template <class T>
constexpr const IID& IidOf() {
  if constexpr (std::is_same_v<T, IUnknown>) {
    return IID_IUnknown;
  } else {
    return T::iid;
  }
}

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference to p.
  explicit ComPtr(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(other.Detach()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(ComPtr<U> other) : p_(other.Detach()) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already holds.
  static ComPtr Adopt(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

  void Reset() {
    if (T* old = std::exchange(p_, nullptr)) old->Release();
  }
  void Attach(T* p) {
    Reset();
    p_ = p;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  // Releases the current reference and gives the address for an out parameter.
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

  // QueryInterface for U; an empty result on failure.
  template <class U>
  HRESULT As(ComPtr<U>& result) const {
    if (p_ == nullptr) {
      result.Reset();
      return E_POINTER;
    }
    return p_->QueryInterface(IidOf<U>(), result.OutVoid());
  }
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    As(result);
    return result;
  }

 private:
  template <class U>
  friend class ComPtr;
  T* p_ = nullptr;
};

}  // namespace platform::com
