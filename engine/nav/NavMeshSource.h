#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

class NavMeshGeometry;

// Marks static geometry of its object for the nav mesh: a box or a triangle mesh in the
// object's local space, placed in the world by the object's transform when the mesh is built.
class NavMeshSource : public Component {
public:
    enum class Shape { Box, Mesh };

    Shape shape = Shape::Box;
    Vec3 center{0.0f};        // metres, local
    Vec3 size{1.0f};          // metres, full extents of the box, local
    std::vector<Vec3> points; // mesh vertices, local
    std::vector<int> indices; // three per triangle

    // Adds this source's world triangles. Mesh triangles with indices outside `points` are
    // reported and skipped.
    void AppendTo(NavMeshGeometry& geometry) const;
};

} // namespace engine
