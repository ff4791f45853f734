#include "engine/render/OcclusionBaker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// Bump when what a bake makes of the same meshes and settings changes.
constexpr uint64_t kBakeVersion = 1;
// A triangle near other surfaces this many times longer than maxEdge is split without asking.
constexpr float kUnaskedSplit = 3.0f;
// How far (in colour kept, 0..1) a point's darkening may be from what its triangle's corners
// make of it before the triangle is split.
constexpr float kShadeError = 0.05f;
// Threads that shade vertices at once (the bake's own and a helper): a phone has four big cores
// at most, and the frame thread and a nav mesh build off it may be using two of them.
constexpr size_t kMostThreads = 2;

struct Triangle {
    Vec3 a, b, c;
    Vec3 normal; // unit; zero for a degenerate triangle
};

struct Box {
    Vec3 lo{1e30f}, hi{-1e30f};
    void Grow(Vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool Overlaps(const Box& o) const {
        return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z &&
               hi.z >= o.lo.z;
    }
};

Box BoxOf(const Triangle& t) {
    Box box;
    box.Grow(t.a);
    box.Grow(t.b);
    box.Grow(t.c);
    return box;
}

// A bounding-volume tree over every triangle of the bake, built once: the rays and the
// "is anything near" questions visit the few leaves round them instead of every triangle.
class TriangleTree {
public:
    explicit TriangleTree(std::vector<Triangle> triangles) : triangles_(std::move(triangles)) {
        order_.resize(triangles_.size());
        for (uint32_t i = 0; i < order_.size(); ++i) {
            order_[i] = i;
        }
        if (!triangles_.empty()) {
            nodes_.reserve(2 * triangles_.size() / kLeaf + 2);
            Build(0, static_cast<uint32_t>(order_.size()));
        }
    }

