#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class NavMesh;

// Every floor polygon of a nav mesh, over all its tiles, and the links between them (those
// across tile edges included): what game code that reasons about the floor as a whole (spread
// points over it, find its connected parts) reads instead of the navigation library's tiles.
// A copy: it does not change when the mesh is rebuilt.
class NavMeshPolygons {
public:
    struct Polygon {
        std::vector<Vec3> corners; // in order round the polygon
        Vec3 centre{0.0f};         // area-weighted middle; the first corner when it has no area
        float area = 0.0f;         // square metres, seen from above
    };
    // Two polygons (indices into Polygons()) an agent walks between; each pair once, first < second.
    struct Link {
        int first = 0;
        int second = 0;
    };

    explicit NavMeshPolygons(const NavMesh& mesh);

    const std::vector<Polygon>& Polygons() const { return polygons_; }
    const std::vector<Link>& Links() const { return links_; }

private:
    std::vector<Polygon> polygons_;
    std::vector<Link> links_;
};

} // namespace engine
