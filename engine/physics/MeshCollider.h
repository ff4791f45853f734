#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh for static (or kinematic) geometry; on a dynamic body it is left out with a
// warning, because a concave shape cannot be simulated there.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}

    // Object-space points and triangle indices (three per triangle). Indices out of range are
    // logged and the whole mesh is refused (the collider keeps no triangles).
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& GetVertices() const { return vertices_; }
    const std::vector<uint32_t>& GetIndices() const { return indices_; }

    void AppendWorldTriangles(std::vector<Vec3>& out) const override;

    // Whether its triangles' winding means something: then navigation takes a triangle as floor
    // only where its front (the side cross(b - a, c - a) points to) looks up, so that the
    // underside of a single-sided ceiling is no floor. Off by default: hand-made meshes mix both
    // windings. Read when the nav mesh is built.
    bool GetFrontFacesOnly() const { return frontFacesOnly_; }
    void SetFrontFacesOnly(bool frontOnly) { frontFacesOnly_ = frontOnly; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool frontFacesOnly_ = false;
};

} // namespace engine
