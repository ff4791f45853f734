// A maze of wallpapered rooms under a low tiled ceiling with humming light panels, about 60 x 60 m.
// Rooms sit on an uneven grid; one narrow column and one narrow row of the grid are corridors.
// A random spanning tree of the rooms keeps every room reachable, and extra doors make loops so a
// chase can go round.

#include <algorithm>
#include <array>
#include <numeric>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

// Paints three textures in code and builds the map's geometry and markers around one grid.
// MakeLayout turns the column and row sizes into grid lines and picks how open each of the 60
// edges between neighbouring rooms is. BuildWalls turns that Layout into walls, and
// BuildYellowRooms reads the same grid lines to place pillars, lights, walk points, spawn, loot
// and props. One generator with a constant seed runs through all of these choices in turn, so
// adding, dropping or moving a draw changes what is drawn after it.
constexpr int kSize = 128; // pixels a side of each picture
constexpr float kCeiling = 3.0f;
constexpr float kWall = 0.3f;      // interior walls, metres thick
constexpr float kOuterWall = 0.5f; // the shell
constexpr float kDoorWidth = 2.4f;
constexpr float kDoorHeight = 2.5f;
// Column widths (x, west to east) and row depths (z, north to south); 4 m ones are corridors.
constexpr std::array<float, 6> kColumns{11, 11, 4, 12, 11, 11};
// Columns and rows must each add up to 60, twice kHalf: MakeLayout starts at -kHalf and only adds
// sizes, while the shell, floor and ceiling are placed from kHalf. The counts 6 and 5 are also
// written out in array sizes and loops below.
constexpr std::array<float, 6> kRows{11, 4, 12, 11, 11, 11};
constexpr float kHalf = 30.0f;

// The pattern repeats every 32 pixels, a divisor of kSize, so stripes and diamonds meet at the
// picture's edges. At 1 m per repeat a stripe period is 25 cm wide.
Picture Wallpaper() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int r = 226, g = 208, b = 122;
            const int stripe = x % 32;
            if (stripe < 7) { // broad, slightly darker stripe
                r -= 14, g -= 16, b -= 18;
            }
            if (stripe == 9 || stripe == 30) { // pinstripes
                r -= 30, g -= 34, b -= 30;
            }
            // A small diamond between the stripes, two per stripe repeat.
            const int dx = std::abs(x % 32 - 19), dy = std::abs(y % 32 - 16);
            // Measured as |dx| + |dy| from pixel (19, 16) of the cell: 5 gives a thin diamond
            // outline, 0 or 1 a five-pixel dot inside it. The outline spans columns 14 to 24,
            // clear of the pinstripes at 9 and 30.
            if (dx + dy == 5 || (dx + dy < 2)) {
                r -= 36, g -= 40, b -= 30;
            }
            const int stain = FractalNoise(x, y, kSize, 64, 11) - 128;
            const int grain = WhiteNoise(x, y, 12) % 9 - 4;
            // Blue takes a slightly larger share of the stain than red and green, so a stain
            // shifts the hue as well as the brightness.
            r += stain / 6 + grain, g += stain / 6 + grain, b += stain / 5 + grain;
            p.Set(x, y, Clamp8(r), Clamp8(g), Clamp8(b));
        }
    }
    return p;
}

Picture Carpet() {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int fibre = WhiteNoise(x, y, 21) % 29 - 14;
            const int tuft = ValueNoise(x, y, 4, kSize / 4, 22) / 10 - 12;
            // Only noise above 150 counts as damp, which leaves separate patches with dry carpet
            // between. A noise value of 200 gives damp 25, taking 15 off red and green and 6 off
            // blue.
            const int damp = std::max(0, FractalNoise(x, y, kSize, 64, 23) - 150) / 2; // wet patches
            int r = 156 + fibre + tuft - damp * 3 / 5;
            int g = 134 + fibre + tuft - damp * 3 / 5;
            int b = 74 + fibre / 2 + tuft / 2 - damp / 4;
            p.Set(x, y, Clamp8(r), Clamp8(g), Clamp8(b));
        }
    }
    return p;
}

