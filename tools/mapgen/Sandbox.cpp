// The sandbox: an open 60 x 60 m concrete pad in daylight with room to place and fight, ramps to
// drive and fly off, a few free-standing walls for cover, barrels and crates to grab and throw,
// all inside a perimeter wall with an invisible wall and ceiling above it for flight. The player
// starts at the south side looking north over the pad.

#include <array>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

constexpr int kSize = 128;
constexpr float kHalf = 30.0f;
constexpr float kPerimeterHeight = 4.0f;
constexpr float kCeiling = 20.0f; // flight climbs about 10 m above the highest ramp
constexpr float kTile = 6.0f;

// Pale concrete with a painted grid every 2 m of a 4 m repeat, so distances read at a glance.
Picture Pad() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, 81) - 128;
            const int grit = WhiteNoise(x, y, 82) % 17 - 8;
            int v = 168 + cloud / 7 + grit;
            if (x % 64 < 2 || y % 64 < 2) {
                v -= 55;
            }
            p.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v - 4));
        }
    }
    return p;
}

Picture Panels() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int grime = FractalNoise(x, y, kSize, 32, 91) - 128;
            int v = 200 + grime / 8;
            if (x % 32 == 0 || y % 64 == 0) {
                v -= 45;
            }
            p.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v));
        }
    }
    return p;
}

enum Materials { kPadGrey, kPadTint, kWallWhite, kRampYellow, kRampBlue, kCoverRed, kInvisible };

} // namespace

Map BuildSandbox() {
    Map map;
    map.fileName = "sandbox.glb";
    map.settings = {{"title", "Sandbox"},
                    {"mode", "sandbox"},
                    {"skyColor", {0.5, 0.68, 0.92}},
                    {"fogColor", {0.72, 0.8, 0.9}},
                    {"fogDensity", 0.006},
                    {"ambientColor", {0.6, 0.62, 0.66}},
                    {"sunDirection", {-0.35, -1.0, 0.25}},
                    {"sunColor", {1.0, 0.96, 0.86}},
                    {"skyTopColor", {0.28, 0.48, 0.86}},
                    {"sunDisc", 1.2},
                    {"killY", -10}};
    map.textures = {{"Pad", Pad()}, {"Panels", Panels()}};
    map.materials = {
        {.name = "PadGrey", .texture = 0, .metresPerRepeat = 4.0f},
        {.name = "PadTint", .color = {0.82, 0.88, 0.95, 1}, .texture = 0, .metresPerRepeat = 4.0f},
        {.name = "WallWhite", .color = {0.92, 0.92, 0.9, 1}, .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "RampYellow", .color = {0.95, 0.75, 0.2, 1}, .texture = 1, .metresPerRepeat = 2.0f},
        {.name = "RampBlue", .color = {0.3, 0.5, 0.9, 1}, .texture = 1, .metresPerRepeat = 2.0f},
        {.name = "CoverRed", .color = {0.8, 0.28, 0.22, 1}, .texture = 1, .metresPerRepeat = 2.0f},
        {.name = "Invisible", .color = {1, 1, 1, 0}, .unlit = true, .blend = true},
    };

    {
        // Ground tiles in a checker of two tints, so that the pad reads as a floor from far off.
        GeoNode& node = AddNode(map, "Ground", "Concrete");
        Builder ground(map, node);
        const int tiles = static_cast<int>(2 * kHalf / kTile);
        for (int j = 0; j < tiles; ++j) {
            for (int i = 0; i < tiles; ++i) {
                const float x0 = -kHalf + kTile * static_cast<float>(i),
                            z0 = -kHalf + kTile * static_cast<float>(j);
                ground.Quad((i + j) % 2 == 0 ? kPadGrey : kPadTint, {x0, 0, z0}, {x0 + kTile, 0, z0},
                            {x0 + kTile, 0, z0 + kTile}, {x0, 0, z0 + kTile}, {0, 1, 0});
            }
        }
    }

    {
        // Ramps: a long gentle one for the car along the east side, a steeper pair facing each
        // other in the north-west, and a kicker in the middle of the north half.
        GeoNode& node = AddNode(map, "Ramps", "Metal");
        Builder ramps(map, node);
        ramps.Ramp(kRampYellow, {18, 0, -12}, {24, 2.5f, 6}, {0, 0, 1});
        ramps.Box(kRampYellow, {18, 0, 6}, {24, 2.5f, 12}, kAllFaces & ~kNegY);
        ramps.Ramp(kRampBlue, {-24, 0, 12}, {-18, 3, 20}, {0, 0, 1});
        ramps.Ramp(kRampBlue, {-16, 0, 12}, {-10, 3, 20}, {0, 0, -1});
        ramps.Ramp(kRampYellow, {-3, 0, 10}, {3, 1.2f, 14}, {0, 0, 1});
    }

    {
        // Free-standing walls to hide behind and to throw things against.
        GeoNode& node = AddNode(map, "CoverWalls", "Concrete");
        Builder walls(map, node);
        walls.Box(kCoverRed, {-14, 0, -6}, {-8, 2.2f, -5.6f}, kAllFaces & ~kNegY);
        walls.Box(kCoverRed, {8, 0, 18}, {8.4f, 2.2f, 24}, kAllFaces & ~kNegY);
        walls.Box(kWallWhite, {-22, 0, -20}, {-21.6f, 3, -12}, kAllFaces & ~kNegY);
        walls.Box(kWallWhite, {-5, 0, 24}, {5, 3, 24.4f}, kAllFaces & ~kNegY);
    }

    AddClosedPerimeter(map, kWallWhite, kInvisible, kHalf, kPerimeterHeight, kCeiling);

    // Walk points for anything that wanders; the sandbox's own characters only chase.
    const std::array<V3, 8> walkPoints{{{-12, 0, -18},
                                        {12, 0, -18},
                                        {-10, 0, 2},
                                        {10, 0, 2},
                                        {0, 0, 18},
                                        {-24, 0, -4},
                                        {14, 0, 26},
                                        {26, 0, -24}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {0, 0, -22}, 0); // looking north over the pad

    AddProp(map, {-6, 0, -14}, "crate");
    AddProp(map, {-4.4f, 0, -14}, "crate");
    AddProp(map, {-5.2f, 0, -12.4f}, "crate");
    AddProp(map, {6, 0, -14}, "barrel");
    AddProp(map, {7.2f, 0, -14.5f}, "barrel");
    AddProp(map, {6.6f, 0, -12.8f}, "barrel");
    AddProp(map, {-26, 0, 26}, "crate");
    AddProp(map, {26, 0, 26}, "barrel");

    map.previewViews.push_back({{0, 1.7f, -25}, {0, 1.5f, 0}});
    map.previewViews.push_back({{-25, 6, -25}, {10, 0, 10}});
    return map;
}

} // namespace mapgen
