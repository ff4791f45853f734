// A multi-storey car park at night, 60 x 40 m on three decks (0, 3.5 and 7 m) under a closed
// roof. A ramp along the east wall climbs from the ground deck to the first, one along the west
// wall from the first to the second, so a chase winds up and down the building. Pillars on a
// 10 m grid, parked cars along the long walls, safety netting in the window bands (the map's
// edge for flight) and rows of fluorescent tubes under every deck.

#include <algorithm>
#include <array>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

constexpr int kSize = 128;
constexpr float kHalfX = 30.0f, kHalfZ = 20.0f;
constexpr std::array<float, 3> kDecks{0.0f, 3.5f, 7.0f}; // floor heights
constexpr float kSlab = 0.3f;                            // deck thickness under each floor
constexpr float kRoof = 10.5f;                           // underside of the roof slab
constexpr float kLane = 5.0f;                            // ramp lanes' width, against the end walls
// The holes the ramps rise through: the first deck over the east ramp, the second over the west.
constexpr float kEastRampZ0 = -12.0f, kEastRampZ1 = 6.0f;
constexpr float kWestRampZ0 = -6.0f, kWestRampZ1 = 12.0f;

// Worn concrete with oil stains and tyre marks.
Picture Deck() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 101) - 128;
            const int grit = WhiteNoise(x, y, 102) % 19 - 9;
            const int oil = std::max(0, FractalNoise(x, y, kSize, 16, 103) - 168);
            const int tyre = (x % 64 > 18 && x % 64 < 24) ? ValueNoise(x, y, 8, kSize / 8, 104) / 20 : 0;
            const int v = 132 + cloud / 6 + grit - oil - tyre;
            p.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v + 3));
        }
    }
    return p;
}

// Cast concrete with shuttering joints every 1 m of a 4 m repeat.
Picture CastConcrete() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 111) - 128;
            const int pits = WhiteNoise(x, y, 112) < 12 ? -22 : 0;
            int v = 150 + cloud / 7 + pits + WhiteNoise(x, y, 113) % 9 - 4;
            if (x % 32 == 0 || y % 32 == 0) {
                v -= 26;
            }
            const int streak = (y > 64) ? std::max(0, ValueNoise(x, 0, 4, kSize / 4, 114) - 190) / 3 : 0;
            p.Set(x, y, Clamp8(v - streak), Clamp8(v - streak), Clamp8(v - streak + 2));
        }
    }
    return p;
}

// Grey paint above, black and yellow chevrons over the lowest 0.8 m of a 3.5 m repeat (the
// picture's first rows lie just over the floor: as drawn, row 0 is at the repeat's foot).
Picture Pillar() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int grime = FractalNoise(x, y, kSize, 16, 121) - 128;
            int r = 190 + grime / 8, g = 190 + grime / 8, b = 186 + grime / 8;
            if (y < 29) {
                const bool yellow = ((x + y) / 12) % 2 == 0;
                r = yellow ? 226 + grime / 10 : 34;
                g = yellow ? 182 + grime / 10 : 32;
                b = yellow ? 30 : 30;
            }
            p.Set(x, y, Clamp8(r), Clamp8(g), Clamp8(b));
        }
    }
    return p;
}

// A diamond mesh of dark cord: netting across the window bands.
Picture Netting() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int a = (x + y) % 16, b = (x - y + kSize) % 16;
            const bool cord = a < 2 || b < 2;
            const int v = cord ? 40 : 110;
            p.Set(x, y, Clamp8(v), Clamp8(v + 8), Clamp8(v));
        }
    }
    return p;
}

enum Materials {
    kDeck,
    kWall,
    kPillar,
    kNet,
    kPaint,
    kTube,
    kCarRed,
    kCarBlue,
    kGlass,
};