    // The nearest surface along the ray within `reach` metres (either face), or `reach`.
    float Nearest(Vec3 origin, Vec3 direction, float reach) const {
        if (nodes_.empty()) {
            return reach;
        }
        const Vec3 inverse(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z);
        std::array<uint32_t, 64> stack;
        size_t top = 0;
        stack[top++] = 0;
        float nearest = reach;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            if (!RayMeetsBox(origin, inverse, node.box, nearest)) {
                continue;
            }
            if (node.count > 0) {
                for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                    nearest = std::min(nearest, RayMeets(triangles_[order_[i]], origin, direction, nearest));
                }
            } else if (top + 2 <= stack.size()) {
                stack[top++] = node.first;
                stack[top++] = node.second;
            }
        }
        return nearest;
    }

    // Whether a surface that could hide part of `receiver`'s sky lies within `reach` of it: a
    // triangle near its box that is neither in its plane nor wholly behind it.
    bool AnythingNear(const Triangle& receiver, float reach) const {
        if (nodes_.empty() || receiver.normal == Vec3(0.0f)) {
            return false;
        }
        Box near = BoxOf(receiver);
        near.lo -= Vec3(reach);
        near.hi += Vec3(reach);
        const float plane = glm::dot(receiver.normal, receiver.a);
        std::array<uint32_t, 64> stack;
        size_t top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            if (!node.box.Overlaps(near)) {
                continue;
            }
            if (node.count == 0) {
                if (top + 2 <= stack.size()) {
                    stack[top++] = node.first;
                    stack[top++] = node.second;
                }
                continue;
            }
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Triangle& other = triangles_[order_[i]];
                if (!BoxOf(other).Overlaps(near)) {
                    continue;
                }
                const float ha = glm::dot(receiver.normal, other.a) - plane;
                const float hb = glm::dot(receiver.normal, other.b) - plane;
                const float hc = glm::dot(receiver.normal, other.c) - plane;
                // 1 cm: the receiver's own plane (its neighbours, itself) and what lies under it.
                if (std::max({ha, hb, hc}) > 0.01f) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    static constexpr uint32_t kLeaf = 4;
    struct Node {
        Box box;
        uint32_t first = 0;  // leaf: into order_; inner: its first child
        uint32_t second = 0; // inner: its second child
        uint32_t count = 0;  // triangles of a leaf; 0 for an inner node
    };

    // The subtree over order_[first, first + count); returns its root's index.
    uint32_t Build(uint32_t first, uint32_t count) {
        const auto at = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
        Box box, centres;
        for (uint32_t i = first; i < first + count; ++i) {
            const Triangle& t = triangles_[order_[i]];
            box.Grow(t.a);
            box.Grow(t.b);
            box.Grow(t.c);
            centres.Grow((t.a + t.b + t.c) / 3.0f);
        }
        nodes_[at].box = box;
        const Vec3 extent = centres.hi - centres.lo;
        if (count <= kLeaf || std::max({extent.x, extent.y, extent.z}) <= 0.0f) {
            nodes_[at].first = first;
            nodes_[at].count = count;
            return at;
        }
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        const uint32_t half = count / 2;
        std::nth_element(order_.begin() + first, order_.begin() + first + half,
                         order_.begin() + first + count, [&](uint32_t l, uint32_t r) {
                             const Triangle& a = triangles_[l];
                             const Triangle& b = triangles_[r];
                             return (a.a + a.b + a.c)[axis] < (b.a + b.b + b.c)[axis];
                         });
        const uint32_t left = Build(first, half);
        const uint32_t right = Build(first + half, count - half);
        nodes_[at].first = left;
        nodes_[at].second = right;
        return at;
    }

    static bool RayMeetsBox(Vec3 origin, Vec3 inverse, const Box& box, float reach) {
        const Vec3 t0 = (box.lo - origin) * inverse;
        const Vec3 t1 = (box.hi - origin) * inverse;
        const Vec3 near = glm::min(t0, t1);
        const Vec3 far = glm::max(t0, t1);
        const float enter = std::max({near.x, near.y, near.z, 0.0f});
        const float leave = std::min({far.x, far.y, far.z, reach});
        return enter <= leave;
    }
    // Möller-Trumbore, either face; `reach` when it misses.
    static float RayMeets(const Triangle& t, Vec3 origin, Vec3 direction, float reach) {
        const Vec3 e1 = t.b - t.a;
        const Vec3 e2 = t.c - t.a;
        const Vec3 p = glm::cross(direction, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-12f) {
            return reach;
        }
        const float inv = 1.0f / det;
        const Vec3 s = origin - t.a;
        const float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) {
            return reach;
        }
        const Vec3 q = glm::cross(s, e1);
        const float v = glm::dot(direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) {
            return reach;
        }
        const float distance = glm::dot(e2, q) * inv;
        return distance > 1e-5f && distance < reach ? distance : reach;
    }

    std::vector<Triangle> triangles_;
    std::vector<uint32_t> order_;
    std::vector<Node> nodes_;
};

Triangle MakeTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    return {a, b, c, length > 1e-12f && std::isfinite(length) ? n / length : Vec3(0.0f)};
}

// A mesh as it is split: its vertices and, per sub-mesh, its triangles.
struct Work {
    std::vector<MeshVertex> vertices;
    std::vector<std::vector<uint32_t>> parts;
};

