#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// Why a packet (or a peer) was turned away. The names are the trace's keys under "net.dropped".
enum class NetDrop : uint8_t {
    Malformed,   // decoded to nonsense: a bad kind, a count over its limit, bytes left over
    Truncated,   // ended before the message did
    Oversized,   // longer than any message of its kind may be
    OutOfOrder,  // older than what the peer already sent
    UnknownPeer, // from a peer that has not finished its handshake, or for another player
    Version,     // another protocol (a foreign header or another version of ours)
    RateLimit,   // over the bytes a second a peer may send
    Full,        // a peer turned away because every player and pending place is taken
    Count
};

std::string_view NetDropName(NetDrop drop);

// Counts dropped packets by kind and logs the first of each kind once (a flood of one kind
// must not flood the log or the frame).
class NetDrops {
public:
    void Count(NetDrop drop, std::string_view detail);
    uint64_t Of(NetDrop drop) const { return counts_[static_cast<size_t>(drop)]; }
    uint64_t Total() const;

private:
    std::array<uint64_t, static_cast<size_t>(NetDrop::Count)> counts_{};
};

} // namespace engine
