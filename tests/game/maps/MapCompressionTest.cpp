// Compressed geometry, as gltf-transform writes it and as a forger would: a compressed file reads
// as the plain one it was made from, and a bad one is refused with the view or primitive at fault.
//
// files/room.glb is a walled, roofed room with markers (written by files/room.py);
// room_meshopt, room_draco, room_quantized and room_optimized are gltf-transform 4.5.1's
// `meshopt`, `draco`, `quantize` and `optimize` (default settings) of it, and
// room_quantized_draco its `draco` of room_quantized (whole numbers the node's scale turns
// into metres, in Draco).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <meshoptimizer.h>

#include "content/maps/MapGeometryDecoder.h"
#include "content/maps/MapLoader.h"
#include "tests/game/maps/MapFiles.h"
#include "tests/support/TestPaths.h"

namespace {

using content::MapLoader;
using maptest::Glb;
using maptest::json;

// Loads .glb fixtures through MapLoader, or hands views encoded on the spot to MapGeometryDecoder,
// and checks the outcome. One test compares compressed files with the plain room by world bounds,
// triangle counts and normals, using PlacedMeshes. Another encodes known data with meshoptimizer,
// wraps it in a small glTF document and compares the decoded bytes with the source. The last two
// start from a good fixture, alter its JSON or binary part through Glb, write it out again and
// expect a refusal with a given message.
std::string Fixture(const std::string& name) {
    // Binary mode keeps the bytes as stored on every platform. A file that cannot be opened gives
    // an empty string, not an error, so the failure shows up later, where the bytes are parsed.
    std::ifstream in(paperchase::test::SourceDir() / "tests/game/maps/files" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The bounds start inside out, so the first point sets both corners. A node without points keeps
// min above max.
struct Placed {
    engine::Vec3 min{1e9f}, max{-1e9f};
    size_t triangles = 0;
};

// Each mesh node's world bounds and triangles, by node name.
std::map<std::string, Placed> PlacedMeshes(const content::MapData& map) {
    std::map<std::string, Placed> out;
    for (const content::MapMeshNode& node : map.meshNodes) {
        // Nodes that share a name fall into one entry, their bounds joined and their triangles
        // added up.
        Placed& placed = out[node.name];
        for (const content::MapPrimitive& primitive : map.meshes[static_cast<size_t>(node.mesh)].primitives) {
            for (const engine::Vec3& p : primitive.positions) {
                // Points are compared in world space because a quantized file keeps whole numbers
                // in the mesh and leaves the scale to the node; the raw positions of two equal
                // rooms would differ.
                const engine::Vec3 world(node.toWorld * engine::Vec4(p, 1.0f));
                placed.min = glm::min(placed.min, world);
                placed.max = glm::max(placed.max, world);
            }
            placed.triangles += primitive.indices.size() / 3;
        }
    }
    return out;
}

// Bounds and normals are checked for all the files. Walk points, the spawn and the comparison node
// by node apply just where the markers survive, as that comparison needs the plain file's node
// names.
TEST(MapCompression, FilesAToolCompressedReadAsThePlainOneTheyWereMadeFrom) {
    const content::MapLoadResult plain = MapLoader::LoadBytes(Fixture("room.glb"), "room.glb");
    ASSERT_TRUE(plain.Ok()) << plain.error;
    const std::map<std::string, Placed> expected = PlacedMeshes(*plain.map);
    // Pins the reference itself: with no nodes in it, the loop over expected would pass without
    // comparing anything.
    ASSERT_EQ(expected.size(), 6u);
    const struct {
        const char* file;
        bool markers; // optimize drops empty nodes, as docs/maps.md warns
    } cases[] = {{"room_meshopt.glb", true},
                 {"room_draco.glb", true},
                 {"room_quantized.glb", true},
                 {"room_quantized_draco.glb", true},
                 {"room_optimized.glb", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const content::MapLoadResult result = MapLoader::LoadBytes(Fixture(c.file), c.file);
        ASSERT_TRUE(result.Ok()) << result.error;
        const content::MapData& map = *result.map;
        // Positions come back within the quantization's step (16 bits over the room's 30 m).
        EXPECT_NEAR(glm::distance(map.boundsMin, plain.map->boundsMin), 0.0f, 0.01f);
        EXPECT_NEAR(glm::distance(map.boundsMax, plain.map->boundsMax), 0.0f, 0.01f);
        if (c.markers) {
            EXPECT_EQ(map.walkPoints.size(), plain.map->walkPoints.size());
            EXPECT_TRUE(map.spawn.has_value());
            const std::map<std::string, Placed> placed = PlacedMeshes(map);
            // Equal sizes here and a lookup of each expected name below together mean that the two
            // files hold the same set of nodes.
            ASSERT_EQ(placed.size(), expected.size());
            for (const auto& [name, want] : expected) {
                SCOPED_TRACE(name);
                ASSERT_EQ(placed.count(name), 1u);
                EXPECT_EQ(placed.at(name).triangles, want.triangles);
                EXPECT_NEAR(glm::distance(placed.at(name).min, want.min), 0.0f, 0.01f);
                EXPECT_NEAR(glm::distance(placed.at(name).max, want.max), 0.0f, 0.01f);
            }
        }
        // Normals (octahedral-filtered in the meshopt file, quantized in the Draco one) still
        // point the way each triangle's winding says.
        for (const content::MapMesh& mesh : map.meshes) {
            for (const content::MapPrimitive& primitive : mesh.primitives) {
                for (size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
                    const engine::Vec3 a = primitive.positions[primitive.indices[i]];
                    const engine::Vec3 b = primitive.positions[primitive.indices[i + 1]];
                    const engine::Vec3 c3 = primitive.positions[primitive.indices[i + 2]];
                    // The cross product follows the winding a, b, c3, so a triangle whose corners
                    // were reordered into a mirror image gives the opposite direction and a
                    // negative dot product below.
                    const engine::Vec3 face = glm::normalize(glm::cross(b - a, c3 - a));
                    // A dot product of 0.95 allows about 18 degrees between the face and the
                    // normal, room for quantization but not for a flipped or wrong axis. The first
                    // corner's normal stands for the triangle.
                    EXPECT_GT(glm::dot(face, primitive.normals[primitive.indices[i]]), 0.95f) << i;
                }
            }
        }
    }
}

// The filters gltf-transform may write, each undone as the format says: a view of our own encoded
// with the library's encoders, decoded and compared with what went in.
TEST(MapCompression, EveryMeshoptModeAndFilterDecodesToWhatWasEncoded) {
    constexpr size_t kCount = 40;
    std::vector<float> source; // four floats an element: what each filter encodes from
    for (size_t i = 0; i < kCount; ++i) {
        // Neighbouring elements differ by a smooth step. The constant 0.3 in the third place keeps
        // the length above zero, both for the quaternion and for its first three components, which
        // are normalised on their own later.
        const float t = static_cast<float>(i) * 0.37f;
        const engine::Vec4 q =
            glm::normalize(engine::Vec4(std::sin(t), std::cos(2 * t), 0.3f, std::sin(3 * t)));
        source.insert(source.end(), {q.x, q.y, q.z, q.w});
    }
    // The stride is the size of one decoded element: 4 or 8 bytes for four 8-bit or 16-bit values,
    // 16 for four floats, and 2 or 4 for a single index. A tolerance of 0 asks for exact equality.
    const struct {
        const char* mode;
        const char* filter;
        size_t stride;
        float tolerance; // of each value read back
    } cases[] = {
        {"ATTRIBUTES", "NONE", 16, 0.0f},         {"ATTRIBUTES", "OCTAHEDRAL", 4, 0.02f},
        {"ATTRIBUTES", "OCTAHEDRAL", 8, 0.001f},  {"ATTRIBUTES", "QUATERNION", 8, 0.002f},
        {"ATTRIBUTES", "EXPONENTIAL", 16, 1e-4f}, {"TRIANGLES", "NONE", 4, 0.0f},
        {"TRIANGLES", "NONE", 2, 0.0f},           {"INDICES", "NONE", 4, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.filter + " " + std::to_string(c.stride));
        const std::string filter = c.filter;
        std::vector<unsigned char> raw(kCount * c.stride);
        // Index modes need whole triangles, so 40 is cut to 39 indices, 13 triangles.
        std::vector<uint32_t> indices(kCount - kCount % 3);
        for (size_t i = 0; i < indices.size(); ++i) {
            // The values stay below 30, the vertex count given to the encoders' bound functions.
            // The first triangle is 0, 7, 14; corners 7 apart modulo 30 are distinct, so no
            // triangle is degenerate.
            indices[i] = static_cast<uint32_t>((i * 7) % 30);
        }
        const size_t count = std::string(c.mode) == "ATTRIBUTES" ? kCount : indices.size();
        raw.resize(count * c.stride);
        if (filter == "OCTAHEDRAL") {
            // Unit vectors: the quaternion's first three components, normalised.
            std::vector<float> vectors;
            for (size_t i = 0; i < kCount; ++i) {
                const engine::Vec3 v =
                    glm::normalize(engine::Vec3(source[i * 4], source[i * 4 + 1], source[i * 4 + 2]));
                // The encoder reads four floats for each vector, so a fourth one is added to keep
                // the spacing.
                vectors.insert(vectors.end(), {v.x, v.y, v.z, 0.0f});
            }
            // The bits match the storage: 8 for elements of four bytes, 16 for elements of eight.
            meshopt_encodeFilterOct(raw.data(), kCount, c.stride, c.stride == 4 ? 8 : 16, vectors.data());
        } else if (filter == "QUATERNION") {
            // The components are kept to 12 bits although they are stored in 16, which is why this
            // case has a wider tolerance than the 16-bit octahedral one.
            meshopt_encodeFilterQuat(raw.data(), kCount, c.stride, 12, source.data());
        } else if (filter == "EXPONENTIAL") {
            meshopt_encodeFilterExp(raw.data(), kCount, c.stride, 15, source.data());
        } else if (std::string(c.mode) == "ATTRIBUTES") {
            // With a stride of 16 this copies 40 x 16 = 640 bytes, exactly the 160 floats of the
            // source.
            std::memcpy(raw.data(), source.data(), raw.size());
        } else {
            for (size_t i = 0; i < count; ++i) {
                if (c.stride == 2) {
                    // Narrowing loses nothing, as the indices are below 30.
                    const uint16_t v = static_cast<uint16_t>(indices[i]);
                    std::memcpy(raw.data() + i * 2, &v, 2);
                } else {
                    std::memcpy(raw.data() + i * 4, &indices[i], 4);
                }
            }
        }
        std::vector<unsigned char> packed;
        if (std::string(c.mode) == "ATTRIBUTES") {
            // The buffer is first made as large as the encoder could need, then cut to the size it
            // returns. Skipping the second step would leave unused bytes in the stream's declared
            // length.
            packed.resize(meshopt_encodeVertexBufferBound(kCount, c.stride));
            packed.resize(
                meshopt_encodeVertexBuffer(packed.data(), packed.size(), raw.data(), kCount, c.stride));
        } else if (std::string(c.mode) == "TRIANGLES") {
            packed.resize(meshopt_encodeIndexBufferBound(count, 30));
            // The index encoders take the 32-bit indices whatever the stride is. The stride
            // matters when decoding, where it picks the width of the output, so raw gives just the
            // expected size in these modes.
            packed.resize(meshopt_encodeIndexBuffer(packed.data(), packed.size(), indices.data(), count));
        } else {
            packed.resize(meshopt_encodeIndexSequenceBound(count, 30));
            packed.resize(meshopt_encodeIndexSequence(packed.data(), packed.size(), indices.data(), count));
        }
        // The encoders return 0 when they fail, which would leave packed empty.
        ASSERT_FALSE(packed.empty());
        // Buffer 0 holds the compressed bytes and buffer 1 is a fallback that has a length but no
        // data. The view itself points at the fallback, while its extension points at buffer 0, so
        // a reader that ignored the extension would find nothing there.
        const json doc = {{"buffers",
                           {{{"byteLength", packed.size()}},
                            {{"byteLength", raw.size()},
                             {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}}}},
                          {"bufferViews",
                           {{{"buffer", 1},
                             {"byteLength", raw.size()},
                             {"extensions",
                              {{"EXT_meshopt_compression",
                                {{"buffer", 0},
                                 {"byteLength", packed.size()},
                                 {"byteStride", c.stride},
                                 {"count", count},
                                 {"mode", c.mode},
                                 {"filter", c.filter}}}}}}}}};
        // The decoder is called directly because this document has no meshes or nodes for a whole
        // map. The limits are the loader's own: vertices, indices, then bytes.
        const content::MapGeometryDecoder::Result result = content::MapGeometryDecoder::Decode(
            doc.dump(), std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()),
            {MapLoader::kMaxVertices, MapLoader::kMaxIndices, MapLoader::kMaxMemoryBytes});
        const json rewritten = json::parse(result.json);
        const json& view = rewritten["bufferViews"][0];
        EXPECT_FALSE(view.contains("extensions"));
        // The document had buffers 0 and 1, so the decoded data is added as buffer 2 and the view
        // is pointed at it. With the extension gone, what remains reads as plain glTF.
        ASSERT_EQ(view["buffer"], 2);
        ASSERT_EQ(result.buffers.size(), 3u);
        EXPECT_TRUE(result.buffers[1].empty()); // the fallback
        const std::vector<unsigned char>& out = result.buffers[2];
        // Checked with ASSERT because the loop below reads out by element and would run past the
        // end of a shorter buffer.
        ASSERT_EQ(out.size(), raw.size());
        EXPECT_EQ(result.decodedBytes, raw.size());
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* e = out.data() + i * c.stride;
            if (std::string(c.mode) != "ATTRIBUTES") {
                // The triangle codec may start a triangle at another corner; the winding stays.
                const auto at = [&](size_t k) {
                    // Starting from zero matters for two-byte indices: the copy fills the low half
                    // on a little-endian machine and the rest must be 0.
                    uint32_t v = 0;
                    std::memcpy(&v, out.data() + k * c.stride, c.stride);
                    return v;
                };
                // For triangles, i is rounded down to the first corner of its triangle, so 7 gives
                // 6, and three rotations are tried. An index sequence has to keep its order, so it
                // gets one try on the single index.
                const size_t first = std::string(c.mode) == "TRIANGLES" ? i / 3 * 3 : i;
                const size_t turns = std::string(c.mode) == "TRIANGLES" ? 3 : 1;
                bool same = false;
                for (size_t turn = 0; turn < turns && !same; ++turn) {
                    same = true;
                    for (size_t k = first; k < first + turns; ++k) {
                        // Compares the original corners with the decoded ones rotated by turn. If
                        // 0, 7, 14 comes back as 14, 0, 7, turn 1 reads 0, 7, 14 and matches; the
                        // mirrored 0, 14, 7 matches no turn and fails.
                        same = same && at(first + (k - first + turn) % turns) == indices[k];
                    }
                }
                EXPECT_TRUE(same) << i;
                // Indices end here, because the comparisons below read the element as vectors and
                // the source as floats.
                continue;
            }
            const float* want = source.data() + i * 4;
            if (filter == "OCTAHEDRAL") {
                // Repeats the normalisation done before encoding, since the source holds the
                // quaternion's components and not the unit vector that was packed.
                const engine::Vec3 v = glm::normalize(engine::Vec3(want[0], want[1], want[2]));
                // The largest signed value of 8 or 16 bits stands for 1.0.
                const float scale = c.stride == 4 ? 127.0f : 32767.0f;
                for (int k = 0; k < 3; ++k) {
                    float got;
                    if (c.stride == 4) {
                        // The bytes are unsigned, so without the cast a negative component would
                        // read as a large positive one: 129 has to become -127, which is -1.0.
                        got = static_cast<int8_t>(e[k]) / scale;
                    } else {
                        int16_t s;
                        // Copied rather than read through a cast pointer, which would break the
                        // aliasing rules.
                        std::memcpy(&s, e + k * 2, 2);
                        got = s / scale;
                    }
                    EXPECT_NEAR(got, v[k], c.tolerance) << i << " " << k;
                }
            } else if (filter == "QUATERNION") {
                int16_t s[4];
                std::memcpy(s, e, 8);
                float dot = 0.0f; // q and -q are the same turn
                for (int k = 0; k < 4; ++k) {
                    dot += s[k] / 32767.0f * want[k];
                }
                // Both quaternions have unit length, so the dot product reaches 1 or -1 when they
                // are the same turn, and the absolute value accepts either sign.
                EXPECT_NEAR(std::abs(dot), 1.0f, c.tolerance) << i;
            } else {
                // Handles both the exponential filter and no filter, as the two decode to plain
                // floats.
                float got[4];
                std::memcpy(got, e, 16);
                for (int k = 0; k < 4; ++k) {
                    EXPECT_NEAR(got[k], want[k], c.tolerance) << i << " " << k;
                }
            }
        }
    }
}

// One damaged file: edit changes a freshly parsed copy of the fixture, and reason has to appear
// somewhere in the loader's message.
struct Forged {
    const char* what;
    const char* fixture;
    std::function<void(Glb&)> edit;
    const char* reason; // part of the message
};

// Each edit breaks one rule and keeps the values around it valid, so that the expected check is
// the one that answers. For example, moving view 1's 60 compressed bytes to offset 600 ends at
// 660, past the buffer's 620.
TEST(MapCompression, ForgedOrCutCompressedDataIsRefusedWithTheViewOrPrimitive) {
    // The return type is spelled out as a reference, because a plain auto return would copy the
    // object and the edit would be lost. Indexing creates what is missing, so a wrong view number
    // adds entries instead of failing.
    const auto meshopt = [](Glb& glb, size_t view) -> json& {
        return glb.doc["bufferViews"][view]["extensions"]["EXT_meshopt_compression"];
    };
    const auto draco = [](Glb& glb) -> json& {
        return glb.doc["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"];
    };
    const Forged cases[] = {
        // meshopt: room_meshopt.glb's view 0 holds triangles, view 1 octahedral normals.
        {"compressed bytes cut short", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 1)["byteLength"] = 10; },
         "buffer view 1 (EXT_meshopt_compression): the compressed data does not decode"},
        {"compressed bytes that are not the codec's", "room_meshopt.glb",
         [&](Glb& g) { g.bin[meshopt(g, 1)["byteOffset"].get<size_t>()] = 0; }, "does not decode (error"},
        {"a huge count", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 1)["count"] = 3000000000u; },
         "3000000000 elements, more than the 2000000 allowed"},
        {"a stride the codec cannot take", "room_meshopt.glb",
         [&](Glb& g) { meshopt(g, 1)["byteStride"] = 6; }, "stride 6 is not a multiple of 4 up to 256"},
        {"a stride past the codec's", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 1)["byteStride"] = 260; },
         "\"byteStride\" is 260, more than 256"},
        {"indices that are not whole triangles", "room_meshopt.glb",
         [&](Glb& g) { meshopt(g, 0)["count"] = 35; }, "35 indices, not whole triangles"},
        {"indices of three bytes", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 0)["byteStride"] = 3; },
         "indices of 3 bytes, not 2 or 4"},
        {"an unknown mode", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 0)["mode"] = "POINTS"; },
         "mode \"POINTS\" is none of ATTRIBUTES, TRIANGLES, INDICES"},
        {"an unknown filter", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 1)["filter"] = "SPIRAL"; },
         "filter \"SPIRAL\" is none of NONE, OCTAHEDRAL, QUATERNION, EXPONENTIAL"},
        {"a filter on indices", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 0)["filter"] = "EXPONENTIAL"; },
         "filter \"EXPONENTIAL\" on indices"},
        {"a filter that does not fit the stride", "room_meshopt.glb",
         [&](Glb& g) {
             // Both strides are changed so that they agree. 12 is a multiple of 4 within the
             // codec's range, so the stride itself is accepted and the filter is what refuses it.
             meshopt(g, 1)["byteStride"] = 12;
             g.doc["bufferViews"][1]["byteStride"] = 12;
         },
         "filter OCTAHEDRAL does not take elements of 12 bytes"},
        {"a view whose length is not what it decodes to", "room_meshopt.glb",
         [](Glb& g) { g.doc["bufferViews"][0]["byteLength"] = 71; },
         "its byteLength is not the 36 x 2 bytes"},
        {"compressed bytes outside their buffer", "room_meshopt.glb",
         [&](Glb& g) { meshopt(g, 1)["byteOffset"] = 600; },
         "bytes 600 to 660 lie outside buffer 0 of 620 bytes"},
        {"compressed bytes in the fallback", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 1)["buffer"] = 1; },
         "buffer view 1 (EXT_meshopt_compression): buffer 1 is a fallback with no data"},
        {"a plain view of the fallback", "room_meshopt.glb",
         [](Glb& g) { g.doc["bufferViews"][0].erase("extensions"); }, "lie outside buffer 1 of 0 bytes"},
        {"a count that is not a number", "room_meshopt.glb", [&](Glb& g) { meshopt(g, 1)["count"] = "many"; },
         "\"count\" is not a whole number of 0 or more"},
        {"more decoded than a map may take", "room_meshopt.glb",
         [&](Glb& g) {
             for (int i = 0; i < 3; ++i) { // 512 MB each, from the same 60 bytes
                 // A copy, so view 1 stays as it was and each round starts from the same view.
                 json view = g.doc["bufferViews"][1];
                 // Both factors are at their limits, 2000000 elements and 256 bytes, so a single
                 // view breaks neither of those rules. The three together ask for 1536000000
                 // bytes, and the total is what must be refused.
                 view["byteLength"] = 2000000 * 256;
                 view["byteStride"] = 256;
                 view["extensions"]["EXT_meshopt_compression"]["count"] = 2000000;
                 view["extensions"]["EXT_meshopt_compression"]["byteStride"] = 256;
                 // The octahedral filter does not take elements of 256 bytes, so leaving it in
                 // would bring a refusal about the filter instead of the total.
                 view["extensions"]["EXT_meshopt_compression"].erase("filter");
                 g.doc["bufferViews"].push_back(view);
             }
         },
         "the decompressed geometry would take more than 512 MB"},
        // A buffer other than the first has no bytes in a .glb: the glTF library gave each such
        // one a copy of the binary part, a thousand copies for a thousand.
        {"buffers with no data of their own", "room.glb",
         [](Glb& g) {
             for (int i = 0; i < 1000; ++i) {
                 // The length is that of the real binary part, so the size gives no reason to
                 // refuse; the message names buffer 1, the first one added.
                 g.doc["buffers"].push_back({{"byteLength", g.bin.size()}});
             }
         },
         "buffer 1 has no data: only the first buffer lies in the file's binary part"},
        {"a first buffer longer than the binary part", "room.glb",
         [](Glb& g) {
             // Four bytes too many: 2592 + 4 = 2596, the two numbers in the message.
             g.doc["buffers"][0]["byteLength"] = g.bin.size() + 4;
             // Marked as a fallback, this second buffer may lack data, so the refusal falls on
             // buffer 0.
             g.doc["buffers"].push_back(
                 {{"byteLength", 8}, {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
         },
         "buffer 0: 2596 bytes, more than the 2592 of the file's binary part"},

        // Draco: room_draco.glb's primitives each hold POSITION (id 0) and NORMAL (id 1).
        {"Draco bytes cut short", "room_draco.glb",
         [](Glb& g) { g.doc["bufferViews"][0]["byteLength"] = 40; },
         "mesh 0 primitive 0 (KHR_draco_mesh_compression): the compressed data does not decode"},
        {"Draco bytes that are not Draco's", "room_draco.glb",
         [](Glb& g) { std::memcpy(g.bin.data(), "DRACULA", 7); }, "the compressed data does not decode"},
        {"a Draco attribute that is not there", "room_draco.glb",
         [&](Glb& g) { draco(g)["attributes"]["NORMAL"] = 9; },
         "NORMAL: the compressed data has no attribute 9"},
        {"a Draco attribute the primitive does not have", "room_draco.glb",
         [&](Glb& g) { draco(g)["attributes"]["TEXCOORD_0"] = 1; },
         "TEXCOORD_0: not among the primitive's attributes"},
        {"more vertices than it decodes to", "room_draco.glb",
         [](Glb& g) {
             // Accessor 1 holds the positions and accessor 2 the normals. Raising both keeps them
             // in agreement, so the mismatch is with the 24 decoded vertices; the next case raises
             // one of them to get the other message.
             g.doc["accessors"][1]["count"] = 25;
             g.doc["accessors"][2]["count"] = 25;
         },
         "it decodes to 24 vertices, its accessors say 25"},
        {"attributes of different counts", "room_draco.glb",
         [](Glb& g) { g.doc["accessors"][2]["count"] = 25; }, "24 elements for 25 vertices"},
        {"fewer triangles than it decodes to", "room_draco.glb",
         [](Glb& g) { g.doc["accessors"][0]["count"] = 33; },
         "it decodes to 12 triangles, its indices say 11"},
        {"indices that are not whole triangles", "room_draco.glb",
         [](Glb& g) { g.doc["accessors"][0]["count"] = 34; }, "34 indices, not whole triangles"},
        {"a huge vertex count", "room_draco.glb",
         [](Glb& g) {
             // The value fits an unsigned 32-bit number but not a signed one. Both accessors get
             // it, so that the range is refused and not a difference between the two.
             g.doc["accessors"][1]["count"] = 3000000000u;
             g.doc["accessors"][2]["count"] = 3000000000u;
         },
         "3000000000 elements, outside 1..2000000"},
        {"positions in a type no attribute takes", "room_draco.glb",
         [](Glb& g) { g.doc["accessors"][1]["componentType"] = 5125; },
         "POSITION: component type 5125 is not one read here"},
        {"positions of two components", "room_draco.glb",
         [](Glb& g) { g.doc["accessors"][1]["type"] = "VEC2"; },
         "3 components in the compressed data, 2 in its accessor"},
        {"a Draco view that does not exist", "room_draco.glb", [&](Glb& g) { draco(g)["bufferView"] = 99; },
         "buffer view 99 does not exist"},
        {"lines", "room_draco.glb", [](Glb& g) { g.doc["meshes"][0]["primitives"][0]["mode"] = 1; },
         "only triangles are compressed this way"},
        {"no indices", "room_draco.glb", [](Glb& g) { g.doc["meshes"][0]["primitives"][0].erase("indices"); },
         "the primitive has no indices accessor"},
        {"two primitives decoding into one accessor", "room_draco.glb",
         [](Glb& g) { g.doc["meshes"][1]["primitives"][0]["attributes"]["NORMAL"] = 2; },
         "accessor 2 is decoded twice"},
    };
    for (const Forged& forged : cases) {
        SCOPED_TRACE(forged.what);
        // Parsed anew for each case, so one edit does not carry over into the next.
        Glb glb = Glb::Parse(Fixture(forged.fixture));
        forged.edit(glb);
        const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "forged.glb");
        EXPECT_FALSE(result.Ok());
        // Searching backwards from position 0 can match just at the start, so this tests that the
        // message begins with the file's name.
        EXPECT_EQ(result.error.rfind("forged.glb: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(forged.reason), std::string::npos) << result.error;
    }
}

// Compressed bytes cut at any length are refused, never read past their end.
TEST(MapCompression, CompressedBytesCutAtAnyLengthAreRefused) {
    const struct {
        const char* file;
        // Returns a reference, as the same function is used to read the full length and to write
        // each shorter one.
        std::function<json&(Glb&)> length; // the compressed bytes' byteLength
    } cases[] = {
        {"room_meshopt.glb",
         [](Glb& g) -> json& {
             return g.doc["bufferViews"][1]["extensions"]["EXT_meshopt_compression"]["byteLength"];
         }},
        {"room_draco.glb", [](Glb& g) -> json& { return g.doc["bufferViews"][0]["byteLength"]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Glb glb = Glb::Parse(Fixture(c.file));
        // Read before the loop starts overwriting the field.
        const size_t full = c.length(glb).get<size_t>();
        // Runs from 0 to one byte short of the full length; the full length itself is the valid
        // file and would load.
        for (size_t cut = 0; cut < full; ++cut) {
            // The field is overwritten on each pass, so one parsed file serves for all the cuts.
            c.length(glb) = cut;
            // Just the declared length shrinks, while the bytes after the cut stay in the file. A
            // decoder that read on past the declared end would find good data there and succeed,
            // which the next check would report.
            const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "cut.glb");
            EXPECT_FALSE(result.Ok()) << cut;
            // The refusal has to come from decoding, even for a length of 0, and not from some
            // other rule that the shorter length happens to break.
            EXPECT_NE(result.error.find("does not decode"), std::string::npos) << result.error;
        }
    }
}

} // namespace
