#include "content/maps/MapNavPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPolygons.h"

namespace content {

namespace {

constexpr float kSpacing = 2.0f;  // metres between candidate points
constexpr int kMaxSteps = 8;      // grid steps along a triangle's side
constexpr float kMinApart = 0.5f; // metres between two walk points at least
// A part of the floor is ground when it has at least this share of the largest part's area and
// its lowest corner lies within kGroundLevel metres of the lowest such part's.
constexpr float kGroundShare = 0.25f;
constexpr float kGroundLevel = 1.0f;
constexpr float kSpawnReach = 4.0f; // metres from a marked spawn to the floor it stands on

int Root(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

// Whether `p` lies inside the polygon seen from above (its corners go round one way or the other).
bool Covers(const engine::NavMeshPolygons::Polygon& polygon, engine::Vec3 p) {
    const std::vector<engine::Vec3>& c = polygon.corners;
    bool left = false, right = false;
    for (size_t i = 0; i < c.size(); ++i) {
        const engine::Vec3 a = c[i], b = c[(i + 1) % c.size()];
        const float side = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
        left = left || side > 1e-6f;
        right = right || side < -1e-6f;
    }
    return !(left && right);
}

// The polygon under `point` (the one covering it nearest in height), else the one whose middle
// is nearest; -1 when there are none.
int PolygonAt(const std::vector<engine::NavMeshPolygons::Polygon>& polygons, engine::Vec3 point) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    bool bestCovers = false;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const bool covers = Covers(polygons[p], point);
        const float distance =
            covers ? std::abs(polygons[p].centre.y - point.y) : glm::distance(polygons[p].centre, point);
        if ((covers && !bestCovers) || (covers == bestCovers && distance < bestDistance)) {
            best = static_cast<int>(p);
            bestDistance = distance;
            bestCovers = covers;
        }
    }
    return best;
}

} // namespace

MapNavPoints MapNavPoints::Spread(const engine::NavMesh& mesh, int count, std::optional<engine::Vec3> spawn) {
    MapNavPoints out;
    const engine::NavMeshPolygons floor(mesh);
    const std::vector<engine::NavMeshPolygons::Polygon>& polygons = floor.Polygons();
    const int polyCount = static_cast<int>(polygons.size());
    if (polyCount == 0) {
        return out;
    }
    // Connected parts over every link, those across tile edges included.
    std::vector<int> parent(static_cast<size_t>(polyCount));
    std::iota(parent.begin(), parent.end(), 0);
    for (const engine::NavMeshPolygons::Link& link : floor.Links()) {
        parent[static_cast<size_t>(Root(parent, link.first))] = Root(parent, link.second);
    }
    std::vector<float> partArea(static_cast<size_t>(polyCount), 0.0f);
    std::vector<float> partLowest(static_cast<size_t>(polyCount), std::numeric_limits<float>::max());
    for (int p = 0; p < polyCount; ++p) {
        const engine::NavMeshPolygons::Polygon& polygon = polygons[static_cast<size_t>(p)];
        const size_t root = static_cast<size_t>(Root(parent, p));
        partArea[root] += polygon.area;
        for (const engine::Vec3& corner : polygon.corners) {
            partLowest[root] = std::min(partLowest[root], corner.y);
        }
    }
    int part = -1;
    engine::Vec3 onFloor;
    if (spawn && mesh.FindNearestPoint(*spawn, kSpawnReach, onFloor)) {
        // The map's own spawn: the points go where the player starts.
        part = Root(parent, PolygonAt(polygons, onFloor));
    } else {
        // The ground: of the parts with at least a quarter of the largest one's floor, the
        // largest of those at the lowest level. A roof or the top of a thick ceiling is often
        // as large as the floor under it, and nothing there can be reached from the ground.
        const float largest = *std::max_element(partArea.begin(), partArea.end());
        float ground = std::numeric_limits<float>::max();
        for (int p = 0; p < polyCount; ++p) {
            if (Root(parent, p) == p && partArea[static_cast<size_t>(p)] >= largest * kGroundShare) {
                ground = std::min(ground, partLowest[static_cast<size_t>(p)]);
            }
        }
        for (int p = 0; p < polyCount; ++p) {
            if (Root(parent, p) == p && partArea[static_cast<size_t>(p)] >= largest * kGroundShare &&
                partLowest[static_cast<size_t>(p)] <= ground + kGroundLevel &&
                (part < 0 || partArea[static_cast<size_t>(p)] > partArea[static_cast<size_t>(part)])) {
                part = p;
            }
        }
    }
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
    out.spawn = polygons[static_cast<size_t>(largest)].centre;

    // Candidates: the middles of a grid of small triangles (about 2 m across) over each
    // polygon's fan, so that even a map of a few large polygons gets its points spread.
    std::vector<engine::Vec3> candidates;
    for (const int p : members) {
        const std::vector<engine::Vec3>& corners = polygons[static_cast<size_t>(p)].corners;
        const engine::Vec3 a = corners[0];
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            const engine::Vec3 b = corners[k], c = corners[k + 1];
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
    update(spawn.value_or(out.spawn));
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