// An edge by where its ends are, the same from either side and in any mesh.
struct EdgeKey {
    std::array<uint32_t, 6> bits;
    bool operator==(const EdgeKey&) const = default;
};
struct EdgeHash {
    size_t operator()(const EdgeKey& key) const {
        uint64_t h = 14695981039346656037ull;
        for (uint32_t b : key.bits) {
            h = (h ^ b) * 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};
EdgeKey KeyOfEdge(Vec3 a, Vec3 b) {
    const auto bits = [](Vec3 p) {
        return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(p.x + 0.0f),
                                       std::bit_cast<uint32_t>(p.y + 0.0f),
                                       std::bit_cast<uint32_t>(p.z + 0.0f)};
    };
    std::array<uint32_t, 3> x = bits(a), y = bits(b);
    if (y < x) {
        std::swap(x, y);
    }
    return {{x[0], x[1], x[2], y[0], y[1], y[2]}};
}

MeshVertex Midpoint(const MeshVertex& a, const MeshVertex& b) {
    MeshVertex m;
    // The same sum from either end, so both triangles of a shared edge get the same point.
    m.position = (a.position + b.position) * 0.5f;
    const Vec3 n = a.normal + b.normal;
    m.normal = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : a.normal;
    m.uv = (a.uv + b.uv) * 0.5f;
    m.color = (a.color + b.color) * 0.5f;
    return m;
}

// One round of splitting: every marked edge is cut in two, and each triangle splits along its
// cut edges (one, two or three), so a cut edge is cut on both sides.
void Split(Work& work, const std::unordered_set<EdgeKey, EdgeHash>& cut) {
    std::unordered_map<uint64_t, uint32_t> midpoints; // by its two vertex indices
    const auto midpoint = [&](uint32_t i, uint32_t j) {
        const uint64_t key = (uint64_t{std::min(i, j)} << 32) | std::max(i, j);
        auto [it, made] = midpoints.try_emplace(key, 0u);
        if (made) {
            it->second = static_cast<uint32_t>(work.vertices.size());
            work.vertices.push_back(Midpoint(work.vertices[i], work.vertices[j]));
        }
        return it->second;
    };
    for (std::vector<uint32_t>& part : work.parts) {
        std::vector<uint32_t> out;
        out.reserve(part.size());
        for (size_t t = 0; t + 2 < part.size(); t += 3) {
            const std::array<uint32_t, 3> v{part[t], part[t + 1], part[t + 2]};
            std::array<bool, 3> cutEdge{};
            int cuts = 0;
            for (int e = 0; e < 3; ++e) {
                cutEdge[e] = cut.contains(
                    KeyOfEdge(work.vertices[v[e]].position, work.vertices[v[(e + 1) % 3]].position));
                cuts += cutEdge[e];
            }
            if (cuts == 0) {
                out.insert(out.end(), v.begin(), v.end());
                continue;
            }
            // Turned so that edge 0 (v0 v1) is cut, and for two cuts edge 1 as well; the winding
            // is kept.
            int r = 0;
            while (!cutEdge[r] || (cuts == 2 && !cutEdge[(r + 1) % 3])) {
                ++r;
            }
            const uint32_t a = v[r], b = v[(r + 1) % 3], c = v[(r + 2) % 3];
            const uint32_t ab = midpoint(a, b);
            if (cuts == 1) {
                out.insert(out.end(), {a, ab, c, ab, b, c});
            } else if (cuts == 2) {
                const uint32_t bc = midpoint(b, c);
                out.insert(out.end(), {a, ab, c, ab, bc, c, ab, b, bc});
            } else {
                const uint32_t bc = midpoint(b, c), ca = midpoint(c, a);
                out.insert(out.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
            }
        }
        part = std::move(out);
    }
}

// Directions over the hemisphere round +Z, denser towards it as the light it gives is (cosine
// weighted): the plain mean of what they see is the occlusion.
std::vector<Vec3> HemisphereDirections(int count) {
    std::vector<Vec3> directions;
    const float golden = std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        const float r = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        const float angle = golden * static_cast<float>(i);
        directions.emplace_back(r * std::cos(angle), r * std::sin(angle),
                                std::sqrt(std::max(0.0f, 1.0f - r * r)));
    }
    return directions;
}

// The share of the sky above `point` (round `normal`, unit) that surfaces within `radius` hide,
// each by how near it is: 0 open, 1 wholly and closely hidden. The rays leave from just off the
// surface, stepped towards `inside` (a point of the surface's own triangle) so that a point
// lying against a wall does not start inside it.
float Hidden(const TriangleTree& tree, const std::vector<Vec3>& directions, Vec3 point, Vec3 normal,
             Vec3 inside, float radius) {
    const Vec3 inward = inside - point;
    const float inwardLength = glm::length(inward);
    const Vec3 origin =
        point + normal * 0.005f +
        (inwardLength > 1e-6f ? inward * (std::min(0.01f, inwardLength * 0.5f) / inwardLength) : Vec3(0.0f));
    // Any frame round the normal does: the directions are spread evenly about +Z.
    const Vec3 helper = std::abs(normal.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 tangent = glm::normalize(glm::cross(helper, normal));
    const Vec3 bitangent = glm::cross(normal, tangent);
    float hidden = 0.0f;
    for (const Vec3& d : directions) {
        const Vec3 direction = tangent * d.x + bitangent * d.y + normal * d.z;
        hidden += 1.0f - tree.Nearest(origin, direction, radius) / radius; // near hides more
    }
    return hidden / static_cast<float>(directions.size());
}

} // namespace

uint64_t OcclusionBaker::KeyOf(const std::vector<const Mesh*>& meshes, const Settings& settings) {
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    add(&kBakeVersion, sizeof kBakeVersion);
    const float numbers[] = {settings.radius, static_cast<float>(settings.rays), settings.strength,
                             settings.maxEdge, static_cast<float>(settings.maxTriangles)};
    add(numbers, sizeof numbers);
    for (const Mesh* mesh : meshes) {
        const uint64_t counts[] = {mesh->vertices.size(), mesh->indices.size(), mesh->subMeshes.size()};
        add(counts, sizeof counts);
        for (const MeshVertex& v : mesh->vertices) {
            const float fields[] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                    v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y,
                                    v.color.r,    v.color.g,    v.color.b,    v.color.a};
            add(fields, sizeof fields);
        }
        add(mesh->indices.data(), mesh->indices.size() * sizeof(uint32_t));
        for (const SubMesh& sub : mesh->subMeshes) {
            const uint32_t range[] = {sub.firstIndex, sub.indexCount};
            add(range, sizeof range);
        }
    }
    return hash;
}

