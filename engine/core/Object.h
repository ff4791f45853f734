#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Weak identity of an engine object: a slot in the process-wide registry and the generation the
// slot had when the object took it. A destroyed object's slot moves to the next generation, so
// old ids stop resolving even when the slot is reused.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 is never a live generation

    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of everything a Ref<T> can point at (scene objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return id_; }

private:
    ObjectId id_;
};

// The process-wide table behind the alive test. Frame thread only.
class ObjectRegistry {
public:
    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);
    static Object* Resolve(ObjectId id);
    static size_t LiveCount();
};

} // namespace engine