Picture CeilingTiles() {
    // Four by four tiles of 0.6 m; one of them water-stained.
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int tx = x / 32, ty = y / 32, lx = x % 32, ly = y % 32;
            // One pixel on the left and top of each tile is enough, since the next tile or the
            // next repeat draws the line on the other two sides.
            const bool grid = lx < 1 || ly < 1;
            const int tint = static_cast<int>(Hash(tx, ty, 31) % 14) - 7;
            const int pit = WhiteNoise(x, y, 32) < 20 ? -18 : 0;
            // Noise of 150 gives -20, and blue takes it twice, so the stain turns brown and not
            // just darker. It appears in the same tile of each 2.4 m repeat.
            const int stain =
                (tx == 2 && ty == 1) ? -std::max(0, FractalNoise(x, y, kSize, 16, 33) - 110) / 2 : 0;
            int r = 214 + tint + pit + stain, g = 208 + tint + pit + stain, b = 176 + tint + pit + stain * 2;
            if (grid) {
                r = 156, g = 150, b = 124;
            }
            p.Set(x, y, Clamp8(r), Clamp8(g), Clamp8(b));
        }
    }
    return p;
}

// How BuildWalls fills an edge: Solid is an unbroken wall, Door has one doorway with a lintel,
// Wide leaves 2 m of wall at each end with a full-height gap between, Open builds nothing.
enum class Edge { Solid, Door, Wide, Open };

struct Layout {
    std::array<float, 7> xs{}, zs{}; // grid lines
    // vertical[i][j]: the wall along Z between column i and i+1 in row j;
    // horizontal[i][j]: the wall along X between row j and j+1 in column i.
    std::array<std::array<Edge, 6>, 5> vertical{};
    std::array<std::array<Edge, 5>, 6> horizontal{};
    // Distance in metres from the edge's lower-coordinate end to the door's near side. It is
    // filled in for each edge, but only Door edges use it.
    std::array<std::array<float, 6>, 5> verticalDoor{};
    std::array<std::array<float, 5>, 6> horizontalDoor{};
};

// The limit of 5 m tells the 4 m strips from the 11 and 12 m ones; MakeLayout tests against the
// same number. A cell counts if either its column or its row is narrow, which makes 11 of the 36
// cells corridors.
bool Corridor(int column, int row) {
    return kColumns[column] < 5 || kRows[row] < 5;
}

