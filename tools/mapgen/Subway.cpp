// An underground station, 90 x 30 m under a 9 m vault: an island platform between two tracks and
// a side platform beyond each, all 1.2 m over the track beds, with a ticket hall on a bridge at
// 5 m across the middle. Stairs climb from every platform to the hall, short service steps lead
// down into each track bed, a train stands at the south track, and the tracks run on into
// closed tunnel mouths at both ends.

#include <algorithm>
#include <array>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

constexpr int kSize = 128;
constexpr float kHalfX = 45.0f, kHalfZ = 15.0f;
constexpr float kTunnelEnd = 53.0f; // the tunnels' closed ends
constexpr float kTrack = -1.2f;     // the track beds' floor; the platforms are at 0
constexpr float kHall = 5.0f;       // the ticket hall's floor
constexpr float kHallHalfX = 12.0f;
constexpr float kSlab = 0.3f;
constexpr float kVault = 9.0f;
constexpr float kTunnelTop = 3.8f;
// Track beds (z ranges) and the platforms between and beside them.
constexpr float kNorthTrack0 = 4.0f, kNorthTrack1 = 9.0f;
constexpr float kSouthTrack0 = -9.0f, kSouthTrack1 = -4.0f;

// White glazed tiles, 0.3 x 0.15 m, with a green band 2 to 2.4 m up (and again at the hall).
Picture Tiles() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int row = y / 8, shift = (row % 2) * 8;
            const bool grout = y % 8 == 0 || (x + shift) % 16 == 0;
            const int tone =
                static_cast<int>(Hash(static_cast<uint32_t>((x + shift) / 16), row, 131) % 12) - 6;
            const int grime = std::max(0, FractalNoise(x, y, kSize, 32, 132) - 150) / 3;
            int r = 226 + tone - grime, g = 228 + tone - grime, b = 220 + tone - grime;
            if (y >= 85 && y < 103) { // row 0 is drawn at the 3 m repeat's foot: 2.0..2.4 m up
                r = 40 + tone, g = 128 + tone, b = 84 + tone;
            }
            if (grout) {
                r = 150 - grime, g = 150 - grime, b = 142 - grime;
            }
            p.Set(x, y, Clamp8(r), Clamp8(g), Clamp8(b));
        }
    }
    return p;
}

// Grey terrazzo: stone chips in a pale ground, square slabs every 1 m of a 2 m repeat.
Picture Terrazzo() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int chip = WhiteNoise(x, y, 141);
            int v = 176 + (FractalNoise(x, y, kSize, 32, 142) - 128) / 8;
            if (chip < 24) {
                v -= 70;
            } else if (chip > 236) {
                v += 40;
            }
            if (x % 64 == 0 || y % 64 == 0) {
                v -= 30;
            }
            p.Set(x, y, Clamp8(v), Clamp8(v - 2), Clamp8(v - 6));
        }
    }
    return p;
}

// Dark ballast: grey-brown stones, each a few pixels across.
Picture Ballast() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int stone = ValueNoise(x, y, 4, kSize / 4, 151);
            const int edge = ValueNoise(x + 2, y + 2, 4, kSize / 4, 151);
            const int v = 60 + stone / 4 + (stone > edge ? 12 : -12) + WhiteNoise(x, y, 152) % 11;
            p.Set(x, y, Clamp8(v + 6), Clamp8(v), Clamp8(v - 6));
        }
    }
    return p;
}

// Sooty concrete for the platform faces, the tunnels and the vault.
Picture Soot() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 161) - 128;
            const int v = 92 + cloud / 5 + WhiteNoise(x, y, 162) % 13 - 6;
            p.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v + 4));
        }
    }
    return p;
}

enum Materials {
    kTerrazzo,
    kTiles,
    kSootMaterial,
    kBallast,
    kSteel,
    kSleeper,
    kSafety,
    kTrainBody,
    kTrainWindow,
    kTube,
};

