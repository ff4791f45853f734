/*
 * Builds textured triangle geometry and packs a finished Map into a binary glTF file. Builder
 * breaks boxes and ramps down into quads and triangles, and each of those appends its own vertices
 * to the node's primitive for that material. WriteGlb then walks textures, materials, geometry
 * nodes and markers in that order, filling a JSON tree and one shared byte buffer side by side.
 * Entries refer to each other by array index, so the order in which things are pushed is part of
 * the format. Padding and chunk headers come last, once the sizes are known.
 */
#include "tools/mapgen/MapModel.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mapgen {

V3 Normalised(V3 v) {
    const float length = std::sqrt(Dot(v, v));
    // A zero vector has no direction and comes back unchanged, which avoids a division by zero.
    return length > 0 ? v * (1.0f / length) : v;
}

// The unit stays the same, only the digits after the third decimal go: 1.23456 becomes 1.235.
// Colours and strengths pass through here too.
double Millimetres(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // A small negative such as -0.0004 rounds to -0.0, which compares equal to 0.0 and is replaced
    // by it.
    return rounded == 0.0 ? 0.0 : rounded; // no "-0"
}

size_t Map::TriangleCount() const {
    size_t count = 0;
    for (const GeoNode& node : nodes) {
        for (const auto& [material, part] : node.parts) {
            count += part.TriangleCount();
        }
    }
    return count;
}

// Appends three position, three normal and two uv floats. The three arrays must grow together,
// since VertexCount looks at the positions alone.
void Builder::Vertex(Primitive& part, const MaterialDef& material, V3 p, V3 n) {
    // Planar mapping on the face's main axis; v runs down the picture, so it falls with height.
    const float s = 1.0f / material.metresPerRepeat;
    float u = 0, v = 0;
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Ties go to the horizontal mapping first, then to X, so a slope of exactly 45 degrees is
    // still mapped like a floor. With metresPerRepeat = 2, a floor point at x = 3 gets u = 1.5.
    if (ay >= ax && ay >= az) {
        u = p.x * s;
        v = p.z * s;
    } else if (ax >= az) {
        // The sign follows the side the face looks to, so that u grows to the viewer's right and
        // the picture is not mirrored on opposite walls.
        u = (n.x > 0 ? -p.z : p.z) * s;
        v = -p.y * s;
    } else {
        u = (n.z > 0 ? p.x : -p.x) * s;
        v = -p.y * s;
    }
    part.positions.insert(part.positions.end(), {p.x, p.y, p.z});
    part.normals.insert(part.normals.end(), {n.x, n.y, n.z});
    part.uvs.insert(part.uvs.end(), {u, v});
}

void Builder::Quad(int material, V3 a, V3 b, V3 c, V3 d, V3 normal) {
    const V3 n = Normalised(normal);
    // A negative product means that a, b, c run clockwise seen from the front. Swapping b and d
    // turns the loop round to a, d, c, b and keeps it convex; glTF takes counter-clockwise
    // triangles as front faces.
    if (Dot(Cross(b - a, c - a), n) < 0) {
        std::swap(b, d);
    }
    Primitive& part = node_.parts[material];
    // An index outside the material list, negative ones included, throws std::out_of_range here.
    const MaterialDef& def = map_.materials.at(static_cast<size_t>(material));
    // Taken before the corners are added, so it is the index of the first of them. Corners are not
    // shared between faces, because each face needs its own normal and texture coordinates.
    const auto base = static_cast<uint32_t>(part.VertexCount());
    for (V3 p : {a, b, c, d}) {
        Vertex(part, def, p, n);
    }
    // Two triangles split along the a-c diagonal: with base = 4 they are 4, 5, 6 and 4, 6, 7.
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Builder::Triangle(int material, V3 a, V3 b, V3 c, V3 normal) {
    const V3 n = Normalised(normal);
    if (Dot(Cross(b - a, c - a), n) < 0) {
        // With three corners, swapping any two reverses the winding.
        std::swap(b, c);
    }
    Primitive& part = node_.parts[material];
    const MaterialDef& def = map_.materials.at(static_cast<size_t>(material));
    const auto base = static_cast<uint32_t>(part.VertexCount());
    for (V3 p : {a, b, c}) {
        Vertex(part, def, p, n);
    }
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2});
}