Layout MakeLayout(Rng& rng) {
    Layout layout;
    layout.xs[0] = -kHalf;
    layout.zs[0] = -kHalf;
    for (int i = 0; i < 6; ++i) {
        layout.xs[i + 1] = layout.xs[i] + kColumns[i];
        layout.zs[i + 1] = layout.zs[i] + kRows[i];
    }
    // Kruskal over the 36 rooms with the edges in a shuffled order.
    struct Candidate {
        bool vertical;
        int i, j;
    };
    // Five inner lines times six cells, in both directions, make 60 edges. In either kind i is the
    // column and j the row of the western or northern room.
    std::vector<Candidate> edges;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 6; ++j) {
            edges.push_back({true, i, j});
            edges.push_back({false, j, i});
        }
    }
    // Fisher-Yates shuffle. The list must not be empty, because size() - 1 would wrap round.
    for (size_t k = edges.size() - 1; k > 0; --k) {
        std::swap(edges[k], edges[static_cast<size_t>(rng.Below(static_cast<int>(k) + 1))]);
    }
    std::array<int, 36> parent{};
    std::iota(parent.begin(), parent.end(), 0);
    // Returns the representative of a room's connected group, shortening the chain of parents on
    // the way so later lookups are quick.
    auto find = [&](int a) {
        while (parent[a] != a) {
            a = parent[a] = parent[parent[a]];
        }
        return a;
    };
    for (const Candidate& c : edges) {
        // Rooms are numbered row * 6 + column. With i = 2 and j = 3, a vertical edge joins rooms
        // 20 and 21, a horizontal one 20 and 26.
        const int a = c.vertical ? c.j * 6 + c.i : c.j * 6 + c.i;
        const int b = c.vertical ? c.j * 6 + c.i + 1 : (c.j + 1) * 6 + c.i;
        const bool tree = find(a) != find(b);
        if (tree) {
            parent[find(a)] = find(b);
        }
        const int roll = rng.Below(100);
        // An edge that joins two separate groups has no Solid outcome; that is what keeps every
        // room reachable. The other edges are walled half the time, and the rest become loops.
        Edge kind = tree ? (roll < 55   ? Edge::Door
                            : roll < 80 ? Edge::Wide
                                        : Edge::Open)
                         : (roll < 50   ? Edge::Solid
                            : roll < 85 ? Edge::Door
                            : roll < 95 ? Edge::Wide
                                        : Edge::Open);
        // Along a corridor the wall is always open, so that it runs straight through.
        const int ca = c.vertical ? c.i : c.i, ra = c.vertical ? c.j : c.j;
        const int cb = c.vertical ? c.i + 1 : c.i, rb = c.vertical ? c.j : c.j + 1;
        // ca == cb holds for horizontal edges and ra == rb for vertical ones, so this picks the
        // edges crossed when walking along the narrow column or row. It can only open an edge, so
        // it never cuts the spanning tree.
        const bool sameCorridor = (kColumns[ca] < 5 && ca == cb) || (kRows[ra] < 5 && ra == rb);
        if (sameCorridor) {
            kind = Edge::Open;
        }
        const float length = c.vertical ? kRows[c.j] : kColumns[c.i];
        if (length < 5 && kind == Edge::Wide) {
            kind = Edge::Open;
        }
        // The door's start along the edge, 1.8 m or more from either corner (props stand there).
        const float room = length - 3.6f - kDoorWidth;
        // On an 11 m edge room is about 5 m, so the door starts between 1.8 and roughly 6.8 m in
        // steps of 0.1 m, and its far side stays 1.8 m from the other corner.
        const float start =
            length < 5 ? (length - kDoorWidth) * 0.5f
                       : 1.8f + static_cast<float>(rng.Below(static_cast<int>(room * 10) + 1)) / 10.0f;
        if (c.vertical) {
            layout.vertical[c.i][c.j] = kind;
            layout.verticalDoor[c.i][c.j] = start;
        } else {
            layout.horizontal[c.i][c.j] = kind;
            layout.horizontalDoor[c.i][c.j] = start;
        }
    }
    return layout;
}

