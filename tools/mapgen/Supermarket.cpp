// A supermarket of 64 x 44 m under a 6 m roof: ten shelving units make the aisles, with a cross
// aisle through the middle; checkouts by the entrance in the south, fruit tables and a wall of
// freezers in the east, and behind a wall with two wide openings the stock room with its racks
// and pallets. The player starts inside the entrance looking up the shop.

#include <algorithm>
#include <array>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"
#include "tools/mapgen/Patterns.h"

namespace mapgen {
namespace {

constexpr float kHalfX = 32.0f, kHalfZ = 22.0f; // inner faces of the shell
constexpr float kRoof = 6.0f;
constexpr float kStockWall = -12.0f; // the stock room lies north of it
constexpr float kShelfHeight = 2.2f;
constexpr float kShelfDepth = 1.2f;
constexpr std::array<float, 10> kShelfRows{-22, -18.4f, -14.8f, -11.2f, -7.6f, -4, -0.4f, 3.2f, 6.8f, 10.4f};
// Each unit in two runs, with the cross aisle between.
constexpr std::array<std::pair<float, float>, 2> kShelfRuns{{{-9, -2.5f}, {0.5f, 7}}};

enum Materials {
    kVinyl,
    kStockFloor,
    kPaint,
    kProducts,
    kShelfMetal,
    kFreezer,
    kCounter,
    kRoofPanels,
    kStrip,
    kShutter,
    kRack,
};

// Packed shelves: four shelves a picture, packages of random widths in a shop's colours, each
// with a darker label band, and the shelf's edge strip under each row.
Picture Products() {
    constexpr int kSize = 128, kRow = 32;
    constexpr std::array<std::array<int, 3>, 10> palette{{{214, 46, 38},
                                                          {246, 190, 30},
                                                          {40, 112, 196},
                                                          {52, 160, 76},
                                                          {236, 236, 228},
                                                          {238, 120, 28},
                                                          {128, 64, 160},
                                                          {30, 52, 96},
                                                          {200, 80, 130},
                                                          {150, 110, 60}}};
    Picture p(kSize, kSize);
    Rng rng(0x5348454C46ull); // "SHELF"
    for (int row = 0; row < kSize / kRow; ++row) {
        int x = 0;
        while (x < kSize) {
            const int width = std::min(kSize - x, 6 + rng.Below(12));
            const int height = 16 + rng.Below(10);
            const auto& colour = palette[static_cast<size_t>(rng.Below(static_cast<int>(palette.size())))];
            for (int dy = 0; dy < kRow; ++dy) {
                const int y = row * kRow + dy;
                for (int dx = 0; dx < width; ++dx) {
                    int r = 40, g = 40, b = 44; // the shelf's back, in shadow
                    if (dy >= kRow - 4) {
                        r = 200, g = 202, b = 206; // the shelf's edge strip
                    } else if (dy >= kRow - 4 - height && dx > 0) {
                        const int label =
                            (dy > kRow - 4 - height * 2 / 3 && dy < kRow - 4 - height / 3) ? -50 : 0;
                        const int grain = WhiteNoise(x + dx, y, 0x5B) % 9 - 4;
                        r = colour[0] + label + grain, g = colour[1] + label + grain,
                        b = colour[2] + label + grain;
                    }
                    p.Set(x + dx, y, Clamp8(r), Clamp8(g), Clamp8(b));
                }
            }
            x += width;
        }
    }
    return p;
}

} // namespace

Map BuildSupermarket() {
    Map map;
    map.fileName = "supermarket.glb";
    map.settings = {{"title", "The Supermarket"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {0, 1, 6, 7, 8, 10, 11}},
                    {"skyColor", {0.86, 0.88, 0.9}},
                    {"fogColor", {0.84, 0.86, 0.88}},
                    {"fogDensity", 0.012},
                    {"ambientColor", {0.74, 0.76, 0.78}},
                    {"sunDirection", {-0.1, -1.0, 0.2}},
                    {"sunColor", {0.86, 0.88, 0.9}},
                    {"ambientSound", "freezers"},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {{"Vinyl", TilePattern(0x5E1, 4, 1, 224, 180)},
                    {"Slabs", TilePattern(0x5E2, 2, 2, 170, 120)},
                    {"Paint", PlasterPattern(0x5E3, 216)},
                    {"Products", Products()}};
    map.materials = {
        {.name = "Vinyl", .color = {0.66, 0.66, 0.63, 1}, .texture = 0, .metresPerRepeat = 2.4f},
        {.name = "StockConcrete", .color = {0.7, 0.7, 0.68, 1}, .texture = 1, .metresPerRepeat = 6.0f},
        {.name = "PaintCream", .color = {0.95, 0.9, 0.78, 1}, .texture = 2, .metresPerRepeat = 2.0f},
        {.name = "Products", .texture = 3, .metresPerRepeat = kShelfHeight},
        {.name = "ShelfMetal", .color = {0.78, 0.8, 0.84, 1}, .texture = 2, .metresPerRepeat = 4.0f},
        {.name = "FreezerWhite", .color = {0.86, 0.92, 0.96, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "CounterRed", .color = {0.74, 0.16, 0.14, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "RoofPanels", .color = {0.8, 0.8, 0.78, 1}, .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "StripLight",
         .color = {1.0, 1.0, 0.96, 1.0},
         .emissive = {1.0, 1.0, 0.94},
         .emissiveStrength = 2.0,
         .unlit = true},
        {.name = "Shutter", .color = {0.6, 0.62, 0.66, 1}, .texture = 1, .metresPerRepeat = 0.5f},
        {.name = "RackOrange", .color = {0.9, 0.46, 0.12, 1}, .texture = 2, .metresPerRepeat = 4.0f},
    };

    GeoNode& wallNode = AddNode(map, "Walls", "Concrete");
    GeoNode& floorNode = AddNode(map, "Floors", "Dirt");
    GeoNode& roofNode = AddNode(map, "Roof", "Concrete");
    roofNode.previewHidden = true;
    GeoNode& shelfNode = AddNode(map, "Shelves", "Metal");
    GeoNode& fittingNode = AddNode(map, "Fittings", "Metal");
    GeoNode& stripNode = AddNode(map, "StripLights", "Metal", "none");
    stripNode.previewHidden = true;
    Builder walls(map, wallNode), floors(map, floorNode), roof(map, roofNode), shelves(map, shelfNode),
        fittings(map, fittingNode), strips(map, stripNode);

    {
        const float t = 0.5f, h = t * 0.5f;
        // The south wall has the shop front: shutters down over the doors, 16 m of them.
        Wall(walls, kPaint, true, kHalfZ + h, -kHalfX - t, kHalfX + t, t, 0, kRoof, {{12, 28, 0, 3.2f}},
             kPosY | kNegY);
        Wall(walls, kShutter, true, kHalfZ + 0.1f, 12, 28, 0.2f, 0, 3.2f, {}, kPosY | kNegY);
        Wall(walls, kPaint, true, -kHalfZ - h, -kHalfX - t, kHalfX + t, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPaint, false, -kHalfX - h, -kHalfZ, kHalfZ, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPaint, false, kHalfX + h, -kHalfZ, kHalfZ, t, 0, kRoof, {}, kPosY | kNegY);
        // Between the shop and the stock room: two wide openings and a door.
        Wall(walls, kPaint, true, kStockWall, -kHalfX, kHalfX, 0.3f, 0, kRoof,
             {{-20, -16, 0, 3.5f}, {-1.2f, 1.2f, 0, 2.4f}, {14, 18, 0, 3.5f}}, kPosY | kNegY);
    }
    floors.Quad(kVinyl, {-kHalfX, 0, kStockWall}, {kHalfX, 0, kStockWall}, {kHalfX, 0, kHalfZ},
                {-kHalfX, 0, kHalfZ}, {0, 1, 0});
    floors.Quad(kStockFloor, {-kHalfX, 0, -kHalfZ}, {kHalfX, 0, -kHalfZ}, {kHalfX, 0, kStockWall},
                {-kHalfX, 0, kStockWall}, {0, 1, 0});
    roof.Quad(kRoofPanels, {-kHalfX, kRoof, -kHalfZ}, {kHalfX, kRoof, -kHalfZ}, {kHalfX, kRoof, kHalfZ},
              {-kHalfX, kRoof, kHalfZ}, {0, -1, 0});

    // Shelving units: products on the long faces, bare metal on the ends and the top.
    const float halfDepth = kShelfDepth * 0.5f;
    for (float x : kShelfRows) {
        for (const auto& [z0, z1] : kShelfRuns) {
            const V3 mn{x - halfDepth, 0, z0}, mx{x + halfDepth, kShelfHeight, z1};
            shelves.Box(kProducts, mn, mx, kPosX | kNegX);
            shelves.Box(kShelfMetal, mn, mx, kPosY | kPosZ | kNegZ);
            strips.Quad(kStrip, {x + 1.65f, kRoof - 0.02f, z0}, {x + 1.95f, kRoof - 0.02f, z0},
                        {x + 1.95f, kRoof - 0.02f, z1}, {x + 1.65f, kRoof - 0.02f, z1}, {0, -1, 0});
        }
    }
    // Freezers along the east wall, fruit tables, the checkouts.
    fittings.Box(kFreezer, {kHalfX - 1.2f, 0, -10}, {kHalfX, 2.0f, 14}, kAllFaces & ~kNegY);
    for (float x0 : {15.5f, 22.5f}) {
        for (float z0 : {-9.0f, 1.0f}) {
            fittings.Box(kShelfMetal, {x0, 0, z0}, {x0 + 2, 0.9f, z0 + 4}, kAllFaces & ~kNegY);
            shelves.Box(kProducts, {x0 + 0.1f, 0.9f, z0 + 0.1f}, {x0 + 1.9f, 1.1f, z0 + 3.9f},
                        kSides | kPosY);
        }
    }
    for (float x : {-24.0f, -18.0f, -12.0f, -6.0f, 0.0f, 6.0f}) {
        fittings.Box(kCounter, {x - 0.4f, 0, 13}, {x + 0.4f, 0.9f, 16.5f}, kAllFaces & ~kNegY);
    }
    // Stock room: tall racks along the back wall, pallets stacked down the middle.
    for (const auto& [x0, x1] :
         std::array<std::pair<float, float>, 4>{{{-30, -22}, {-14, -2}, {6, 14}, {22, 30}}}) {
        fittings.Box(kRack, {x0, 0, -kHalfZ}, {x1, 3.0f, -kHalfZ + 1.2f}, kSides | kPosY);
        for (float x = x0 + 2; x <= x1 - 2; x += 4) {
            strips.Quad(kStrip, {x - 0.15f, kRoof - 0.02f, -18}, {x + 0.15f, kRoof - 0.02f, -18},
                        {x + 0.15f, kRoof - 0.02f, -16}, {x - 0.15f, kRoof - 0.02f, -16}, {0, -1, 0});
        }
    }
    for (float x : {-28.0f, -20.0f, -14.0f, 0.0f, 10.0f, 20.0f, 28.0f}) {
        fittings.Box(kStockFloor, {x - 0.6f, 0, -15}, {x + 0.6f, 1.0f, -13.8f}, kAllFaces & ~kNegY);
    }
    for (float x = -28; x <= 28; x += 8) {
        for (float z : {10.0f, 19.0f}) {
            strips.Quad(kStrip, {x - 1.5f, kRoof - 0.02f, z - 0.15f}, {x + 1.5f, kRoof - 0.02f, z - 0.15f},
                        {x + 1.5f, kRoof - 0.02f, z + 0.15f}, {x - 1.5f, kRoof - 0.02f, z + 0.15f},
                        {0, -1, 0});
        }
    }
    // One colour for every fitting: each colour of glow is a batch of its own to draw.
    const std::array<double, 3> glow{1.0, 1.0, 0.94};
    for (float x : {-24.0f, -8.0f, 8.0f, 24.0f}) {
        AddLight(map, {x, kRoof - 0.1f, 10}, glow, false);
        AddLight(map, {x, kRoof - 0.1f, -17}, glow, x == -8.0f || x == 24.0f);
    }
    AddLight(map, {20, kRoof - 0.1f, -2}, glow, false);
    AddLight(map, {27, kRoof - 0.1f, 2}, glow, true); // over the freezers

    // Walk points: the first seven, where the nextbots start, in the aisles and the stock room,
    // all far from the entrance.
    const std::array<V3, 14> walkPoints{{{-27, 0, -8},
                                         {-27, 0, 0},
                                         {-5.8f, 0, -1},
                                         {-25, 0, -17},
                                         {5, 0, -17},
                                         {25, 0, -17},
                                         {1.4f, 0, 4},
                                         {20, 0, -6},
                                         {-20, 0, 10},
                                         {8.6f, 0, -6},
                                         {-13, 0, 4},
                                         {-15, 0, 19},
                                         {27, 0, 6},
                                         {-9, 0, -17.5f}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {22, 0, 17}, 2); // inside the entrance, facing north up the shop

    // Few kinds of loot, each kind more than once: every kind in sight is a draw call of its own.
    AddLoot(map, {-26, 3.0f, -21.2f}, "Jump"); // on top of a rack: a reward for flying
    AddLoot(map, {27, 0, -4}, "Jump");
    AddLoot(map, {-9.4f, 0, -6}, "Jump");
    AddLoot(map, {-20.2f, 0, 3}, "Weapon_2");
    AddLoot(map, {5, 0, 10}, "Weapon_5");
    AddLoot(map, {13, 0, -6}, "Weapon_5");
    AddLoot(map, {-3, 0, -18}, "Weapon_2");
    AddLoot(map, {0, 0, 19.5f}, "Weapon_9", true);
    AddLoot(map, {-28, 0, 12}, "Weapon_12");

    AddProp(map, {-24, 0, -16.4f}, "crate");
    AddProp(map, {-24, 0, -18}, "crate");
    AddProp(map, {-22.4f, 0, -16.4f}, "crate");
    AddProp(map, {17, 0, -18}, "crate");
    AddProp(map, {30.6f, 0, -20.6f}, "barrel");
    AddProp(map, {29, 0, -20.6f}, "barrel");
    AddProp(map, {-30.6f, 0, -13.6f}, "gastank");
    AddProp(map, {30.6f, 0, 20.6f}, "gastank");
    AddProp(map, {-30.6f, 0, 20.6f}, "barrel");
    AddProp(map, {9, 0, 20.6f}, "target", 2); // cardboard cut-outs by the checkouts
    AddProp(map, {-9, 0, 20.6f}, "target", 2);
    AddProp(map, {-30.6f, 0, -5}, "target", 1);

    map.previewViews.push_back({{22, 1.7f, 17}, {18, 1.4f, -6}});
    map.previewViews.push_back({{-20.2f, 1.7f, 6}, {-20.2f, 1.4f, -10}});
    map.previewViews.push_back({{-16, 1.7f, -10}, {-24, 1.2f, -20}});
    return map;
}

} // namespace mapgen
