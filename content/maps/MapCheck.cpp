#include "content/maps/MapCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "content/bots/NextbotTemplate.h"
#include "content/maps/AmbientSounds.h"
#include "content/maps/MapLoader.h"
#include "content/maps/MapSceneBuilder.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshPolygons.h"

namespace content {

namespace {

using engine::Vec3;

// How far from a marker the nav mesh is looked for: an agent stands up to its radius off the
// walls, and the mesh lies a little above or below the true floor.
constexpr float kNavReach = 1.0f; // metres
// Height over a marker's feet at which walls are looked for: above a kerb, below a lintel.
constexpr float kWallProbeHeight = 1.0f; // metres

int Root(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

// Distance along `direction` (unit) from `origin` to the triangle, if it is hit within `reach`.
std::optional<float> RayHit(Vec3 origin, Vec3 direction, float reach, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a;
    const Vec3 p = glm::cross(direction, ac);
    const float det = glm::dot(ab, p);
    if (std::abs(det) < 1e-9f) {
        return std::nullopt;
    }
    const Vec3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const Vec3 q = glm::cross(s, ab);
    const float v = glm::dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    const float t = glm::dot(ac, q) / det;
    if (t < 0.0f || t > reach) {
        return std::nullopt;
    }
    return t;
}

// The colliders' triangles, both sides (a ray hits a collider from either), in a bounding-volume
// tree: a map may hold two million triangles and sixteen thousand markers, each asking a few
// rays, so no ray may look at every triangle.
class Colliders {
public:
    explicit Colliders(const engine::NavMeshGeometry& geometry) {
        const std::vector<float>& vertices = geometry.Vertices();
        const std::vector<int>& indices = geometry.Triangles();
        const auto vertex = [&vertices](int index) {
            const size_t at = static_cast<size_t>(index) * 3;
            return Vec3(vertices[at], vertices[at + 1], vertices[at + 2]);
        };
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            triangles_.push_back({vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2])});
        }
        order_.resize(triangles_.size());
        std::iota(order_.begin(), order_.end(), 0u);
        if (!triangles_.empty()) {
            nodes_.reserve(2 * triangles_.size() / kLeafSize + 1);
            Split(0, static_cast<uint32_t>(order_.size()));
        }
    }

    bool Hit(Vec3 origin, Vec3 direction, float reach) const {
        if (nodes_.empty()) {
            return false;
        }
        std::vector<uint32_t> stack{0};
        while (!stack.empty()) {
            const Node& node = nodes_[stack.back()];
            stack.pop_back();
            if (!Crosses(node, origin, direction, reach)) {
                continue;
            }
            if (node.count > 0) {
                for (uint32_t k = node.first; k < node.first + node.count; ++k) {
                    const Triangle& t = triangles_[order_[k]];
                    if (RayHit(origin, direction, reach, t.a, t.b, t.c)) {
                        return true;
                    }
                }
            } else {
                stack.push_back(node.first);
                stack.push_back(node.first + 1);
            }
        }
        return false;
    }

private:
    static constexpr uint32_t kLeafSize = 4;
    struct Triangle {
        Vec3 a, b, c;
    };
    // A leaf holds `count` triangles of order_ from `first`; an inner node (count 0) has its two
    // children at `first` and `first + 1`.
    struct Node {
        Vec3 low, high;
        uint32_t first = 0, count = 0;
    };

