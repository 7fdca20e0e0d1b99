#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace lumora::engine {

[[noreturn]] void DeadRefAccess();

// A checked, non-owning handle to an Object. It reads as null once the object is destroyed,
// so "is it set and alive" is `if (ref)`. Keep Refs, never raw pointers, across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), life_(object ? object->liveness() : nullptr) {}
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : ptr_(other.ptr_), life_(other.life_) {}

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) DeadRefAccess();
    return p;
  }
  T& operator*() const { return *operator->(); }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // A destroyed object compares equal to null, like any unset reference.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  template <class>
  friend class Ref;
  T* ptr_ = nullptr;
  std::shared_ptr<const Liveness> life_;
};

}  // namespace lumora::engine
