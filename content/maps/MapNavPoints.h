#pragma once

// Walk points and a spawn for a map that marks none, spread over its navigation mesh.

#include <optional>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {
class NavMesh;
}

namespace content {

struct MapNavPoints {
    engine::Vec3 spawn{0.0f};
    std::vector<engine::Vec3> walkPoints;

    // Only one connected part of the mesh is used (so every point reaches every other): the one
    // under `spawn`, the map's own spawn when it marks one; else the ground, the largest of the
    // parts at the lowest level among those with at least a quarter of the largest part's floor
    // (not a roof as large as the rooms under it). The spawn is the middle of the part's
    // largest polygon, and each walk point in turn is the polygon middle farthest from the
    // spawn and the points chosen before it. The same mesh gives the same points. Empty (and
    // the spawn at the origin) when the mesh has no polygon.
    static MapNavPoints Spread(const engine::NavMesh& mesh, int count,
                               std::optional<engine::Vec3> spawn = std::nullopt);
};

} // namespace content
