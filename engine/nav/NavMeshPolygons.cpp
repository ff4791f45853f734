/*
 * Flattens a tiled Detour mesh into one list of ground polygons and one list of neighbour pairs. A
 * first pass over the tiles copies the corners, works out area and middle, and notes which output
 * index each tile polygon got. A second pass follows Detour's links and translates both ends
 * through those notes. It has to wait for the first to finish, because a link can lead to a tile
 * with a higher number.
 */
#include "engine/nav/NavMeshPolygons.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"

namespace engine {

NavMeshPolygons::NavMeshPolygons(const NavMesh& mesh) {
    const dtNavMesh& detour = mesh.Detour();
    // Where each tile's polygons start in polygons_; off-mesh links are no floor and get none.
    std::vector<int> firstOfTile(static_cast<size_t>(detour.getMaxTiles()), -1);
    std::vector<int> indexOfPoly; // per tile polygon, in tile order: -1 for an off-mesh link
    for (int t = 0; t < detour.getMaxTiles(); ++t) {
        const dtMeshTile* tile = detour.getTile(t);
        if (!tile || !tile->header) {
            continue;
        }
        firstOfTile[static_cast<size_t>(t)] = static_cast<int>(indexOfPoly.size());
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Skipped polygons still push an entry, so that firstOfTile[t] + p finds polygon p of
            // tile t in the second pass.
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3) {
                indexOfPoly.push_back(-1);
                continue;
            }
            indexOfPoly.push_back(static_cast<int>(polygons_.size()));
            Polygon& out = polygons_.emplace_back();
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile->verts[poly.verts[k] * 3];
                out.corners.emplace_back(v[0], v[1], v[2]);
            }
            // Area-weighted middle of the fan of triangles.
            const Vec3 a = out.corners[0];
            Vec3 weighted(0.0f);
            for (size_t k = 1; k + 1 < out.corners.size(); ++k) {
                const Vec3 b = out.corners[k], c = out.corners[k + 1];
                // Half the cross product in x and z, so height does not count: corners (0, 0), (2,
                // 0) and (0, 2) give 0.5 * 4 = 2.
                const float triangle = 0.5f * std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
                weighted += (a + b + c) / 3.0f * triangle;
                out.area += triangle;
            }
            out.centre = out.area > 0.0f ? weighted / out.area : a;
        }
    }
    // Detour keeps a link on each side (within a tile and across tile edges alike); one pair is kept.
    for (int t = 0; t < detour.getMaxTiles(); ++t) {
        const dtMeshTile* tile = detour.getTile(t);
        if (!tile || !tile->header) {
            continue;
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const int from = indexOfPoly[static_cast<size_t>(firstOfTile[static_cast<size_t>(t)] + p)];
            if (from < 0) {
                continue;
            }
            for (unsigned int l = tile->polys[p].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
                const dtMeshTile* other = nullptr;
                const dtPoly* otherPoly = nullptr;
                if (dtStatusFailed(detour.getTileAndPolyByRef(tile->links[l].ref, &other, &otherPoly))) {
                    continue;
                }
                // getTile(0) is the start of Detour's tile array, so the pointer difference is the
                // tile's number.
                const int otherTile = static_cast<int>(other - detour.getTile(0));
                const int to = indexOfPoly[static_cast<size_t>(firstOfTile[static_cast<size_t>(otherTile)] +
                                                               static_cast<int>(otherPoly - other->polys))];
                // Links to an off-mesh connection end here with -1, so two floors joined only by
                // one are not linked.
                if (to >= 0 && to != from) {
                    // Smaller index first makes both directions of a link equal, and the sort then
                    // puts them side by side for std::unique.
                    links_.push_back({std::min(from, to), std::max(from, to)});
                }
            }
        }
    }
    std::sort(links_.begin(), links_.end(), [](const Link& x, const Link& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    links_.erase(
        std::unique(links_.begin(), links_.end(),
                    [](const Link& x, const Link& y) { return x.first == y.first && x.second == y.second; }),
        links_.end());
}

} // namespace engine
