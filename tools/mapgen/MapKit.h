#pragma once

// Pieces every map is made of: walls with openings, and the marker nodes the game reads.

#include <string>
#include <vector>

#include "tools/mapgen/MapModel.h"

namespace mapgen {

// A hole in a wall: [from, to] along the wall, [bottom, top] in height.
struct Opening {
    float from = 0, to = 0;
    float bottom = 0, top = 0;
};

// A wall from `from` to `to` along X (at z = `at`) or along Z (at x = `at`), `thickness` across,
// standing from `bottom` to `top`, with holes. `skip` leaves faces out of every piece (e.g. kPosY
// under a ceiling); the tops and bottoms of the pieces around a hole are kept.
void Wall(Builder& builder, int material, bool alongX, float at, float from, float to, float thickness,
          float bottom, float top, std::vector<Opening> openings, unsigned skip = 0);

GeoNode& AddNode(Map& map, std::string name, const std::string& surface,
                 const std::string& collider = "mesh");

// An open square map's edge, `half` metres from the centre each way: a wall of `wallMaterial`
// up to `wallHeight`, and above it invisible walls and a ceiling at `ceiling` (material
// `invisible`, inside faces only), so that flight cannot leave the map.
void AddClosedPerimeter(Map& map, int wallMaterial, int invisible, float half, float wallHeight,
                        float ceiling);

void AddWalkPoint(Map& map, V3 position);
void AddSpawn(Map& map, V3 position, int yawQuarterTurns);
void AddLoot(Map& map, V3 position, const std::string& type, bool adPickup = false);
void AddProp(Map& map, V3 position, const std::string& kind, int yawQuarterTurns = 0);
void AddLight(Map& map, V3 position, std::array<double, 3> color, bool hum);

Map BuildYellowRooms();
Map BuildYard();
Map BuildSandbox();
Map BuildOffice();
Map BuildSupermarket();
Map BuildSchool();
Map BuildCarPark();
Map BuildSubway();
Map BuildMall();

} // namespace mapgen
