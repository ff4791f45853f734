// Fuzzes the baked occlusion cache's reader behind its MAC: what only a holder of the
// installation's key could write, so every check of the meshes is reached. The input is a list
// of patches to a sound entry (a crate on a floor, baked once), each three bytes: a 16-bit offset
// (modulo the entry's size) and a byte to XOR there; a final lone byte or two cut the entry that
// many bytes short. The patched entry is sealed again and read: it is refused with a reason, or
// every mesh it gives has its indices inside its vertices, its sub-meshes inside its indices and
// only finite numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/EngineLog.h"
#include "engine/render/OcclusionBaker.h"
#include "engine/render/OcclusionCache.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::OcclusionCache::Secret secret = [] {
        engine::EngineLog::SetConsoleEnabled(false);
        engine::OcclusionCache::Secret bytes;
        bytes.fill(0x42);
        return bytes;
    }();
    constexpr uint64_t kKey = 0x0123456789abcdefull;
    static const std::string sound = [] {
        auto floor = engine::Mesh::Plane(engine::Vec2(4.0f));
        auto crate = std::make_shared<engine::Mesh>();
        crate->Append(*engine::Mesh::Box(engine::Vec3(1.0f)),
                      glm::translate(engine::Mat4(1.0f), engine::Vec3(0.0f, 0.5f, 0.0f)));
        crate->BeginSubMesh();
        crate->Append(*engine::Mesh::Box(engine::Vec3(0.3f)),
                      glm::translate(engine::Mat4(1.0f), engine::Vec3(0.0f, 1.15f, 0.0f)));
        engine::OcclusionBaker::Settings settings;
        settings.rays = 8;
        const auto baked = engine::OcclusionBaker::Bake({floor.get(), crate.get()}, settings);
        Require(baked.size() == 2);
        return engine::OcclusionCache::Encode(kKey, baked, secret);
    }();
    std::string entry = sound;
    size_t at = 0;
    for (; at + 3 <= size; at += 3) {
        const size_t offset =
            (static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8) % entry.size();
        entry[offset] = static_cast<char>(entry[offset] ^ static_cast<char>(data[at + 2]));
    }
    entry.resize(entry.size() - (size - at));
    engine::OcclusionCache::Reseal(entry, secret);
    const engine::OcclusionCache::Loaded loaded = engine::OcclusionCache::Decode(kKey, 2, entry, secret);
    if (loaded.meshes.empty()) {
        Require(!loaded.problem.empty());
        return 0;
    }
    Require(loaded.meshes.size() == 2 && loaded.problem.empty());
    for (const auto& mesh : loaded.meshes) {
        Require(mesh->indices.size() % 3 == 0);
        for (const uint32_t index : mesh->indices) {
            Require(index < mesh->vertices.size());
        }
        for (const engine::SubMesh& sub : mesh->subMeshes) {
            Require(sub.firstIndex <= mesh->indices.size() &&
                    sub.indexCount <= mesh->indices.size() - sub.firstIndex);
        }
        for (const engine::MeshVertex& v : mesh->vertices) {
            const float fields[] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                    v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y,
                                    v.color.r,    v.color.g,    v.color.b,    v.color.a};
            for (const float x : fields) {
                Require(std::isfinite(x));
            }
        }
        const engine::Mesh::Bounds& bounds = mesh->GetBounds();
        Require(std::isfinite(bounds.radius));
    }
    return 0;
}
