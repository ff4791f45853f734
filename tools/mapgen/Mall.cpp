// A shopping mall's atrium, 220 x 40 m on two floors under a skylit roof: a 200 m void down the
// middle with galleries at 5 m on both sides, joined at the ends and by three bridges; escalators
// up to the outer bridges and stairs at both ends of the void. Shops line both floors on both
// sides, some open, some behind shutters; kiosks and a fountain stand in the atrium. Longer than
// one navigation tile, so a chase crosses tiles.

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

constexpr int kSize = 128;
constexpr float kHalfX = 110.0f, kHalfZ = 20.0f;
constexpr float kVoidX = 100.0f, kVoidZ = 6.0f; // the atrium's void: [-100, 100] x [-6, 6]
constexpr float kUpper = 5.0f;                  // the galleries' floor
constexpr float kSlab = 0.3f;
constexpr float kRoof = 11.0f;
constexpr float kShopFront = 12.0f; // shop fronts at z = +-12, shops behind them
constexpr float kUnit = 12.0f;      // a shop's width
constexpr int kUnits = 18;          // shops a side and floor, from x = -108
constexpr float kDoorway = 8.0f, kDoorHeight = 3.6f;
constexpr std::array<float, 3> kBridges{-55.0f, 0.0f, 55.0f}; // centres; 4 m wide
constexpr float kColumnZ = 6.45f;

float UnitCentre(int k) {
    return -kHalfX + 2.0f + kUnit * (static_cast<float>(k) + 0.5f);
}

// Polished stone in 1 m tiles of a 2 m repeat, each tile its own shade with faint veins.
Picture Marble() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int tx = x / 64, ty = y / 64;
            const int shade = ((tx + ty) % 2) * 18;
            const int vein =
                std::abs(FractalNoise(x, y, kSize, 32, 171 + static_cast<uint32_t>(tx + 2 * ty)) - 128);
            int v = 214 - shade + (vein < 5 ? -34 : 0) + WhiteNoise(x, y, 172) % 7 - 3;
            if (x % 64 == 0 || y % 64 == 0) {
                v -= 40;
            }
            p.Set(x, y, Clamp8(v), Clamp8(v - 4), Clamp8(v - 10));
        }
    }
    return p;
}

Picture Plaster() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 181) - 128;
            const int v = 232 + cloud / 10 + WhiteNoise(x, y, 182) % 7 - 3;
            p.Set(x, y, Clamp8(v), Clamp8(v - 3), Clamp8(v - 10));
        }
    }
    return p;
}

// Shop signs: four shops' colours side by side (a 48 m repeat, 12 m a shop), each with a
// lighter block of lettering in its middle.
Picture Signs() {
    constexpr std::array<std::array<int, 3>, 4> colours{
        {{196, 40, 52}, {32, 96, 180}, {40, 150, 90}, {230, 150, 30}}};
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const auto& c = colours[static_cast<size_t>(x / 32)];
            const int local = x % 32;
            const bool letter = local > 9 && local < 23 && (local % 3 != 0);
            const int lift = letter ? 70 : 0;
            p.Set(x, y, Clamp8(c[0] + lift), Clamp8(c[1] + lift), Clamp8(c[2] + lift));
        }
    }
    return p;
}

// A roller shutter's ribs, 0.1 m apart.
Picture Shutter() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int rib = y % 8;
            const int v = 150 + (rib < 2 ? -40 : rib * 4) + WhiteNoise(x, y, 191) % 9 - 4;
            p.Set(x, y, Clamp8(v), Clamp8(v + 2), Clamp8(v + 6));
        }
    }
    return p;
}

enum Materials {
    kMarble,
    kSoffit,
    kShopfront,
    kSign,
    kShutter,
    kGlass,
    kSteel,
    kStone,
    kWater,
    kSkylight,
    kKiosk,
};

} // namespace