    // Builds the node for order_[begin, end) and those under it, without recursion (a tree of
    // two million triangles may be deep on a degenerate map).
    void Split(uint32_t begin, uint32_t end) {
        struct Pending {
            uint32_t node, begin, end;
        };
        nodes_.push_back({});
        std::vector<Pending> pending{{0, begin, end}};
        while (!pending.empty()) {
            const Pending job = pending.back();
            pending.pop_back();
            Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
            Vec3 centreLow = low, centreHigh = high;
            for (uint32_t k = job.begin; k < job.end; ++k) {
                const Triangle& t = triangles_[order_[k]];
                low = glm::min(low, glm::min(t.a, glm::min(t.b, t.c)));
                high = glm::max(high, glm::max(t.a, glm::max(t.b, t.c)));
                const Vec3 centre = (t.a + t.b + t.c) / 3.0f;
                centreLow = glm::min(centreLow, centre);
                centreHigh = glm::max(centreHigh, centre);
            }
            nodes_[job.node].low = low;
            nodes_[job.node].high = high;
            if (job.end - job.begin <= kLeafSize) {
                nodes_[job.node].first = job.begin;
                nodes_[job.node].count = job.end - job.begin;
                continue;
            }
            // Halves along the widest spread of the triangles' middles.
            const Vec3 spread = centreHigh - centreLow;
            const int axis =
                spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
            const uint32_t middle = job.begin + (job.end - job.begin) / 2;
            std::nth_element(order_.begin() + job.begin, order_.begin() + middle, order_.begin() + job.end,
                             [this, axis](uint32_t x, uint32_t y) {
                                 const Triangle& p = triangles_[x];
                                 const Triangle& q = triangles_[y];
                                 return p.a[axis] + p.b[axis] + p.c[axis] < q.a[axis] + q.b[axis] + q.c[axis];
                             });
            const uint32_t children = static_cast<uint32_t>(nodes_.size());
            nodes_[job.node].first = children;
            nodes_.push_back({});
            nodes_.push_back({});
            pending.push_back({children, job.begin, middle});
            pending.push_back({children + 1, middle, job.end});
        }
    }

    // Whether the ray, within `reach`, passes through the node's box (slab test).
    static bool Crosses(const Node& node, Vec3 origin, Vec3 direction, float reach) {
        float near = 0.0f, far = reach;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(direction[axis]) < 1e-12f) {
                if (origin[axis] < node.low[axis] || origin[axis] > node.high[axis]) {
                    return false;
                }
                continue;
            }
            float t0 = (node.low[axis] - origin[axis]) / direction[axis];
            float t1 = (node.high[axis] - origin[axis]) / direction[axis];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) {
                return false;
            }
        }
        return true;
    }

    std::vector<Triangle> triangles_;
    std::vector<uint32_t> order_;
    std::vector<Node> nodes_;
};

// The floor's polygons by where they lie seen from above, so that finding the one under a marker
// looks at a few polygons, not all of a large map's tens of thousands, for each of thousands of
// markers.
class FloorGrid {
public:
    explicit FloorGrid(const std::vector<engine::NavMeshPolygons::Polygon>& polygons) : polygons_(polygons) {
        if (polygons.empty()) {
            return;
        }
        low_ = engine::Vec2(std::numeric_limits<float>::max());
        engine::Vec2 high(-std::numeric_limits<float>::max());
        for (const engine::NavMeshPolygons::Polygon& polygon : polygons) {
            for (const Vec3& corner : polygon.corners) {
                low_ = glm::min(low_, engine::Vec2(corner.x, corner.z));
                high = glm::max(high, engine::Vec2(corner.x, corner.z));
            }
        }
        cell_ = std::max({kMinCell, (high.x - low_.x) / kMaxCells, (high.y - low_.y) / kMaxCells});
        columns_ = Index(high.x, low_.x) + 1;
        rows_ = Index(high.y, low_.y) + 1;
        cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
        for (size_t p = 0; p < polygons.size(); ++p) {
            engine::Vec2 from(std::numeric_limits<float>::max()), to(-std::numeric_limits<float>::max());
            for (const Vec3& corner : polygons[p].corners) {
                from = glm::min(from, engine::Vec2(corner.x, corner.z));
                to = glm::max(to, engine::Vec2(corner.x, corner.z));
            }
            for (int row = Index(from.y, low_.y); row <= Index(to.y, low_.y); ++row) {
                for (int column = Index(from.x, low_.x); column <= Index(to.x, low_.x); ++column) {
                    cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                           static_cast<size_t>(column)]
                        .push_back(static_cast<int>(p));
                }
            }
        }
    }

    // The polygon under `point` (a point on the mesh): its outline holds the point seen from
    // above, and of those the one nearest in height. -1 when none does.
    int Under(Vec3 point) const {
        if (cells_.empty()) {
            return -1;
        }
        const int column = Index(point.x, low_.x), row = Index(point.z, low_.y);
        if (column >= columns_ || row >= rows_) {
            return -1;
        }
        int best = -1;
        float bestHeight = 0.0f;
        for (const int p :
             cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)]) {
            const std::vector<Vec3>& corners = polygons_[static_cast<size_t>(p)].corners;
            // The outline is convex: the point is inside when it lies on one side of every edge.
            bool left = false, right = false;
            for (size_t k = 0; k < corners.size(); ++k) {
                const Vec3 a = corners[k], b = corners[(k + 1) % corners.size()];
                const float side = (b.x - a.x) * (point.z - a.z) - (b.z - a.z) * (point.x - a.x);
                left = left || side > 1e-4f;
                right = right || side < -1e-4f;
            }
            if (left && right) {
                continue;
            }
            float low = corners[0].y, high = corners[0].y;
            for (const Vec3& corner : corners) {
                low = std::min(low, corner.y);
                high = std::max(high, corner.y);
            }
            const float height = std::max({0.0f, low - point.y, point.y - high});
            if (best < 0 || height < bestHeight) {
                best = p;
                bestHeight = height;
            }
        }
        return best;
    }

