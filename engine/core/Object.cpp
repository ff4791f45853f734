/*
 * Gives each object an id that stops resolving once the object is gone. The constructor registers
 * the object in a shared slot table and the destructor releases the slot, whose generation then
 * differs from the one in old ids.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so that a zeroed id never resolves
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

} // namespace

// Runs before derived constructors, and the removal after derived destructors, so the id already
// resolves during both.
Object::Object() : id_(ObjectRegistry::Add(this)) {}

Object::~Object() {
    ObjectRegistry::Remove(id_);
}

ObjectId ObjectRegistry::Add(Object* object) {
    Table& table = GetTable();
    uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    table.slots[index].object = object;
    ++table.live;
    return ObjectId{index, table.slots[index].generation};
}

void ObjectRegistry::Remove(ObjectId id) {
    Table& table = GetTable();
    if (id.index >= table.slots.size() || table.slots[id.index].generation != id.generation) {
        return;
    }
    Slot& slot = table.slots[id.index];
    slot.object = nullptr;
    // An id {3, 1} fails once slot 3 moves to generation 2. Wrapping skips 0, which marks a null
    // id.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    table.freeSlots.push_back(id.index);
    --table.live;
}

Object* ObjectRegistry::Resolve(ObjectId id) {
    const Table& table = GetTable();
    if (id.index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t ObjectRegistry::LiveCount() {
    return GetTable().live;
}

} // namespace engine
