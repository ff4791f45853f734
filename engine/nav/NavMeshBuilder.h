#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

struct NavMeshBuildResult {
    std::shared_ptr<NavMesh> mesh; // none when the build failed
    std::string error;             // why it failed
    double milliseconds = 0.0;     // wall-clock build time
    float cellSize = 0.0f;         // metres across a ground cell, coarser than asked on a large map
    size_t triangles = 0;          // of the geometry it was built from
};

// Voxelises world triangles with Recast and turns the walkable surface into a Detour nav mesh.
class NavMeshBuilder {
public:
    static NavMeshBuildResult Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
};

} // namespace engine