private:
    static constexpr float kMinCell = 2.0f;    // metres
    static constexpr float kMaxCells = 512.0f; // a side

    // The cell along one axis; a point before the grid's start counts as in the first cell.
    int Index(float at, float start) const {
        return static_cast<int>(std::max(0.0f, std::floor((at - start) / cell_)));
    }

    const std::vector<engine::NavMeshPolygons::Polygon>& polygons_;
    engine::Vec2 low_{0.0f};
    float cell_ = kMinCell;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cells_;
};

std::string Quoted(const MapMarker& marker) {
    return "\"" + marker.name + "\"";
}

} // namespace

std::string MapCheck::Result::Report() const {
    std::string text;
    for (const std::string& line : found) {
        text += line + "\n";
    }
    for (const std::string& problem : problems) {
        text += "problem: " + problem + "\n";
    }
    switch (verdict) {
    case Verdict::Playable:
        text += "verdict: playable\n";
        break;
    case Verdict::Warnings:
        text += fmt::format("verdict: playable, with {} warning{}\n", problems.size(),
                            problems.size() == 1 ? "" : "s");
        break;
    case Verdict::Refused:
        text += "verdict: refused\n";
        break;
    }
    return text;
}

MapCheck::Result MapCheck::File(const std::filesystem::path& file) {
    MapLoadResult loaded = MapLoader::LoadFile(file);
    if (!loaded.Ok()) {
        Result result;
        result.verdict = Verdict::Refused;
        result.refusal = loaded.error;
        return result;
    }
    return Map(*loaded.map);
}

