#pragma once

// The map check (`--check-map`): reads a map as a round does (the loader, its colliders, its
// navigation mesh built with the round's settings) and judges whether a round can be played on
// it. Each problem names the node at fault, so a map maker knows what to move.

#include <filesystem>
#include <string>
#include <vector>

#include "content/maps/MapData.h"

namespace content {

class MapCheck {
public:
    // Also the process's exit code.
    enum class Verdict { Playable = 0, Warnings = 1, Refused = 2 };

    // A nextbot must start this much farther than its spotting radius from the player's spawn,
    // so that a player who stands still at the countdown is not seen at once.
    static constexpr float kSpawnMargin = 2.0f; // metres
    // A marker's feet: the floor must lie within this distance below it.
    static constexpr float kFloorReach = 0.5f; // metres
    // A walk point or the spawn this close (sideways) to a wall traps whatever stands there.
    static constexpr float kWallClearance = 0.3f; // metres

    struct Result {
        Verdict verdict = Verdict::Playable;
        std::vector<std::string> found;    // "what: value" lines
        std::vector<std::string> problems; // each names its node
        std::string refusal;               // the loader's reason when refused

        // The report as printed: what was found, then each problem, then the verdict.
        std::string Report() const;
    };

    static Result File(const std::filesystem::path& file);
    static Result Map(const MapData& map);
};

} // namespace content
