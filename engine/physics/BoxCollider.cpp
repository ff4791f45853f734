#include "engine/physics/BoxCollider.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"

namespace engine {

void BoxCollider::SetSize(Vec3 size) {
    if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f)) {
        EngineLog::Error("BoxCollider of \"{}\": size must not be negative", GetGameObject().GetName());
        return;
    }
    size_ = size;
    ShapeChanged();
}

Vec3 BoxCollider::GetWorldHalfExtents() const {
    return 0.5f * size_ * glm::abs(GetTransform().GetLossyScale());
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
    // Bullet keeps a collision margin inside the box, so the surface stays where it is given.
    const Vec3 half = glm::max(0.5f * size_ * scale, Vec3(0.001f));
    return std::make_unique<btBoxShape>(bullet::ToBt(half));
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
    const Vec3 h = GetWorldHalfExtents();
    const Mat4 m = GetWorldMatrix();
    auto corner = [&](int i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        return Vec3(m * Vec4(local, 1.0f));
    };
    // Each face as two triangles, outward by cross(b - a, c - a).
    static constexpr int kFaces[6][4] = {
        {0, 2, 6, 4}, // -X
        {1, 5, 7, 3}, // +X
        {0, 4, 5, 1}, // -Y
        {2, 3, 7, 6}, // +Y
        {0, 1, 3, 2}, // -Z
        {4, 6, 7, 5}, // +Z
    };
    for (const auto& face : kFaces) {
        const Vec3 a = corner(face[0]), b = corner(face[1]), c = corner(face[2]), d = corner(face[3]);
        out.insert(out.end(), {a, c, b, a, d, c});
    }
}

} // namespace engine
