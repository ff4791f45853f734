#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

// World-space triangle soup a nav mesh is built from (metres, Y up). Winding does not matter:
// Recast rasterises both sides and judges floors by the face normal's slope either way.
class NavMeshGeometry {
public:
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
    // A box of `size` (metres, full extents) around `center`, both in the space of `toWorld`.
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size);
    // Triangles given by index triples into `points` (local space of `toWorld`). Triples that
    // point outside `points` are skipped; returns how many were.
    size_t AddMesh(const Mat4& toWorld, const std::vector<Vec3>& points, const std::vector<int>& indices);
    void Clear();

    bool IsEmpty() const { return triangles_.empty(); }
    size_t TriangleCount() const { return triangles_.size() / 3; }
    const std::vector<float>& Vertices() const { return vertices_; } // x, y, z per vertex
    const std::vector<int>& Triangles() const { return triangles_; } // three indices each

private:
    int AddVertex(Vec3 p);

    std::vector<float> vertices_;
    std::vector<int> triangles_;
};

} // namespace engine
