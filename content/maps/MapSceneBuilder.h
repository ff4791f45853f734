#pragma once

// Turns a loaded map into the objects of a scene: the meshes with their materials, static
// colliders (so the navigation mesh is built from them), the sun, ambient light, fog and sky,
// the walk points, the spawn, the loot and props at their markers, the light fittings, the fall
// guard and the player. A map without walk points or a spawn gets them from its navigation mesh.

#include <filesystem>
#include <functional>
#include <memory>

#include "content/maps/MapData.h"
#include "content/maps/MapSceneDecorator.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {
class Engine;
class Scene;
struct NavMeshBuildResult;
} // namespace engine

namespace content {

class MapSceneBuilder {
public:
    using SceneBuild = std::function<void(engine::Engine&, engine::Scene&)>;

    // Walk points derived for a map that marks none.
    static constexpr int kDerivedWalkPoints = 16;
    // A fall this far below the lowest geometry puts the player back (maps without killY).
    static constexpr float kKillMargin = 10.0f; // metres

    // Builds `map` into the scene being built, then runs the map scene decorator. A map that
    // needs its nav mesh to place its points (NeedsNavMesh) uses `prepared` when given (the
    // mesh of WalkableGeometry, built ahead off the frame thread), or builds it then.
    static MapSceneParts Build(engine::Engine& engine, const MapData& map,
                               std::shared_ptr<const engine::NavMeshBuildResult> prepared = nullptr);
    // A builder for the build list.
    static SceneBuild SceneFor(std::shared_ptr<const MapData> map,
                               std::shared_ptr<const engine::NavMeshBuildResult> prepared = nullptr);
    // The map's static colliders as triangles, in the world: what its nav mesh is built from.
    // Reads only `map`, so it may run on any thread.
    static engine::NavMeshGeometry WalkableGeometry(const MapData& map);
    // True when the map marks no walk points or no spawn: its scene needs the nav mesh as it is made.
    static bool NeedsNavMesh(const MapData& map);
    // A builder that reads `file` each time the scene is built; a file that fails is logged and
    // the scene is a plain floor with the player, so nothing falls.
    static SceneBuild SceneForFile(std::filesystem::path file);
    // A builder for a map compiled into the game (`bytes` outlive the builder); it is read once,
    // the first time the scene is built, and a map that fails is logged like a file.
    static SceneBuild SceneForBytes(std::string_view bytes, std::string name);
};

} // namespace content
