#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak reference to an engine object. It tests false once the object is destroyed, exactly
// like a reference that was never set: this is the engine's alive test. Use it for every
// reference that can outlive what it points at; raw pointers only where ownership guarantees
// the lifetime.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->GetId() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        Object* object = ObjectRegistry::Resolve(id_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    // Dynamic cast of the referenced object; none when dead or of another type.
    template <class U> U* As() const { return dynamic_cast<U*>(ObjectRegistry::Resolve(id_)); }

    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    ObjectId GetId() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_ || (!a && !b); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    ObjectId id_;
};

} // namespace engine
