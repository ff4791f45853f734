#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/LanGame.h"

namespace engine {

// A server's answer to games searched for on the local network: a UDP socket on the discovery
// port (shared with other servers on the machine) that answers each well-formed query with the
// game's description. At most kAnswersPerSecond answers a second, whoever asks; anything else
// that arrives is ignored. Never blocks. Frame thread only.
class LanBeacon {
public:
    static constexpr int kAnswersPerSecond = 20;

    // Nothing (and `error` set) when the port can't be bound; the game then serves unseen.
    static std::unique_ptr<LanBeacon> Open(uint16_t discoveryPort, std::string& error);
    ~LanBeacon();
    LanBeacon(const LanBeacon&) = delete;
    LanBeacon& operator=(const LanBeacon&) = delete;

    // Answers what has arrived, describing `game` (its host is not sent: the asker sees it).
    void Answer(const LanGame& game);
    uint64_t Answered() const { return answered_; }

private:
    explicit LanBeacon(intptr_t socket) : socket_(socket) {}

    intptr_t socket_;
    uint32_t windowStartMs_ = 0;
    int windowAnswers_ = 0;
    uint64_t answered_ = 0;
};

} // namespace engine
