// An open yard of about 90 x 90 m in daylight: a climbing tower in the middle (stairs and a
// ramp), two houses, a hut and a warehouse you can walk into, stacked containers with a ramp, a
// shooting range, all inside a perimeter wall with an invisible wall and ceiling above it for
// flight.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

constexpr int kSize = 128;
constexpr float kHalf = 45.0f;
constexpr float kPerimeterHeight = 4.0f;
constexpr float kCeiling = 24.0f; // the tower top is at 9 m and flight climbs about 10 m
constexpr float kTile = 5.0f;     // ground tiles

Picture Grass() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int patch = FractalNoise(x, y, kSize, 64, 41) - 128;
            const int blade = WhiteNoise(x, y, 42) % 37 - 18;
            const int dry = std::max(0, FractalNoise(x, y, kSize, 32, 43) - 170) / 2;
            p.Set(x, y, Clamp8(74 + patch / 5 + blade / 2 + dry), Clamp8(124 + patch / 4 + blade + dry / 2),
                  Clamp8(48 + patch / 6 + blade / 3));
        }
    }
    return p;
}

Picture Concrete() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 51) - 128;
            const int grit = WhiteNoise(x, y, 52) % 21 - 10;
            int v = 156 + cloud / 6 + grit;
            if (x % 64 == 0 || y % 64 == 0) { // slab joints every 2 m of a 4 m repeat
                v -= 40;
            }
            p.Set(x, y, Clamp8(v), Clamp8(v - 2), Clamp8(v - 6));
        }
    }
    return p;
}

Picture Corrugated() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int ridge = std::abs(x % 16 - 8) * 6; // 0..48, light on one flank
            const int grime = FractalNoise(x, y, kSize, 32, 61) - 128;
            const int rust = std::max(0, FractalNoise(x, y, kSize, 16, 62) - 175);
            const int v = 170 + ridge - 24 + grime / 8;
            p.Set(x, y, Clamp8(v + rust), Clamp8(v - rust / 2), Clamp8(v - rust));
        }
    }
    return p;
}

Picture Plaster() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 71) - 128;
            const int grit = WhiteNoise(x, y, 72) % 13 - 6;
            const int v = 226 + cloud / 8 + grit;
            p.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v - 4));
        }
    }
    return p;
}

enum Materials {
    kGrass,
    kConcrete,
    kAsphalt,
    kPlasterCream,
    kPlasterBlue,
    kRoof,
    kContainerRed,
    kContainerBlue,
    kContainerGreen,
    kContainerOrange,
    kSteel,
    kInvisible,
    kCladding,
    kWallConcrete,
};

