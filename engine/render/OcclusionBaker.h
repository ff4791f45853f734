#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// Ambient occlusion baked into vertex colours: how much of the sky above each vertex (the
// hemisphere round its normal) nearby surfaces hide, so that corners, the foot of walls and floors
// under furniture come out darker. The meshes are a map's still surfaces in world space; each is
// both lit and an occluder of the others. Large triangles carry a darkening only at their
// corners, so triangles near other surfaces are split first (edges kept shared, so no cracks
// open) until their edges are short enough to carry it; triangles far from everything stay as
// they are.
class OcclusionBaker {
public:
    struct Settings {
        float radius = 1.0f;       // metres: surfaces farther than this hide nothing
        int rays = 48;             // per vertex
        float strength = 0.7f;     // how dark a fully hidden vertex gets (0: no change, 1: black)
        float maxEdge = 1.5f;      // metres: triangles near others are split until their edges are this short
        int maxTriangles = 400000; // over all meshes: splitting stops here
    };
    struct Stats {
        size_t trianglesBefore = 0;
        size_t trianglesAfter = 0;
        size_t vertices = 0;
    };

    // Copies of `meshes` (same order, sub-meshes and attributes), split and darkened. Empty when
    // `cancel` was raised before the end (the bake is then abandoned part way).
    static std::vector<std::shared_ptr<Mesh>> Bake(const std::vector<const Mesh*>& meshes,
                                                   const Settings& settings,
                                                   const std::atomic<bool>* cancel = nullptr,
                                                   Stats* stats = nullptr);
    // What a bake's result depends on: every mesh's vertices and indices, the settings and the
    // way it is baked. Equal keys give equal bakes.
    static uint64_t KeyOf(const std::vector<const Mesh*>& meshes, const Settings& settings);
};

} // namespace engine
