// An office building of two floors, 48 x 36 m: open-plan cubicles on both, glass-fronted meeting
// rooms along the north and south walls, a kitchen and a manager's office upstairs, a reception
// by the entrance where the player starts. Two flights of stairs at opposite corners join the
// floors, so that a chase can go up one and down the other.

#include <algorithm>
#include <array>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Patterns.h"
#include "tools/mapgen/Storeys.h"

namespace mapgen {
namespace {

constexpr float kHalfX = 24.0f, kHalfZ = 18.0f; // inner faces of the shell
constexpr float kSlabBottom = 3.6f, kUpper = 4.0f, kRoof = 7.4f;
constexpr float kPartition = 1.3f; // cubicle walls: a standing person looks over them
constexpr float kWall = 0.2f;
constexpr float kDoorTop = 2.3f;

enum Materials {
    kCarpetGround,
    kCarpetUpper,
    kCeilingTiles,
    kPlaster,
    kAccent,
    kFabric,
    kDesk,
    kGlass,
    kStairs,
    kPanel,
};

// Flights of 16 steps of 0.25 m and 0.35 m treads, each against the shell, 3.6 m wide: room for
// a nextbot to pass one that stands on them.
constexpr PlanRect kStairsNorth{12.0f, -18.0f, 17.6f, -14.4f}; // climbs east
constexpr PlanRect kStairsSouth{-17.6f, 14.4f, -12.0f, 18.0f}; // climbs west

// Four desks in a square of 5 m with its centre at (cx, cz): a cross of partitions between them,
// a partition on each outer side with an opening of 1.3 m at the cross, a desk against the far
// side. Along X the openings face the aisles at cz +- 2.5.
void Cubicles(Builder& partitions, Builder& desks, float cx, float cz, float base) {
    constexpr float h = 2.5f, t = 0.08f;
    const float top = base + kPartition;
    partitions.Box(kFabric, {cx - h, base, cz - t}, {cx + h, top, cz + t}, kAllFaces & ~kNegY);
    partitions.Box(kFabric, {cx - t, base, cz - h}, {cx + t, top, cz - t}, kAllFaces & ~kNegY);
    partitions.Box(kFabric, {cx - t, base, cz + t}, {cx + t, top, cz + h}, kAllFaces & ~kNegY);
    for (float sx : {-1.0f, 1.0f}) {
        // The outer side across X, whole; along X, from the opening to the corner.
        partitions.Box(kFabric, {cx + sx * h - t, base, cz - h}, {cx + sx * h + t, top, cz + h},
                       kAllFaces & ~kNegY);
        for (float sz : {-1.0f, 1.0f}) {
            const float a = cx + sx * 1.3f, b = cx + sx * (h - t);
            partitions.Box(kFabric, {std::min(a, b), base, cz + sz * h - t},
                           {std::max(a, b), top, cz + sz * h + t}, kAllFaces & ~kNegY);
            const float d0 = cx + sx * 1.75f, d1 = cx + sx * (h - t);
            const float e0 = cz + sz * t, e1 = cz + sz * (h - t);
            desks.Box(kDesk, {std::min(d0, d1), base, std::min(e0, e1)},
                      {std::max(d0, d1), base + 0.75f, std::max(e0, e1)}, kAllFaces & ~kNegY);
        }
    }
}

// A row of rooms along the shell's north (side -1) or south (+1) wall between `x0` and `x1`,
// `depth` deep, split at `splits`, with a glass front and a door in each room's front.
void MeetingRooms(Builder& walls, Builder& glass, float side, float x0, float x1,
                  const std::vector<float>& splits, float depth, float base, float top, int wallMaterial) {
    const float front = side * (kHalfZ - depth);
    const float back = side * kHalfZ;
    std::vector<float> edges{x0};
    edges.insert(edges.end(), splits.begin(), splits.end());
    edges.push_back(x1);
    std::vector<Opening> doors;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const float mid = (edges[i] + edges[i + 1]) * 0.5f;
        doors.push_back({mid - 1.1f, mid + 1.1f, base, base + kDoorTop});
    }
    Wall(glass, kGlass, true, front, x0, x1, 0.1f, base, top, doors, kPosY | kNegY);
    for (float x : splits) {
        Wall(walls, wallMaterial, false, x, std::min(front, back), std::max(front, back), kWall, base, top,
             {}, kPosY | kNegY);
    }
    for (float x : {x0, x1}) {
        if (x > -kHalfX && x < kHalfX) {
            Wall(walls, wallMaterial, false, x, std::min(front, back), std::max(front, back), kWall, base,
                 top, {}, kPosY | kNegY);
        }
    }
}

// A railing 1 m tall round a stairwell's open sides on the floor above.
void Railing(Builder& b, int material, float x0, float z0, float x1, float z1, float floor) {
    b.Box(material, {x0, floor, z0}, {x1, floor + 1.0f, z1}, kAllFaces & ~kNegY);
}

} // namespace

