// Fuzzes the map loader with arbitrary bytes, as a map file from anywhere could be. Whatever the
// bytes, loading returns: a map whose every index lies inside its own arrays, or an error that
// names the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/maps/MapLoader.h"
#include "engine/core/EngineLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::EngineLog::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const content::MapLoadResult loaded = content::MapLoader::LoadBytes(bytes, "fuzz.glb");
    if (!loaded.Ok()) {
        if (loaded.error.rfind("fuzz.glb", 0) != 0) {
            std::abort(); // every error names its file
        }
        return 0;
    }
    const content::MapData& map = *loaded.map;
    for (const content::MapMeshNode& node : map.meshNodes) {
        if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= map.meshes.size()) {
            std::abort();
        }
    }
    for (const content::MapMesh& mesh : map.meshes) {
        for (const content::MapPrimitive& primitive : mesh.primitives) {
            for (const uint32_t index : primitive.indices) {
                if (index >= primitive.positions.size()) {
                    std::abort();
                }
            }
            if (primitive.material >= static_cast<int>(map.materials.size())) {
                std::abort();
            }
        }
    }
    for (const content::MapMaterial& material : map.materials) {
        if (material.image >= static_cast<int>(map.images.size())) {
            std::abort();
        }
    }
    return 0;
}