// A flight of steps along X (from `bottomX` at `base` towards `topX`) or along Z, each step solid
// down to the flight's base, across [a0, a1] on the other axis.
void Flight(Builder& b, int material, bool alongX, float bottom, float top, float a0, float a1, float base,
            float rise, int steps) {
    const float tread = (top - bottom) / static_cast<float>(steps);
    for (int k = 0; k < steps; ++k) {
        const float s0 = bottom + tread * static_cast<float>(k), s1 = s0 + tread;
        const float y = base + rise * static_cast<float>(k + 1) / static_cast<float>(steps);
        const float lo = std::min(s0, s1), hi = std::max(s0, s1);
        const V3 mn = alongX ? V3{lo, base, a0} : V3{a0, base, lo};
        const V3 mx = alongX ? V3{hi, y, a1} : V3{a1, y, hi};
        b.Box(material, mn, mx, kAllFaces & ~kNegY);
    }
}

} // namespace

Map BuildSubway() {
    Map map;
    map.fileName = "subway.glb";
    map.settings = {{"title", "Subway"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {1, 3, 5, 7, 9, 10, 0}},
                    {"skyColor", {0.08, 0.09, 0.1}},
                    {"fogColor", {0.2, 0.21, 0.22}},
                    {"fogDensity", 0.014},
                    {"ambientColor", {0.62, 0.64, 0.62}},
                    {"sunDirection", {0.1, -1.0, -0.2}},
                    {"sunColor", {0.6, 0.62, 0.58}},
                    {"ambientSound", "tunnel"},
                    {"killY", -11},
                    {"flyEnergy", 0.3}};
    map.textures = {{"Tiles", Tiles()}, {"Terrazzo", Terrazzo()}, {"Ballast", Ballast()}, {"Soot", Soot()}};
    map.materials = {
        {.name = "Terrazzo", .texture = 1, .metresPerRepeat = 2.0f},
        {.name = "WallTiles", .texture = 0, .metresPerRepeat = 3.0f},
        {.name = "Soot", .texture = 3, .metresPerRepeat = 4.0f},
        {.name = "Ballast", .texture = 2, .metresPerRepeat = 2.0f},
        {.name = "Steel", .color = {0.5, 0.52, 0.55, 1}},
        {.name = "Sleeper", .color = {0.24, 0.18, 0.13, 1}},
        {.name = "SafetyLine", .color = {0.95, 0.78, 0.1, 1}},
        {.name = "TrainBody", .color = {0.72, 0.75, 0.78, 1}, .texture = 3, .metresPerRepeat = 1.0f},
        {.name = "TrainWindow", .color = {0.08, 0.1, 0.14, 1}},
        {.name = "Tube",
         .color = {1.0, 0.97, 0.88, 1},
         .emissive = {1.0, 0.95, 0.82},
         .emissiveStrength = 2.0,
         .unlit = true},
    };

    {
        // Platforms: solid blocks from the track beds up to 0, their tops the platforms' floors.
        GeoNode& node = AddNode(map, "Platforms", "Concrete");
        Builder platforms(map, node);
        for (const auto& [z0, z1] : std::array<std::pair<float, float>, 3>{
                 {{kNorthTrack1, kHalfZ}, {kSouthTrack1, kNorthTrack0}, {-kHalfZ, kSouthTrack0}}}) {
            platforms.Quad(kTerrazzo, {-kHalfX, 0, z0}, {kHalfX, 0, z0}, {kHalfX, 0, z1}, {-kHalfX, 0, z1},
                           {0, 1, 0});
            platforms.Box(kSootMaterial, {-kHalfX, kTrack, z0}, {kHalfX, 0, z1}, kPosZ | kNegZ);
        }
        // The ticket hall: a slab across the middle, its underside the platforms' low ceiling.
        platforms.Quad(kTerrazzo, {-kHallHalfX, kHall, -kHalfZ}, {kHallHalfX, kHall, -kHalfZ},
                       {kHallHalfX, kHall, kHalfZ}, {-kHallHalfX, kHall, kHalfZ}, {0, 1, 0});
        platforms.Box(kSootMaterial, {-kHallHalfX, kHall - kSlab, -kHalfZ}, {kHallHalfX, kHall, kHalfZ},
                      kAllFaces & ~kPosY);

        // Stairs of twenty 0.25 m steps from the platforms to the hall, meeting it across their
        // whole 3 m width: the island's at both ends, each side platform's by its wall.
        Flight(platforms, kTerrazzo, true, 19.0f, kHallHalfX, -1.5f, 1.5f, 0, kHall, 20);
        Flight(platforms, kTerrazzo, true, -19.0f, -kHallHalfX, -1.5f, 1.5f, 0, kHall, 20);
        Flight(platforms, kTerrazzo, true, 19.0f, kHallHalfX, 12.0f, kHalfZ, 0, kHall, 20);
        Flight(platforms, kTerrazzo, true, -19.0f, -kHallHalfX, -kHalfZ, -12.0f, 0, kHall, 20);

        // Service steps down into each track bed, 4 m wide (an agent keeps clear of the drop on
        // either side), six of 0.2 m: the north track's to the island and to the north platform,
        // the south track's to the south platform on either side of the train.
        Flight(platforms, kSootMaterial, false, 5.8f, kNorthTrack0, 29.0f, 33.0f, kTrack, -kTrack, 6);
        Flight(platforms, kSootMaterial, false, 7.2f, kNorthTrack1, -33.0f, -29.0f, kTrack, -kTrack, 6);
        Flight(platforms, kSootMaterial, false, -7.2f, kSouthTrack0, -42.0f, -38.0f, kTrack, -kTrack, 6);
        Flight(platforms, kSootMaterial, false, -7.2f, kSouthTrack0, 33.0f, 37.0f, kTrack, -kTrack, 6);

        // Pillars along the island and under the hall.
        for (float x : {-40.0f, -32.0f, -24.0f, 24.0f, 32.0f, 40.0f}) {
            platforms.Box(kTiles, {x - 0.35f, 0, -0.35f}, {x + 0.35f, kVault, 0.35f}, kSides);
        }
        for (float x : {-6.0f, 6.0f}) {
            for (float z : {-12.0f, -2.2f, 2.2f, 12.0f}) {
                platforms.Box(kTiles, {x - 0.3f, 0, z - 0.3f}, {x + 0.3f, kHall - kSlab, z + 0.3f}, kSides);
            }
        }
        // The hall's ticket office, against its north wall.
        platforms.Box(kTiles, {-3, kHall, 11.5f}, {3, kHall + 2.6f, kHalfZ}, kAllFaces & ~kNegY);
    }

    {
        // Railings round the hall, open where the stairs arrive.
        GeoNode& node = AddNode(map, "Railings", "Metal");
        Builder rails(map, node);
        auto railing = [&](float x, float z0, float z1) {
            rails.Box(kSteel, {x - 0.05f, kHall, z0}, {x + 0.05f, kHall + 1.1f, z1});
        };
        railing(kHallHalfX - 0.05f, -kHalfZ, -1.5f);
        railing(kHallHalfX - 0.05f, 1.5f, 12.0f);
        railing(-kHallHalfX + 0.05f, -12.0f, -1.5f);
        railing(-kHallHalfX + 0.05f, 1.5f, kHalfZ);

        // Track beds into the tunnels.
        GeoNode& bedNode = AddNode(map, "TrackBeds", "Dirt");
        Builder beds(map, bedNode);
        for (const auto& [z0, z1] : std::array<std::pair<float, float>, 2>{
                 {{kNorthTrack0, kNorthTrack1}, {kSouthTrack0, kSouthTrack1}}}) {
            beds.Quad(kBallast, {-kTunnelEnd, kTrack, z0}, {kTunnelEnd, kTrack, z0}, {kTunnelEnd, kTrack, z1},
                      {-kTunnelEnd, kTrack, z1}, {0, 1, 0});
        }
    }

    {
        // Rails, sleepers and the yellow lines along the platform edges, decoration only: the
        // rails run on into the service steps.
        GeoNode& node = AddNode(map, "TrackDetail", "", "none");
        Builder detail(map, node);
        for (float centre : {(kNorthTrack0 + kNorthTrack1) * 0.5f, (kSouthTrack0 + kSouthTrack1) * 0.5f}) {
            for (float x = -kTunnelEnd + 0.5f; x < kTunnelEnd - 0.3f; x += 0.7f) {
                const float y = kTrack + 0.01f;
                detail.Quad(kSleeper, {x, y, centre - 1.2f}, {x + 0.25f, y, centre - 1.2f},
                            {x + 0.25f, y, centre + 1.2f}, {x, y, centre + 1.2f}, {0, 1, 0});
            }
            for (float side : {-0.75f, 0.75f}) {
                const float z = centre + side;
                detail.Box(kSteel, {-kTunnelEnd, kTrack, z - 0.04f}, {kTunnelEnd, kTrack + 0.15f, z + 0.04f},
                           kSides | kPosY);
            }
        }
        for (float edge :
             {kNorthTrack1 + 0.1f, kNorthTrack0 - 0.5f, kSouthTrack1 + 0.1f, kSouthTrack0 - 0.5f}) {
            detail.Quad(kSafety, {-kHalfX, 0.01f, edge}, {kHalfX, 0.01f, edge}, {kHalfX, 0.01f, edge + 0.4f},
                        {-kHalfX, 0.01f, edge + 0.4f}, {0, 1, 0});
        }
    }

    {
        // The shell: tiled side walls, end walls with the tunnel mouths, the tunnels, the vault.
        GeoNode& node = AddNode(map, "Shell", "Concrete");
        Builder shell(map, node);
        const float t = 0.5f, h = t * 0.5f, e = kHalfX + t;
        Wall(shell, kTiles, true, -kHalfZ - h, -e, e, t, 0, kVault, {}, kNegY | kPosY);
        Wall(shell, kTiles, true, kHalfZ + h, -e, e, t, 0, kVault, {}, kNegY | kPosY);
        const std::vector<Opening> mouths{{kSouthTrack0, kSouthTrack1, kTrack, kTunnelTop},
                                          {kNorthTrack0, kNorthTrack1, kTrack, kTunnelTop}};
        Wall(shell, kTiles, false, -kHalfX - h, -kHalfZ, kHalfZ, t, kTrack, kVault, mouths, kNegY | kPosY);
        Wall(shell, kTiles, false, kHalfX + h, -kHalfZ, kHalfZ, t, kTrack, kVault, mouths, kNegY | kPosY);
        for (float sign : {-1.0f, 1.0f}) {
            const float x0 = sign > 0 ? kHalfX : -kTunnelEnd, x1 = sign > 0 ? kTunnelEnd : -kHalfX;
            for (const auto& [z0, z1] : std::array<std::pair<float, float>, 2>{
                     {{kNorthTrack0, kNorthTrack1}, {kSouthTrack0, kSouthTrack1}}}) {
                shell.Box(kSootMaterial, {x0, kTrack, z0 - 0.4f}, {x1, kTunnelTop, z0}, kPosZ);
                shell.Box(kSootMaterial, {x0, kTrack, z1}, {x1, kTunnelTop, z1 + 0.4f}, kNegZ);
                shell.Quad(kSootMaterial, {x0, kTunnelTop, z0}, {x1, kTunnelTop, z0}, {x1, kTunnelTop, z1},
                           {x0, kTunnelTop, z1}, {0, -1, 0});
                const float end = sign * kTunnelEnd;
                shell.Quad(kSootMaterial, {end, kTrack, z0}, {end, kTrack, z1}, {end, kTunnelTop, z1},
                           {end, kTunnelTop, z0}, {-sign, 0, 0});
            }
        }
        GeoNode& vaultNode = AddNode(map, "Vault", "Concrete");
        vaultNode.previewHidden = true;
        Builder(map, vaultNode)
            .Quad(kSootMaterial, {-kHalfX, kVault, -kHalfZ}, {kHalfX, kVault, -kHalfZ},
                  {kHalfX, kVault, kHalfZ}, {-kHalfX, kVault, kHalfZ}, {0, -1, 0});
    }

    {
        // The train at the south track: a long car with a window band, on dark bogies.
        GeoNode& node = AddNode(map, "Train", "Metal");
        Builder train(map, node);
        const float z0 = kSouthTrack0 + 1.1f, z1 = kSouthTrack1 - 1.1f, x0 = -18.0f, x1 = 22.0f;
        train.Box(kTrainBody, {x0, kTrack + 0.35f, z0}, {x1, 2.5f, z1}, kAllFaces & ~kNegY);
        for (float x = x0 + 1.0f; x < x1 - 1.0f; x += 2.5f) {
            train.Quad(kTrainWindow, {x, 0.8f, z0 - 0.01f}, {x + 1.8f, 0.8f, z0 - 0.01f},
                       {x + 1.8f, 1.8f, z0 - 0.01f}, {x, 1.8f, z0 - 0.01f}, {0, 0, -1});
            train.Quad(kTrainWindow, {x, 0.8f, z1 + 0.01f}, {x + 1.8f, 0.8f, z1 + 0.01f},
                       {x + 1.8f, 1.8f, z1 + 0.01f}, {x, 1.8f, z1 + 0.01f}, {0, 0, 1});
        }
        for (float x : {x0 + 2.0f, x0 + 16.0f, x1 - 16.0f, x1 - 4.0f}) {
            train.Box(kTrainWindow, {x, kTrack, z0 + 0.4f}, {x + 2.0f, kTrack + 0.35f, z1 - 0.4f}, kSides);
        }
    }

    {
        // Strip lights under the vault over every platform and under the hall.
        GeoNode& node = AddNode(map, "Strips", "Metal", "none");
        node.previewHidden = true;
        Builder strips(map, node);
        for (float z : {12.0f, 0.0f, -12.0f}) {
            for (float x = -42.0f; x < 42.0f; x += 4.5f) {
                const bool underHall = x > -kHallHalfX - 3 && x < kHallHalfX;
                const float y = underHall ? kHall - kSlab - 0.02f : kVault - 0.02f;
                strips.Quad(kTube, {x, y, z - 0.12f}, {x + 3.0f, y, z - 0.12f}, {x + 3.0f, y, z + 0.12f},
                            {x, y, z + 0.12f}, {0, -1, 0});
            }
        }
        for (float z : {12.0f, 0.0f, -12.0f}) {
            AddLight(map, {-30, kVault - 0.1f, z}, {1.0, 0.95, 0.82}, false);
            AddLight(map, {30, kVault - 0.1f, z}, {1.0, 0.95, 0.82}, false);
        }
        AddLight(map, {0, kVault - 0.1f, -6}, {1.0, 0.95, 0.82}, false);
        AddLight(map, {0, kVault - 0.1f, 6}, {1.0, 0.95, 0.82}, false);
    }

    // Walk points on every platform, in both track beds and in the hall. Nextbot i starts on point
    // i: the first seven lie at the platforms' far ends and in a track bed, far from the hall.
    const std::array<V3, 16> walkPoints{{{30, 0, 12},
                                         {-30, 0, -12},
                                         {-28, 0, 0},
                                         {36, 0, 0},
                                         {-30, 0, 12},
                                         {30, 0, -12},
                                         {-38, kTrack, 6.5f},
                                         {39, kTrack, -6.5f},
                                         {0, 0, 12},
                                         {0, 0, 0},
                                         {8, kHall, 8},
                                         {-8, kHall, 8},
                                         {-36, kTrack, -6.5f},
                                         {38, kTrack, 6.5f},
                                         {-2, 0, -12},
                                         {22, 0, 2.5f}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {0, kHall, -9}, 1); // in the hall, looking east over the stairs to the platforms

    AddLoot(map, {-6, kHall, 12}, "Jump");
    AddLoot(map, {-40, 0, 12}, "Jump");
    AddLoot(map, {49, kTrack, 6.5f}, "Jump"); // in the tunnel: a reward for going down there
    AddLoot(map, {40, 0, -12}, "Weapon_4");
    AddLoot(map, {-22, 0, 2.5f}, "Weapon_9");
    AddLoot(map, {0, kTrack, 6.5f}, "Weapon_10", true);
    AddLoot(map, {-6, kHall, -12}, "Weapon_1");
    AddLoot(map, {22, 0, 11}, "Weapon_5");
    AddLoot(map, {-22, 0, -12}, "Weapon_12");

    AddProp(map, {-43, 0, 14}, "barrel");
    AddProp(map, {-43, 0, 12.8f}, "barrel");
    AddProp(map, {43, 0, 14}, "gastank");
    AddProp(map, {10, kHall, -13}, "crate");
    AddProp(map, {10, kHall, -11.5f}, "crate");
    AddProp(map, {-10, kHall, 13}, "crate");
    AddProp(map, {-15, 0, -10}, "barrel");
    AddProp(map, {25, 0, -14}, "gastank");
    AddProp(map, {16, 0, 3}, "barrel");
    AddProp(map, {-44, 0, -2}, "target", 1);
    AddProp(map, {-44, 0, 2}, "target", 1);
    AddProp(map, {44, 0, -12}, "target", 3);

    map.previewViews.push_back({{0, kHall + 1.7f, -9}, {20, 1.0f, -9}});
    map.previewViews.push_back({{-40, 1.7f, 0}, {0, 2.0f, 0}});
    map.previewViews.push_back({{30, kTrack + 1.7f, 6.5f}, {-10, kTrack + 1.5f, 6.5f}});
    return map;
}

} // namespace mapgen