struct Rect {
    float x0, z0, x1, z1;
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// A walk-in building: four walls with holes and a flat roof you can land on.
struct Building {
    Rect footprint;
    float height;
    int wallMaterial;
    std::vector<Opening> north, south, west, east; // along the wall, world coordinates
};

void AddBuilding(Map& map, Builder& walls, Builder& roofs, const Building& b) {
    constexpr float t = 0.3f, h = t * 0.5f;
    const Rect& r = b.footprint;
    Wall(walls, b.wallMaterial, true, r.z0, r.x0 - h, r.x1 + h, t, 0.0f, b.height, b.north, kNegY | kPosY);
    Wall(walls, b.wallMaterial, true, r.z1, r.x0 - h, r.x1 + h, t, 0.0f, b.height, b.south, kNegY | kPosY);
    Wall(walls, b.wallMaterial, false, r.x0, r.z0 + h, r.z1 - h, t, 0.0f, b.height, b.west, kNegY | kPosY);
    Wall(walls, b.wallMaterial, false, r.x1, r.z0 + h, r.z1 - h, t, 0.0f, b.height, b.east, kNegY | kPosY);
    roofs.Box(kRoof, {r.x0 - h - 0.2f, b.height, r.z0 - h - 0.2f},
              {r.x1 + h + 0.2f, b.height + 0.2f, r.z1 + h + 0.2f});
    (void)map;
}

// The tower: a steel frame 8 x 8 m with floors at 3, 6 and 9 m, a flight of stairs between each
// (steps of 0.25 m), a ramp up to the first floor, and a railing round the top.
void AddTower(Builder& tower, Builder& ramps) {
    constexpr float kSlab = 0.25f, kRise = 0.25f, kTread = 0.35f;
    for (float x : {-3.6f, 3.6f}) {
        for (float z : {-3.6f, 3.6f}) {
            tower.Box(kSteel, {x - 0.2f, 0, z - 0.2f}, {x + 0.2f, 10.0f, z + 0.2f}, kSides | kPosY);
        }
    }
    auto slab = [&](float level, float x0, float z0, float x1, float z1) {
        tower.Box(kSteel, {x0, level - kSlab, z0}, {x1, level, z1});
    };
    for (float level : {3.0f, 6.0f, 9.0f}) {
        slab(level, -4, -4, 4, 4);
    }
    slab(3, 4, -4, 5.5f, -0.4f); // top of the first flight
    // A flight's foot stands beside a floor's corner, where a pillar is: the landing runs on along
    // the floor's edge, so that it meets the floor over much more than an agent's width.
    slab(3, -5.5f, -5.5f, -4, -3.8f); // foot of the second
    slab(3, -4, -5.5f, -1.5f, -4);
    slab(6, -5.5f, 0.4f, -4, 4);    // top of the second
    slab(6, 4, -5.5f, 5.5f, -3.8f); // foot of the third
    slab(6, 1.5f, -5.5f, 4, -4);
    slab(9, 4, 0.4f, 5.5f, 4); // top of the third
    // Flights: twelve steps of 0.25 m make 3 m. Each step is solid down to the flight's base.
    auto flight = [&](float x0, float x1, float startZ, float direction, float base) {
        for (int k = 0; k < 12; ++k) {
            const float a = startZ + direction * kTread * static_cast<float>(k);
            const float b = a + direction * kTread;
            const float top = base + kRise * static_cast<float>(k + 1);
            const float bottom = base == 0 ? 0.0f : base - kSlab;
            tower.Box(kSteel, {x0, bottom, std::min(a, b)}, {x1, top, std::max(a, b)},
                      base == 0 ? kAllFaces & ~kNegY : kAllFaces);
        }
    };
    flight(4, 5.5f, 3.8f, -1, 0); // ground to 3 m, climbing north
    flight(-5.5f, -4, -3.8f, 1, 3);
    flight(4, 5.5f, -3.8f, 1, 6);
    // The railing round the top, open where the last flight arrives.
    auto rail = [&](float x0, float z0, float x1, float z1) { tower.Box(kSteel, {x0, 9, z0}, {x1, 10, z1}); };
    rail(-4, 3.9f, 5.5f, 4);
    rail(-4, -4, 4, -3.9f);
    rail(-4, -3.9f, -3.9f, 3.9f);
    rail(3.9f, -3.9f, 4, 0.4f);
    rail(5.4f, 0.4f, 5.5f, 3.9f);
    // A concrete ramp from the south up to the first floor (3 m over 9 m, about 18 degrees).
    ramps.Ramp(kConcrete, {-1.5f, 0, -13}, {1.5f, 3, -4}, {0, 0, 1});
}

} // namespace

