#pragma once

// Undoes a map file's compressed geometry before the glTF reader sees the file: buffer views
// packed with EXT_meshopt_compression and primitives packed with KHR_draco_mesh_compression
// become plain buffer views in buffers of their own, so that the loader's checks (counts,
// strides, ranges, limits) read decoded data exactly as they read a plain file's.
//
// It also gives every buffer its bytes itself: the first buffer takes the file's binary part,
// a meshopt fallback buffer (one that only stands in for data a reader of the extension never
// needs) takes none, and any other buffer without a source is refused. Every count and size is
// checked against the map's limits before anything is decoded; a decoder's failure is a refusal
// naming the buffer view or the primitive.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A refusal of the file, its reason without the file's name.
struct MapDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MapGeometryDecoder {
public:
    struct Limits {
        size_t maxVertices = 0;
        size_t maxIndices = 0;
        uint64_t maxDecodedBytes = 0; // over all the decoded views and primitives together
    };
    struct Result {
        // The file's JSON with every compressed view and primitive rewritten as a plain one, and
        // every buffer but the binary part a placeholder of one byte (the bytes are in `buffers`).
        std::string json;
        // Each buffer's bytes, in the order of the rewritten JSON's buffers; the first one's are
        // left empty when it is the file's binary part, which the glTF reader reads itself.
        std::vector<std::vector<unsigned char>> buffers;
        bool firstIsBinary = false;
        uint64_t decodedBytes = 0;
    };

    // `json` has passed the loader's JSON checks (depth, values, no outside files); `bin` is the
    // file's binary part (empty when it has none). Throws MapDecodeError.
    static Result Decode(std::string_view json, std::string_view bin, const Limits& limits);
};

} // namespace content
