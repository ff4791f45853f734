#pragma once

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// A built navigation mesh (one Detour tile, or a grid of them) and a query object for the frame
// thread. Built by NavMeshBuilder; shared by the navigation system and its crowd, which only read
// it. Code outside the navigation module reads its polygons through NavMeshPolygons.
class NavMesh {
public:
    NavMesh(dtNavMesh* mesh, int polygonCount); // takes ownership
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Nearest point of the mesh to `position`, searched in growing boxes up to `maxDistance`
    // metres away (sideways; twice that vertically). False when nothing is that close.
    bool FindNearestPoint(Vec3 position, float maxDistance, Vec3& nearest, uint64_t* polygon = nullptr) const;
    // Corner points of a walkable path (start and end included). When `to` can't be reached the
    // path ends at the reachable point closest to it and `complete` is false. False: no path.
    bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool* complete = nullptr) const;
    // Length in metres of a path's corner polyline.
    static float PathLength(const std::vector<Vec3>& corners);

    int PolygonCount() const { return polygonCount_; }
    int TileCount() const;
    dtNavMeshQuery& Query() const { return *query_; }
    const dtQueryFilter& Filter() const { return *filter_; }

private:
    friend class NavigationSystem;
    friend class NavMeshCache;
    friend class NavMeshPolygons;
    dtNavMesh& Detour() const { return *mesh_; }

    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygonCount_;
};

} // namespace engine
