#pragma once
// Intrusive reference counting for engine objects (nodes, actions, textures).
//
// An object starts life holding one "creation reference", which make<T>()
// adopts. A temporary Ref to `this` taken inside a constructor therefore never
// drops the count to zero. Every holder (the tree, the event bus, a running
// call-back, the scheduler while a timer fires) keeps its own Ref, so an object
// that detaches itself inside its own call-back stays valid until that
// call-back returns.

#include <cstddef>
#include <utility>

namespace engine {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  void retain() const noexcept { ++refs_; }
  void release() const noexcept {
    if (--refs_ == 0) delete this;
  }
  int referenceCount() const noexcept { return refs_; }

 private:
  mutable int refs_ = 1;
};

struct AdoptTag {};
inline constexpr AdoptTag adopt{};

template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Shares ownership of p (retains it).
  Ref(T* p) noexcept : p_(p) {
    if (p_) p_->retain();
  }
  // Takes over the creation reference of a freshly constructed object.
  Ref(T* p, AdoptTag) noexcept : p_(p) {}
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) noexcept : Ref(o.get()) {}
  template <class U>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() {
    if (p_) p_->release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  // Gives up ownership without releasing.
  T* detach() noexcept { return std::exchange(p_, nullptr); }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.p_ == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Constructs a T and returns the only reference to it.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...), adopt);
}

template <class T, class U>
Ref<T> dynamicRef(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
