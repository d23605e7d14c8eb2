// The base of hand-written and generated COM classes. A class names its interfaces once:
//
//   extern Module module;  // the server's one Module
//   class Node : public Object<Node, module, IXMLDOMNode> { ... };
//
// and gets QueryInterface (IUnknown plus the listed interfaces with one identity; IUnknown is
// the first listed interface), AddRef, Release and the module's object count. When a listed
// interface derives from IDispatch, IDispatch is answered through the first such interface and
// its four members come from the class's `static const DispatchTable& Dispatch()`, or from the
// interface's own when it declares one.
// Aggregatable<...> is the same with aggregation inside an outer object. New<T>() allocates,
// ClassFactory<T> creates for COM.
#pragma once

#include <platform/com/dispatch.hpp>
#include <platform/com/export.h>
#include <platform/com/module.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

#include <concepts>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::com {

namespace testing {
// The next n allocations made through New and SysAlloc* on this thread succeed and the one after
// fails (once); a negative n turns the failure off. Lets tests reach the out-of-memory paths.
PLATFORM_COM_API void FailAllocationAfter(long n);
// True when the planned failure happened; turns it off.
PLATFORM_COM_API bool ResetAllocationFailure();
}  // namespace testing

namespace detail {
PLATFORM_COM_API bool AllocationAllowed() noexcept;

template <class... I>
struct FirstDispatch {
  using Type = void;
};
template <class First, class... Rest>
struct FirstDispatch<First, Rest...> {
  using Type = std::conditional_t<std::is_base_of_v<IDispatch, First>, First,
                                  typename FirstDispatch<Rest...>::Type>;
};

// The IDispatch members of one dual interface I. An interface that declares its own
// `static const DispatchTable& Dispatch()` is served from that table (its handlers take an I*),
// so each face of a class answers with its own ids; otherwise the class's table serves.
template <class Derived, class I>
class DispatchFace : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return Table().GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override {
    return Table().Invoke(Self(), id, flags, params, result, exception, argumentError);
  }

 private:
  static constexpr bool kOwnTable = requires {
    { I::Dispatch() } -> std::same_as<const DispatchTable&>;
  };
  static const DispatchTable& Table() {
    if constexpr (kOwnTable) return I::Dispatch();
    else return Derived::Dispatch();
  }
  void* Self() {
    if constexpr (kOwnTable) return static_cast<I*>(this);
    else return static_cast<Derived*>(this);
  }
};

template <class Derived, class I>
using Face = std::conditional_t<std::is_base_of_v<IDispatch, I>, DispatchFace<Derived, I>, I>;

template <class Derived, class... Interfaces>
class InterfaceLayer : public Face<Derived, Interfaces>... {};
}  // namespace detail

