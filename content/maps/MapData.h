#pragma once

// What a map file holds once it has been read and checked: plain data, in the engine's
// coordinates (metres, +X right, +Y up, +Z forward, left-handed), with nothing of the file
// format left in it. MapLoader makes it; MapSceneBuilder turns it into a scene.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace content {

// A picture kept inside the file (PNG, JPEG or WebP bytes, checked from their header).
struct MapImage {
    enum class Format { Png, Jpeg, Webp };

    std::string name;
    Format format = Format::Png;
    int width = 0; // pixels, from the header
    int height = 0;
    std::vector<uint8_t> bytes;
};

struct MapMaterial {
    enum class Alpha { Opaque, Mask, Blend };

    std::string name;
    engine::Vec4 baseColor{1.0f}; // linear RGBA
    int image = -1;               // index into MapData::images, -1: none
    Alpha alpha = Alpha::Opaque;
    float alphaCutoff = 0.5f;
    engine::Vec3 emissive{0.0f}; // times the emissive strength; above 0 glows (drawn unlit)
    bool unlit = false;
    bool doubleSided = false;
};

// One drawable part of a mesh: one material.
struct MapPrimitive {
    std::vector<engine::Vec3> positions; // object space
    std::vector<engine::Vec3> normals;   // as many as positions
    std::vector<engine::Vec2> uvs;       // as many as positions, or none
    std::vector<engine::Vec4> colors;    // as many as positions, or none
    std::vector<uint32_t> indices;       // three per triangle, clockwise seen from the front
    int material = -1;                   // index into MapData::materials, -1: plain white
};

struct MapMesh {
    std::string name;
    std::vector<MapPrimitive> primitives;
    engine::Vec3 boundsMin{0.0f}; // object space, over every primitive
    engine::Vec3 boundsMax{0.0f};
};

enum class MapCollider { None, Box, Mesh };

// A node that draws a mesh, placed in the world.
struct MapMeshNode {
    int node = -1; // index in the file, for messages
    std::string name;
    int mesh = -1;           // index into MapData::meshes
    engine::Mat4 toWorld{1}; // object space to world, engine coordinates
    MapCollider collider = MapCollider::Mesh;
    std::string surface; // the collider's tag ("Concrete", "Metal", "Dirt", "Blood"), or none
};

// An empty node that marks a place: a walk point, the spawn, a loot pickup, a prop, a light.
struct MapMarker {
    int node = -1;
    std::string name;
    engine::Vec3 position{0.0f};       // world, metres
    engine::Quat rotation{1, 0, 0, 0}; // world; the marker faces its +Z
};

struct MapLoot {
    MapMarker at;
    int type = 0; // the loot's type number (0 flight refill, 1..21 weapon slots, 22 speed, 23 wings)
    bool adPickup = false;
};

struct MapProp {
    enum class Kind { Barrel, GasTank, Target, Crate };
    MapMarker at;
    Kind kind = Kind::Crate;
};

struct MapLight {
    MapMarker at;
    engine::Vec3 color{1.0f, 0.97f, 0.85f};
    bool hum = false;
    float range = 5.0f;     // metres the fitting's light reaches
    float intensity = 0.6f; // at the fitting, times its colour
};

// Which game a map is played as: a chase round against the clock, or the sandbox.
enum class MapMode { Chase, Sandbox };

// The map's settings (the scene's extras). Colours are linear RGB.
struct MapSettings {
    std::string title;
    MapMode mode = MapMode::Chase; // "mode": "chase" or "sandbox"
    int nextbots = 7;
    int humans = 5;
    int roundTime = 250; // seconds
    std::vector<int> skins;
    std::optional<engine::Vec3> skyColor;
    std::optional<engine::Vec3> fogColor;
    std::optional<float> fogDensity; // per metre
    std::optional<engine::Vec3> ambientColor;
    std::optional<engine::Vec3> sunDirection; // world, where the light travels
    std::optional<engine::Vec3> sunColor;
    std::string ambientSound;
    std::optional<float> killY; // metres; none: a margin below the lowest geometry
    float flyEnergy = 1.0f;     // the chase player's flight at the start, 0..1 (bought flight: 1)
    float exposure = 1.0f;      // lit colours' scale before the tone map
    bool sunShadows = true;     // false: the sun lights without shadows (a fill light indoors)
    std::optional<engine::Vec3> skyTopColor; // the sky straight up; with it the sky is a gradient
    float sunDisc = 0.0f;                    // the sun's disc in the sky, angular radius in degrees
};

struct MapData {
    std::string file;       // for messages
    std::string sceneName;  // the played scene's own name in the file (an editor's "Scene"), as written
    std::string assetTitle; // the file's own "title" in its asset extras, as written
    MapSettings settings;
    std::vector<MapImage> images;
    std::vector<MapMaterial> materials;
    std::vector<MapMesh> meshes;
    std::vector<MapMeshNode> meshNodes;
    std::vector<MapMarker> walkPoints; // in file order
    std::optional<MapMarker> spawn;
    std::vector<MapLoot> loot;
    std::vector<MapProp> props;
    std::vector<MapLight> lights;
    engine::Vec3 boundsMin{0.0f}; // world, over every mesh node
    engine::Vec3 boundsMax{0.0f};
};

} // namespace content
