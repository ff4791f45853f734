/*
 * Turns static triangles into a Detour nav mesh. Build times BuildTimed, which checks the settings
 * and geometry, fixes the voxel grid, marks triangles level enough to walk on and then chooses one
 * tile or a grid of them. BuildTileData runs the Recast steps for either case and returns packed
 * data, which the Detour mesh takes over once it accepts it. Errors travel as text: an empty
 * string means success, and a failed build returns a result with its error set and no mesh.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace {

// A single tile addresses its vertices with 16 bits; up to this many cells a side a map stays
// well inside that and inside a few tens of megabytes of voxels. Larger maps are built in tiles.
constexpr int kSingleTileCells = 1024;
constexpr int kDefaultTileCells = 256;
// 16,384 tiles take 14 of the 22 bits that tile and polygon share in a reference, which leaves 8
// bits, or 256 polygons, for each tile.
constexpr long kMaxTiles = 1 << 14;
constexpr float kMaxCellsASide = 1 << 20; // keeps the grid's cell counts inside an int
// The work of a build grows with the cells of the ground grid: about 0.5 us each, so past this
// many (2,048 a side) the cells are made coarser, up to an agent radius across (which still
// keeps one cell free of walls); a map that needs more even then is refused. A 1 km square
// map builds in a few seconds instead of tens.
constexpr double kMaxGridCells = 2048.0 * 2048.0;
// Detour's default filter passes polygons that have at least one flag set, so a polygon with flags
// 0 can't be walked on.
constexpr unsigned short kWalkableFlag = 1;

// Owns the intermediate Recast objects of one tile, so that each early return in BuildTileData
// frees what was allocated up to then. Pointers not yet filled are null, which the rcFree
// functions accept.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polygons = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polygons);
        rcFreePolyMeshDetail(detail);
    }
};

// Returns the first problem found, or an empty string. The finite checks matter because a NaN
// fails every ordered comparison and would slip past tests such as maxClimb < 0. Cell sizes of 0
// pass, since they ask for the derived default.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(s.agentRadius) || !positive(s.agentHeight)) {
        return fmt::format("agent radius {} and height {} must be positive", s.agentRadius, s.agentHeight);
    }
    if (!std::isfinite(s.maxSlope) || s.maxSlope <= 0.0f || s.maxSlope >= 90.0f) {
        return fmt::format("max slope {} must lie between 0 and 90 degrees", s.maxSlope);
    }
    if (!std::isfinite(s.maxClimb) || s.maxClimb < 0.0f) {
        return fmt::format("max climb {} must not be negative", s.maxClimb);
    }
    if (!std::isfinite(s.cellSize) || s.cellSize < 0.0f || !std::isfinite(s.cellHeight) ||
        s.cellHeight < 0.0f) {
        return fmt::format("cell size {} and height {} must not be negative", s.cellSize, s.cellHeight);
    }
    return {};
}

NavMeshBuildResult Fail(std::string why) {
    NavMeshBuildResult result;
    result.error = std::move(why);
    return result;
}

// Recast's steps from triangles to packed Detour tile data, for one tile or the whole map.
// `cfg` holds the grid (with its border); `tile` places the data in a tiled mesh.
std::string BuildTileData(const NavMeshGeometry& geometry, const std::vector<int>& tris,
                          const std::vector<unsigned char>& areas, const rcConfig& cfg,
                          const NavMeshBuildSettings& s, int tileX, int tileY, unsigned char*& data,
                          int& dataSize) {
    const std::vector<float>& verts = geometry.Vertices();
    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);
    // False switches off Recast's logging and timers.
    rcContext ctx(false);
    RecastParts parts;
    parts.solid = rcAllocHeightfield();
    if (!parts.solid ||
        !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return "out of memory for the voxel grid";
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount,
                              *parts.solid, cfg.walkableClimb)) {
        return "rasterising the triangles failed";
    }
    // The order counts: the first filter makes low obstacles such as kerbs walkable again, and the
    // next two then take away spans at ledges and under low ceilings, including ones just
    // restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

    // Erosion has to come before the distance field and the regions, since both are built from the
    // cells that are still walkable. The chain stops at the first step that fails.
    parts.compact = rcAllocCompactHeightfield();
    if (!parts.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid,
                                   *parts.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact) ||
        !rcBuildDistanceField(&ctx, *parts.compact) ||
        !rcBuildRegions(&ctx, *parts.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return "building walkable regions failed";
    }
    parts.contours = rcAllocContourSet();
    if (!parts.contours ||
        !rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours)) {
        return "tracing region outlines failed";
    }
    parts.polygons = rcAllocPolyMesh();
    if (!parts.polygons || !rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polygons)) {
        return "building polygons failed (too many vertices for one mesh?)";
    }
    if (parts.polygons->npolys == 0) {
        return {}; // no floor here: no data, not a failure
    }
    parts.detail = rcAllocPolyMeshDetail();
    if (!parts.detail || !rcBuildPolyMeshDetail(&ctx, *parts.polygons, *parts.compact, cfg.detailSampleDist,
                                                cfg.detailSampleMaxError, *parts.detail)) {
        return "building the height detail failed";
    }
    rcPolyMesh& pm = *parts.polygons;
    // Recast leaves the flags for the caller to fill in; without them the query filter would
    // reject the whole mesh.
    for (int i = 0; i < pm.npolys; ++i) {
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = parts.detail->meshes;
    params.detailVerts = parts.detail->verts;
    params.detailVertsCount = parts.detail->nverts;
    params.detailTris = parts.detail->tris;
    params.detailTriCount = parts.detail->ntris;
    // These three are in metres, unlike the fields of the same names in cfg, which count cells and
    // layers.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = tileX;
    params.tileY = tileY;
    // Taken from the polygon mesh, not from cfg: for a tile with a border, Recast has already
    // moved these bounds inwards to the tile proper, and the vertices are counted from there.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the buffer belongs to the caller, until a Detour mesh adopts it.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return "packing the nav mesh failed (too many vertices for one tile?)";
    }
    return {};
}

// Smallest number of bits that can number `value` things: 1 gives 0, 5 gives 3 and 64 gives 6.
int CeilLog2(unsigned value) {
    int bits = 0;
    while ((1u << bits) < value) {
        ++bits;
    }
    return bits;
}

// Each step relies on the ones before it: the cell size must be final before lengths are turned
// into cells, and the grid size must be known before the choice between one tile and many.
NavMeshBuildResult BuildTimed(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    if (std::string bad = CheckSettings(s); !bad.empty()) {
        return Fail(bad);
    }
    if (geometry.IsEmpty()) {
        return Fail("no static geometry to build from");
    }
    const std::vector<float>& verts = geometry.Vertices();
    const std::vector<int>& tris = geometry.Triangles();
    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);
    // Checked before the bounds are taken, so that no NaN or infinity reaches the grid arithmetic.
    for (float v : verts) {
        if (!std::isfinite(v)) {
            return Fail("geometry has a vertex that is not a finite number");
        }
    }

    rcConfig cfg{};
    rcCalcBounds(verts.data(), vertCount, cfg.bmin, cfg.bmax);
    // Headroom above the highest floor, so its spans get their full clearance.
    cfg.bmax[1] += s.agentHeight;
    const float spanX = cfg.bmax[0] - cfg.bmin[0];
    const float spanZ = cfg.bmax[2] - cfg.bmin[2];
    // Finite vertices can still lie so far apart that their difference overflows to infinity, for
    // example -3e38 and 3e38.
    if (!std::isfinite(spanX) || !std::isfinite(spanZ) || !std::isfinite(cfg.bmax[1] - cfg.bmin[1])) {
        return Fail("the geometry spans more than a float can hold");
    }
    cfg.cs = s.cellSize > 0.0f ? s.cellSize : s.agentRadius / 3.0f;
    // Compared as floats, before a cell count is converted to int.
    if (spanX / cfg.cs > kMaxCellsASide || spanZ / cfg.cs > kMaxCellsASide) {
        return Fail(fmt::format("the geometry spans {:.0f} x {:.0f} m, more than {} cells of {} m a side",
                                spanX, spanZ, kMaxCellsASide, cfg.cs));
    }
    const double cells = (static_cast<double>(spanX) / cfg.cs) * (static_cast<double>(spanZ) / cfg.cs);
    if (cells > kMaxGridCells) {
        // A 1 km square at 1/6 m has 36 million cells, about 8.6 times the limit; the root of
        // that, 2.93, times 1.01 makes the cells about 0.49 m, just under a 0.5 m radius. The
        // extra 1% leaves room for rounding the grid to whole cells.
        const float coarser = cfg.cs * static_cast<float>(std::sqrt(cells / kMaxGridCells)) * 1.01f;
        if (coarser > s.agentRadius) {
            return Fail(fmt::format("the geometry spans {:.0f} x {:.0f} m: more than {:.0f} cells even at "
                                    "{} m (an agent radius) each",
                                    spanX, spanZ, kMaxGridCells, s.agentRadius));
        }
        cfg.cs = coarser;
    }
    // Follows the final cell size, so a coarsened grid also gets thicker layers unless cellHeight
    // is set.
    cfg.ch = s.cellHeight > 0.0f ? s.cellHeight : cfg.cs * 0.5f;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the grid never promises more than the
    // settings allow. With layers of 1/12 m, a climb of 0.4 m is 4.8 layers and becomes 4, about
    // 0.33 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Long outline edges are split at about 12 m, given here in cells.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at 1/6 m a cell covers 1/36 square metre, so 2 square metres are
    // about 72 cells. A negative setting counts as 0.
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cfg.cs * cfg.cs));
    // Regions below about 10 square metres are merged into a neighbour where possible.
    cfg.mergeRegionArea = static_cast<int>(10.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Rounds to the nearest cell, so a span under half a cell comes out as 0.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Flat or tiny geometry (a floor standing on its edge, a node scaled to nothing, one
    // triangle smaller than a cell) makes a grid without a row or column, which Recast would
    // rasterise into all the same: there is nothing an agent could stand on.
    if (cfg.width < 1 || cfg.height < 1) {
        return Fail(fmt::format("no walkable floor: the geometry spans {:.3g} x {:.3g} m across the ground, "
                                "less than one cell of {} m",
                                spanX, spanZ, cfg.cs));
    }
    // Recast keeps span heights in a fixed number of bits, and layers beyond that would collapse
    // into the topmost one.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch > static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        return Fail(fmt::format("the geometry spans {:.0f} m up, more than {} layers of {} m",
                                cfg.bmax[1] - cfg.bmin[1], RC_SPAN_MAX_HEIGHT, cfg.ch));
    }

    // Floors by slope: of either face, or of the front alone where the geometry says its winding
    // means something. Recast's own test (cross(b - a, c - a) looking up) is the front one.
    const std::vector<NavMeshGeometry::FloorSides>& sides = geometry.Sides();
    // One entry per triangle, unwalkable until its slope is checked. Unwalkable triangles are
    // still rasterised, because they act as walls and ceilings.
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
    const float minUp = std::cos(glm::radians(cfg.walkableSlopeAngle));
    for (size_t t = 0; t < areas.size(); ++t) {
        const auto at = [&](int k) {
            const size_t v = static_cast<size_t>(tris[t * 3 + static_cast<size_t>(k)]) * 3;
            return Vec3(verts[v], verts[v + 1], verts[v + 2]);
        };
        const Vec3 normal = glm::cross(at(1) - at(0), at(2) - at(0));
        const float length = glm::length(normal);
        const bool frontOnly = sides[t] == NavMeshGeometry::FloorSides::Front;
        // At a max slope of 45 degrees minUp is about 0.707. A 30 degree slope has an upward part
        // of 0.866 and passes; seen from behind it is -0.866, which passes only where both sides
        // count. Zero length means a degenerate triangle, which would divide by zero.
        if (length > 0.0f && (frontOnly ? normal.y : std::abs(normal.y)) / length > minUp) {
            areas[t] = RC_WALKABLE_AREA;
        }
    }

    const bool tiled = s.tileSize > 0 || cfg.width > kSingleTileCells || cfg.height > kSingleTileCells;
    if (!tiled) {
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (std::string error = BuildTileData(geometry, tris, areas, cfg, s, 0, 0, data, dataSize);
            !error.empty()) {
            return Fail(error);
        }
        // No error and no data means that no polygon was left.
        if (!data) {
            return Fail(
                "no walkable floor: nothing is level enough, wide enough and tall enough for an agent");
        }
        dtNavMesh* mesh = dtAllocNavMesh();
        if (!mesh) {
            dtFree(data);
            return Fail("out of memory for the nav mesh");
        }
        // With this flag a successful init makes the mesh responsible for freeing the data.
        if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
            dtFree(data); // not adopted by a mesh whose init failed
            dtFreeNavMesh(mesh);
            return Fail("Detour refused the nav mesh data");
        }
        NavMeshBuildResult result;
        // as_const selects the public getTile. The NavMesh takes ownership and frees the Detour
        // mesh in its destructor.
        result.mesh = std::make_shared<NavMesh>(mesh, std::as_const(*mesh).getTile(0)->header->polyCount);
        result.cellSize = cfg.cs;
        return result;
    }

    // Tiles of `tileSize` cells with a border of cells around each, so that regions and the
    // erosion by the agent's radius join up across tile edges.
    const int tileSize = s.tileSize > 0 ? std::max(s.tileSize, 8) : kDefaultTileCells;
    // Limits a tile to 2,048 cells a side, so one tile can't exceed the grid budget; the product
    // is taken in double because it could overflow an int.
    if (static_cast<double>(tileSize) * tileSize > kMaxGridCells) {
        return Fail(fmt::format("tiles of {} cells a side are more than a grid of {:.0f} cells", tileSize,
                                kMaxGridCells));
    }
    // Rounds up, so a partly filled last tile counts: 1,100 cells in tiles of 256 need 5.
    const int tilesX = (cfg.width + tileSize - 1) / tileSize;
    const int tilesZ = (cfg.height + tileSize - 1) / tileSize;
    const int tileBits = CeilLog2(static_cast<unsigned>(tilesX * tilesZ));
    if (static_cast<long>(tilesX) * tilesZ > kMaxTiles || tileBits > 14) {
        return Fail(fmt::format("the geometry spans {} x {} cells of {} m: {} x {} tiles, more than {}",
                                cfg.width, cfg.height, cfg.cs, tilesX, tilesZ, kMaxTiles));
    }
    dtNavMeshParams meshParams{};
    rcVcopy(meshParams.orig, cfg.bmin);
    meshParams.tileWidth = static_cast<float>(tileSize) * cfg.cs;
    meshParams.tileHeight = static_cast<float>(tileSize) * cfg.cs;
    // The tile count is rounded up to a power of two. 25 tiles take 5 bits, giving 32 slots and
    // leaving 17 bits, or 131,072 polygons per tile. The 10 bits left of a 32-bit reference are
    // the least Detour accepts for telling a reused slot from its former tile.
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (22 - tileBits); // 32-bit references: 22 bits for tile and polygon
    // Frees the mesh, along with the tiles it has adopted, on each failing return below.
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh(dtAllocNavMesh(), dtFreeNavMesh);
    if (!mesh || dtStatusFailed(mesh->init(&meshParams))) {
        return Fail("Detour refused the tile layout");
    }

    // Each triangle's extent across the ground, to hand every tile only what overlaps it.
    std::vector<float> extents(static_cast<size_t>(triCount) * 4);
    for (size_t t = 0; t < static_cast<size_t>(triCount); ++t) {
        // Order is min x, max x, min z, max z. The minima start at the largest float and the
        // maxima at the lowest, so the first vertex replaces them all.
        float* e = &extents[t * 4];
        e[0] = e[2] = std::numeric_limits<float>::max();
        e[1] = e[3] = std::numeric_limits<float>::lowest();
        for (size_t k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(tris[t * 3 + k]) * 3;
            e[0] = std::min(e[0], verts[v]);
            e[1] = std::max(e[1], verts[v]);
            e[2] = std::min(e[2], verts[v + 2]);
            e[3] = std::max(e[3], verts[v + 2]);
        }
    }
    rcConfig tileCfg = cfg;
    // The erosion spoils cells up to walkableRadius from the grid's edge, so the border must be
    // wider than that. With a radius of 3 cells it is 6, and a tile of 256 is voxelised as 268 by
    // 268.
    tileCfg.borderSize = cfg.walkableRadius + 3;
    tileCfg.tileSize = tileSize;
    tileCfg.width = tileCfg.height = tileSize + tileCfg.borderSize * 2;
    const float border = static_cast<float>(tileCfg.borderSize) * cfg.cs;
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    int polygons = 0;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            // Only x and z change per tile. The height range stays that of the whole map, so floor
            // layers line up between neighbouring tiles.
            tileCfg.bmin[0] = cfg.bmin[0] + static_cast<float>(tx) * meshParams.tileWidth - border;
            tileCfg.bmin[2] = cfg.bmin[2] + static_cast<float>(tz) * meshParams.tileHeight - border;
            tileCfg.bmax[0] = cfg.bmin[0] + static_cast<float>(tx + 1) * meshParams.tileWidth + border;
            tileCfg.bmax[2] = cfg.bmin[2] + static_cast<float>(tz + 1) * meshParams.tileHeight + border;
            tileTris.clear();
            tileAreas.clear();
            for (size_t t = 0; t < static_cast<size_t>(triCount); ++t) {
                const float* e = &extents[t * 4];
                // Inclusive on each side, so a triangle touching several bordered tiles is given
                // to each of them.
                if (e[0] <= tileCfg.bmax[0] && e[1] >= tileCfg.bmin[0] && e[2] <= tileCfg.bmax[2] &&
                    e[3] >= tileCfg.bmin[2]) {
                    tileTris.insert(tileTris.end(), tris.begin() + static_cast<ptrdiff_t>(t * 3),
                                    tris.begin() + static_cast<ptrdiff_t>(t * 3 + 3));
                    // Pushed in step with tileTris, so entry i describes triangle i of this tile.
                    tileAreas.push_back(areas[t]);
                }
            }
            if (tileTris.empty()) {
                continue;
            }
            unsigned char* data = nullptr;
            int dataSize = 0;
            if (std::string error =
                    BuildTileData(geometry, tileTris, tileAreas, tileCfg, s, tx, tz, data, dataSize);
                !error.empty()) {
                return Fail(fmt::format("tile {}, {}: {}", tx, tz, error));
            }
            // A tile without floor stays an empty slot; the build fails only if no tile has
            // polygons.
            if (!data) {
                continue;
            }
            dtTileRef ref = 0;
            // On success the mesh owns the data; on failure it is still ours to free.
            if (dtStatusFailed(mesh->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, &ref))) {
                dtFree(data);
                return Fail(fmt::format("Detour refused tile {}, {}", tx, tz));
            }
            polygons += mesh->getTileByRef(ref)->header->polyCount;
        }
    }
    if (polygons == 0) {
        return Fail("no walkable floor: nothing is level enough, wide enough and tall enough for an agent");
    }
    NavMeshBuildResult result;
    // release() ends the guard's ownership, as the NavMesh frees the mesh from here on.
    result.mesh = std::make_shared<NavMesh>(mesh.release(), polygons);
    result.cellSize = cfg.cs;
    return result;
}

} // namespace

// The time is filled in for failed builds too, since errors come back as results.
NavMeshBuildResult NavMeshBuilder::Build(const NavMeshGeometry& geometry,
                                         const NavMeshBuildSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    NavMeshBuildResult result = BuildTimed(geometry, settings);
    result.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace engine