void BuildWalls(Map& map, const Layout& layout, int wallpaper) {
    GeoNode& node = AddNode(map, "Walls", "Concrete");
    Builder walls(map, node);
    const unsigned underCeiling = kPosY | kNegY;
    // from and to are the grid lines at the edge's ends, at is the line the wall is centred on,
    // and door is an offset from from.
    auto edgeWall = [&](bool alongX, float at, float from, float to, Edge kind, float door) {
        std::vector<Opening> holes;
        switch (kind) {
        case Edge::Open:
            return;
        case Edge::Solid:
            break;
        case Edge::Door:
            holes.push_back({from + door, from + door + kDoorWidth, 0.0f, kDoorHeight});
            break;
        case Edge::Wide:
            holes.push_back({from + 2.0f, to - 2.0f, 0.0f, kCeiling});
            break;
        }
        // Running half a thickness past both grid lines fills the 0.3 m square where walls meet at
        // a corner, which would otherwise show a notch.
        Wall(walls, wallpaper, alongX, at, from - kWall * 0.5f, to + kWall * 0.5f, kWall, 0.0f, kCeiling,
             holes, underCeiling);
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 6; ++j) {
            edgeWall(false, layout.xs[i + 1], layout.zs[j], layout.zs[j + 1], layout.vertical[i][j],
                     layout.verticalDoor[i][j]);
            // The indices swap roles here: i is the line between rows and j the column, while
            // horizontal is stored column first.
            edgeWall(true, layout.zs[i + 1], layout.xs[j], layout.xs[j + 1], layout.horizontal[j][i],
                     layout.horizontalDoor[j][i]);
        }
    }
    // The shell: its inner faces are the map's edge.
    const float h = kOuterWall * 0.5f, e = kHalf + kOuterWall;
    // Centre lines lie 0.25 m outside kHalf, which puts the inner faces at exactly 30 m. The two
    // walls along X run on to 30.5 m and cover the corners; the two along Z stop at 30 m so they
    // don't overlap them.
    Wall(walls, wallpaper, true, -kHalf - h, -e, e, kOuterWall, 0.0f, kCeiling, {}, underCeiling);
    Wall(walls, wallpaper, true, kHalf + h, -e, e, kOuterWall, 0.0f, kCeiling, {}, underCeiling);
    Wall(walls, wallpaper, false, -kHalf - h, -kHalf, kHalf, kOuterWall, 0.0f, kCeiling, {}, underCeiling);
    Wall(walls, wallpaper, false, kHalf + h, -kHalf, kHalf, kOuterWall, 0.0f, kCeiling, {}, underCeiling);
}

} // namespace