// One car standing in a bay, its nose to the wall: a body and a cabin, solid for cover.
void AddCar(Builder& cars, float x, float floor, float wallZ, int paint) {
    const float sign = wallZ > 0 ? 1.0f : -1.0f;
    const float nose = wallZ - sign * 0.5f, tail = nose - sign * 4.2f;
    const float z0 = std::min(nose, tail), z1 = std::max(nose, tail);
    cars.Box(paint, {x - 0.9f, floor + 0.25f, z0}, {x + 0.9f, floor + 1.0f, z1}, kAllFaces & ~kNegY);
    const float c0 = z0 + 1.0f, c1 = z1 - 1.0f;
    cars.Box(kGlass, {x - 0.8f, floor + 1.0f, c0}, {x + 0.8f, floor + 1.5f, c1}, kAllFaces & ~kNegY);
    // Wheels: the body stands on four dark blocks, so it does not float.
    for (float wx : {x - 0.85f, x + 0.65f}) {
        for (float wz : {z0 + 0.5f, z1 - 1.1f}) {
            cars.Box(kGlass, {wx, floor, wz}, {wx + 0.2f, floor + 0.25f, wz + 0.6f}, kSides);
        }
    }
}

} // namespace

Map BuildCarPark() {
    Map map;
    map.fileName = "car_park.glb";
    map.settings = {{"title", "Car Park"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {0, 2, 4, 6, 8, 10, 11}},
                    {"skyColor", {0.04, 0.05, 0.1}},
                    {"fogColor", {0.12, 0.13, 0.15}},
                    {"fogDensity", 0.018},
                    {"ambientColor", {0.52, 0.55, 0.6}},
                    {"sunDirection", {0.2, -1.0, 0.3}},
                    {"sunColor", {0.55, 0.6, 0.58}},
                    {"ambientSound", "drone"},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {
        {"Deck", Deck()}, {"CastConcrete", CastConcrete()}, {"Pillar", Pillar()}, {"Netting", Netting()}};
    map.materials = {
        {.name = "Deck", .color = {0.78, 0.78, 0.8, 1}, .texture = 0, .metresPerRepeat = 5.0f},
        {.name = "Wall", .color = {0.9, 0.88, 0.84, 1}, .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "Pillar", .texture = 2, .metresPerRepeat = 3.5f},
        {.name = "Netting",
         .color = {0.6, 0.75, 0.6, 0.55},
         .texture = 3,
         .metresPerRepeat = 1.0f,
         .blend = true},
        {.name = "Paint", .color = {0.92, 0.92, 0.86, 1}},
        {.name = "Tube",
         .color = {0.9, 1.0, 0.96, 1},
         .emissive = {0.85, 1.0, 0.95},
         .emissiveStrength = 2.0,
         .unlit = true},
        {.name = "CarRed", .color = {0.62, 0.08, 0.07, 1}},
        {.name = "CarBlue", .color = {0.1, 0.22, 0.5, 1}},
        {.name = "CarGlass", .color = {0.06, 0.07, 0.09, 1}},
    };

    // The concrete structure is one node (a draw call a material): decks, kerbs, pillars, shell.
    GeoNode& structure = AddNode(map, "Structure", "Concrete");
    // Decks: the ground, the two upper decks with a hole each over the ramp that rises through
    // it, and the roof. Their tops are floor, their undersides the ceiling below.
    {
        Builder decks(map, structure);
        decks.Quad(kDeck, {-kHalfX, 0, -kHalfZ}, {kHalfX, 0, -kHalfZ}, {kHalfX, 0, kHalfZ},
                   {-kHalfX, 0, kHalfZ}, {0, 1, 0});
        auto slab = [&](float level, float x0, float z0, float x1, float z1) {
            decks.Quad(kDeck, {x0, level, z0}, {x1, level, z0}, {x1, level, z1}, {x0, level, z1}, {0, 1, 0});
            decks.Box(kWall, {x0, level - kSlab, z0}, {x1, level, z1}, kAllFaces & ~kPosY);
        };
        const float east = kHalfX - kLane, west = -kHalfX + kLane;
        slab(kDecks[1], -kHalfX, -kHalfZ, east, kHalfZ);
        slab(kDecks[1], east, -kHalfZ, kHalfX, kEastRampZ0);
        slab(kDecks[1], east, kEastRampZ1, kHalfX, kHalfZ);
        slab(kDecks[2], west, -kHalfZ, kHalfX, kHalfZ);
        slab(kDecks[2], -kHalfX, -kHalfZ, west, kWestRampZ0);
        slab(kDecks[2], -kHalfX, kWestRampZ1, west, kHalfZ);
        // The roof: one face looking down, nothing to stand on up there.
        decks.Quad(kWall, {-kHalfX, kRoof, -kHalfZ}, {kHalfX, kRoof, -kHalfZ}, {kHalfX, kRoof, kHalfZ},
                   {-kHalfX, kRoof, kHalfZ}, {0, -1, 0});

        // Ramps of 3.5 m over 18 m (11 degrees), each in its lane against an end wall.
        decks.Ramp(kDeck, {east, kDecks[0], kEastRampZ0}, {kHalfX, kDecks[1], kEastRampZ1}, {0, 0, -1});
        decks.Ramp(kDeck, {-kHalfX, kDecks[1], kWestRampZ0}, {west, kDecks[2], kWestRampZ1}, {0, 0, 1});
    }

    {
        // Kerbs round the ramp holes, hazard-painted, so that nobody walks off a deck's edge.
        Builder kerbs(map, structure);
        const float east = kHalfX - kLane, west = -kHalfX + kLane, h = 1.1f, t = 0.3f;
        kerbs.Box(kPillar, {east - t, kDecks[1], kEastRampZ0}, {east, kDecks[1] + h, kEastRampZ1 + t});
        kerbs.Box(kPillar, {east, kDecks[1], kEastRampZ1}, {kHalfX, kDecks[1] + h, kEastRampZ1 + t});
        kerbs.Box(kPillar, {west, kDecks[2], kWestRampZ0 - t}, {west + t, kDecks[2] + h, kWestRampZ1});
        kerbs.Box(kPillar, {-kHalfX, kDecks[2], kWestRampZ0 - t}, {west, kDecks[2] + h, kWestRampZ0});

        // Pillars on a 10 m grid, floor to deck on every level.
        Builder pillars(map, structure);
        const std::array<float, 3> tops{kDecks[1] - kSlab, kDecks[2] - kSlab, kRoof};
        for (size_t level = 0; level < kDecks.size(); ++level) {
            for (float x : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) {
                for (float z : {-10.0f, 0.0f, 10.0f}) {
                    pillars.Box(kPillar, {x - 0.3f, kDecks[level], z - 0.3f},
                                {x + 0.3f, tops[level], z + 0.3f}, kSides);
                }
            }
        }
    }

    {
        // The shell: walls floor to roof with a window band on every level, and netting across
        // each band (a collider: the map's edge for flight).
        GeoNode& netNode = AddNode(map, "Netting", "Metal");
        Builder walls(map, structure), nets(map, netNode);
        const float t = 0.4f, h = t * 0.5f, top = kRoof + kSlab;
        // A Wall cuts one opening per span; the bands stack, so each level is a wall of its own.
        const std::array<float, 4> levels{kDecks[0], kDecks[1] - kSlab, kDecks[2] - kSlab, top};
        const std::array<float, 3> floors{kDecks[0], kDecks[1], kDecks[2]};
        for (size_t level = 0; level < floors.size(); ++level) {
            const float y0 = levels[level], y1 = levels[level + 1], b0 = floors[level] + 1.1f,
                        b1 = floors[level] + 2.7f;
            const float e = kHalfX + t;
            Wall(walls, kWall, true, -kHalfZ - h, -e, e, t, y0, y1, {{-kHalfX + 2, kHalfX - 2, b0, b1}});
            Wall(walls, kWall, true, kHalfZ + h, -e, e, t, y0, y1, {{-kHalfX + 2, kHalfX - 2, b0, b1}});
            Wall(walls, kWall, false, -kHalfX - h, -kHalfZ, kHalfZ, t, y0, y1,
                 {{-kHalfZ + 2, kHalfZ - 2, b0, b1}});
            Wall(walls, kWall, false, kHalfX + h, -kHalfZ, kHalfZ, t, y0, y1,
                 {{-kHalfZ + 2, kHalfZ - 2, b0, b1}});
            const float xa = -kHalfX + 2, xb = kHalfX - 2, za = -kHalfZ + 2, zb = kHalfZ - 2;
            nets.Quad(kNet, {xa, b0, -kHalfZ - h}, {xb, b0, -kHalfZ - h}, {xb, b1, -kHalfZ - h},
                      {xa, b1, -kHalfZ - h}, {0, 0, 1});
            nets.Quad(kNet, {xa, b0, kHalfZ + h}, {xb, b0, kHalfZ + h}, {xb, b1, kHalfZ + h},
                      {xa, b1, kHalfZ + h}, {0, 0, -1});
            nets.Quad(kNet, {-kHalfX - h, b0, za}, {-kHalfX - h, b0, zb}, {-kHalfX - h, b1, zb},
                      {-kHalfX - h, b1, za}, {1, 0, 0});
            nets.Quad(kNet, {kHalfX + h, b0, za}, {kHalfX + h, b0, zb}, {kHalfX + h, b1, zb},
                      {kHalfX + h, b1, za}, {-1, 0, 0});
        }
    }

    {
        // Bay lines along both long walls and a dashed centre line, decoration on the floor.
        GeoNode& paintNode = AddNode(map, "BayLines", "", "none");
        Builder paint(map, paintNode);
        GeoNode& carNode = AddNode(map, "Cars", "Metal");
        Builder cars(map, carNode);
        Rng rng(0x434152504152ull); // "CARPAR"
        constexpr float kBay = 2.5f;
        for (size_t level = 0; level < kDecks.size(); ++level) {
            const float y = kDecks[level] + 0.01f;
            for (int k = 0; k <= 18; ++k) {
                const float x = -22.5f + kBay * static_cast<float>(k);
                for (float sign : {-1.0f, 1.0f}) {
                    const float z0 = sign * (kHalfZ - 5.0f), z1 = sign * kHalfZ;
                    paint.Quad(kPaint, {x - 0.05f, y, std::min(z0, z1)}, {x + 0.05f, y, std::min(z0, z1)},
                               {x + 0.05f, y, std::max(z0, z1)}, {x - 0.05f, y, std::max(z0, z1)}, {0, 1, 0});
                    if (k < 18 && rng.Percent(45)) {
                        const int paints[2] = {kCarRed, kCarBlue};
                        AddCar(cars, x + kBay * 0.5f, kDecks[level], sign * kHalfZ, paints[rng.Below(2)]);
                    }
                }
            }
            for (float x = -22.0f; x < 22.0f; x += 4.0f) {
                paint.Quad(kPaint, {x, y, -0.06f}, {x + 2.0f, y, -0.06f}, {x + 2.0f, y, 0.06f}, {x, y, 0.06f},
                           {0, 1, 0});
            }
        }
    }

    {
        // Fluorescent tubes under every deck, off the collider so they take no part in a fight.
        GeoNode& node = AddNode(map, "Tubes", "Metal", "none");
        node.previewHidden = true;
        Builder tubes(map, node);
        const std::array<float, 3> ceilings{kDecks[1] - kSlab, kDecks[2] - kSlab, kRoof};
        for (float ceiling : ceilings) {
            const float y = ceiling - 0.02f;
            for (float x : {-25.0f, -15.0f, -5.0f, 5.0f, 15.0f, 25.0f}) {
                for (float z : {-15.0f, -5.0f, 5.0f, 15.0f}) {
                    tubes.Quad(kTube, {x - 0.7f, y, z - 0.08f}, {x + 0.7f, y, z - 0.08f},
                               {x + 0.7f, y, z + 0.08f}, {x - 0.7f, y, z + 0.08f}, {0, -1, 0});
                }
            }
            for (float x : {-15.0f, 15.0f}) {
                AddLight(map, {x, ceiling - 0.1f, -5}, {0.85, 1.0, 0.95}, x < 0);
                AddLight(map, {-x, ceiling - 0.1f, 5}, {0.85, 1.0, 0.95}, false);
            }
        }
    }

    // Walk points on all three decks and in both ramp lanes. Nextbot i starts on point i: the
    // first seven lie more than 20 m from the spawn, most of them on another deck.
    const std::array<V3, 16> walkPoints{{{15, kDecks[0], 12.5f},
                                         {15, kDecks[1], -13.5f},
                                         {15, kDecks[2], 12.5f},
                                         {-15, kDecks[1], 12.5f},
                                         {27.5f, kDecks[0], 14},
                                         {-27.5f, kDecks[2], 16},
                                         {5, kDecks[2], -5},
                                         {5, kDecks[0], -13.5f},
                                         {-25, kDecks[0], 12.5f},
                                         {5, kDecks[1], 5},
                                         {-15, kDecks[1], -5},
                                         {27.5f, kDecks[1], -16},
                                         {-15, kDecks[2], -13.5f},
                                         {25, kDecks[2], 5},
                                         {-5, kDecks[0], 5},
                                         {-27.5f, kDecks[1], -14}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {-15, kDecks[0], -13.5f}, 0); // facing north down the ground deck's aisle

    // Three kinds of weapon, two of each: every deck lies in view through the open floors, and
    // each kind's badge is a draw call of its own.
    AddLoot(map, {-5, kDecks[2], 12.5f}, "Jump");
    AddLoot(map, {12, kDecks[1], -5}, "Jump");
    AddLoot(map, {-20, kDecks[0], 5}, "Jump");
    AddLoot(map, {27.5f, kDecks[2], -15}, "Weapon_6");
    AddLoot(map, {-5, kDecks[0], -5}, "Weapon_2");
    AddLoot(map, {-27.5f, kDecks[1], -18}, "Weapon_6", true);
    AddLoot(map, {15, kDecks[0], -5}, "Weapon_3");
    AddLoot(map, {-9, kDecks[1], 12.5f}, "Weapon_2");
    AddLoot(map, {15, kDecks[2], -7.5f}, "Weapon_3");

    AddProp(map, {-28, kDecks[0], -18}, "barrel");
    AddProp(map, {-26.8f, kDecks[0], -18.3f}, "barrel");
    AddProp(map, {-28, kDecks[0], -16.8f}, "gastank");
    AddProp(map, {22, kDecks[1], 2}, "barrel");
    AddProp(map, {-8, kDecks[1], -2}, "crate");
    AddProp(map, {-8, kDecks[1], -0.3f}, "crate");
    AddProp(map, {8, kDecks[2], 2.5f}, "gastank");
    AddProp(map, {-22, kDecks[2], -2}, "barrel");
    AddProp(map, {2, kDecks[0], 7.5f}, "crate");
    AddProp(map, {-28.5f, kDecks[0], 0}, "target", 1);
    AddProp(map, {-28.5f, kDecks[0], 3}, "target", 1);
    AddProp(map, {28.5f, kDecks[2], 15}, "target", 3);

    map.previewViews.push_back({{-15, 1.7f, -15}, {-15, 1.5f, 5}});
    map.previewViews.push_back({{27.5f, 1.7f, 12}, {27.5f, 3.5f, -12}});
    map.previewViews.push_back({{10, kDecks[2] + 1.7f, 15}, {-20, kDecks[2] + 1.5f, -5}});
    return map;
}

} // namespace mapgen
