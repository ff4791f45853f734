#pragma once

// Walk points and a spawn for a map that marks none, spread over its navigation mesh.

#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {
class NavMesh;
}

namespace content {

struct MapNavPoints {
    engine::Vec3 spawn{0.0f};
    std::vector<engine::Vec3> walkPoints;

    // Only the largest connected part of the mesh is used (so every point reaches every other):
    // the spawn is the middle of its largest polygon, and each walk point in turn is the polygon
    // middle farthest from the spawn and the points chosen before it. The same mesh gives the
    // same points. Empty (and the spawn at the origin) when the mesh has no polygon.
    static MapNavPoints Spread(const engine::NavMesh& mesh, int count);
};

} // namespace content
