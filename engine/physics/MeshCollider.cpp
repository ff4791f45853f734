/*
 * Turns an indexed triangle list into a Bullet tree shape for collision and into plain world
 * triangles. SetMesh checks the list before storing it, so the later loops index the vertices
 * without range checks of their own; it then asks the base class to rebuild, which calls back into
 * CreateShape. The stored points stay unscaled, and each output applies the scale itself.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {

// Bullet's mesh shape only points at its triangles: this keeps them alive with it. The holder
// comes first so the triangles exist before the shape builds its tree and outlive it.
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};

class OwningMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
public:
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : MeshHolder{std::move(triangles)}, btBvhTriangleMeshShape(MeshHolder::mesh.get(), true) {}
};

} // namespace

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        EngineLog::Error("MeshCollider of \"{}\": {} indices is not a whole number of triangles",
                         GetGameObject().GetName(), indices.size());
        vertices.clear();
        indices.clear();
    }
    // A list refused above is empty by now and skips this loop. With 4 vertices, index 3 passes
    // and index 4 refuses the whole mesh.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertices.size()) {
            EngineLog::Error("MeshCollider of \"{}\": index {} at position {} is past the {} vertices",
                             GetGameObject().GetName(), indices[i], i, vertices.size());
            vertices.clear();
            indices.clear();
            break;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

// Null for an empty mesh, which ShapeChanged treats as the collider appearing or vanishing. Scale
// is baked into the points but the centre is not; GetWorldMatrix carries that.
std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 scale) const {
    if (indices_.empty()) {
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        mesh->addTriangle(bullet::ToBt(vertices_[indices_[i]] * scale),
                          bullet::ToBt(vertices_[indices_[i + 1]] * scale),
                          bullet::ToBt(vertices_[indices_[i + 2]] * scale));
    }
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
    const Mat4& m = GetTransform().LocalToWorld();
    // With w at 0 the sum keeps the point's w at 1. Added before the matrix, the centre is scaled
    // and rotated with the mesh.
    const Vec4 centre(GetCenter(), 0.0f);
    for (uint32_t index : indices_) {
        out.push_back(Vec3(m * (Vec4(vertices_[index], 1.0f) + centre)));
    }
}

} // namespace engine
