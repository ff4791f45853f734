#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

struct MeshVertex {
    Vec3 position; // metres, object space
    Vec3 normal;
    Vec2 uv;
    // Multiplies the material's colour: lets surfaces of one picture in several tints share a
    // mesh and a draw call.
    Vec4 color{1.0f};
};

// A run of a mesh's indices that draws with one material slot of its renderer.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Triangles on the CPU side. The renderer uploads a mesh the first time it draws it and again
// whenever `GetVersion()` changes; meshes are shared (one box mesh for thousands of boxes is what
// makes batching work).
class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle
    // Empty: the whole mesh is one sub-mesh. Otherwise in material-slot order.
    std::vector<SubMesh> subMeshes;

    // Centred on the origin; `size` is the full extent in metres.
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1.0f));
    // In the XZ plane facing +Y; `size` x by z metres; uv repeats `tiles` times.
    static std::shared_ptr<Mesh> Plane(Vec2 size = Vec2(10.0f), Vec2 tiles = Vec2(1.0f));
    // Along Y, centred; `segments` around the axis (at least 3).
    // `caps` false: an open tube, its wall seen from outside only.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                          bool caps = true);
    // A flat disc in the XZ plane facing +Y, its uv spanning 0..1 across it.
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Along Y; `height` includes both caps (at least 2 * radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A box centred on the origin whose edges and corners are rounded to `radius` metres (kept
    // within half the smallest side), `segments` steps round each edge. Normals follow the
    // rounding, so the bevels catch the light the way a moulded or machined part does.
    static std::shared_ptr<Mesh> RoundedBox(Vec3 size, float radius, int segments = 2);
    // Turned about Y: `profile` is (radius, height) in metres from the bottom up, one ring per
    // point; an end of radius 0 closes to a point there. Normals are smooth along the profile.
    // Fewer than two points make an empty mesh (and log it).
    static std::shared_ptr<Mesh> Lathe(const std::vector<Vec2>& profile, int segments = 16);
    // A quad 1 x 1 in the XY plane facing -Z (towards a camera looking +Z), for sprites.
    static std::shared_ptr<Mesh> Quad();
    // From a triangle list: every three positions make one triangle, normals are flat. A count
    // that is not a multiple of three drops the incomplete tail (and logs it).
    static std::shared_ptr<Mesh> FromTriangles(const std::vector<Vec3>& positions);

    size_t TriangleCount() const { return indices.size() / 3; }
    size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    // Kept inside `indices`, so a range left stale by an edit never reads past them; none past
    // the last sub-mesh.
    SubMesh GetSubMesh(size_t index) const;

    // Appends `part`, placed by `transform`, to the last sub-mesh; its vertex colours are
    // multiplied by `tint`, so one material can draw parts of several colours.
    void Append(const Mesh& part, const Mat4& transform = Mat4(1.0f), Vec4 tint = Vec4(1.0f));
    // What is appended from now on is a new sub-mesh, drawn with the next material slot.
    void BeginSubMesh();
    uint64_t GetVersion() const { return version_; }
    void MarkChanged() { ++version_; }
    // A sphere around every vertex, object space: centre of the box around them and the
    // distance to its farthest vertex. Worked out again after a MarkChanged; radius 0 when empty.
    struct Bounds {
        Vec3 centre{0.0f};
        float radius = 0.0f;
    };
    const Bounds& GetBounds() const;
    // Unique for the process; the GPU side keys its copies by it (addresses get reused).
    uint64_t GetId() const { return id_; }

private:
    static inline uint64_t nextId_ = 1;
    uint64_t version_ = 1;
    uint64_t id_ = nextId_++;
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
};

} // namespace engine
