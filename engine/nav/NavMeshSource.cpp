/*
 * Hands one component's box or indexed mesh to the geometry under its object's current transform,
 * and logs one warning per call when triangles were skipped.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

void NavMeshSource::AppendTo(NavMeshGeometry& geometry) const {
    const Mat4& toWorld = GetTransform().LocalToWorld();
    // A box reads only center and size; points and indices are ignored.
    if (shape == Shape::Box) {
        geometry.AddBox(toWorld, center, size);
        return;
    }
    if (const size_t skipped = geometry.AddMesh(toWorld, points, indices); skipped > 0) {
        EngineLog::Warning(
            "NavMeshSource on \"{}\": {} triangle(s) skipped, their indices are not among its {} "
            "points",
            GetGameObject().GetName(), skipped, points.size());
    }
}

} // namespace engine
