#pragma once

// The generator's picture of a map before it becomes a glb: textures, materials, geometry nodes
// (one primitive per material) and marker nodes. Positions are world metres, +Y up, and every
// geometry node sits at the origin, so what a designer sees in an editor is where things are.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/mapgen/Png.h"

namespace mapgen {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 Normalised(V3 v);

struct TextureDef {
    std::string name;
    Picture picture;
};

struct MaterialDef {
    std::string name;
    std::array<double, 4> color{1, 1, 1, 1}; // linear RGBA
    int texture = -1;                        // into Map::textures; -1: none
    float metresPerRepeat = 1.0f;            // world size of one copy of the texture
    std::array<double, 3> emissive{0, 0, 0};
    double emissiveStrength = 1.0;
    bool unlit = false;
    bool blend = false; // see-through (alpha from `color`)
};

struct Primitive {
    std::vector<float> positions; // xyz
    std::vector<float> normals;   // xyz
    std::vector<float> uvs;       // uv
    std::vector<uint32_t> indices;
    size_t VertexCount() const { return positions.size() / 3; }
    size_t TriangleCount() const { return indices.size() / 3; }
};

struct GeoNode {
    std::string name;
    nlohmann::json extras = nlohmann::json::object();
    std::map<int, Primitive> parts; // by material index, written in that order
    bool previewHidden = false;     // left out of the preview's plan (ceilings, invisible walls)
};

struct Marker {
    std::string name;
    V3 position;
    int yawQuarterTurns = 0; // turns of 90 degrees about +Y, counter-clockwise seen from above
    nlohmann::json extras = nlohmann::json::object();
};

struct Map {
    std::string fileName;
    nlohmann::json settings = nlohmann::json::object(); // the scene's extras
    std::vector<TextureDef> textures;
    std::vector<MaterialDef> materials;
    std::deque<GeoNode> nodes; // a deque: builders hold references to nodes while more are added
    std::vector<Marker> markers;
    // Eye and target of the preview's eye-level views (not written to the file).
    std::vector<std::pair<V3, V3>> previewViews;

    size_t TriangleCount() const;
};

// Box faces, for leaving out the ones nobody can see (wall tops under a ceiling, bottoms on the
// floor): fewer triangles for the phone and no hidden faces in the navigation mesh.
enum Face : unsigned {
    kPosX = 1,
    kNegX = 2,
    kPosY = 4,
    kNegY = 8,
    kPosZ = 16,
    kNegZ = 32,
    kAllFaces = 63,
    kSides = kPosX | kNegX | kPosZ | kNegZ,
};

// Adds geometry to a node of a map, with texture coordinates from world positions (so that
// neighbouring pieces line up) at each material's scale.
class Builder {
public:
    Builder(Map& map, GeoNode& node) : map_(map), node_(node) {}

    // A convex quad; the corners may come in either winding, `normal` says which side is front.
    void Quad(int material, V3 a, V3 b, V3 c, V3 d, V3 normal);
    void Triangle(int material, V3 a, V3 b, V3 c, V3 normal);
    void Box(int material, V3 min, V3 max, unsigned faces = kAllFaces);
    // A wedge over the footprint [min.x, max.x] x [min.z, max.z] rising from `min.y` (at the low
    // end) to `max.y` along `rise` (+X, -X, +Z or -Z as a unit axis); its bottom is left out.
    void Ramp(int material, V3 min, V3 max, V3 rise);

private:
    void Vertex(Primitive& part, const MaterialDef& material, V3 p, V3 n);

    Map& map_;
    GeoNode& node_;
};

// The whole map as a glb file: a JSON chunk (keys sorted, no spaces) and a binary chunk.
std::vector<uint8_t> WriteGlb(const Map& map);

// Round to a millimetre for the JSON numbers, so that they print short and the same everywhere.
double Millimetres(double value);

} // namespace mapgen