MapCheck::Result MapCheck::Map(const MapData& map) {
    Result result;
    const auto warn = [&result](std::string problem) {
        result.problems.push_back(std::move(problem));
        result.verdict = Verdict::Warnings;
    };
    const MapSettings& settings = map.settings;
    const bool chase = settings.mode == MapMode::Chase;

    const size_t colliders = static_cast<size_t>(
        std::count_if(map.meshNodes.begin(), map.meshNodes.end(),
                      [](const MapMeshNode& node) { return node.collider != MapCollider::None; }));
    const Vec3 size = map.boundsMax - map.boundsMin;
    result.found = {
        fmt::format("file: {}", map.file),
        fmt::format("title: {}", settings.title),
        fmt::format("mode: {}", chase ? "chase" : "sandbox"),
        fmt::format("meshes: {} placed, {} in the file", map.meshNodes.size(), map.meshes.size()),
        fmt::format("colliders: {}", colliders),
        fmt::format("walk points: {}", map.walkPoints.size()),
        fmt::format("spawn: {}", map.spawn ? Quoted(*map.spawn) : std::string("none (one is derived)")),
        fmt::format("loot: {}", map.loot.size()),
        fmt::format("props: {}", map.props.size()),
        fmt::format("lights: {}", map.lights.size()),
        fmt::format("size: {:.1f} x {:.1f} x {:.1f} m", size.x, size.y, size.z),
        fmt::format("nextbots: {}, humans: {}, round: {} s", settings.nextbots, settings.humans,
                    settings.roundTime),
    };

    // The round builds its nav mesh from these colliders with the default settings.
    const engine::NavMeshGeometry walkable = MapSceneBuilder::WalkableGeometry(map);
    const engine::NavMeshBuildResult nav =
        engine::NavMeshBuilder::Build(walkable, engine::NavMeshBuildSettings{});
    if (!nav.mesh) {
        result.found.push_back("navigation: none");
        warn(fmt::format("no navigation mesh ({}): nextbots cannot move", nav.error));
        return result;
    }
    const engine::NavMeshPolygons floor(*nav.mesh);
    const std::vector<engine::NavMeshPolygons::Polygon>& polygons = floor.Polygons();
    result.found.push_back(
        fmt::format("navigation: {} tiles, {} polygons", nav.mesh->TileCount(), polygons.size()));

    // 1. Every walk point reaches the spawn's floor. A map marking neither gets both from the
    // mesh's largest piece, which is connected by construction.
    if (MapSceneBuilder::NeedsNavMesh(map)) {
        if (polygons.empty()) {
            warn("no walkable floor: the player starts over the middle of the map");
        }
    } else {
        std::vector<int> parent(polygons.size());
        std::iota(parent.begin(), parent.end(), 0);
        for (const engine::NavMeshPolygons::Link& link : floor.Links()) {
            parent[static_cast<size_t>(Root(parent, link.first))] = Root(parent, link.second);
        }
        std::vector<float> pieceArea(polygons.size(), 0.0f);
        for (size_t p = 0; p < polygons.size(); ++p) {
            pieceArea[static_cast<size_t>(Root(parent, static_cast<int>(p)))] += polygons[p].area;
        }
        const FloorGrid grid(polygons);
        const auto pieceOf = [&](const MapMarker& marker) {
            Vec3 nearest;
            if (!nav.mesh->FindNearestPoint(marker.position, kNavReach, nearest)) {
                return -1;
            }
            const int polygon = grid.Under(nearest);
            return polygon < 0 ? -1 : Root(parent, polygon);
        };
        const int spawnPiece = pieceOf(*map.spawn);
        if (spawnPiece < 0) {
            warn(fmt::format("spawn {} is not on the navigation mesh (none within {} m)", Quoted(*map.spawn),
                             kNavReach));
        }
        for (const MapMarker& point : map.walkPoints) {
            const int piece = pieceOf(point);
            if (piece < 0) {
                warn(fmt::format("walk point {} is not on the navigation mesh (none within {} m)",
                                 Quoted(point), kNavReach));
            } else if (spawnPiece >= 0 && piece != spawnPiece) {
                warn(fmt::format("walk point {} is on an island of {:.0f} m² not joined to the spawn's floor",
                                 Quoted(point), pieceArea[static_cast<size_t>(piece)]));
            }
        }
    }

    // 2. Nextbot i starts on walk point i: none inside its spotting range of the player.
    if (chase && map.spawn) {
        const float safe = kNextbotSpotRadius + kSpawnMargin;
        const size_t starts = std::min(map.walkPoints.size(), static_cast<size_t>(settings.nextbots));
        for (size_t i = 0; i < starts; ++i) {
            const float apart = glm::distance(map.walkPoints[i].position, map.spawn->position);
            if (apart < safe) {
                warn(fmt::format("nextbot {} starts at walk point {}, {:.1f} m from the spawn: it spots the "
                                 "player at {:.0f} m (keep {:.0f} m)",
                                 i, Quoted(map.walkPoints[i]), apart, kNextbotSpotRadius, safe));
            }
        }
    }

    // 3. Markers stand on floor, clear of walls.
    const Colliders solid(walkable);
    std::vector<std::pair<const char*, const MapMarker*>> standing;
    if (map.spawn) {
        standing.emplace_back("spawn", &*map.spawn);
    }
    for (const MapMarker& point : map.walkPoints) {
        standing.emplace_back("walk point", &point);
    }
    for (const auto& [what, marker] : standing) {
        const Vec3 feet = marker->position;
        // From a little above the feet, so a marker sunk into the floor still finds it.
        if (!solid.Hit(feet + Vec3(0.0f, 0.1f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), kFloorReach + 0.1f)) {
            warn(fmt::format("{} {} has no floor within {} m below it", what, Quoted(*marker), kFloorReach));
            continue;
        }
        constexpr int kDirections = 8;
        for (int d = 0; d < kDirections; ++d) {
            const float angle = static_cast<float>(d) * 6.2831853f / kDirections;
            const Vec3 direction(std::cos(angle), 0.0f, std::sin(angle));
            if (solid.Hit(feet + Vec3(0.0f, kWallProbeHeight, 0.0f), direction, kWallClearance)) {
                warn(
                    fmt::format("{} {} stands within {} m of a wall", what, Quoted(*marker), kWallClearance));
                break;
            }
        }
    }

    // 4. The map is closed: from each walk point, at chest height, every way a player could fly
    // off (the eight points of the compass and straight up) meets a collider.
    const float across = glm::length(map.boundsMax - map.boundsMin) + 1.0f;
    for (const MapMarker& point : map.walkPoints) {
        constexpr std::array<const char*, 9> kWays = {
            "east", "north-east", "north", "north-west", "west", "south-west", "south", "south-east", "up"};
        std::string open;
        for (size_t way = 0; way < kWays.size(); ++way) {
            const float angle = static_cast<float>(way) * 6.2831853f / 8.0f;
            const Vec3 direction =
                way == 8 ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(std::cos(angle), 0.0f, std::sin(angle));
            if (!solid.Hit(point.position + Vec3(0.0f, kWallProbeHeight, 0.0f), direction, across)) {
                open += (open.empty() ? "" : ", ") + std::string(kWays[way]);
            }
        }
        if (!open.empty()) {
            warn(
                fmt::format("walk point {} looks out of the map ({}): nothing stops a player flying that way",
                            Quoted(point), open));
        }
    }

    // 5. The round's settings fit the map.
    if (chase && map.walkPoints.size() < static_cast<size_t>(settings.nextbots) && !map.walkPoints.empty()) {
        warn(
            fmt::format("the round asks for {} nextbots but the map marks only {} walk points: only {} start",
                        settings.nextbots, map.walkPoints.size(), map.walkPoints.size()));
    }
    if (chase && !settings.skins.empty() && settings.skins.size() < static_cast<size_t>(settings.nextbots)) {
        // A nextbot needs a skin of its own; a player's own skins fill the round up.
        warn(fmt::format("the round asks for {} nextbots but \"skins\" lists {}: only {} start unless the "
                         "player has skins of their own",
                         settings.nextbots, settings.skins.size(), settings.skins.size()));
    }
    if (!settings.ambientSound.empty() && !FindAmbientSound(settings.ambientSound)) {
        warn(fmt::format("no ambient sound \"{}\" (there are {}): the map is silent", settings.ambientSound,
                         AmbientSoundNames()));
    }
    if (settings.killY && map.spawn && map.spawn->position.y <= *settings.killY) {
        warn(fmt::format("spawn {} stands at or below killY {}: the player falls forever", Quoted(*map.spawn),
                         *settings.killY));
    }
    return result;
}

} // namespace content