Map BuildYellowRooms() {
    Map map;
    map.fileName = "yellow_rooms.glb";
    map.settings = {{"title", "Yellow Rooms"},
                    {"nextbots", 7},
                    {"humans", 5},
                    {"roundTime", 250},
                    {"skins", {0, 1, 2, 3, 4, 5, 6}},
                    {"skyColor", {0.78, 0.72, 0.42}},
                    {"fogColor", {0.74, 0.68, 0.4}},
                    {"fogDensity", 0.035},
                    {"ambientColor", {0.72, 0.68, 0.5}},
                    {"sunDirection", {0.0, -1.0, 0.0}},
                    {"sunColor", {0.5, 0.48, 0.38}},
                    {"sunShadows", false},
                    {"ambientSound", "hum"},
                    {"killY", -10},
                    {"flyEnergy", 0.3}};
    map.textures = {{"Wallpaper", Wallpaper()}, {"Carpet", Carpet()}, {"CeilingTiles", CeilingTiles()}};
    // These are indices into map.materials, so the order here must match the list below. The
    // texture numbers there index map.textures in the same way.
    enum { kWallpaper, kCarpet, kCeilingTile, kPanel, kDeadPanel, kPillar };
    map.materials = {
        {.name = "Wallpaper", .texture = 0, .metresPerRepeat = 1.0f},
        {.name = "DampCarpet", .texture = 1, .metresPerRepeat = 4.0f},
        {.name = "CeilingTiles", .texture = 2, .metresPerRepeat = 2.4f},
        {.name = "LightPanel",
         .color = {1.0, 0.98, 0.86, 1.0},
         .emissive = {1.0, 0.96, 0.8},
         .emissiveStrength = 2.0,
         .unlit = true},
        {.name = "DeadPanel", .color = {0.42, 0.41, 0.36, 1.0}},
        {.name = "PillarWallpaper", .color = {0.93, 0.9, 0.8, 1.0}, .texture = 0, .metresPerRepeat = 1.0f},
    };

    Rng rng(0x59454C4C4F57ull); // "YELLOW"
    const Layout layout = MakeLayout(rng);
    BuildWalls(map, layout, kWallpaper);

    {
        GeoNode& node = AddNode(map, "Floor", "Dirt");
        Builder(map, node).Quad(kCarpet, {-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf},
                                {-kHalf, 0, kHalf}, {0, 1, 0});
    }
    {
        // One face, looking down: nothing to stand on up there, for a player or the nav mesh.
        GeoNode& node = AddNode(map, "Ceiling", "Concrete");
        node.previewHidden = true;
        Builder(map, node).Quad(kCeilingTile, {-kHalf, kCeiling, -kHalf}, {kHalf, kCeiling, -kHalf},
                                {kHalf, kCeiling, kHalf}, {-kHalf, kCeiling, kHalf}, {0, -1, 0});
    }

    // Rooms: pillars in some big rooms, light panels everywhere, a few rooms with dead lights.
    GeoNode& pillarNode = AddNode(map, "Pillars", "Concrete");
    Builder pillars(map, pillarNode);
    GeoNode& panelNode = AddNode(map, "LightPanels", "Metal", "none");
    panelNode.previewHidden = true;
    Builder panels(map, panelNode);
    // Column plus row must be odd. On an even cell the walk point branch below would win, and the
    // map would get no spawn and no preview views from it.
    const int spawnColumn = 2, spawnRow = 3; // in the long corridor, mid-map: a clear view both ways
    std::array<std::array<bool, 6>, 6> hasPillars{};
    std::vector<std::pair<int, int>> looseCells;
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) {
            const float x0 = layout.xs[i], x1 = layout.xs[i + 1], z0 = layout.zs[j], z1 = layout.zs[j + 1];
            const V3 centre{(x0 + x1) * 0.5f, 0, (z0 + z1) * 0.5f};
            if (!Corridor(i, j) && rng.Percent(35)) {
                hasPillars[i][j] = true;
                // Pillar centres stand 2.2 m in from the grid lines, 3.3 m from the middle of an
                // 11 m side. That leaves the centre free for a walk point or loot, and the corners
                // for props.
                const float dx = (x1 - x0) * 0.5f - 2.2f, dz = (z1 - z0) * 0.5f - 2.2f;
                for (float sx : {-1.0f, 1.0f}) {
                    for (float sz : {-1.0f, 1.0f}) {
                        const V3 c{centre.x + sx * dx, 0, centre.z + sz * dz};
                        pillars.Box(kPillar, {c.x - 0.3f, 0, c.z - 0.3f}, {c.x + 0.3f, kCeiling, c.z + 0.3f},
                                    kSides);
                    }
                }
            }
            // The spawn room is always lit, and it skips the draw.
            const bool dead = !(i == spawnColumn && j == spawnRow) && rng.Percent(12);
            // About one panel per 5 m, rounded down but at least one: an 11 or 12 m side gets two,
            // at a quarter and three quarters of its length, and a 4 m side gets one.
            const int nx = std::max(1, static_cast<int>((x1 - x0) / 5.0f));
            const int nz = std::max(1, static_cast<int>((z1 - z0) / 5.0f));
            for (int a = 0; a < nx; ++a) {
                for (int b = 0; b < nz; ++b) {
                    const float px = x0 + (x1 - x0) * (static_cast<float>(a) + 0.5f) / static_cast<float>(nx);
                    const float pz = z0 + (z1 - z0) * (static_cast<float>(b) + 0.5f) / static_cast<float>(nz);
                    // 2 cm below the ceiling, so the two parallel faces don't flicker through each
                    // other.
                    const float y = kCeiling - 0.02f;
                    panels.Quad(dead ? kDeadPanel : kPanel, {px - 0.6f, y, pz - 0.3f},
                                {px + 0.6f, y, pz - 0.3f}, {px + 0.6f, y, pz + 0.3f},
                                {px - 0.6f, y, pz + 0.3f}, {0, -1, 0});
                }
            }
            if (!dead) {
                // One light for the whole room, however many panels it shows; a dead room gets
                // none.
                AddLight(map, {centre.x, kCeiling - 0.1f, centre.z}, {1.0, 0.95, 0.74}, true);
            }
            // Rooms on one colour of a chequerboard get a walk point at their centre; the others
            // hold the loot and the spawn, so that nothing starts on top of anything else.
            if ((i + j) % 2 == 0) {
                AddWalkPoint(map, centre);
            } else if (i == spawnColumn && j == spawnRow) {
                AddSpawn(map, centre, 0);
            } else {
                looseCells.push_back({i, j});
            }
        }
    }

    // Eighteen cells are odd and one is the spawn, so 17 are shuffled here, enough for the nine
    // loot entries. A longer loot list must stay within that number.
    for (size_t k = looseCells.size() - 1; k > 0; --k) {
        std::swap(looseCells[k], looseCells[static_cast<size_t>(rng.Below(static_cast<int>(k) + 1))]);
    }
    const std::array<std::pair<const char*, bool>, 9> loot{{{"Jump", false},
                                                            {"Weapon_2", false},
                                                            {"Weapon_4", true},
                                                            {"Jump", false},
                                                            {"Weapon_3", false},
                                                            {"Weapon_9", false},
                                                            {"Jump", false},
                                                            {"Weapon_5", false},
                                                            {"Weapon_12", false}}};
    for (size_t k = 0; k < loot.size(); ++k) {
        const auto [i, j] = looseCells[k];
        const V3 centre{(layout.xs[i] + layout.xs[i + 1]) * 0.5f, 0,
                        (layout.zs[j] + layout.zs[j + 1]) * 0.5f};
        AddLoot(map, centre, loot[k].first, loot[k].second);
    }

    // Props in room corners, 1.1 m off both walls, never two in one corner.
    const std::array<const char*, 12> props{"barrel",  "gastank", "barrel", "target", "crate",   "barrel",
                                            "gastank", "crate",   "barrel", "target", "gastank", "crate"};
    // The 25 rooms outside the corridors give 100 distinct entries. Taking the first twelve after
    // the shuffle means no corner comes up twice.
    std::vector<int> corners; // room * 4 + corner, rooms without corridors only
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) {
            if (!Corridor(i, j)) {
                for (int c = 0; c < 4; ++c) {
                    corners.push_back((j * 6 + i) * 4 + c);
                }
            }
        }
    }
    for (size_t k = corners.size() - 1; k > 0; --k) {
        std::swap(corners[k], corners[static_cast<size_t>(rng.Below(static_cast<int>(k) + 1))]);
    }
    for (size_t k = 0; k < props.size(); ++k) {
        // Bit 0 of corner picks the east side and bit 1 the south. Entry 87 is room 21, corner 3:
        // column 3, row 3, south-east, which puts the prop at x = 6.9, z = 6.9.
        const int room = corners[k] / 4, corner = corners[k] % 4, i = room % 6, j = room / 6;
        const float x = (corner & 1) ? layout.xs[i + 1] - 1.1f : layout.xs[i] + 1.1f;
        const float z = (corner & 2) ? layout.zs[j + 1] - 1.1f : layout.zs[j] + 1.1f;
        AddProp(map, {x, 0, z}, props[k], corner);
    }
    // Finds the spawn by its role and adds two views from 1.7 m above it, one looking along -Z and
    // one to the side. It has to run after the room loop that places the spawn.
    for (const Marker& m : map.markers) {
        if (m.extras.value("role", "") == "spawn") {
            map.previewViews.push_back({m.position + V3{0, 1.7f, 0}, m.position + V3{0, 1.5f, -10}});
            map.previewViews.push_back({m.position + V3{0, 1.7f, 0}, m.position + V3{8, 1.4f, 6}});
        }
    }
    // The camera stands in the middle of the first room, which spans -30 to -19 on both axes.
    // These are fixed numbers, so they need changing by hand if the first column or row changes
    // size.
    map.previewViews.push_back({V3{-24.5f, 1.7f, -24.5f}, V3{-10, 1.2f, -15}});
    return map;
}

} // namespace mapgen
