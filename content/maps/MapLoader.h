#pragma once

// Reads a map file (glTF 2.0 binary, .glb) into MapData. Map files come from anywhere, so
// nothing in one is trusted: every index, count, stride, offset and range is checked before it
// is used, sizes are capped, numbers must be finite, the node tree must be a tree, and only the
// one file is ever read (references to other files, or data URIs, are refused). Pictures
// inside the file are checked from their headers and kept as bytes; nothing here decodes them.
// Compressed geometry (meshopt, Draco) is decoded first, by MapGeometryDecoder, and then passes
// the same checks as plain geometry.
//
// A refused file gives "FILE: reason", the reason naming the node, mesh, accessor or image
// at fault.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/maps/MapData.h"

namespace content {

struct MapLoadResult {
    std::optional<MapData> map; // none when refused
    std::string error;          // "FILE: reason" when refused
    bool Ok() const { return map.has_value(); }
};

class MapLoader {
public:
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    static constexpr size_t kMaxNodes = 16384;
    static constexpr int kMaxNodeDepth = 64;          // levels of the node tree
    static constexpr int kMaxJsonDepth = 64;          // nesting of the file's JSON
    static constexpr size_t kMaxJsonValues = 2000000; // numbers, strings, lists... in the JSON
    static constexpr size_t kMaxListEntries = 65536;  // in each list of the JSON's top level but nodes
    static constexpr size_t kMaxVertices = 2000000;   // over the placed meshes of a map
    static constexpr size_t kMaxIndices = 6000000;    // likewise
    static constexpr size_t kMaxPictureBytes = size_t{16} << 20;
    static constexpr int kMaxPictureSide = 4096; // pixels
    // What a map may take in memory once read and built: decoded pictures, expanded vertices and
    // indices, and the placed meshes' copies, counted before any of it is made.
    static constexpr uint64_t kMaxMemoryBytes = uint64_t{512} << 20;
    // The glTF extensions a map may list as required; any other required one refuses the file.
    static constexpr std::array<std::string_view, 6> kReadExtensions{
        "EXT_meshopt_compression",         "EXT_texture_webp",    "KHR_draco_mesh_compression",
        "KHR_materials_emissive_strength", "KHR_materials_unlit", "KHR_mesh_quantization"};

    // Reads `file` (a regular file only). `file`'s path names it in messages.
    static MapLoadResult LoadFile(const std::filesystem::path& file);
    // The same from bytes already in memory; `name` stands for the file in messages.
    static MapLoadResult LoadBytes(std::string_view bytes, const std::string& name);
};

} // namespace content
