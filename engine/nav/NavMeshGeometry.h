#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

// World-space triangle soup a nav mesh is built from (metres, Y up). Every triangle is solid
// from both sides; which side of it can be floor depends on how it was added.
class NavMeshGeometry {
public:
    // Which faces of a triangle are floor (when level enough): either, as hand-made and
    // generated meshes mix both windings; or only its front, the side cross(b - a, c - a)
    // points to, for geometry whose winding means something (a single-sided face looking down
    // is a ceiling, not a floor on its other side).
    enum class FloorSides : unsigned char { Both, Front };

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, FloorSides sides = FloorSides::Both);
    // A box of `size` (metres, full extents) around `center`, both in the space of `toWorld`.
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size);
    // Triangles given by index triples into `points` (local space of `toWorld`). Triples that
    // point outside `points` are skipped; returns how many were.
    size_t AddMesh(const Mat4& toWorld, const std::vector<Vec3>& points, const std::vector<int>& indices,
                   FloorSides sides = FloorSides::Both);
    void Clear();

    bool IsEmpty() const { return triangles_.empty(); }
    size_t TriangleCount() const { return triangles_.size() / 3; }
    const std::vector<float>& Vertices() const { return vertices_; } // x, y, z per vertex
    const std::vector<int>& Triangles() const { return triangles_; } // three indices each
    const std::vector<FloorSides>& Sides() const { return sides_; }  // one a triangle

private:
    int AddVertex(Vec3 p);

    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<FloorSides> sides_;
};

} // namespace engine
