// Fuzzes a map file the whole way a player's --map takes it: the loader, then the map's scene
// built into a running engine (colliders, derived walk points, the nav mesh) and a few frames
// with the navigation system and its crowd. Whatever the bytes, the load is refused with the
// file's name or the round runs; a nav mesh, when there is one, has finite polygons.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "content/maps/MapLoader.h"
#include "content/maps/MapSceneBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshPolygons.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/Bootstraper.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::EngineLog::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    content::MapLoadResult loaded = content::MapLoader::LoadBytes(bytes, "fuzz.glb");
    if (!loaded.Ok()) {
        Require(loaded.error.rfind("fuzz.glb", 0) == 0);
        return 0;
    }
    engine::Engine engine;
    engine::Random::Seed(1);
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine::PlatformServices::Get(engine);
    engine::NavigationSystem& nav = engine::NavigationSystem::Get(engine);
    const int index = engine.GetScenes().AddToBuildList(
        "map",
        content::MapSceneBuilder::SceneFor(std::make_shared<const content::MapData>(std::move(*loaded.map))));
    engine.GetScenes().LoadScene(index);
    engine.FlushSceneRequests();
    for (int frame = 0; frame < 3; ++frame) {
        engine.RunFrame(1.0f / 60.0f);
    }
    if (const engine::NavMesh* mesh = nav.GetNavMesh()) {
        // Named: a range-for keeps only the list alive, not the temporary that owns it.
        const engine::NavMeshPolygons polygons(*mesh);
        for (const engine::NavMeshPolygons::Polygon& polygon : polygons.Polygons()) {
            Require(std::isfinite(polygon.centre.x) && std::isfinite(polygon.centre.y) &&
                    std::isfinite(polygon.centre.z) && polygon.area >= 0.0f);
        }
    }
    return 0;
}
