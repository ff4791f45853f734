/*
 * Works out what changed between two world states and puts a state back together from such a
 * change. MakeDelta walks both entity lists side by side, while ApplyDelta patches a copy of the
 * base, so both rely on the lists being sorted by id with no id twice. Entities are compared as
 * Quantized leaves them, so a movement too small to alter the sent values is not sent.
 */
#include "game/net/SnapshotDelta.h"

#include <algorithm>

#include "engine/net/ByteReader.h"
#include "engine/net/ByteWriter.h"

namespace net {
namespace {

// Exact == on floats works here because both sides went through the same rounding. The id is left
// out: the caller has already matched it.
bool SameOnTheWire(const EntityState& a, const EntityState& b) {
    const EntityState qa = Quantized(a);
    const EntityState qb = Quantized(b);
    return qa.kind == qb.kind && qa.flags == qb.flags && qa.x == qb.x && qa.y == qb.y && qa.z == qb.z &&
           qa.yawDegrees == qb.yawDegrees;
}

bool ById(const EntityState& a, const EntityState& b) {
    return a.id < b.id;
}

} // namespace

EntityState Quantized(const EntityState& entity) {
    const auto position = [](float v) {
        return engine::ByteReader::FromQuantized16(
            engine::ByteWriter::QuantizeTo16(v, -kWorldHalfExtent, kWorldHalfExtent), -kWorldHalfExtent,
            kWorldHalfExtent);
    };
    EntityState q = entity;
    q.x = position(entity.x);
    q.y = position(entity.y);
    q.z = position(entity.z);
    q.yawDegrees = engine::ByteReader::FromQuantized16(
        engine::ByteWriter::QuantizeTo16(WrapDegrees(entity.yawDegrees), 0.0f, 360.0f), 0.0f, 360.0f);
    return q;
}

void MakeDelta(const WorldState& base, const WorldState& current, SnapshotMessage& out) {
    out.tick = current.tick;
    out.baseTick = base.tick;
    out.entities.clear();
    out.removed.clear();
    // With base ids 1, 2, 4 and current ids 2, 3: 1 is removed, 2 is compared, 3 goes out as new,
    // and 4 is removed by the loop after this one.
    size_t b = 0;
    for (const EntityState& entity : current.entities) {
        while (b < base.entities.size() && base.entities[b].id < entity.id) {
            out.removed.push_back(base.entities[b++].id);
        }
        const bool known = b < base.entities.size() && base.entities[b].id == entity.id;
        if (!known || !SameOnTheWire(base.entities[b], entity)) {
            out.entities.push_back(entity);
        }
        if (known) {
            ++b;
        }
    }
    for (; b < base.entities.size(); ++b) {
        out.removed.push_back(base.entities[b].id);
    }
}

std::optional<WorldState> ApplyDelta(const WorldState& base, const SnapshotMessage& snapshot) {
    // Base tick 0 means a whole world, which fits whatever base the caller holds; the state then
    // starts empty.
    if (snapshot.baseTick != base.tick && snapshot.baseTick != 0) {
        return std::nullopt;
    }
    WorldState state;
    state.tick = snapshot.tick;
    if (snapshot.baseTick != 0) {
        state.entities = base.entities;
    }
    // Sorting puts equal ids side by side, so comparing neighbours finds a repeat.
    std::vector<EntityState> changed = snapshot.entities;
    std::sort(changed.begin(), changed.end(), ById);
    for (size_t i = 1; i < changed.size(); ++i) {
        if (changed[i].id == changed[i - 1].id) {
            return std::nullopt;
        }
    }
    for (const uint16_t id : snapshot.removed) {
        // EntityState{id} is just a search key, as ById reads nothing else. An id that is not
        // there is passed over.
        const auto at = std::lower_bound(state.entities.begin(), state.entities.end(), EntityState{id}, ById);
        if (at != state.entities.end() && at->id == id) {
            state.entities.erase(at);
        }
    }
    for (const EntityState& entity : changed) {
        const auto at = std::lower_bound(state.entities.begin(), state.entities.end(), entity, ById);
        if (at != state.entities.end() && at->id == entity.id) {
            *at = entity;
        } else {
            // Inserting at the lower bound keeps the list sorted, which the next delta needs.
            state.entities.insert(at, entity);
        }
    }
    return state;
}

} // namespace net
