/*
 * Keeps the owner count inside the object itself. Each non-null Ref holds one count and gives it
 * back when destroyed or reassigned, and the release that reaches zero deletes the object. Because
 * the count lives in the object, a new Ref made from a raw pointer joins the existing owners.
 */
#pragma once
// Intrusive, single-threaded reference counting. Ref<T> copy = retain, destroy = release.
#include <cassert>
#include <cstddef>
#include <utility>

namespace eng {

class RefCounted {
  public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    void retain() const { ++refs_; }
    void release() const {
        assert(refs_ > 0);
        if (--refs_ == 0) delete this;
    }
    int getReferenceCount() const { return refs_; }

  private:
    // Starts at zero, so a new object has no owner until the first Ref takes it. Mutable so that
    // const objects can be shared too.
    mutable int refs_ = 0;
};

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) { if (p_) p_->retain(); }
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->retain(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ref(const Ref<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~Ref() { if (p_) p_->release(); }

    // The temporary retains the new object before the old one is released, so self-assignment
    // cannot delete it.
    Ref& operator=(const Ref& o) { Ref(o).swap(*this); return *this; }
    Ref& operator=(Ref&& o) noexcept { Ref(std::move(o)).swap(*this); return *this; }
    Ref& operator=(T* p) { Ref(p).swap(*this); return *this; }
    Ref& operator=(std::nullptr_t) { reset(); return *this; }

    // The pointer is cleared before the release, so a destructor that reaches this Ref again finds
    // it null.
    void reset() { if (p_) std::exchange(p_, nullptr)->release(); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    template <class U> bool operator==(const Ref<U>& o) const { return p_ == o.get(); }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

  private:
    T* p_ = nullptr;
};

template <class T, class... A> Ref<T> makeRef(A&&... a) { return Ref<T>(new T(std::forward<A>(a)...)); }

// Gives a null Ref when the type does not match; r keeps its own count either way.
template <class T, class U> Ref<T> dynamicRef(const Ref<U>& r) { return Ref<T>(dynamic_cast<T*>(r.get())); }

} // namespace eng