Map BuildYard() {
    Map map;
    map.fileName = "yard.glb";
    map.settings = {{"title", "The Yard"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {5, 6, 7, 8, 9, 10, 11}},
                    {"skyColor", {0.52, 0.7, 0.92}},
                    {"fogColor", {0.7, 0.8, 0.9}},
                    {"fogDensity", 0.008},
                    {"ambientColor", {0.58, 0.6, 0.64}},
                    {"sunDirection", {-0.4, -1.0, -0.3}},
                    {"sunColor", {1.0, 0.95, 0.82}},
                    {"skyTopColor", {0.3, 0.5, 0.86}},
                    {"sunDisc", 1.2},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {
        {"Grass", Grass()}, {"Concrete", Concrete()}, {"Corrugated", Corrugated()}, {"Plaster", Plaster()}};
    map.materials = {
        {.name = "Grass", .texture = 0, .metresPerRepeat = 4.0f},
        {.name = "Concrete", .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "Asphalt", .color = {0.42, 0.42, 0.44, 1}, .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "PlasterCream", .color = {1.0, 0.93, 0.8, 1}, .texture = 3, .metresPerRepeat = 2.0f},
        {.name = "PlasterBlue", .color = {0.68, 0.8, 0.95, 1}, .texture = 3, .metresPerRepeat = 2.0f},
        {.name = "RoofMetal", .color = {0.42, 0.44, 0.48, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "ContainerRed", .color = {0.78, 0.22, 0.16, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "ContainerBlue", .color = {0.18, 0.38, 0.75, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "ContainerGreen", .color = {0.28, 0.58, 0.3, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "ContainerOrange", .color = {0.92, 0.52, 0.12, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "PaintedSteel", .color = {0.95, 0.72, 0.16, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "Invisible", .color = {1, 1, 1, 0}, .unlit = true, .blend = true},
        {.name = "Cladding", .color = {0.78, 0.8, 0.8, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "WallConcrete", .color = {0.9, 0.88, 0.85, 1}, .texture = 1, .metresPerRepeat = 4.0f},
    };

    const Rect warehouse{16, -39, 38, -23}, houseA{-39, -39, -27, -29}, houseB{-39, 23, -29, 35},
        hut{6, 30, 11, 35};
    const Rect plaza{-15, -15, 15, 15}, containerYard{15, 15, 40, 40};
    const Rect southRoad{-5, 15, 5, 45}, westRoad{-45, -5, -15, 5};

    // Ground: 5 m tiles of grass, concrete or asphalt, so that surfaces meet without overlapping.
    {
        GeoNode& grassNode = AddNode(map, "Ground.Grass", "Dirt");
        GeoNode& hardNode = AddNode(map, "Ground.Concrete", "Concrete");
        Builder grass(map, grassNode), hard(map, hardNode);
        const int tiles = static_cast<int>(2 * kHalf / kTile);
        for (int j = 0; j < tiles; ++j) {
            for (int i = 0; i < tiles; ++i) {
                const float x0 = -kHalf + kTile * static_cast<float>(i),
                            z0 = -kHalf + kTile * static_cast<float>(j);
                const float cx = x0 + kTile * 0.5f, cz = z0 + kTile * 0.5f;
                int material = kGrass;
                for (const Rect& r : {warehouse, houseA, houseB, hut, plaza, containerYard}) {
                    if (r.x0 - kTile * 0.5f < cx && cx < r.x1 + kTile * 0.5f && r.z0 - kTile * 0.5f < cz &&
                        cz < r.z1 + kTile * 0.5f) {
                        material = kConcrete;
                    }
                }
                if (southRoad.Contains(cx, cz) || westRoad.Contains(cx, cz)) {
                    material = kAsphalt;
                }
                Builder& b = material == kGrass ? grass : hard;
                b.Quad(material, {x0, 0, z0}, {x0 + kTile, 0, z0}, {x0 + kTile, 0, z0 + kTile},
                       {x0, 0, z0 + kTile}, {0, 1, 0});
            }
        }
    }

    {
        GeoNode& wallNode = AddNode(map, "Buildings", "Concrete");
        GeoNode& roofNode = AddNode(map, "Roofs", "Metal");
        GeoNode& shedNode = AddNode(map, "Warehouse", "Metal");
        Builder walls(map, wallNode), roofs(map, roofNode), shed(map, shedNode);
        AddBuilding(map, shed, roofs,
                    {warehouse, 6.0f, kCladding, {}, {{24, 29, 0, 4.5f}}, {{-33, -30.6f, 0, 2.6f}}, {}});
        AddBuilding(map, walls, roofs,
                    {houseA,
                     3.5f,
                     kPlasterCream,
                     {{-35, -33.6f, 1.0f, 2.1f}},
                     {{-34, -31.6f, 0, 2.6f}},
                     {},
                     {{-37, -35.5f, 1.0f, 2.1f}, {-32.5f, -31, 1.0f, 2.1f}}});
        AddBuilding(map, walls, roofs,
                    {houseB,
                     3.5f,
                     kPlasterBlue,
                     {{-35, -33, 1.0f, 2.1f}},
                     {{-36, -34.5f, 1.0f, 2.1f}},
                     {},
                     {{27, 29.4f, 0, 2.6f}, {31.5f, 33, 1.0f, 2.1f}}});
        AddBuilding(map, walls, roofs, {hut, 3.0f, kPlasterCream, {}, {}, {{31.3f, 33.7f, 0, 2.6f}}, {}});
    }

    {
        GeoNode& towerNode = AddNode(map, "Tower", "Metal");
        GeoNode& rampNode = AddNode(map, "Ramps", "Concrete");
        Builder tower(map, towerNode), ramps(map, rampNode);
        AddTower(tower, ramps);

        // Containers, one stacked, and a steel ramp up to the blue one's roof.
        GeoNode& containerNode = AddNode(map, "Containers", "Metal");
        Builder containers(map, containerNode);
        containers.Box(kContainerRed, {22, 0, 24}, {28, 2.6f, 26.44f}, kAllFaces & ~kNegY);
        containers.Box(kContainerBlue, {22, 0, 28}, {28, 2.6f, 30.44f}, kAllFaces & ~kNegY);
        containers.Box(kContainerGreen, {22.5f, 2.6f, 24}, {28.5f, 5.2f, 26.44f});
        containers.Box(kContainerOrange, {32, 0, 20}, {34.44f, 2.6f, 26}, kAllFaces & ~kNegY);
        containers.Box(kContainerBlue, {33, 0, 32}, {39, 2.6f, 34.44f}, kAllFaces & ~kNegY);
        ramps.Ramp(kSteel, {15, 0, 28}, {22, 2.6f, 30.44f}, {1, 0, 0});
    }

    {
        // Concrete barriers for cover, and the firing line of the range by the west wall.
        GeoNode& node = AddNode(map, "Barriers", "Concrete");
        Builder b(map, node);
        const std::array<Rect, 8> blocks{{{-22, -16, -19, -15.4f},
                                          {-12.3f, 19, -11.7f, 22},
                                          {11, -12.3f, 14, -11.7f},
                                          {29.7f, 3, 30.3f, 6},
                                          {-8, 12, -5, 12.6f},
                                          {16, 6, 19, 6.6f},
                                          {-30.3f, 12, -29.7f, 16},
                                          {-30.3f, 18, -29.7f, 22}}};
        for (const Rect& r : blocks) {
            b.Box(kConcrete, {r.x0, 0, r.z0}, {r.x1, 0.9f, r.z1}, kAllFaces & ~kNegY);
        }
    }

    AddClosedPerimeter(map, kWallConcrete, kInvisible, kHalf, kPerimeterHeight, kCeiling);

    // Walk points over the whole yard, inside every building and up the tower and a container.
    // Nextbot i starts on point i: the first ones lie well beyond a nextbot's 12 m spotting
    // radius of the spawn.
    const std::array<V3, 19> walkPoints{{{-12, 0, 8},
                                         {12, 0, 12},
                                         {0, 0, 25},
                                         {0, 0, 40},
                                         {-25, 0, 0},
                                         {-40, 0, -10},
                                         {27, 0, -31},
                                         {-33, 0, -34},
                                         {-34, 0, 29},
                                         {40, 0, 0},
                                         {25, 0, 10},
                                         {38, 0, 40},
                                         {-20, 0, 40},
                                         {2, 9, 2},
                                         {25, 2.6f, 29.22f},
                                         {-10, 0, -38},
                                         {8.5f, 0, 32.5f},
                                         {-8, 0, -20},
                                         {10, 0, -10}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {0, 0, -18}, 0); // facing the tower and its ramp

    AddLoot(map, {-2, 9, -2}, "Jump");
    AddLoot(map, {25.5f, 5.2f, 25.22f}, "Jump"); // on the stacked container: a reward for flying
    AddLoot(map, {-20, 0, -25}, "Jump");
    AddLoot(map, {8, 0, -2}, "Weapon_2");
    AddLoot(map, {-36, 0, 33}, "Weapon_3");
    AddLoot(map, {32, 0, -35}, "Weapon_4", true);
    AddLoot(map, {-8, 0, 30}, "Weapon_5");
    AddLoot(map, {-2, 3, 2}, "Weapon_9");
    AddLoot(map, {36, 0, 12}, "Weapon_12");

    AddProp(map, {22, 0, -20}, "barrel");
    AddProp(map, {23.2f, 0, -20.5f}, "barrel");
    AddProp(map, {30, 0, -37}, "barrel");
    AddProp(map, {-25.6f, 0, -36}, "gastank");
    AddProp(map, {13.5f, 0, 33}, "gastank");
    AddProp(map, {-6, 0, 13.6f}, "gastank");
    AddProp(map, {35.5f, 0, -37.5f}, "crate");
    AddProp(map, {35.5f, 0, -35.8f}, "crate");
    AddProp(map, {33.8f, 0, -37.5f}, "crate");
    AddProp(map, {-42, 0, 12}, "target", 3);
    AddProp(map, {-42, 0, 16}, "target", 3);
    AddProp(map, {-42, 0, 20}, "target", 3);

    map.previewViews.push_back({{0, 1.7f, -22}, {0, 4, 0}});
    map.previewViews.push_back({{4, 10.7f, 3}, {25, 3, 28}});
    map.previewViews.push_back({{-20, 1.7f, 10}, {-36, 1.5f, -33}});
    map.previewViews.push_back({{20, 1.7f, -31}, {33, 1.2f, -33}});
    return map;
}

} // namespace mapgen
