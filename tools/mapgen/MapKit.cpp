/*
 * Turns short descriptions of walls, map edges and game objects into entries of a Map. Solid
 * pieces go through a Builder that writes into a node, so AddNode has to come first. Spawns, loot,
 * props, lights and walk points become markers instead, told apart by the "role" in their extras.
 * Walk points and lights take their number from the markers of that role already in the map.
 */
#include "tools/mapgen/MapKit.h"

#include <algorithm>
#include <cstdio>

namespace mapgen {

void Wall(Builder& builder, int material, bool alongX, float at, float from, float to, float thickness,
          float bottom, float top, std::vector<Opening> openings, unsigned skip) {
    // The sweep below moves a cursor from `from` to `to`, so the holes must come in order along
    // the wall, and they must not overlap. The vector is a by-value copy: the caller's list keeps
    // its order.
    std::sort(openings.begin(), openings.end(),
              [](const Opening& a, const Opening& b) { return a.from < b.from; });
    const float half = thickness * 0.5f;
    auto piece = [&](float a, float b, float y0, float y1, unsigned faces) {
        // Empty slices are normal: a door down to the floor has no sill, and a hole at the wall's
        // start has nothing before it.
        if (b - a <= 0.0f || y1 - y0 <= 0.0f) {
            return;
        }
        const V3 mn = alongX ? V3{a, y0, at - half} : V3{at - half, y0, a};
        const V3 mx = alongX ? V3{b, y1, at + half} : V3{at + half, y1, b};
        builder.Box(material, mn, mx, faces);
    };
    // A wall 0..10 and 3 high with a hole 4..5 from height 0 to 2 gives 0..4 at full height, a
    // lintel over 4..5 from 2 to 3, no sill, and 5..10 at full height.
    float cursor = from;
    for (const Opening& hole : openings) {
        piece(cursor, hole.from, bottom, top, kAllFaces & ~skip);
        // Above the hole a lintel shows its underside; below it a sill shows its top.
        piece(hole.from, hole.to, hole.top, top, (kAllFaces & ~skip) | kNegY);
        piece(hole.from, hole.to, bottom, hole.bottom, (kAllFaces & ~skip) | kPosY);
        cursor = hole.to;
    }
    piece(cursor, to, bottom, top, kAllFaces & ~skip);
}

GeoNode& AddNode(Map& map, std::string name, const std::string& surface, const std::string& collider) {
    GeoNode& node = map.nodes.emplace_back();
    node.name = std::move(name);
    if (!surface.empty()) {
        node.extras["surface"] = surface;
    }
    // The default collider is not written, so a node without this key means "mesh".
    if (collider != "mesh") {
        node.extras["collider"] = collider;
    }
    return node;
}

namespace {

std::string Numbered(const char* prefix, size_t number) {
    char text[32];
    // At least two digits: 7 becomes "07", while 123 keeps all three.
    std::snprintf(text, sizeof text, "%s%02zu", prefix, number);
    return text;
}

size_t CountRole(const Map& map, const char* role) {
    return static_cast<size_t>(
        std::count_if(map.markers.begin(), map.markers.end(),
                      [&](const Marker& marker) { return marker.extras.value("role", "") == role; }));
}

} // namespace

void AddClosedPerimeter(Map& map, int wallMaterial, int invisible, float half, float wallHeight,
                        float ceiling) {
    GeoNode& wallNode = AddNode(map, "PerimeterWall", "Concrete");
    Builder walls(map, wallNode);
    // The walls stand outside the square with their inner faces at `half`. For half = 20 the
    // centre lines lie at 20.3 and `e` is 20.6: the X walls run -20.6..20.6 and fill the corners,
    // and the Z walls fit between them.
    const float t = 0.6f, h = t * 0.5f, e = half + t;
    Wall(walls, wallMaterial, true, -half - h, -e, e, t, 0, wallHeight, {}, kNegY);
    Wall(walls, wallMaterial, true, half + h, -e, e, t, 0, wallHeight, {}, kNegY);
    Wall(walls, wallMaterial, false, -half - h, -half, half, t, 0, wallHeight, {}, kNegY);
    Wall(walls, wallMaterial, false, half + h, -half, half, t, 0, wallHeight, {}, kNegY);

    GeoNode& boundsNode = AddNode(map, "Bounds", "Concrete");
    boundsNode.previewHidden = true;
    Builder bounds(map, boundsNode);
    const float y0 = wallHeight, y1 = ceiling, k = half;
    // The normals point into the map. Quad sets the winding from them, so the corners only have to
    // go round the edge in order.
    bounds.Quad(invisible, {-k, y0, -k}, {k, y0, -k}, {k, y1, -k}, {-k, y1, -k}, {0, 0, 1});
    bounds.Quad(invisible, {-k, y0, k}, {k, y0, k}, {k, y1, k}, {-k, y1, k}, {0, 0, -1});
    bounds.Quad(invisible, {-k, y0, -k}, {-k, y0, k}, {-k, y1, k}, {-k, y1, -k}, {1, 0, 0});
    bounds.Quad(invisible, {k, y0, -k}, {k, y0, k}, {k, y1, k}, {k, y1, -k}, {-1, 0, 0});
    bounds.Quad(invisible, {-k, y1, -k}, {k, y1, -k}, {k, y1, k}, {-k, y1, k}, {0, -1, 0});
}

void AddWalkPoint(Map& map, V3 position) {
    // Counted before the push, so the first one is number 01.
    map.markers.push_back(
        {Numbered("WalkPoint", CountRole(map, "walkpoint") + 1), position, 0, {{"role", "walkpoint"}}});
}

void AddSpawn(Map& map, V3 position, int yawQuarterTurns) {
    map.markers.push_back({"PlayerSpawn", position, yawQuarterTurns, {{"role", "spawn"}}});
}

void AddLoot(Map& map, V3 position, const std::string& type, bool adPickup) {
    map.markers.push_back(
        {"Loot." + type, position, 0, {{"role", "loot"}, {"loot", type}, {"adPickup", adPickup}}});
}

void AddProp(Map& map, V3 position, const std::string& kind, int yawQuarterTurns) {
    map.markers.push_back({"Prop." + kind, position, yawQuarterTurns, {{"role", "prop"}, {"prop", kind}}});
}

void AddLight(Map& map, V3 position, std::array<double, 3> color, bool hum) {
    nlohmann::json extras = {
        {"role", "light"}, {"color", {Millimetres(color[0]), Millimetres(color[1]), Millimetres(color[2])}}};
    if (hum) {
        extras["hum"] = true;
    }
    map.markers.push_back({Numbered("Light", CountRole(map, "light") + 1), position, 0, extras});
}

} // namespace mapgen
