// A school of 60 x 24 m: a wing of two floors with a corridor down its middle and classrooms
// either side, a hall with stairs at its east end and a stairwell at its west end, and a gym as
// tall as both floors beyond the hall, looked into from the upper floor through a gallery window.
// The player starts in the hall by the gym's doors, looking down the corridor.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Patterns.h"
#include "tools/mapgen/Storeys.h"

namespace mapgen {
namespace {

constexpr float kWest = -30.0f, kEast = 30.0f, kHalfZ = 12.0f; // inner faces of the shell
constexpr float kGymWall = 12.0f;                              // the gym lies east of it
constexpr float kSlabBottom = 3.6f, kUpper = 4.0f, kRoof = 7.4f;
constexpr float kCorridor = 2.0f; // the corridor runs between z = -2 and 2
constexpr float kWall = 0.2f;
constexpr std::array<float, 4> kRoomCentres{-26, -18, -10, -2}; // classrooms of 8 m along x
// Flights 3.6 m wide: room for a nextbot to pass one that stands on them.
// The hall's flight climbs north along the gym wall, its foot facing the open hall and the gym's
// doors; the west one climbs south from the corridor, its room open to it.
constexpr PlanRect kStairsHall{8.2f, -10.0f, 11.85f, -4.4f};
constexpr PlanRect kStairsWest{-30.0f, 4.0f, -26.4f, 9.6f};

enum Materials {
    kLino,
    kGymWood,
    kPaint,
    kPaintLower,
    kCeilingTiles,
    kDesk,
    kBoard,
    kStairs,
    kLines,
    kPanel,
};

// A classroom north (side -1) or south (+1) of the corridor, centred on x = cx: a blackboard on
// the outer wall, the teacher's desk before it, and two rows of desks in two blocks near the
// corridor, leaving the floor before the board open (walk points stand there: a nextbot waiting
// in the aisle between desks is pushed aside by every one that passes).
void Classroom(Builder& furniture, float cx, float side, float base) {
    const float outer = side * kHalfZ;
    furniture.Box(kBoard, {cx - 2.0f, base + 0.9f, std::min(outer, outer - side * 0.06f)},
                  {cx + 2.0f, base + 2.1f, std::max(outer, outer - side * 0.06f)}, kAllFaces & ~kNegY);
    auto desk = [&](float x0, float x1, float zNear) {
        const float z0 = side * zNear, z1 = side * (zNear + 0.6f);
        furniture.Box(kDesk, {x0, base, std::min(z0, z1)}, {x1, base + 0.75f, std::max(z0, z1)},
                      kAllFaces & ~kNegY);
    };
    desk(cx + 1.5f, cx + 3.3f, 10.2f); // the teacher's, facing the class
    for (float zNear : {3.4f, 5.2f}) {
        desk(cx - 3.0f, cx - 1.2f, zNear);
        desk(cx + 1.2f, cx + 3.0f, zNear);
    }
}

// The walls of one storey of the wing: the corridor's sides with a door into each classroom,
// the walls between classrooms, and the classrooms' east walls on the hall.
void WingWalls(Builder& walls, float base, float top) {
    std::vector<Opening> doors;
    for (float cx : kRoomCentres) {
        doors.push_back({cx - 1.2f, cx + 1.2f, base, base + 2.3f}); // wide enough for two
    }
    Wall(walls, kPaint, true, -kCorridor, kWest, 2.0f, kWall, base, top, doors, kPosY | kNegY);
    // The south-west room holds the west stairs: open to the corridor along its whole width, so
    // that agents meeting at the foot of the flight are not jammed in a doorway.
    doors.front() = {kWest, -22.1f, base, top};
    Wall(walls, kPaint, true, kCorridor, kWest, 2.0f, kWall, base, top, doors, kPosY | kNegY);
    for (float x : {-22.0f, -14.0f, -6.0f, 2.0f}) {
        Wall(walls, kPaint, false, x, -kHalfZ, -kCorridor, kWall, base, top, {}, kPosY | kNegY);
        Wall(walls, kPaint, false, x, kCorridor, kHalfZ, kWall, base, top, {}, kPosY | kNegY);
    }
}

void Railing(Builder& b, float x0, float z0, float x1, float z1) {
    b.Box(kStairs, {x0, kUpper, z0}, {x1, kUpper + 1.0f, z1}, kAllFaces & ~kNegY);
}

} // namespace

Map BuildSchool() {
    Map map;
    map.fileName = "school.glb";
    map.settings = {{"title", "The School"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {1, 2, 3, 4, 5, 9, 11}},
                    {"skyColor", {0.8, 0.78, 0.7}},
                    {"fogColor", {0.8, 0.77, 0.7}},
                    {"fogDensity", 0.018},
                    {"ambientColor", {0.74, 0.7, 0.62}},
                    {"sunDirection", {0.3, -1.0, -0.2}},
                    {"sunColor", {0.9, 0.84, 0.7}},
                    {"ambientSound", "clock"},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {{"Linoleum", TilePattern(0x5C1, 4, 1, 200, 150)},
                    {"GymFloor", WoodPattern(0x5C2, 8)},
                    {"Paint", PlasterPattern(0x5C3, 220)},
                    {"CeilingTiles", TilePattern(0x5C4, 4, 1, 232, 180)}};
    map.materials = {
        {.name = "Linoleum", .color = {0.62, 0.7, 0.6, 1}, .texture = 0, .metresPerRepeat = 2.0f},
        {.name = "GymMaple", .color = {0.96, 0.76, 0.5, 1}, .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "PaintCream", .color = {0.96, 0.92, 0.8, 1}, .texture = 2, .metresPerRepeat = 2.0f},
        {.name = "PaintBlue", .color = {0.4, 0.56, 0.8, 1}, .texture = 2, .metresPerRepeat = 2.0f},
        {.name = "CeilingTiles", .color = {0.95, 0.94, 0.9, 1}, .texture = 3, .metresPerRepeat = 2.4f},
        {.name = "DeskPine", .color = {0.86, 0.7, 0.48, 1}, .texture = 1, .metresPerRepeat = 2.0f},
        {.name = "Blackboard", .color = {0.12, 0.26, 0.18, 1}},
        {.name = "StairTerrazzo", .color = {0.7, 0.68, 0.64, 1}, .texture = 0, .metresPerRepeat = 1.0f},
        {.name = "CourtLines", .color = {0.95, 0.95, 0.95, 1}},
        {.name = "LightPanel",
         .color = {1.0, 0.98, 0.92, 1.0},
         .emissive = {1.0, 0.97, 0.9},
         .emissiveStrength = 2.0,
         .unlit = true},
    };

    GeoNode& wallNode = AddNode(map, "Walls", "Concrete");
    GeoNode& floorNode = AddNode(map, "Floors", "Dirt");
    GeoNode& ceilingNode = AddNode(map, "Ceilings", "Concrete");
    ceilingNode.previewHidden = true;
    GeoNode& furnitureNode = AddNode(map, "Furniture", "Concrete");
    GeoNode& stairNode = AddNode(map, "Stairs", "Concrete");
    GeoNode& lineNode = AddNode(map, "CourtLines", "", "none");
    GeoNode& panelNode = AddNode(map, "LightPanels", "Metal", "none");
    panelNode.previewHidden = true;
    Builder walls(map, wallNode), floors(map, floorNode), ceilings(map, ceilingNode),
        furniture(map, furnitureNode), stairs(map, stairNode), lines(map, lineNode), panels(map, panelNode);

    {
        const float t = 0.5f, h = t * 0.5f;
        Wall(walls, kPaintLower, true, -kHalfZ - h, kWest - t, kEast + t, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPaintLower, true, kHalfZ + h, kWest - t, kEast + t, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPaintLower, false, kWest - h, -kHalfZ, kHalfZ, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPaintLower, false, kEast + h, -kHalfZ, kHalfZ, t, 0, kRoof, {}, kPosY | kNegY);
        // The gym's wall: wide doors from the hall below, the gallery window above (its sill a
        // metre over the upper floor: a player looks over it, nobody walks through).
        // A wall takes holes side by side only, so the part with the doors under the window is
        // built in three layers.
        const float sill = kUpper + 1.0f, lintel = kUpper + 2.6f;
        Wall(walls, kPaintLower, false, kGymWall, -kHalfZ, -2.5f, 0.3f, 0, kRoof,
             {{-7.0f, -2.5f, sill, lintel}}, kPosY | kNegY);
        Wall(walls, kPaintLower, false, kGymWall, 2.5f, kHalfZ, 0.3f, 0, kRoof, {{2.5f, 7.0f, sill, lintel}},
             kPosY | kNegY);
        Wall(walls, kPaintLower, false, kGymWall, -2.5f, 2.5f, 0.3f, 0, sill, {{-2.5f, 2.5f, 0, 3.0f}},
             kNegY);
        Wall(walls, kPaintLower, false, kGymWall, -2.5f, 2.5f, 0.3f, lintel, kRoof, {}, kPosY);
    }
    const PlanRect wing{kWest, -kHalfZ, kGymWall, kHalfZ}, gym{kGymWall, -kHalfZ, kEast, kHalfZ};
    floors.Quad(kLino, {wing.x0, 0, wing.z0}, {wing.x1, 0, wing.z0}, {wing.x1, 0, wing.z1},
                {wing.x0, 0, wing.z1}, {0, 1, 0});
    floors.Quad(kGymWood, {gym.x0, 0, gym.z0}, {gym.x1, 0, gym.z0}, {gym.x1, 0, gym.z1}, {gym.x0, 0, gym.z1},
                {0, 1, 0});
    FloorSlab(floors, kLino, ceilings, kCeilingTiles, wing, kSlabBottom, kUpper, {kStairsHall, kStairsWest});
    ceilings.Quad(kCeilingTiles, {kWest, kRoof, -kHalfZ}, {kEast, kRoof, -kHalfZ}, {kEast, kRoof, kHalfZ},
                  {kWest, kRoof, kHalfZ}, {0, -1, 0});

    WingWalls(walls, 0, kSlabBottom);
    WingWalls(walls, kUpper, kRoof);
    // The south-west room is the stairwell on both floors: no classroom there.
    for (float base : {0.0f, kUpper}) {
        for (float cx : kRoomCentres) {
            Classroom(furniture, cx, -1, base);
            if (cx != kRoomCentres[0]) {
                Classroom(furniture, cx, 1, base);
            }
        }
    }
    Stairs(stairs, kStairs, kStairsHall, 0, kUpper, {0, 0, -1});
    Stairs(stairs, kStairs, kStairsWest, 0, kUpper, {0, 0, 1});
    Railing(stairs, kStairsHall.x0 - 0.1f, kStairsHall.z0, kStairsHall.x0, kStairsHall.z1 + 0.1f);
    Railing(stairs, kStairsHall.x0 - 0.1f, kStairsHall.z1, kStairsHall.x1, kStairsHall.z1 + 0.1f);
    Railing(stairs, kStairsWest.x1, kStairsWest.z0 - 0.1f, kStairsWest.x1 + 0.1f, kStairsWest.z1);
    Railing(stairs, kStairsWest.x0, kStairsWest.z0 - 0.1f, kStairsWest.x1 + 0.1f, kStairsWest.z0);
    // The hall's lockers against the classrooms' east walls.
    furniture.Box(kPaintLower, {2.1f, 0, 4}, {2.6f, 2.0f, 10}, kAllFaces & ~kNegY);
    furniture.Box(kPaintLower, {2.1f, kUpper, 4}, {2.6f, kUpper + 2.0f, 10}, kAllFaces & ~kNegY);

    // The gym: a court's lines a centimetre over the floor, wall bars on the east wall, benches
    // along the north and south walls.
    {
        const float y = 0.01f, w = 0.06f;
        auto line = [&](float x0, float z0, float x1, float z1) {
            lines.Quad(kLines, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, 1, 0});
        };
        line(14, -10, 28, -10 + w);
        line(14, 10 - w, 28, 10);
        line(14, -10, 14 + w, 10);
        line(28 - w, -10, 28, 10);
        line(21 - w * 0.5f, -10, 21 + w * 0.5f, 10);
        for (int k = 0; k < 16; ++k) { // the centre circle, 16 short pieces
            const float a0 = static_cast<float>(k) * 0.3927f, a1 = a0 + 0.3927f;
            const V3 c{21, y, 0};
            auto at = [&](float a, float r) { return c + V3{r * std::cos(a), 0, r * std::sin(a)}; };
            lines.Quad(kLines, at(a0, 1.8f), at(a1, 1.8f), at(a1, 1.8f - w), at(a0, 1.8f - w), {0, 1, 0});
        }
    }
    for (float z = -9; z <= 9; z += 1.5f) {
        furniture.Box(kDesk, {kEast - 0.3f, 0, z - 0.5f}, {kEast, 3.0f, z + 0.5f}, kAllFaces & ~kNegY);
    }
    furniture.Box(kDesk, {16, 0, -kHalfZ}, {26, 0.45f, -kHalfZ + 0.4f}, kAllFaces & ~kNegY);
    furniture.Box(kDesk, {16, 0, kHalfZ - 0.4f}, {26, 0.45f, kHalfZ}, kAllFaces & ~kNegY);

    // Ceiling panels: over each classroom and along the corridor on both floors, and the gym's
    // high lamps; every third panel a light fitting.
    int fitting = 0;
    auto panel = [&](float x, float y, float z) {
        panels.Quad(kPanel, {x - 0.6f, y, z - 0.3f}, {x + 0.6f, y, z - 0.3f}, {x + 0.6f, y, z + 0.3f},
                    {x - 0.6f, y, z + 0.3f}, {0, -1, 0});
        if (++fitting % 3 == 0) {
            AddLight(map, {x, y - 0.08f, z}, {1.0, 0.97, 0.9}, fitting % 6 == 0);
        }
    };
    for (float y : {kSlabBottom - 0.02f, kRoof - 0.02f}) {
        for (float cx : kRoomCentres) {
            panel(cx, y, -7);
            if (cx != kRoomCentres[0] || y > kUpper) {
                panel(cx, y, 7);
            }
            panel(cx + 4, y, 0);
        }
        panel(7, y, 4);
    }
    for (float x : {16.0f, 21.0f, 26.0f}) {
        for (float z : {-6.0f, 0.0f, 6.0f}) {
            panel(x, kRoof - 0.02f, z);
        }
    }

    // The first seven, where the nextbots start, are in the west half of the wing on both
    // floors: from the gym a nextbot reached a player standing at the spawn 3 s after the
    // countdown.
    const std::array<V3, 15> walkPoints{{{-26, 0, -8.2f},
                                         {-18, kUpper, -8.2f},
                                         {-10, kUpper, 8.2f},
                                         {-18, 0, 8.2f},
                                         {-25, kUpper, 0},
                                         {-10, kUpper, -8.2f},
                                         {-26, 0, 0},
                                         {25, 0, 8},
                                         {21, 0, -6},
                                         {-2, 0, -8.2f},
                                         {-10, 0, 0},
                                         {7, kUpper, 4},
                                         {-2, kUpper, -8.2f},
                                         {17, 0, 0},
                                         {4, kUpper, -7}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {7, 0, 0}, 3); // in the hall, facing west down the corridor

    // Few kinds of loot, each kind more than once: every kind in sight is a draw call of its own.
    AddLoot(map, {-25, 0, 7}, "Jump"); // at the foot of the west stairs
    AddLoot(map, {21, 0, 6}, "Jump");
    AddLoot(map, {10.8f, kUpper, -10.8f}, "Jump"); // at the head of the hall's stairs
    AddLoot(map, {-14, kUpper, 0}, "Weapon_2");
    AddLoot(map, {-10, 0, -8.2f}, "Weapon_2");
    AddLoot(map, {27, 0, -9}, "Weapon_4", true);
    AddLoot(map, {-18, 0, -8.2f}, "Weapon_5");
    AddLoot(map, {-26, kUpper, -8.2f}, "Weapon_5");
    AddLoot(map, {-2, kUpper, 8.2f}, "Weapon_10");

    AddProp(map, {28.4f, 0, -10.6f}, "target", 3); // the gym's targets before the wall bars
    AddProp(map, {28.4f, 0, 10.6f}, "target", 3);
    AddProp(map, {28.4f, 0, 0}, "target", 3);
    AddProp(map, {13.4f, 0, -10.6f}, "crate");
    AddProp(map, {13.4f, 0, 10.6f}, "crate");
    AddProp(map, {15.0f, 0, 10.6f}, "barrel");
    AddProp(map, {11, 0, 10.8f}, "gastank");
    AddProp(map, {-28.8f, kUpper, -10.8f}, "crate");
    AddProp(map, {-0.2f, 0, 10.8f}, "barrel");
    AddProp(map, {-8.6f, kUpper, 10.8f}, "gastank");
    AddProp(map, {-20.6f, 0, -3.2f}, "barrel");
    AddProp(map, {0.8f, kUpper, -3.2f}, "crate");

    map.previewViews.push_back({{7, 1.7f, 0}, {-10, 1.4f, 0}});
    map.previewViews.push_back({{6, kUpper + 1.7f, 0}, {24, 1.0f, 0}});
    map.previewViews.push_back({{17, 1.7f, 0}, {29, 1.5f, -6}});
    return map;
}

} // namespace mapgen
