#pragma once

#include <optional>
#include <vector>

#include "game/net/NetMessages.h"

namespace net {

// The world as the server last sent it to one client, and the deltas against it. Entities are
// kept sorted by id; both ends quantize the same way, so "changed" means changed in the bytes.
struct WorldState {
    uint32_t tick = 0;
    std::vector<EntityState> entities; // sorted by id, ids unique
};

// `current` against `base` (the last state the client acknowledged; tick 0: none, so the whole
// world goes). `current.entities` must be sorted by id. The message reuses `out`'s storage.
void MakeDelta(const WorldState& base, const WorldState& current, SnapshotMessage& out);

// The state a snapshot describes, from the base it was made against. Nothing when the snapshot
// is not against `base` (the client no longer has that state: it waits for the next one) or
// holds an id twice.
std::optional<WorldState> ApplyDelta(const WorldState& base, const SnapshotMessage& snapshot);

// What decoding does to a state: its values as they arrive at the other end.
EntityState Quantized(const EntityState& entity);

} // namespace net