Map BuildOffice() {
    Map map;
    map.fileName = "office.glb";
    map.settings = {{"title", "The Office"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {2, 3, 4, 7, 8, 9, 10}},
                    {"skyColor", {0.62, 0.68, 0.74}},
                    {"fogColor", {0.66, 0.7, 0.74}},
                    {"fogDensity", 0.02},
                    {"ambientColor", {0.66, 0.7, 0.76}},
                    {"sunDirection", {0.15, -1.0, 0.1}},
                    {"sunColor", {0.72, 0.76, 0.82}},
                    {"ambientSound", "aircon"},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {{"CarpetTiles", FibrePattern(0x0FF1, false, 4)},
                    {"CeilingGrid", TilePattern(0x0FF2, 4, 1, 228, 176)},
                    {"Paint", PlasterPattern(0x0FF3)},
                    {"Fabric", FibrePattern(0x0FF4, true)},
                    {"Wood", WoodPattern(0x0FF5, 4)}};
    map.materials = {
        {.name = "CarpetGround", .color = {0.36, 0.42, 0.52, 1}, .texture = 0, .metresPerRepeat = 2.0f},
        {.name = "CarpetUpper", .color = {0.42, 0.5, 0.4, 1}, .texture = 0, .metresPerRepeat = 2.0f},
        {.name = "CeilingGrid", .color = {0.95, 0.95, 0.93, 1}, .texture = 1, .metresPerRepeat = 2.4f},
        {.name = "PaintWhite", .color = {0.92, 0.92, 0.9, 1}, .texture = 2, .metresPerRepeat = 2.0f},
        {.name = "PaintTeal", .color = {0.3, 0.62, 0.64, 1}, .texture = 2, .metresPerRepeat = 2.0f},
        {.name = "PartitionFabric", .color = {0.5, 0.56, 0.66, 1}, .texture = 3, .metresPerRepeat = 1.0f},
        {.name = "DeskBeech", .color = {0.92, 0.78, 0.58, 1}, .texture = 4, .metresPerRepeat = 2.0f},
        {.name = "Glass", .color = {0.72, 0.86, 0.9, 0.3}, .blend = true},
        {.name = "StairConcrete", .color = {0.62, 0.62, 0.6, 1}, .texture = 2, .metresPerRepeat = 1.0f},
        {.name = "LightPanel",
         .color = {0.96, 0.98, 1.0, 1.0},
         .emissive = {0.94, 0.97, 1.0},
         .emissiveStrength = 2.0,
         .unlit = true},
    };

    GeoNode& wallNode = AddNode(map, "Walls", "Concrete");
    GeoNode& glassNode = AddNode(map, "GlassFronts", "Concrete");
    GeoNode& floorNode = AddNode(map, "Floors", "Dirt");
    GeoNode& ceilingNode = AddNode(map, "Ceilings", "Concrete");
    ceilingNode.previewHidden = true;
    GeoNode& furnitureNode = AddNode(map, "Cubicles", "Concrete");
    GeoNode& stairNode = AddNode(map, "Stairs", "Concrete");
    GeoNode& panelNode = AddNode(map, "LightPanels", "Metal", "none");
    panelNode.previewHidden = true;
    Builder walls(map, wallNode), glass(map, glassNode), floors(map, floorNode), ceilings(map, ceilingNode),
        furniture(map, furnitureNode), stairs(map, stairNode), panels(map, panelNode);

    // The shell, through both storeys, its inner faces on the map's edge.
    {
        const float t = 0.5f, h = t * 0.5f;
        Wall(walls, kPlaster, true, -kHalfZ - h, -kHalfX - t, kHalfX + t, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPlaster, true, kHalfZ + h, -kHalfX - t, kHalfX + t, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPlaster, false, -kHalfX - h, -kHalfZ, kHalfZ, t, 0, kRoof, {}, kPosY | kNegY);
        Wall(walls, kPlaster, false, kHalfX + h, -kHalfZ, kHalfZ, t, 0, kRoof, {}, kPosY | kNegY);
    }
    const PlanRect plan{-kHalfX, -kHalfZ, kHalfX, kHalfZ};
    floors.Quad(kCarpetGround, {plan.x0, 0, plan.z0}, {plan.x1, 0, plan.z0}, {plan.x1, 0, plan.z1},
                {plan.x0, 0, plan.z1}, {0, 1, 0});
    FloorSlab(floors, kCarpetUpper, ceilings, kCeilingTiles, plan, kSlabBottom, kUpper,
              {kStairsNorth, kStairsSouth});
    // The roof: one face looking down, nothing to stand on up there.
    ceilings.Quad(kCeilingTiles, {plan.x0, kRoof, plan.z0}, {plan.x1, kRoof, plan.z0},
                  {plan.x1, kRoof, plan.z1}, {plan.x0, kRoof, plan.z1}, {0, -1, 0});
    Stairs(stairs, kStairs, kStairsNorth, 0, kUpper, {1, 0, 0});
    Stairs(stairs, kStairs, kStairsSouth, 0, kUpper, {-1, 0, 0});
    // Railings on the upper floor along each stairwell's open side and its foot, so that nobody
    // walks into the hole; the head of each flight stays open.
    Railing(stairs, kStairs, kStairsNorth.x0, kStairsNorth.z1, kStairsNorth.x1, kStairsNorth.z1 + 0.1f,
            kUpper);
    Railing(stairs, kStairs, kStairsNorth.x0 - 0.1f, kStairsNorth.z0, kStairsNorth.x0, kStairsNorth.z1 + 0.1f,
            kUpper);
    Railing(stairs, kStairs, kStairsSouth.x0, kStairsSouth.z0 - 0.1f, kStairsSouth.x1, kStairsSouth.z0,
            kUpper);
    Railing(stairs, kStairs, kStairsSouth.x1, kStairsSouth.z0 - 0.1f, kStairsSouth.x1 + 0.1f, kStairsSouth.z1,
            kUpper);

    // Ground floor: meeting rooms along the north wall and a boardroom on the south, cubicles
    // between them, the reception desk in the south-east lobby.
    MeetingRooms(walls, glass, -1, -kHalfX, 0, {-16, -8}, 7, 0, kSlabBottom, kAccent);
    MeetingRooms(walls, glass, 1, -8, 6, {}, 7, 0, kSlabBottom, kAccent);
    for (float cx : {-18.5f, -10.7f, -2.9f, 4.9f}) {
        for (float cz : {-4.0f, 4.0f}) {
            Cubicles(furniture, furniture, cx, cz, 0);
        }
    }
    furniture.Box(kDesk, {14, 0, 14}, {19, 1.1f, 15}, kAllFaces & ~kNegY);      // reception
    furniture.Box(kDesk, {0, 0, 13.8f}, {4, 0.75f, 15.2f}, kAllFaces & ~kNegY); // boardroom table

    // Upper floor: two meeting rooms and a kitchen on the north, three meeting rooms on the
    // south, a manager's office in the east, fewer cubicles.
    MeetingRooms(walls, glass, -1, -kHalfX, -8, {-16}, 7, kUpper, kRoof, kAccent);
    MeetingRooms(walls, glass, 1, -8, 16, {0, 8}, 7, kUpper, kRoof, kAccent);
    furniture.Box(kDesk, {-6, kUpper, -18}, {4, kUpper + 0.9f, -17.3f},
                  kAllFaces & ~kNegY); // kitchen counter
    furniture.Box(kDesk, {-3, kUpper, -14.2f}, {1, kUpper + 0.75f, -12.8f}, kAllFaces & ~kNegY);
    {
        // The manager's office: plaster walls with a door on its west side.
        const float x0 = 12, x1 = kHalfX, z0 = 3, z1 = 11;
        Wall(walls, kPlaster, true, z0, x0, x1, kWall, kUpper, kRoof,
             {{16, 18.2f, kUpper, kUpper + kDoorTop}}, kPosY | kNegY);
        Wall(walls, kPlaster, false, x0, z0, z1, kWall, kUpper, kRoof,
             {{5.9f, 8.1f, kUpper, kUpper + kDoorTop}}, kPosY | kNegY);
        furniture.Box(kDesk, {20.5f, kUpper, 5}, {22.5f, kUpper + 0.75f, 9}, kAllFaces & ~kNegY);
    }
    for (float cx : {-17.5f, -9.5f, -1.5f}) {
        for (float cz : {-4.0f, 4.0f}) {
            Cubicles(furniture, furniture, cx, cz, kUpper);
        }
    }

    // Ceiling panels, 1.2 x 0.6 m on a 6 m grid, and every other one a light fitting; a few
    // over the cubicles hum.
    int fitting = 0;
    for (float base : {0.0f, kUpper}) {
        const float y = (base == 0 ? kSlabBottom : kRoof) - 0.02f;
        for (float x = -21; x <= 21; x += 6) {
            for (float z = -15; z <= 15; z += 6) {
                const bool overStairs = [&] {
                    for (const PlanRect& r : {kStairsNorth, kStairsSouth}) {
                        if (x > r.x0 - 1 && x < r.x1 + 1 && z > r.z0 - 1 && z < r.z1 + 1) {
                            return true;
                        }
                    }
                    return false;
                }();
                if (base == 0 && overStairs) {
                    continue; // the stairwell: no ceiling there
                }
                panels.Quad(kPanel, {x - 0.6f, y, z - 0.3f}, {x + 0.6f, y, z - 0.3f}, {x + 0.6f, y, z + 0.3f},
                            {x - 0.6f, y, z + 0.3f}, {0, -1, 0});
                if (++fitting % 5 == 0) {
                    AddLight(map, {x, y - 0.08f, z}, {0.94, 0.97, 1.0}, fitting % 10 == 0);
                }
            }
        }
    }

    // Walk points: the first seven, where the nextbots start, far from the reception; the rest
    // in every room and on both floors.
    const std::array<V3, 15> walkPoints{{{-19, 0, 0},
                                         {-20, kUpper, 13},
                                         {-20, kUpper, -14.5f},
                                         {-4, 0, -14.5f},
                                         {1, kUpper, 0},
                                         {4, 0, -9},
                                         {20, kUpper, -8},
                                         {-5, 0, 14.5f},
                                         {9, 0, -13},
                                         {18, kUpper, 7},
                                         {4, kUpper, 14.5f},
                                         {-10.7f, 0, 9},
                                         {-8, kUpper, -9},
                                         {20, 0, -4},
                                         {-22, kUpper, 0}}};
    for (const V3& p : walkPoints) {
        AddWalkPoint(map, p);
    }
    AddSpawn(map, {18, 0, 10}, 3); // in the lobby, facing west down the cubicle rows

    // Few kinds of loot, each kind more than once: every kind in sight is a draw call of its own.
    AddLoot(map, {-19.4f, 0, -2.75f}, "Jump");  // in a cubicle
    AddLoot(map, {-2.0f, kUpper, -16}, "Jump"); // by the kitchen counter
    AddLoot(map, {22, kUpper, 14}, "Jump");
    AddLoot(map, {-12, 0, -14.5f}, "Weapon_6");
    AddLoot(map, {5.8f, 0, 2.75f}, "Weapon_3"); // in a cubicle
    AddLoot(map, {17, kUpper, 9.5f}, "Weapon_4", true);
    AddLoot(map, {-12, kUpper, -14.5f}, "Weapon_6");
    AddLoot(map, {12, kUpper, 14.5f}, "Weapon_8");
    AddLoot(map, {21, 0, -14}, "Weapon_3");

    AddProp(map, {-22.6f, 0, -16.6f}, "crate");
    AddProp(map, {-22.6f, 0, -15.0f}, "crate");
    AddProp(map, {-1.2f, 0, -16.6f}, "barrel"); // water coolers
    AddProp(map, {7, kUpper, -16.6f}, "barrel");
    AddProp(map, {22.6f, 0, 16.6f}, "gastank");
    AddProp(map, {-22.6f, kUpper, 16.0f}, "gastank");
    AddProp(map, {-6.8f, 0, 16.6f}, "target", 1); // a training room's targets
    AddProp(map, {-6.8f, 0, 13.0f}, "target", 1);
    AddProp(map, {-9.4f, kUpper, 16.6f}, "target", 1);
    AddProp(map, {22.6f, kUpper, 4.4f}, "crate");
    AddProp(map, {10, 0, 16.6f}, "barrel");
    AddProp(map, {22.6f, kUpper, -1}, "crate");

    map.previewViews.push_back({{18, 1.7f, 10}, {0, 1.4f, 6}});
    map.previewViews.push_back({{9, 1.7f, -13}, {17.6f, 4.5f, -16.8f}});
    map.previewViews.push_back({{20, kUpper + 1.7f, -14}, {-10, kUpper + 1.2f, 0}});
    return map;
}

} // namespace mapgen
