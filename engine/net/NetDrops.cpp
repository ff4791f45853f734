/*
 * Turns drop reasons into fixed text and keeps one running counter per reason, so that a flood of
 * bad packets costs one log line and then only increments.
 */
#include "engine/net/NetDrops.h"

#include "engine/core/EngineLog.h"

namespace engine {

std::string_view NetDropName(NetDrop drop) {
    switch (drop) {
    case NetDrop::Malformed:
        return "malformed";
    case NetDrop::Truncated:
        return "truncated";
    case NetDrop::Oversized:
        return "oversized";
    case NetDrop::OutOfOrder:
        return "outOfOrder";
    case NetDrop::UnknownPeer:
        return "unknownPeer";
    case NetDrop::Version:
        return "version";
    case NetDrop::RateLimit:
        return "rateLimit";
    case NetDrop::Full:
        return "full";
    case NetDrop::Count:
        break;
    }
    return "unknown";
}

void NetDrops::Count(NetDrop drop, std::string_view detail) {
    // The enum value is the array index, so the Count enumerator, which equals the array's size,
    // must not be passed.
    uint64_t& count = counts_[static_cast<size_t>(drop)];
    // The test sees the value before the increment, so it holds once per kind.
    if (count++ == 0) {
        EngineLog::Warning("Network: dropped a packet ({}): {}; later ones of this kind are only counted",
                           NetDropName(drop), detail);
    }
}

uint64_t NetDrops::Total() const {
    uint64_t total = 0;
    for (const uint64_t count : counts_) {
        total += count;
    }
    return total;
}

} // namespace engine
