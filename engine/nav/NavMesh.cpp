/*
 * Answers point and path queries on a Detour mesh that the object owns together with its query.
 * FindPath first snaps both ends to the mesh with FindNearestPoint, then finds a corridor of
 * polygons and pulls it straight into corner points. The queries share one dtNavMeshQuery, whose
 * working memory each search reuses, so they must not run at the same time on two threads.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Search nodes the query may use; a path search that runs out of them ends at the best polygon
// found so far.
constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolygons = 512;
} // namespace

NavMesh::NavMesh(dtNavMesh* mesh, int polygonCount)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), filter_(std::make_unique<dtQueryFilter>()),
      polygonCount_(polygonCount) {
    query_->init(mesh_, kMaxQueryNodes);
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

int NavMesh::TileCount() const {
    // The const reference selects Detour's public getTile; the non-const overload is private.
    // Slots without a header hold no tile and are not counted.
    const dtNavMesh& mesh = *mesh_;
    int tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        tiles += tile && tile->header;
    }
    return tiles;
}

bool NavMesh::FindNearestPoint(Vec3 position, float maxDistance, Vec3& nearest, uint64_t* polygon) const {
    // Growing boxes: a polygon's bounds can overlap a small box while its nearest point lies far
    // outside it (next to a hole in the mesh), so a box is searched again larger until it holds
    // the best point found.
    std::array<dtPolyRef, 256> candidates{};
    float best = std::numeric_limits<float>::max();
    // With maxDistance 4 the boxes reach 0.5, 2 and then 4 metres.
    for (float reach = std::min(0.5f, maxDistance);; reach = std::min(reach * 4.0f, maxDistance)) {
        const std::array<float, 3> extents{reach, reach * 2.0f, reach};
        int count = 0;
        query_->queryPolygons(&position.x, extents.data(), filter_.get(), candidates.data(), &count,
                              static_cast<int>(candidates.size()));
        for (int i = 0; i < count; ++i) {
            const dtPolyRef ref = candidates[static_cast<size_t>(i)];
            Vec3 point;
            if (dtStatusFailed(query_->closestPointOnPolyBoundary(ref, &position.x, &point.x))) {
                continue;
            }
            float height = 0.0f;
            // The boundary point lies on the flat polygon; the detail mesh gives the finer floor
            // height there.
            if (dtStatusSucceed(query_->getPolyHeight(ref, &point.x, &height))) {
                point.y = height;
            }
            const float distance = glm::distance(point, position);
            if (distance < best) {
                best = distance;
                nearest = point;
                if (polygon) {
                    *polygon = ref;
                }
            }
        }
        // Every polygon nearer than `best` overlaps a box of that reach: only then is it final.
        if (count > 0 && best <= reach) {
            return true;
        }
        // Last box: the limits are checked per axis, not by straight distance. With maxDistance 4,
        // a point 3 m sideways and 6 m up is about 6.7 m away, yet passes (3 <= 4, 6 <= 8).
        if (reach >= maxDistance) {
            const Vec3 offset = nearest - position;
            return count > 0 && glm::length(glm::vec2(offset.x, offset.z)) <= maxDistance &&
                   std::abs(offset.y) <= 2.0f * maxDistance;
        }
    }
}

bool NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool* complete) const {
    corners.clear();
    uint64_t startRef = 0, endRef = 0;
    Vec3 start, end;
    // The start must be within 4 m of the mesh, while the end may be snapped from up to 10 km
    // away, so a target off the mesh still gives a path.
    if (!FindNearestPoint(from, 4.0f, start, &startRef) || !FindNearestPoint(to, 1.0e4f, end, &endRef)) {
        return false;
    }
    std::array<dtPolyRef, kMaxPathPolygons> path{};
    int count = 0;
    const dtStatus status =
        query_->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef), &start.x, &end.x,
                         filter_.get(), path.data(), &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) {
        return false;
    }
    Vec3 goal = end;
    // A corridor cut short by the buffer or by an unreachable goal ends in a polygon other than
    // endRef.
    const bool reached = path[static_cast<size_t>(count - 1)] == static_cast<dtPolyRef>(endRef) &&
                         !dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (!reached) {
        query_->closestPointOnPoly(path[static_cast<size_t>(count - 1)], &end.x, &goal.x, nullptr);
    }
    std::array<float, kMaxPathPolygons * 3> points{};
    int pointCount = 0;
    // The corners must lie inside the corridor, hence the goal moved onto its last polygon above.
    query_->findStraightPath(&start.x, &goal.x, path.data(), count, points.data(), nullptr, nullptr,
                             &pointCount, kMaxPathPolygons);
    for (int i = 0; i < pointCount; ++i) {
        const size_t k = static_cast<size_t>(i) * 3;
        corners.emplace_back(points[k], points[k + 1], points[k + 2]);
    }
    if (complete) {
        *complete = reached;
    }
    return !corners.empty();
}

float NavMesh::PathLength(const std::vector<Vec3>& corners) {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += glm::distance(corners[i - 1], corners[i]);
    }
    return length;
}

} // namespace engine
