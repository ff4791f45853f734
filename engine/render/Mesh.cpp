/*
 * Builds indexed triangle meshes for basic shapes, merges meshes together and answers questions
 * about their bounds and index ranges. The shape builders fill a new mesh centred on the origin,
 * mostly through two helpers: one adds a flat four-cornered face, the other turns a profile about
 * the y axis. All of them wind triangles so that cross(b - a, c - a) points out of the surface,
 * which Append preserves under mirroring. To give parts their own index ranges, call BeginSubMesh
 * before the Append calls that fill that range. The bounding sphere is cached against the mesh's
 * version, so it follows vertex edits only once the version changes.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/EngineLog.h"

namespace engine {

namespace {

// The winding is fixed, so the caller must choose edges for which cross(up, right) points along
// `normal`; otherwise the face is lit from one side and wound for the other. The four vertices are
// new on each call, so neighbouring faces keep their own normals and a hard edge between them.
void AddQuad(Mesh& mesh, Vec3 origin, Vec3 right, Vec3 up, Vec3 normal, Vec2 uvScale) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({origin, normal, {0.0f, 0.0f}});
    mesh.vertices.push_back({origin + right, normal, {uvScale.x, 0.0f}});
    mesh.vertices.push_back({origin + right + up, normal, {uvScale.x, uvScale.y}});
    mesh.vertices.push_back({origin + up, normal, {0.0f, uvScale.y}});
    // Counter-clockwise seen from the side the normal points to.
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Rings of latitude from bottom to top; `profile(t)` gives radius and height for t in 0..1.
template <class Profile> void AddLathe(Mesh& mesh, int segments, int rings, Profile profile) {
    // Fewer than three segments enclose no volume, and zero rings would divide by zero below. Only
    // this copy is clamped, so a caller that adds matching geometry must clamp its own count too.
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const auto [radius, y, normalY] = profile(t);
        // The last column repeats the first one's position with u = 1 instead of 0. Sharing one
        // vertex there would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 around(std::sin(a), 0.0f, std::cos(a));
            // The profile gives only the vertical part of the unit normal; the outward part
            // follows from unit length, for example 0.6 up leaves 0.8 outward. The max keeps the
            // root real when rounding takes normalY just past 1. The root is never negative, so
            // the profile has to climb with t for normals and winding to agree.
            const Vec3 normal = glm::normalize(around * std::sqrt(std::max(0.0f, 1.0f - normalY * normalY)) +
                                               Vec3(0.0f, normalY, 0.0f));
            mesh.vertices.push_back(
                {around * radius + Vec3(0.0f, y, 0.0f), normal, {static_cast<float>(s) / segments, t}});
        }
    }
    // Each ring holds segments + 1 vertices because of the repeated seam column, so the vertex
    // straight above `a` is one stride further on.
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = base + r * stride + s;
            const uint32_t b = a + stride;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// One step of a turned profile: distance from the axis, height, and the y part of the unit normal.
struct Ring {
    float radius, y, normalY;
};

// Triangles of no area (at a turned shape's point, on a ring repeated for a sharp rim, on a
// rounding of radius 0) cost the GPU and shade nothing; the vertices stay, unreferenced.
void DropFlatTriangles(Mesh& mesh) {
    // Compacts in place: `kept` never passes `i`, so no triangle is overwritten before it is read.
    // Sub-mesh ranges are not adjusted, so this has to run before any are added.
    size_t kept = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position;
        const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        // The cross product's length is twice the area, and it is compared squared to spare a
        // root: 1e-20 squared means a length of 1e-10.
        if (glm::dot(glm::cross(b - a, c - a), glm::cross(b - a, c - a)) <= 1e-20f) {
            continue;
        }
        std::copy_n(mesh.indices.begin() + static_cast<ptrdiff_t>(i), 3,
                    mesh.indices.begin() + static_cast<ptrdiff_t>(kept));
        kept += 3;
    }
    mesh.indices.resize(kept);
}

} // namespace

// Six separate faces make 24 vertices and 36 indices, and each face shows the full 0..1 texture
// range.
std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    const Vec2 one(1.0f);
    AddQuad(*mesh, {-h.x, -h.y, h.z}, {0, 0, -size.z}, {0, size.y, 0}, {-1, 0, 0}, one); // -X
    AddQuad(*mesh, {h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, {1, 0, 0}, one);   // +X
    AddQuad(*mesh, {-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, {0, -1, 0}, one); // -Y
    AddQuad(*mesh, {-h.x, h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}, {0, 1, 0}, one);   // +Y
    AddQuad(*mesh, {-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, size.y, 0}, {0, 0, -1}, one); // -Z
    AddQuad(*mesh, {h.x, -h.y, h.z}, {-size.x, 0, 0}, {0, size.y, 0}, {0, 0, 1}, one);   // +Z
    return mesh;
}

// Lies in the xz plane facing +y. The texture coordinates run from 0 to `tiles`, so a size of 10
// with 5 tiles covers 2 units per tile when the texture repeats.
std::shared_ptr<Mesh> Mesh::Plane(Vec2 size, Vec2 tiles) {
    auto mesh = std::make_shared<Mesh>();
    AddQuad(*mesh, {-size.x * 0.5f, 0, -size.y * 0.5f}, {size.x, 0, 0}, {0, 0, size.y}, {0, 1, 0}, tiles);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto mesh = std::make_shared<Mesh>();
    AddQuad(*mesh, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, Vec2(1.0f));
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, bool caps) {
    auto mesh = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    AddLathe(*mesh, segments, 1, [&](float t) { return Ring{radius, -h + t * height, 0.0f}; });
    if (!caps) {
        return mesh;
    }
    // Caps as flat fans.
    segments = std::max(segments, 3);
    // The caps get rim vertices of their own, since the side's normals point outward and these
    // point along y. `segments` was clamped the same way as in AddLathe, so both rims fall on the
    // same points.
    for (const float side : {-1.0f, 1.0f}) {
        const auto centre = static_cast<uint32_t>(mesh->vertices.size());
        mesh->vertices.push_back({{0, side * h, 0}, {0, side, 0}, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            mesh->vertices.push_back({{std::sin(a) * radius, side * h, std::cos(a) * radius},
                                      {0, side, 0},
                                      {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = centre + 1 + s;
            // Rim points run from +z towards +x, which makes centre, a, a + 1 face up; the bottom
            // cap swaps two corners to face down.
            if (side > 0) {
                mesh->indices.insert(mesh->indices.end(), {centre, a, a + 1});
            } else {
                mesh->indices.insert(mesh->indices.end(), {centre, a + 1, a});
            }
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Disc(float radius, int segments) {
    auto mesh = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    mesh->vertices.push_back({Vec3(0.0f), {0, 1, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        mesh->vertices.push_back({{std::sin(a) * radius, 0.0f, std::cos(a) * radius},
                                  {0, 1, 0},
                                  {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    // Vertex 0 is the centre and the rim starts at 1. The last triangle ends on the repeated rim
    // point at segments + 1, so no index needs to wrap. The disc faces +y only.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        mesh->indices.insert(mesh->indices.end(), {0u, s + 1, s + 2});
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    // On a sphere the normal is the direction from the centre, so its y part is simply the sine of
    // the latitude.
    AddLathe(*mesh, segments, rings, [&](float t) {
        const float polar = glm::pi<float>() * (t - 0.5f); // -90..90 degrees in radians
        return Ring{radius * std::cos(polar), radius * std::sin(polar), std::sin(polar)};
    });
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    // `height` includes both round ends: radius 0.5 and height 2 leave half = 0.5, with the tips
    // at y = -1 and 1. A height below twice the radius gives a plain sphere of that radius.
    const float half = std::max(height * 0.5f - radius, 0.0f); // half the straight part
    const int capRings = std::max(segments / 4, 2);
    // Each hemisphere takes capRings bands and the straight part one. With 16 segments that is 4 +
    // 1 + 4 = 9 bands: rings 0 to 4 form the lower end, rings 5 to 9 the upper.
    const int rings = capRings * 2 + 1;
    AddLathe(*mesh, segments, rings, [&](float t) {
        const float r = t * static_cast<float>(rings);
        if (r <= static_cast<float>(capRings)) {
            const float polar = glm::half_pi<float>() * (r / capRings - 1.0f);
            return Ring{radius * std::cos(polar), -half + radius * std::sin(polar), std::sin(polar)};
        }
        if (r >= static_cast<float>(capRings + 1)) {
            const float polar = glm::half_pi<float>() * ((r - capRings - 1) / capRings);
            return Ring{radius * std::cos(polar), half + radius * std::sin(polar), std::sin(polar)};
        }
        // Rings sit at whole values of r, so this is reached only when rounding puts r slightly
        // inside the straight band. It meets both ends, -half at capRings and +half at capRings +
        // 1, so such a ring still lands in place.
        return Ring{radius, -half + (r - capRings) * 2.0f * half, 0.0f};
    });
    return mesh;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(Vec3 size, float radius, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const Vec3 half = glm::abs(size) * 0.5f;
    // A radius beyond the smallest half size would turn the inner box inside out, and the clamp
    // against it below needs -inner <= inner.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = std::clamp(segments, 1, 16);
    const Vec3 inner = half - Vec3(radius);
    // Each face is a grid over the outer box; a grid point is pulled onto the rounded surface by
    // clamping it to the inner box and stepping `radius` out along the way it was clamped. The
    // rounded strips take `segments` even steps of angle up to the 45 degrees where the
    // neighbouring face takes over, so points on a shared edge come out the same from both faces.
    const auto coordinates = [&](float outerHalf, float innerHalf) {
        // Gives 2 * (segments + 1) positions, with the flat middle as the gap between the two
        // runs. For half 1, radius 0.25 and 2 segments: -1, -0.854, -0.75, 0.75, 0.854, 1. The
        // tangent turns even angles into distances on the flat face.
        std::vector<float> list;
        for (int k = segments; k >= 0; --k) {
            list.push_back(-innerHalf -
                           (outerHalf - innerHalf) * std::tan(glm::quarter_pi<float>() * k / segments));
        }
        for (int k = 0; k <= segments; ++k) {
            list.push_back(innerHalf +
                           (outerHalf - innerHalf) * std::tan(glm::quarter_pi<float>() * k / segments));
        }
        return list;
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            // u x v points out of the face, so the grid's quads wind counter-clockwise seen from outside.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // For the x axis, u is y and v is z, and y x z = +x; swapped, z x y = -x, which suits
            // the opposite face.
            if (side < 0.0f) {
                std::swap(u, v);
            }
            const std::vector<float> us = coordinates(half[u], inner[u]);
            const std::vector<float> vs = coordinates(half[v], inner[v]);
            const auto base = static_cast<uint32_t>(mesh->vertices.size());
            for (const float b : vs) {
                for (const float a : us) {
                    Vec3 outer(0.0f);
                    outer[axis] = side * half[axis];
                    outer[u] = a;
                    outer[v] = b;
                    // Over the flat middle only the `axis` component is clamped, so the point
                    // moves straight out. In an edge strip two components are, and near a corner
                    // three, which gives the cylinder and sphere parts.
                    const Vec3 clamped = glm::clamp(outer, -inner, inner);
                    const Vec3 away = outer - clamped;
                    const float length = glm::length(away);
                    Vec3 normal(0.0f);
                    normal[axis] = side;
                    // With radius 0 the inner and outer boxes coincide and there is no direction
                    // to normalise; the face's own normal stays, giving a sharp box.
                    if (length > 1e-9f) {
                        normal = away / length;
                    }
                    // Taken from the grid point before it is pulled in, so the texture spans the
                    // outer box from 0 to 1. A size of zero along an axis uses the middle instead
                    // of dividing by it.
                    const Vec2 uv(size[u] != 0.0f ? a / size[u] + 0.5f : 0.5f,
                                  size[v] != 0.0f ? b / size[v] + 0.5f : 0.5f);
                    mesh->vertices.push_back({clamped + normal * radius, normal, uv});
                }
            }
            const auto columns = static_cast<uint32_t>(us.size());
            for (uint32_t row = 0; row + 1 < vs.size(); ++row) {
                for (uint32_t column = 0; column + 1 < columns; ++column) {
                    const uint32_t a = base + row * columns + column;
                    const uint32_t d = a + columns;
                    mesh->indices.insert(mesh->indices.end(), {a, a + 1, d + 1, a, d + 1, d});
                }
            }
        }
    }
    DropFlatTriangles(*mesh);
    return mesh;
}

// Profile points are (radius, height), listed from bottom to top. Repeating a point makes a sharp
// rim: (0,0) (1,0) (1,0) (1,2) (1,2) (0,2) gives a closed cylinder with normals down, down, out,
// out, up, up. The texture's v advances evenly per point, not by distance along the profile.
std::shared_ptr<Mesh> Mesh::Lathe(const std::vector<Vec2>& profile, int segments) {
    auto mesh = std::make_shared<Mesh>();
    if (profile.size() < 2) {
        EngineLog::Warning("Mesh: a turned profile needs two points or more, not {}", profile.size());
        return mesh;
    }
    const int rings = static_cast<int>(profile.size()) - 1;
    AddLathe(*mesh, segments, rings, [&](float t) {
        // AddLathe passes t = i / rings; rounding recovers the exact index where truncation could
        // fall one short.
        const auto i = static_cast<size_t>(std::lround(t * static_cast<float>(rings)));
        // The slope through the neighbours (one-sided at the ends) gives the normal: outward
        // across the profile, (dy, -dr) for a step (dr, dy) up it.
        const Vec2 from = profile[i == 0 ? 0 : i - 1];
        const Vec2 to = profile[std::min(i + 1, profile.size() - 1)];
        Vec2 across(to.y - from.y, -(to.x - from.x));
        const float length = glm::length(across);
        // Neighbours at the same place have no slope, so the normal points straight out from the
        // axis.
        across = length > 1e-9f ? across / length : Vec2(1.0f, 0.0f);
        return Ring{std::max(profile[i].x, 0.0f), profile[i].y, across.y};
    });
    DropFlatTriangles(*mesh);
    return mesh;
}

// Each triangle gets three vertices of its own and one flat normal, facing the side from which a,
// b, c run counter-clockwise. Texture coordinates are the x and z positions, so steep faces
// stretch the texture. Eight positions make two triangles and drop the last two.
std::shared_ptr<Mesh> Mesh::FromTriangles(const std::vector<Vec3>& positions) {
    auto mesh = std::make_shared<Mesh>();
    const size_t usable = positions.size() - positions.size() % 3;
    if (usable != positions.size()) {
        EngineLog::Warning("Mesh: {} positions is not a whole number of triangles; the last {} are dropped",
                           positions.size(), positions.size() - usable);
    }
    for (size_t i = 0; i < usable; i += 3) {
        const Vec3 a = positions[i], b = positions[i + 1], c = positions[i + 2];
        Vec3 normal = glm::cross(b - a, c - a);
        const float length = glm::length(normal);
        // A triangle without area is kept, with an upward normal in place of a division by zero.
        normal = length > 1e-12f ? normal / length : Vec3(0, 1, 0);
        for (const Vec3& p : {a, b, c}) {
            mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back({p, normal, {p.x, p.z}});
        }
    }
    return mesh;
}

// Returns a sphere in the mesh's own space, centred on the middle of its axis-aligned box. It
// encloses every vertex, even unreferenced ones, but need not be the smallest such sphere. The
// reference is to the cache, so a later recomputation changes what it shows.
const Mesh::Bounds& Mesh::GetBounds() const {
    if (boundsVersion_ == version_) {
        return bounds_;
    }
    boundsVersion_ = version_;
    bounds_ = {};
    if (vertices.empty()) {
        return bounds_;
    }
    // Starts from a real vertex rather than zero, so a mesh far from the origin does not have its
    // box stretched to include it.
    Vec3 low(vertices.front().position), high(low);
    for (const MeshVertex& v : vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    bounds_.centre = (low + high) * 0.5f;
    float farthest = 0.0f;
    for (const MeshVertex& v : vertices) {
        farthest = std::max(farthest, glm::dot(v.position - bounds_.centre, v.position - bounds_.centre));
    }
    bounds_.radius = std::sqrt(farthest);
    return bounds_;
}

// A mesh without sub-meshes answers index 0 with all its indices, so callers need no special case.
SubMesh Mesh::GetSubMesh(size_t index) const {
    const auto total = static_cast<uint32_t>(indices.size());
    if (subMeshes.empty()) {
        return index == 0 ? SubMesh{0, total} : SubMesh{};
    }
    if (index >= subMeshes.size()) {
        return {};
    }
    // Clamping `first` before subtracting keeps the unsigned difference from wrapping. With 30
    // indices, a range of 12 starting at 24 becomes 6 long, and one starting at 36 becomes empty.
    const uint32_t first = std::min(subMeshes[index].firstIndex, total);
    return {first, std::min(subMeshes[index].indexCount, total - first)};
}

// `part` must be a different mesh, since push_back may move the array being walked. The part's own
// sub-meshes are not carried over; its triangles join this mesh's last range.
void Mesh::Append(const Mesh& part, const Mat4& transform, Vec4 tint) {
    const auto base = static_cast<uint32_t>(vertices.size());
    // Normals by the inverse transpose, so a squashed part still shades the right way.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (const MeshVertex& vertex : part.vertices) {
        const Vec3 normal = normalMatrix * vertex.normal;
        const float length = glm::length(normal);
        vertices.push_back({Vec3(transform * Vec4(vertex.position, 1.0f)),
                            length > 1e-12f ? normal / length : vertex.normal, vertex.uv,
                            vertex.color * tint});
    }
    // A mirroring transform turns every triangle inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        if (mirrored) {
            indices.insert(indices.end(), {base + a, base + c, base + b});
        } else {
            indices.insert(indices.end(), {base + a, base + b, base + c});
        }
    }
    // The last range is stretched to the end of the indices, so several Append calls after one
    // BeginSubMesh build a single range.
    if (!subMeshes.empty()) {
        subMeshes.back().indexCount = static_cast<uint32_t>(indices.size()) - subMeshes.back().firstIndex;
    }
    MarkChanged();
}

void Mesh::BeginSubMesh() {
    const auto total = static_cast<uint32_t>(indices.size());
    // Without this, triangles added earlier would belong to no range once the list stops being
    // empty. With 36 indices present the ranges become {0, 36} and {36, 0}; appending 12 more
    // makes the second {36, 12}. On an empty mesh only {0, 0} is added.
    if (subMeshes.empty() && total > 0) {
        subMeshes.push_back({0, total}); // what came before is the first
    }
    subMeshes.push_back({total, 0});
}

} // namespace engine