// Allocates a T holding one reference into result and answers S_OK, or E_OUTOFMEMORY when
// memory (or the test hook) refuses. A constructor may throw std::bad_alloc (for example when an
// inner object cannot be made); an optional `HRESULT FinalConstruct()` runs next, and its failure
// destroys the object and is the answer.
template <class T, class... A>
HRESULT Construct(ComPtr<T>& result, A&&... arguments) {
  result.Reset();
  if (!detail::AllocationAllowed()) return E_OUTOFMEMORY;
  T* object = nullptr;
  try {
    object = new (std::nothrow) T(std::forward<A>(arguments)...);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (object == nullptr) return E_OUTOFMEMORY;
  ComPtr<T> made = ComPtr<T>::Adopt(object);
  if constexpr (requires { object->FinalConstruct(); }) {
    if (const HRESULT hr = object->FinalConstruct(); FAILED(hr)) return hr;
  }
  result = std::move(made);
  return S_OK;
}

// Like Construct, answering the object, or nothing when it cannot be made.
template <class T, class... A>
ComPtr<T> New(A&&... arguments) {
  ComPtr<T> result;
  Construct(result, std::forward<A>(arguments)...);
  return result;
}

// Like New, but throws std::bad_alloc: for inner objects made inside a constructor.
template <class T, class... A>
ComPtr<T> NewOrThrow(A&&... arguments) {
  ComPtr<T> result = New<T>(std::forward<A>(arguments)...);
  if (!result) throw std::bad_alloc();
  return result;
}

template <class Derived, Module& module, class... Interfaces>
class Object : public detail::InterfaceLayer<Derived, Interfaces...> {
  static_assert(sizeof...(Interfaces) > 0, "a class implements at least one interface");
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  using Dual = typename detail::FirstDispatch<Interfaces...>::Type;

 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(REFIID iid, void** result) override { return QueryOwn(iid, result); }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

  static Module& ServerModule() { return module; }
  IUnknown* Identity() { return static_cast<First*>(this); }

 protected:
  Object() { module.ObjectCreated(); }
  ~Object() { module.ObjectDestroyed(); }

  // The interface pointer for iid without a reference, or null.
  void* FindInterface(REFIID iid) {
    if (iid == IID_IUnknown) return static_cast<IUnknown*>(static_cast<First*>(this));
    if constexpr (!std::is_void_v<Dual>) {
      if (iid == IID_IDispatch) return static_cast<IDispatch*>(static_cast<Dual*>(this));
    }
    void* found = nullptr;
    // The first listed interface with this iid wins.
    static_cast<void>(((iid == IidOf<Interfaces>() && (found = static_cast<Interfaces*>(this)) != nullptr) || ...));
    return found;
  }
  HRESULT QueryOwn(REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    *result = FindInterface(iid);
    if (*result == nullptr) return E_NOINTERFACE;
    static_cast<IUnknown*>(*result)->AddRef();
    return S_OK;
  }
  ULONG OwnAddRef() { return Object::AddRef(); }
  ULONG OwnRelease() { return Object::Release(); }

 private:
  ULONG references_ = 1;
};

// An Object that can also live inside an outer object: then its QueryInterface, AddRef and
// Release delegate to the outer one, and the outer object holds the inner IUnknown.
template <class Derived, Module& module, class... Interfaces>
class Aggregatable : public Object<Derived, module, Interfaces...> {
  using Base = Object<Derived, module, Interfaces...>;

 public:
  HRESULT QueryInterface(REFIID iid, void** result) override {
    return outer_ != nullptr ? outer_->QueryInterface(iid, result) : Base::QueryOwn(iid, result);
  }
  ULONG AddRef() override { return outer_ != nullptr ? outer_->AddRef() : Base::OwnAddRef(); }
  ULONG Release() override { return outer_ != nullptr ? outer_->Release() : Base::OwnRelease(); }

  // Makes the object part of outer (not counted: the outer object owns the inner one).
  void SetOuter(IUnknown* outer) { outer_ = outer; }
  // The non-delegating IUnknown the outer object holds.
  IUnknown* Inner() { return &inner_; }

 private:
  class InnerUnknown final : public IUnknown {
   public:
    explicit InnerUnknown(Aggregatable& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** result) override {
      if (result == nullptr) return E_POINTER;
      if (iid == IID_IUnknown) {
        *result = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      *result = owner_.FindInterface(iid);
      if (*result == nullptr) return E_NOINTERFACE;
      static_cast<IUnknown*>(*result)->AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return owner_.OwnAddRef(); }
    ULONG Release() override { return owner_.OwnRelease(); }

   private:
    Aggregatable& owner_;
  };

  IUnknown* outer_ = nullptr;
  InnerUnknown inner_{*this};
};

template <class T>
concept AggregatableClass = requires(T& object, IUnknown* outer) {
  object.SetOuter(outer);
  { object.Inner() } -> std::same_as<IUnknown*>;
};

// The class object of T. One static instance per class; a reference to it holds a server lock,
// so a server is not unloaded while a caller keeps its class object.
template <class T>
class ClassFactory final : public IClassFactory {
 public:
  static IClassFactory* Instance() {
    static ClassFactory factory;
    return &factory;
  }

  HRESULT QueryInterface(REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    *result = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    T::ServerModule().Lock();
    return 2;
  }
  ULONG Release() override {
    T::ServerModule().Unlock();
    return 1;
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (outer != nullptr) {
      if constexpr (AggregatableClass<T>) {
        if (iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
      } else {
        return CLASS_E_NOAGGREGATION;
      }
    }
    try {
      ComPtr<T> object;
      if (const HRESULT hr = Construct(object); FAILED(hr)) return hr;
      if constexpr (AggregatableClass<T>) {
        if (outer != nullptr) {
          object->SetOuter(outer);
          *result = object->Inner();
          object.Detach();
          return S_OK;
        }
      }
      return object->QueryInterface(iid, result);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) T::ServerModule().Lock();
    else T::ServerModule().Unlock();
    return S_OK;
  }

 private:
  ClassFactory() = default;
};

}  // namespace platform::com
