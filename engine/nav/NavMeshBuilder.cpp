#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace engine {

namespace {

// A single tile addresses its vertices with 16 bits; this many cells a side keeps a build of an
// open map well inside that and inside a few hundred megabytes of voxels.
constexpr int kMaxGridCells = 4096;
constexpr unsigned short kWalkableFlag = 1;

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
    for (float v : verts) {
        if (!std::isfinite(v)) {
            return Fail("geometry has a vertex that is not a finite number");
        }
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize > 0.0f ? s.cellSize : s.agentRadius / 3.0f;
    cfg.ch = s.cellHeight > 0.0f ? s.cellHeight : cfg.cs * 0.5f;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(10.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), vertCount, cfg.bmin, cfg.bmax);
    // Headroom above the highest floor, so its spans get their full clearance.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        return Fail(fmt::format("the geometry spans {} x {} cells of {} m; at most {} a side fit one mesh",
                                cfg.width, cfg.height, cfg.cs, kMaxGridCells));
    }

    rcContext ctx(false);
    RecastParts parts;
    parts.solid = rcAllocHeightfield();
    if (!parts.solid ||
        !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return Fail("out of memory for the voxel grid");
    }
    // Floors by slope, whichever way a triangle is wound: hand-made and generated meshes mix both.
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
    const float minUp = std::cos(glm::radians(cfg.walkableSlopeAngle));
    for (size_t t = 0; t < areas.size(); ++t) {
        const auto at = [&](int k) {
            const size_t v = static_cast<size_t>(tris[t * 3 + static_cast<size_t>(k)]) * 3;
            return Vec3(verts[v], verts[v + 1], verts[v + 2]);
        };
        const Vec3 normal = glm::cross(at(1) - at(0), at(2) - at(0));
        const float length = glm::length(normal);
        if (length > 0.0f && std::abs(normal.y) / length > minUp) {
            areas[t] = RC_WALKABLE_AREA;
        }
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount,
                              *parts.solid, cfg.walkableClimb)) {
        return Fail("rasterising the triangles failed");
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

    parts.compact = rcAllocCompactHeightfield();
    if (!parts.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid,
                                   *parts.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact) ||
        !rcBuildDistanceField(&ctx, *parts.compact) ||
        !rcBuildRegions(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return Fail("building walkable regions failed");
    }
    parts.contours = rcAllocContourSet();
    if (!parts.contours ||
        !rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours)) {
        return Fail("tracing region outlines failed");
    }
    parts.polygons = rcAllocPolyMesh();
    if (!parts.polygons || !rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polygons)) {
        return Fail("building polygons failed (too many vertices for one mesh?)");
    }
    if (parts.polygons->npolys == 0) {
        return Fail("no walkable floor: nothing is level enough, wide enough and tall enough for an agent");
    }
    parts.detail = rcAllocPolyMeshDetail();
    if (!parts.detail || !rcBuildPolyMeshDetail(&ctx, *parts.polygons, *parts.compact, cfg.detailSampleDist,
                                                cfg.detailSampleMaxError, *parts.detail)) {
        return Fail("building the height detail failed");
    }
    rcPolyMesh& pm = *parts.polygons;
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
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return Fail("packing the nav mesh failed (too many vertices for one mesh?)");
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) {
        dtFree(data);
        return Fail("out of memory for the nav mesh");
    }
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data); // not adopted by a mesh whose init failed
        dtFreeNavMesh(mesh);
        return Fail("Detour refused the nav mesh data");
    }
    NavMeshBuildResult result;
    result.mesh = std::make_shared<NavMesh>(mesh, pm.npolys);
    return result;
}

} // namespace

NavMeshBuildResult NavMeshBuilder::Build(const NavMeshGeometry& geometry,
                                         const NavMeshBuildSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    NavMeshBuildResult result = BuildTimed(geometry, settings);
    result.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace engine
