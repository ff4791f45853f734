// Fuzzes the nav mesh cache's reader behind its MAC: what only a holder of the installation's
// key could write, so every check of the tiles is reached. The input is a list of patches to a
// sound entry (a small map built in tiles, once), each three bytes: a 16-bit offset (modulo the
// entry's size) and a byte to XOR there; a final lone byte or two cut the entry that many
// bytes short. The patched entry is sealed again and read: it is refused with a reason, or
// the mesh it gives answers queries over all its tiles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshPolygons.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::NavMeshCacheSecret::Bytes secret = [] {
        engine::EngineLog::SetConsoleEnabled(false);
        engine::NavMeshCacheSecret::Bytes bytes;
        bytes.fill(0x42);
        return bytes;
    }();
    static uint64_t key = 0;
    static const std::string sound = [] {
        engine::NavMeshGeometry geometry;
        geometry.AddBox(engine::Mat4(1.0f), engine::Vec3(0.0f, -0.5f, 0.0f),
                        engine::Vec3(24.0f, 1.0f, 24.0f));
        geometry.AddBox(engine::Mat4(1.0f), engine::Vec3(0.0f, 1.0f, 0.0f), engine::Vec3(12.0f, 2.0f, 0.5f));
        engine::NavMeshBuildSettings settings;
        settings.tileSize = 48;
        const engine::NavMeshBuildResult built = engine::NavMeshBuilder::Build(geometry, settings);
        Require(built.mesh != nullptr);
        key = engine::NavMeshCache::KeyOf(geometry, settings);
        return engine::NavMeshCache::Encode(key, *built.mesh, secret);
    }();
    std::string entry = sound;
    size_t at = 0;
    for (; at + 3 <= size; at += 3) {
        const size_t offset =
            (static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8) % entry.size();
        entry[offset] = static_cast<char>(entry[offset] ^ static_cast<char>(data[at + 2]));
    }
    entry.resize(entry.size() - (size - at));
    engine::NavMeshCache::Reseal(entry, secret);
    const engine::NavMeshCache::Loaded loaded = engine::NavMeshCache::Decode(key, entry, secret);
    if (!loaded.mesh) {
        Require(!loaded.problem.empty());
        return 0;
    }
    engine::Vec3 nearest;
    loaded.mesh->FindNearestPoint(engine::Vec3(5.0f, 0.0f, 5.0f), 20.0f, nearest);
    std::vector<engine::Vec3> corners;
    loaded.mesh->FindPath(engine::Vec3(-8.0f, 0.0f, -6.0f), engine::Vec3(8.0f, 0.0f, 6.0f), corners);
    Require(engine::NavMeshPolygons(*loaded.mesh).Polygons().size() <=
            static_cast<size_t>(loaded.mesh->PolygonCount()));
    return 0;
}