Map BuildMall() {
    Map map;
    map.fileName = "mall.glb";
    map.settings = {{"title", "Mall"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {2, 3, 4, 7, 8, 9, 11}},
                    {"skyColor", {0.62, 0.76, 0.94}},
                    {"fogColor", {0.86, 0.84, 0.8}},
                    {"fogDensity", 0.006},
                    {"ambientColor", {0.66, 0.64, 0.6}},
                    {"sunDirection", {0.3, -1.0, 0.15}},
                    {"sunColor", {1.0, 0.96, 0.88}},
                    {"ambientSound", "atrium"},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {{"Marble", Marble()}, {"Plaster", Plaster()}, {"Signs", Signs()}, {"Shutter", Shutter()}};
    map.materials = {
        {.name = "Marble", .texture = 0, .metresPerRepeat = 2.0f},
        {.name = "Soffit", .color = {0.92, 0.92, 0.9, 1}, .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "Shopfront", .color = {0.95, 0.9, 0.82, 1}, .texture = 1, .metresPerRepeat = 2.0f},
        {.name = "Signs", .texture = 2, .metresPerRepeat = 48.0f},
        {.name = "Shutter", .color = {0.78, 0.8, 0.84, 1}, .texture = 3, .metresPerRepeat = 1.6f},
        {.name = "Glass", .color = {0.7, 0.85, 0.9, 0.3}, .blend = true},
        {.name = "Steel", .color = {0.62, 0.64, 0.66, 1}},
        {.name = "Stone", .color = {0.7, 0.66, 0.6, 1}, .texture = 0, .metresPerRepeat = 2.0f},
        {.name = "Water", .color = {0.3, 0.6, 0.78, 1}},
        {.name = "Skylight",
         .color = {0.82, 0.92, 1.0, 1},
         .emissive = {0.82, 0.92, 1.0},
         .emissiveStrength = 1.5,
         .unlit = true},
        {.name = "Kiosk", .color = {0.55, 0.36, 0.5, 1}, .texture = 1, .metresPerRepeat = 2.0f},
    };

    {
        // Floors: the ground, and the galleries' slab round the void with its three bridges.
        GeoNode& node = AddNode(map, "Floors", "Concrete");
        Builder floors(map, node);
        floors.Quad(kMarble, {-kHalfX, 0, -kHalfZ}, {kHalfX, 0, -kHalfZ}, {kHalfX, 0, kHalfZ},
                    {-kHalfX, 0, kHalfZ}, {0, 1, 0});
        auto slab = [&](float x0, float z0, float x1, float z1) {
            floors.Quad(kMarble, {x0, kUpper, z0}, {x1, kUpper, z0}, {x1, kUpper, z1}, {x0, kUpper, z1},
                        {0, 1, 0});
            floors.Box(kSoffit, {x0, kUpper - kSlab, z0}, {x1, kUpper, z1}, kAllFaces & ~kPosY);
        };
        slab(-kHalfX, kVoidZ, kHalfX, kHalfZ);
        slab(-kHalfX, -kHalfZ, kHalfX, -kVoidZ);
        slab(-kHalfX, -kVoidZ, -kVoidX, kVoidZ);
        slab(kVoidX, -kVoidZ, kHalfX, kVoidZ);
        for (float x : kBridges) {
            slab(x - 2.0f, -kVoidZ, x + 2.0f, kVoidZ);
        }
        // The roof: skylights over the void, panels elsewhere; faces looking down only.
        GeoNode& roofNode = AddNode(map, "Roof", "Concrete");
        roofNode.previewHidden = true;
        Builder roof(map, roofNode);
        auto ceiling = [&](int material, float x0, float z0, float x1, float z1) {
            roof.Quad(material, {x0, kRoof, z0}, {x1, kRoof, z0}, {x1, kRoof, z1}, {x0, kRoof, z1},
                      {0, -1, 0});
        };
        ceiling(kSoffit, -kHalfX, kVoidZ, kHalfX, kHalfZ);
        ceiling(kSoffit, -kHalfX, -kHalfZ, kHalfX, -kVoidZ);
        ceiling(kSoffit, -kHalfX, -kVoidZ, -kVoidX, kVoidZ);
        ceiling(kSoffit, kVoidX, -kVoidZ, kHalfX, kVoidZ);
        ceiling(kSkylight, -kVoidX, -kVoidZ, kVoidX, kVoidZ);
    }

    {
        // Escalators 3 m wide (17 degrees) up to the outer bridges, two each, one from either side; and
        // stairs of twenty 0.25 m steps at both ends of the void.
        GeoNode& node = AddNode(map, "Escalators", "Metal");
        Builder climbs(map, node);
        for (float sign : {-1.0f, 1.0f}) {
            const float bridge = sign * 55.0f;
            climbs.Ramp(kSteel, {bridge - 18.0f, 0, -5}, {bridge - 2.0f, kUpper, -2}, {1, 0, 0});
            climbs.Ramp(kSteel, {bridge + 2.0f, 0, 2}, {bridge + 18.0f, kUpper, 5}, {-1, 0, 0});
            const float bottom = sign * (kVoidX - 7.0f);
            constexpr int kSteps = 20;
            for (int k = 0; k < kSteps; ++k) {
                const float a = bottom + sign * 0.35f * static_cast<float>(k), b = a + sign * 0.35f;
                climbs.Box(kMarble, {std::min(a, b), 0, -3},
                           {std::max(a, b), 0.25f * static_cast<float>(k + 1), 3}, kAllFaces & ~kNegY);
            }
        }
    }

    {
        // Glass balustrades with a steel handrail along every edge of the void, open where the
        // escalators and stairs arrive.
        GeoNode& node = AddNode(map, "Balustrades", "Metal");
        Builder rails(map, node);
        auto alongX = [&](float z0, float z1, float x0, float x1) {
            rails.Box(kGlass, {x0, kUpper, z0}, {x1, kUpper + 1.0f, z1}, kSides);
            rails.Box(kSteel, {x0, kUpper + 1.0f, z0 - 0.02f}, {x1, kUpper + 1.1f, z1 + 0.02f});
        };
        auto alongZ = [&](float x0, float x1, float z0, float z1) {
            rails.Box(kGlass, {x0, kUpper, z0}, {x1, kUpper + 1.0f, z1}, kSides);
            rails.Box(kSteel, {x0 - 0.02f, kUpper + 1.0f, z0}, {x1 + 0.02f, kUpper + 1.1f, z1});
        };
        const std::array<std::pair<float, float>, 4> spans{
            {{-kVoidX, -57}, {-53, -2}, {2, 53}, {57, kVoidX}}};
        for (const auto& [x0, x1] : spans) {
            alongX(kVoidZ, kVoidZ + 0.06f, x0, x1);
            alongX(-kVoidZ - 0.06f, -kVoidZ, x0, x1);
        }
        for (float x : kBridges) {
            const bool outer = x != 0.0f;
            // The west side of each outer bridge is open at z -5..-2, the east side at 2..5.
            alongZ(x - 2.0f, x - 1.94f, -kVoidZ, outer ? -5.0f : kVoidZ);
            if (outer) {
                alongZ(x - 2.0f, x - 1.94f, -2.0f, kVoidZ);
                alongZ(x + 1.94f, x + 2.0f, -kVoidZ, 2.0f);
                alongZ(x + 1.94f, x + 2.0f, 5.0f, kVoidZ);
            } else {
                alongZ(x + 1.94f, x + 2.0f, -kVoidZ, kVoidZ);
            }
        }
        for (float sign : {-1.0f, 1.0f}) {
            const float x = sign * kVoidX, x0 = sign < 0 ? x - 0.06f : x, x1 = sign < 0 ? x : x + 0.06f;
            alongZ(x0, x1, -kVoidZ, -3.0f);
            alongZ(x0, x1, 3.0f, kVoidZ);
        }
    }

    // Shops whose doors stay open: those that hold a walk point, loot or props.
    const std::set<std::tuple<int, int, int>> open{// (side: 1 north, -1 south; floor 0 or 1; unit)
                                                   {1, 0, 4},   {1, 0, 12}, {-1, 0, 11}, {-1, 0, 0},
                                                   {-1, 0, 9},  {1, 1, 2},  {1, 1, 7},   {1, 1, 16},
                                                   {-1, 1, 14}, {-1, 1, 5}};
    {
        // Shop fronts on both floors and both sides, the walls between the shops, signs over
        // every doorway, shutters over about a third of them.
        GeoNode& frontNode = AddNode(map, "Shopfronts", "Concrete");
        Builder fronts(map, frontNode);
        GeoNode& signNode = AddNode(map, "Signs", "", "none");
        Builder signs(map, signNode);
        Rng rng(0x4D414C4C4D41ull); // "MALLMA"
        const float t = 0.3f;
        for (int side : {1, -1}) {
            const float z = static_cast<float>(side) * kShopFront;
            for (int floor = 0; floor < 2; ++floor) {
                const float y0 = floor == 0 ? 0.0f : kUpper, y1 = floor == 0 ? kUpper - kSlab : kRoof;
                std::vector<Opening> doors;
                for (int k = 0; k < kUnits; ++k) {
                    const float c = UnitCentre(k);
                    doors.push_back({c - kDoorway * 0.5f, c + kDoorway * 0.5f, y0, y0 + kDoorHeight});
                    const float face = z - static_cast<float>(side) * (t * 0.5f + 0.02f);
                    const V3 normal{0, 0, static_cast<float>(-side)};
                    signs.Quad(kSign, {c - kDoorway * 0.5f, y0 + 3.85f, face},
                               {c + kDoorway * 0.5f, y0 + 3.85f, face},
                               {c + kDoorway * 0.5f, y0 + 4.5f, face}, {c - kDoorway * 0.5f, y0 + 4.5f, face},
                               normal);
                    if (!open.count({side, floor, k}) && rng.Percent(35)) {
                        fronts.Quad(kShutter, {c - kDoorway * 0.5f, y0, z}, {c + kDoorway * 0.5f, y0, z},
                                    {c + kDoorway * 0.5f, y0 + kDoorHeight, z},
                                    {c - kDoorway * 0.5f, y0 + kDoorHeight, z}, normal);
                    }
                }
                Wall(fronts, kShopfront, true, z, -kHalfX, kHalfX, t, y0, y1, doors);
                for (int k = 0; k <= kUnits; ++k) {
                    const float x = -kHalfX + 2.0f + kUnit * static_cast<float>(k);
                    const float z0 = side > 0 ? kShopFront + t * 0.5f : -kHalfZ,
                                z1 = side > 0 ? kHalfZ : -kShopFront - t * 0.5f;
                    Wall(fronts, kShopfront, false, x, z0, z1, t, y0, y1, {}, kPosY | kNegY);
                }
            }
        }
        // The outer walls, floor to roof.
        const float w = 0.5f, h = w * 0.5f, e = kHalfX + w;
        Wall(fronts, kShopfront, true, -kHalfZ - h, -e, e, w, 0, kRoof, {}, kPosY | kNegY);
        Wall(fronts, kShopfront, true, kHalfZ + h, -e, e, w, 0, kRoof, {}, kPosY | kNegY);
        Wall(fronts, kShopfront, false, -kHalfX - h, -kHalfZ, kHalfZ, w, 0, kRoof, {}, kPosY | kNegY);
        Wall(fronts, kShopfront, false, kHalfX + h, -kHalfZ, kHalfZ, w, 0, kRoof, {}, kPosY | kNegY);
    }

    {
        // Columns along the void, floor to roof; a fountain under the middle bridge and kiosks.
        GeoNode& node = AddNode(map, "Atrium", "Concrete");
        Builder atrium(map, node);
        for (float x : {-90.0f, -70.0f, -30.0f, -10.0f, 10.0f, 30.0f, 70.0f, 90.0f}) {
            for (float z : {-kColumnZ, kColumnZ}) {
                atrium.Box(kStone, {x - 0.3f, 0, z - 0.3f}, {x + 0.3f, kRoof, z + 0.3f}, kSides);
            }
        }
        atrium.Box(kStone, {-3, 0, -3}, {3, 0.6f, 3}, kSides);
        atrium.Quad(kWater, {-3, 0.6f, -3}, {3, 0.6f, -3}, {3, 0.6f, 3}, {-3, 0.6f, 3}, {0, 1, 0});
        atrium.Box(kStone, {-0.5f, 0.6f, -0.5f}, {0.5f, 2.5f, 0.5f});
        for (float x : {-85.0f, -25.0f, 25.0f, 85.0f}) {
            atrium.Box(kKiosk, {x - 2, 0, -1.5f}, {x + 2, 2.6f, 1.5f}, kAllFaces & ~kNegY);
        }
    }

    for (int i = 0; i < 5; ++i) {
        const float x = -80.0f + 40.0f * static_cast<float>(i);
        AddLight(map, {x, kUpper - kSlab - 0.1f, 9}, {1.0, 0.9, 0.74}, false);
        AddLight(map, {x + 20.0f, kUpper - kSlab - 0.1f, -9}, {1.0, 0.9, 0.74}, false);
    }

    // Walk points the length of both floors, in the atrium, at the ends and in open shops.
    // Nextbot i starts on point i: the first seven lie 30 m or more from the spawn.
    const std::array<V3, 18> walkPoints{{{-90, 0, 9},
                                         {90, 0, -9},
                                         {-40, 0, -9},
                                         {40, 0, 9},
                                         {-70, 0, 0},
                                         {-80, kUpper, 9},
                                         {80, kUpper, -9},
                                         {-25, kUpper, -9},
                                         {25, kUpper, 9},
                                         {-105, kUpper, 0},
                                         {105, kUpper, 0},
                                         {55, kUpper, 0},
                                         {-20, 0, 0},
                                         {-104, 0, 0},
                                         {UnitCentre(4), 0, 16},
                                         {UnitCentre(14), kUpper, -16},
                                         {UnitCentre(11), 0, -16},
                                         {UnitCentre(2), kUpper, 16}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {-10, 0, -9}, 1); // looking east down the south arcade

    AddLoot(map, {-60, kUpper, -9}, "Jump");
    AddLoot(map, {60, 0, 9}, "Jump");
    AddLoot(map, {0, kUpper, 0}, "Jump");
    AddLoot(map, {-30, 0, 9}, "Weapon_2");
    AddLoot(map, {20, kUpper, -9}, "Weapon_5");
    AddLoot(map, {UnitCentre(0), 0, -16}, "Weapon_9", true);
    AddLoot(map, {75, 0, 0}, "Weapon_12");
    AddLoot(map, {UnitCentre(7), kUpper, 16}, "Weapon_3");
    AddLoot(map, {95, kUpper, 9}, "Weapon_10");

    AddProp(map, {-85, 0, 3.2f}, "barrel");
    AddProp(map, {-83.8f, 0, 3.4f}, "barrel");
    AddProp(map, {25, 0, 3.5f}, "gastank");
    AddProp(map, {UnitCentre(12), 0, 17}, "crate");
    AddProp(map, {UnitCentre(12) + 1.3f, 0, 17}, "crate");
    AddProp(map, {UnitCentre(12), 0, 18.3f}, "crate");
    AddProp(map, {UnitCentre(5), kUpper, -16}, "barrel");
    AddProp(map, {UnitCentre(16), kUpper, 16}, "gastank");
    AddProp(map, {UnitCentre(9), 0, -16}, "barrel");
    AddProp(map, {-109, 0, -8}, "target", 1);
    AddProp(map, {-109, 0, 8}, "target", 1);
    AddProp(map, {109, kUpper, 3}, "target", 3);

    map.previewViews.push_back({{-10, 1.7f, -9}, {30, 1.5f, -9}});
    map.previewViews.push_back({{-80, kUpper + 1.7f, 9}, {0, 3.0f, 0}});
    map.previewViews.push_back({{-75, 1.7f, 0}, {-55, 5.0f, -3}});
    return map;
}

} // namespace mapgen
