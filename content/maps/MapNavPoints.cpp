#include "content/maps/MapNavPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <DetourNavMesh.h>

#include "engine/nav/NavMesh.h"

namespace content {

namespace {

constexpr float kSpacing = 2.0f;  // metres between candidate points
constexpr int kMaxSteps = 8;      // grid steps along a triangle's side
constexpr float kMinApart = 0.5f; // metres between two walk points at least

struct Polygon {
    engine::Vec3 middle{0.0f};
    float area = 0.0f; // square metres, seen from above
};

int Root(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

} // namespace

MapNavPoints MapNavPoints::Spread(const engine::NavMesh& mesh, int count) {
    MapNavPoints out;
    const dtNavMesh& detour = mesh.Detour();
    const dtMeshTile* tile = detour.getTile(0);
    if (!tile || !tile->header || tile->header->polyCount <= 0) {
        return out;
    }
    const int polyCount = tile->header->polyCount;
    std::vector<Polygon> polygons(static_cast<size_t>(polyCount));
    std::vector<int> parent(static_cast<size_t>(polyCount));
    std::iota(parent.begin(), parent.end(), 0);
    for (int p = 0; p < polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3) {
            continue;
        }
        // Area-weighted middle of the fan of triangles.
        const float* v0 = &tile->verts[poly.verts[0] * 3];
        engine::Vec3 weighted(0.0f);
        float area = 0.0f;
        for (int k = 1; k + 1 < poly.vertCount; ++k) {
            const float* v1 = &tile->verts[poly.verts[k] * 3];
            const float* v2 = &tile->verts[poly.verts[k + 1] * 3];
            const engine::Vec3 a(v0[0], v0[1], v0[2]), b(v1[0], v1[1], v1[2]), c(v2[0], v2[1], v2[2]);
            const float triangle = 0.5f * std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
            weighted += (a + b + c) / 3.0f * triangle;
            area += triangle;
        }
        polygons[static_cast<size_t>(p)] = {area > 0.0f ? weighted / area : engine::Vec3(v0[0], v0[1], v0[2]),
                                            area};
        for (int k = 0; k < poly.vertCount; ++k) {
            const unsigned short neighbour = poly.neis[k];
            if (neighbour != 0 && !(neighbour & DT_EXT_LINK) && neighbour - 1 < polyCount) {
                parent[static_cast<size_t>(Root(parent, p))] = Root(parent, neighbour - 1);
            }
        }
    }
    // The connected part with the most floor.
    std::vector<float> partArea(static_cast<size_t>(polyCount), 0.0f);
    for (int p = 0; p < polyCount; ++p) {
        partArea[static_cast<size_t>(Root(parent, p))] += polygons[static_cast<size_t>(p)].area;
    }
    const int part = static_cast<int>(std::max_element(partArea.begin(), partArea.end()) - partArea.begin());
    std::vector<int> members;
    for (int p = 0; p < polyCount; ++p) {
        if (Root(parent, p) == part && polygons[static_cast<size_t>(p)].area > 0.0f) {
            members.push_back(p);
        }
    }
    if (members.empty()) {
        return out;
    }
    const int largest = *std::max_element(members.begin(), members.end(), [&](int a, int b) {
        return polygons[static_cast<size_t>(a)].area < polygons[static_cast<size_t>(b)].area;
    });
    out.spawn = polygons[static_cast<size_t>(largest)].middle;

    // Candidates: the middles of a grid of small triangles (about 2 m across) over each
    // polygon's fan, so that even a map of a few large polygons gets its points spread.
    std::vector<engine::Vec3> candidates;
    for (const int p : members) {
        const dtPoly& poly = tile->polys[p];
        const float* v0 = &tile->verts[poly.verts[0] * 3];
        const engine::Vec3 a(v0[0], v0[1], v0[2]);
        for (int k = 1; k + 1 < poly.vertCount; ++k) {
            const float* v1 = &tile->verts[poly.verts[k] * 3];
            const float* v2 = &tile->verts[poly.verts[k + 1] * 3];
            const engine::Vec3 b(v1[0], v1[1], v1[2]), c(v2[0], v2[1], v2[2]);
            const float longest = std::max({glm::distance(a, b), glm::distance(b, c), glm::distance(c, a)});
            const int steps = std::clamp(static_cast<int>(std::ceil(longest / kSpacing)), 1, kMaxSteps);
            for (int i = 0; i < steps; ++i) {
                for (int j = 0; i + j < steps; ++j) {
                    const float u = (static_cast<float>(i) + 1.0f / 3.0f) / static_cast<float>(steps);
                    const float w = (static_cast<float>(j) + 1.0f / 3.0f) / static_cast<float>(steps);
                    candidates.push_back(a + (b - a) * u + (c - a) * w);
                }
            }
        }
    }

    // Farthest-point picks; ties go to the earlier candidate, so the picks are repeatable.
    std::vector<float> nearest(candidates.size(), std::numeric_limits<float>::max());
    const auto update = [&](engine::Vec3 chosen) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            nearest[i] = std::min(nearest[i], glm::distance(candidates[i], chosen));
        }
    };
    update(out.spawn);
    for (int n = 0; n < count && !candidates.empty(); ++n) {
        const size_t best =
            static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        if (nearest[best] < kMinApart) {
            break; // the floor is full
        }
        out.walkPoints.push_back(candidates[best]);
        update(candidates[best]);
    }
    return out;
}

} // namespace content