// Each face lists its corners round the edge and leaves the winding to Quad. `mn` must be the
// lower corner on each axis, or the normals would point into the box. A full box gives 24 vertices
// and 12 triangles.
void Builder::Box(int material, V3 mn, V3 mx, unsigned faces) {
    if (faces & kPosX) {
        Quad(material, {mx.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {mx.x, mn.y, mx.z},
             {1, 0, 0});
    }
    if (faces & kNegX) {
        Quad(material, {mn.x, mn.y, mn.z}, {mn.x, mx.y, mn.z}, {mn.x, mx.y, mx.z}, {mn.x, mn.y, mx.z},
             {-1, 0, 0});
    }
    if (faces & kPosY) {
        Quad(material, {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z},
             {0, 1, 0});
    }
    if (faces & kNegY) {
        Quad(material, {mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}, {mn.x, mn.y, mx.z},
             {0, -1, 0});
    }
    if (faces & kPosZ) {
        Quad(material, {mn.x, mn.y, mx.z}, {mx.x, mn.y, mx.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z},
             {0, 0, 1});
    }
    if (faces & kNegZ) {
        Quad(material, {mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}, {mn.x, mx.y, mn.z},
             {0, 0, -1});
    }
}

void Builder::Ramp(int material, V3 mn, V3 mx, V3 rise) {
    // Work in the ramp's own frame: t along the rise (0 low .. 1 high), s across it.
    const bool alongX = rise.x != 0;
    // Only the sign of the rise matters, not its length; a non-zero x decides for the X axis.
    const bool positive = (alongX ? rise.x : rise.z) > 0;
    // Maps ramp coordinates to world space. For a ramp over x 0..4 that rises towards -X, t = 0 is
    // x = 4 at the low end and t = 1 is x = 0 at the high end.
    auto at = [&](float t, float s, float y) -> V3 {
        const float along = alongX ? (positive ? mn.x + t * (mx.x - mn.x) : mx.x - t * (mx.x - mn.x))
                                   : (positive ? mn.z + t * (mx.z - mn.z) : mx.z - t * (mx.z - mn.z));
        const float across = alongX ? mn.z + s * (mx.z - mn.z) : mn.x + s * (mx.x - mn.x);
        return alongX ? V3{along, y, across} : V3{across, y, along};
    };
    const float run = alongX ? mx.x - mn.x : mx.z - mn.z;
    const float height = mx.y - mn.y;
    const V3 back = alongX ? V3{positive ? 1.0f : -1.0f, 0, 0} : V3{0, 0, positive ? 1.0f : -1.0f};
    // Perpendicular to the slope: going `run` forward and `height` up, the dot product is -height
    // * run + run * height = 0. A +X ramp with run 4 and height 3 gets (-0.6, 0.8, 0).
    const V3 slopeNormal = Normalised(back * (-height) + V3{0, run, 0});
    Quad(material, at(0, 0, mn.y), at(0, 1, mn.y), at(1, 1, mx.y), at(1, 0, mx.y), slopeNormal);
    // The upright face under the high end, looking the way the ramp rises.
    Quad(material, at(1, 0, mn.y), at(1, 1, mn.y), at(1, 1, mx.y), at(1, 0, mx.y), back);
    const V3 side = alongX ? V3{0, 0, -1} : V3{-1, 0, 0};
    // The sides are triangles, as the ramp has no height at t = 0. s = 0 lies at the lower cross
    // coordinate, so its normal is the negative axis and the other side takes the opposite.
    Triangle(material, at(0, 0, mn.y), at(1, 0, mn.y), at(1, 0, mx.y), side);
    Triangle(material, at(0, 1, mn.y), at(1, 1, mn.y), at(1, 1, mx.y), side * -1.0f);
}

namespace {

class BinaryChunk {
public:
    // Returns the index of a new buffer view over `bytes` (4-byte aligned).
    int View(const void* data, size_t size, int target, nlohmann::json& views) {
        // Padding goes in before the offset is read and is not part of byteLength: after 5 bytes,
        // the next view starts at 8. Float and 32-bit index accessors need this alignment.
        while (bytes_.size() % 4 != 0) {
            bytes_.push_back(0);
        }
        nlohmann::json view = {{"buffer", 0}, {"byteOffset", bytes_.size()}, {"byteLength", size}};
        // Zero means no target, as for images, which are not vertex or index data.
        if (target != 0) {
            view["target"] = target;
        }
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
        views.push_back(view);
        return static_cast<int>(views.size()) - 1;
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// glTF takes these numbers over from OpenGL's enums.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;

nlohmann::json Rounded(const std::array<double, 4>& v) {
    return {Millimetres(v[0]), Millimetres(v[1]), Millimetres(v[2]), Millimetres(v[3])};
}
nlohmann::json Rounded(const std::array<double, 3>& v) {
    return {Millimetres(v[0]), Millimetres(v[1]), Millimetres(v[2])};
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first, whatever the host's byte order.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

} // namespace

std::vector<uint8_t> WriteGlb(const Map& map) {
    using nlohmann::json;
    // Vertex and index arrays are copied into the buffer as raw memory, so the host's layout has
    // to be the one glTF asks for.
    static_assert(sizeof(float) == 4 && std::endian::native == std::endian::little,
                  "glb data is little-endian");
    json gltf;
    gltf["asset"] = {{"version", "2.0"}, {"generator", "paperchase-mapgen"}};
    json views = json::array(), accessors = json::array(), meshes = json::array(), nodes = json::array();
    json images = json::array(), textures = json::array(), materials = json::array();
    BinaryChunk bin;

    for (const TextureDef& texture : map.textures) {
        const std::vector<uint8_t> png = EncodePng(texture.picture);
        const int view = bin.View(png.data(), png.size(), 0, views);
        images.push_back({{"name", texture.name}, {"bufferView", view}, {"mimeType", "image/png"}});
        // Images and textures grow in step, so a texture's index here equals its index in the map
        // and MaterialDef::texture can be written as it is.
        textures.push_back({{"sampler", 0}, {"source", images.size() - 1}});
    }
    bool unlitUsed = false, strengthUsed = false;
    // One entry for each material in map order, since the keys of GeoNode::parts are used directly
    // as glTF material indices.
    for (const MaterialDef& def : map.materials) {
        json pbr = {
            {"baseColorFactor", Rounded(def.color)}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
        if (def.texture >= 0) {
            pbr["baseColorTexture"] = {{"index", def.texture}};
        }
        json material = {{"name", def.name}, {"pbrMetallicRoughness", pbr}};
        const bool glows = def.emissive != std::array<double, 3>{0, 0, 0};
        if (glows) {
            material["emissiveFactor"] = Rounded(def.emissive);
            // A strength of 1 is what glTF assumes without the extension, so it is left out.
            if (def.emissiveStrength != 1.0) {
                material["extensions"]["KHR_materials_emissive_strength"] = {
                    {"emissiveStrength", Millimetres(def.emissiveStrength)}};
                strengthUsed = true;
            }
        }
        // A glowing surface is drawn unlit by the game already, and glTF's validator warns of
        // KHR_materials_unlit beside another material extension: it is left out there.
        if (def.unlit && !glows) {
            material["extensions"]["KHR_materials_unlit"] = json::object();
            unlitUsed = true;
        }
        if (def.blend) {
            material["alphaMode"] = "BLEND";
        }
        materials.push_back(material);
    }

    json sceneNodes = json::array();
    for (const GeoNode& node : map.nodes) {
        json primitives = json::array();
        for (const auto& [material, part] : node.parts) {
            // The start values lie far beyond map coordinates, so the first vertex replaces them.
            // glTF demands these bounds for positions, and they stay unrounded because they have
            // to match the stored floats.
            float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
            for (size_t i = 0; i < part.positions.size(); ++i) {
                mn[i % 3] = std::min(mn[i % 3], part.positions[i]);
                mx[i % 3] = std::max(mx[i % 3], part.positions[i]);
            }
            const size_t count = part.VertexCount();
            auto attribute = [&](const std::vector<float>& values, const char* type) {
                const int view = bin.View(values.data(), values.size() * sizeof(float), kArrayBuffer, views);
                accessors.push_back(
                    {{"bufferView", view}, {"componentType", kFloat}, {"count", count}, {"type", type}});
                // The index of the accessor just pushed; the primitive below refers to its
                // attributes by these numbers.
                return accessors.size() - 1;
            };
            const size_t position = attribute(part.positions, "VEC3");
            accessors[position]["min"] = {mn[0], mn[1], mn[2]};
            accessors[position]["max"] = {mx[0], mx[1], mx[2]};
            const size_t normal = attribute(part.normals, "VEC3");
            const size_t uv = attribute(part.uvs, "VEC2");
            const int indexView = bin.View(part.indices.data(), part.indices.size() * sizeof(uint32_t),
                                           kElementArrayBuffer, views);
            accessors.push_back({{"bufferView", indexView},
                                 {"componentType", kUnsignedInt},
                                 {"count", part.indices.size()},
                                 {"type", "SCALAR"}});
            // Nothing may be pushed to `accessors` between the index accessor and this line,
            // because size() - 1 has to name it. Mode 4 is a triangle list.
            primitives.push_back(
                {{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}}},
                 {"indices", accessors.size() - 1},
                 {"material", material},
                 {"mode", 4}});
        }
        meshes.push_back({{"name", node.name}, {"primitives", primitives}});
        json out = {{"name", node.name}, {"mesh", meshes.size() - 1}};
        if (!node.extras.empty()) {
            out["extras"] = node.extras;
        }
        nodes.push_back(out);
        // Every node is a root of the scene; geometry comes first, then the markers.
        sceneNodes.push_back(nodes.size() - 1);
    }
    // A quarter turn's quaternion parts are 0, 1 and the square root of a half, exact everywhere.
    const double h = std::sqrt(0.5);
    // A turn about +Y has y = sin(angle / 2) and w = cos(angle / 2). For 270 degrees these are the
    // sine and cosine of 135, hence h and -h.
    const double quarterTurns[4][2] = {{0, 1}, {h, h}, {1, 0}, {h, -h}}; // (y, w)
    for (const Marker& marker : map.markers) {
        json out = {{"name", marker.name},
                    {"translation",
                     {Millimetres(marker.position.x), Millimetres(marker.position.y),
                      Millimetres(marker.position.z)}}};
        // C++ keeps the sign of the dividend in %, so the added 4 brings negative turns into 0..3:
        // -1 becomes 3, and 5 becomes 1.
        const int turn = ((marker.yawQuarterTurns % 4) + 4) % 4;
        // glTF takes a missing rotation as none.
        if (turn != 0) {
            out["rotation"] = {0.0, quarterTurns[turn][0], 0.0, quarterTurns[turn][1]};
        }
        if (!marker.extras.empty()) {
            out["extras"] = marker.extras;
        }
        nodes.push_back(out);
        sceneNodes.push_back(nodes.size() - 1);
    }

    gltf["scene"] = 0;
    gltf["scenes"] =
        json::array({{{"name", map.settings.value("title", map.fileName)}, {"nodes", sceneNodes}}});
    if (!map.settings.empty()) {
        gltf["scenes"][0]["extras"] = map.settings;
    }
    gltf["nodes"] = nodes;
    gltf["meshes"] = meshes;
    gltf["materials"] = materials;
    // The sampler that each texture names as number 0 is written here, along with the textures.
    if (!images.empty()) {
        gltf["images"] = images;
        gltf["textures"] = textures;
        // Linear filtering with mipmaps, repeating both ways.
        gltf["samplers"] =
            json::array({{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}});
    }
    gltf["accessors"] = accessors;
    gltf["bufferViews"] = views;
    std::vector<uint8_t>& binary = bin.Bytes();
    // Must happen before byteLength is set and the JSON is dumped, so that the padded size is the
    // one recorded.
    while (binary.size() % 4 != 0) {
        binary.push_back(0);
    }
    gltf["buffers"] = json::array({{{"byteLength", binary.size()}}});
    json used = json::array();
    if (strengthUsed) {
        used.push_back("KHR_materials_emissive_strength");
    }
    if (unlitUsed) {
        used.push_back("KHR_materials_unlit");
    }
    // glTF wants every extension in use to be declared, and does not allow the list to be empty.
    if (!used.empty()) {
        gltf["extensionsUsed"] = used;
    }

    std::string text = gltf.dump();
    // Chunks must end on a 4-byte boundary; spaces keep the text valid JSON.
    while (text.size() % 4 != 0) {
        text.push_back(' ');
    }
    std::vector<uint8_t> glb;
    PutLittleEndian(glb, 0x46546C67u); // "glTF"
    PutLittleEndian(glb, 2);
    // The total counts the 12-byte file header and 8 bytes ahead of each chunk: 100 bytes of text
    // and 200 of data give 328.
    PutLittleEndian(glb, static_cast<uint32_t>(12 + 8 + text.size() + 8 + binary.size()));
    PutLittleEndian(glb, static_cast<uint32_t>(text.size()));
    PutLittleEndian(glb, 0x4E4F534Au); // "JSON"
    glb.insert(glb.end(), text.begin(), text.end());
    PutLittleEndian(glb, static_cast<uint32_t>(binary.size()));
    PutLittleEndian(glb, 0x004E4942u); // "BIN\0"
    glb.insert(glb.end(), binary.begin(), binary.end());
    // The length fields above are cut to 32 bits, so a larger file would carry wrapped sizes;
    // throwing keeps it from being returned.
    if (glb.size() > UINT32_MAX) {
        throw std::runtime_error("map too large for a glb");
    }
    return glb;
}

} // namespace mapgen