std::vector<std::shared_ptr<Mesh>> OcclusionBaker::Bake(const std::vector<const Mesh*>& meshes,
                                                        const Settings& settings,
                                                        const std::atomic<bool>* cancel, Stats* stats) {
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    std::vector<Work> works(meshes.size());
    std::vector<Triangle> occluders;
    size_t triangles = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const Mesh& mesh = *meshes[m];
        Work& work = works[m];
        work.vertices = mesh.vertices;
        for (size_t s = 0; s < mesh.SubMeshCount(); ++s) {
            const SubMesh range = mesh.GetSubMesh(s);
            std::vector<uint32_t>& part = work.parts.emplace_back();
            for (uint32_t i = range.firstIndex; i + 2 < range.firstIndex + range.indexCount; i += 3) {
                const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
                if (a >= mesh.vertices.size() || b >= mesh.vertices.size() || c >= mesh.vertices.size()) {
                    continue; // a damaged triangle draws nothing; it is left out
                }
                part.insert(part.end(), {a, b, c});
                occluders.push_back(MakeTriangle(mesh.vertices[a].position, mesh.vertices[b].position,
                                                 mesh.vertices[c].position));
            }
            triangles += part.size() / 3;
        }
    }
    if (stats) {
        stats->trianglesBefore = triangles;
    }
    const TriangleTree tree(std::move(occluders));

    const std::vector<Vec3> directions = HemisphereDirections(std::max(settings.rays, 1));
    const float radius = std::max(settings.radius, 0.01f);
    const float strength = std::clamp(settings.strength, 0.0f, 1.0f);
    // Split where the darkening would show wrong between a triangle's corners: near other
    // surfaces, while its longest edge is longer than maxEdge and its middle (or that edge's)
    // is darker or lighter than its corners make it. A triangle near something but many times
    // longer than maxEdge is split unasked, as something may stand on it far from its corners.
    // The estimates use fewer rays than the bake.
    const float maxEdge = std::max(settings.maxEdge, 0.05f);
    const std::vector<Vec3> estimateDirections = HemisphereDirections(std::max(settings.rays / 3, 1));
    std::unordered_map<EdgeKey, float, EdgeHash> estimates; // by point and normal
    const auto estimate = [&](Vec3 point, Vec3 normal, Vec3 inside) {
        auto [it, made] = estimates.try_emplace(KeyOfEdge(point, normal), 0.0f);
        if (made) {
            it->second = strength * Hidden(tree, estimateDirections, point, normal, inside, radius);
        }
        return it->second;
    };
    for (int round = 0; round < 24 && triangles < static_cast<size_t>(settings.maxTriangles); ++round) {
        std::unordered_set<EdgeKey, EdgeHash> cut;
        for (const Work& work : works) {
            for (const std::vector<uint32_t>& part : work.parts) {
                for (size_t t = 0; t + 2 < part.size(); t += 3) {
                    if (t % 768 == 0 && cancelled()) {
                        return {};
                    }
                    const Vec3 p[3] = {work.vertices[part[t]].position, work.vertices[part[t + 1]].position,
                                       work.vertices[part[t + 2]].position};
                    // The longest edge only: halving it keeps the pieces well shaped, where
                    // cutting every long edge of a thin triangle leaves thin ones.
                    int longest = 0;
                    float length = 0.0f;
                    for (int e = 0; e < 3; ++e) {
                        if (const float l = glm::distance(p[e], p[(e + 1) % 3]); l > length) {
                            length = l;
                            longest = e;
                        }
                    }
                    const Triangle face = MakeTriangle(p[0], p[1], p[2]);
                    if (length <= maxEdge || face.normal == Vec3(0.0f) || !tree.AnythingNear(face, radius)) {
                        continue;
                    }
                    if (length <= kUnaskedSplit * maxEdge) {
                        const Vec3 centre = (p[0] + p[1] + p[2]) / 3.0f;
                        float corners[3];
                        for (int k = 0; k < 3; ++k) {
                            corners[k] = estimate(p[k], face.normal, centre);
                        }
                        const Vec3 middle = (p[longest] + p[(longest + 1) % 3]) * 0.5f;
                        const float edgeError = estimate(middle, face.normal, centre) -
                                                (corners[longest] + corners[(longest + 1) % 3]) * 0.5f;
                        const float centreError = estimate(centre, face.normal, centre) -
                                                  (corners[0] + corners[1] + corners[2]) / 3.0f;
                        if (std::max(std::abs(edgeError), std::abs(centreError)) < kShadeError) {
                            continue;
                        }
                    }
                    cut.insert(KeyOfEdge(p[longest], p[(longest + 1) % 3]));
                }
            }
            if (cancelled()) {
                return {};
            }
        }
        if (cut.empty()) {
            break;
        }
        triangles = 0;
        for (Work& work : works) {
            Split(work, cut);
            for (const std::vector<uint32_t>& part : work.parts) {
                triangles += part.size() / 3;
            }
        }
    }

    std::vector<std::shared_ptr<Mesh>> baked;
    size_t vertexCount = 0;
    for (Work& work : works) {
        // A triangle of each vertex: the ray origins step off the surface into it, away from a
        // wall the vertex may lie against.
        std::vector<uint32_t> triangleOf(work.vertices.size(), UINT32_MAX);
        std::vector<uint32_t> flat;
        for (const std::vector<uint32_t>& part : work.parts) {
            for (size_t t = 0; t + 2 < part.size(); t += 3) {
                for (int k = 0; k < 3; ++k) {
                    if (triangleOf[part[t + k]] == UINT32_MAX) {
                        triangleOf[part[t + k]] = static_cast<uint32_t>(flat.size());
                    }
                }
                flat.insert(flat.end(), {part[t], part[t + 1], part[t + 2]});
            }
        }
        // The vertices in bands, one thread each: a vertex's rays read only positions, so the
        // colours written meanwhile are no one else's.
        const auto shade = [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                MeshVertex& v = work.vertices[i];
                if (triangleOf[i] == UINT32_MAX || glm::dot(v.normal, v.normal) < 1e-6f) {
                    continue;
                }
                const uint32_t t = triangleOf[i];
                const Vec3 centre = (work.vertices[flat[t]].position + work.vertices[flat[t + 1]].position +
                                     work.vertices[flat[t + 2]].position) /
                                    3.0f;
                const float hidden =
                    Hidden(tree, directions, v.position, glm::normalize(v.normal), centre, radius);
                v.color = Vec4(Vec3(v.color) * (1.0f - strength * hidden), v.color.a);
                if ((i & 255u) == 0 && cancelled()) {
                    return;
                }
            }
        };
        const size_t count = work.vertices.size();
        const size_t bands = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
        std::vector<std::thread> helpers;
        for (size_t band = 1; band < bands; ++band) {
            helpers.emplace_back(shade, count * band / bands, count * (band + 1) / bands);
        }
        shade(0, count / bands);
        for (std::thread& helper : helpers) {
            helper.join();
        }
        if (cancelled()) {
            return {};
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = std::move(work.vertices);
        for (const std::vector<uint32_t>& part : work.parts) {
            if (work.parts.size() > 1) {
                mesh->subMeshes.push_back(
                    {static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(part.size())});
            }
            mesh->indices.insert(mesh->indices.end(), part.begin(), part.end());
        }
        vertexCount += mesh->vertices.size();
        baked.push_back(std::move(mesh));
    }
    if (stats) {
        stats->trianglesAfter = triangles;
        stats->vertices = vertexCount;
    }
    return baked;
}

} // namespace engine
