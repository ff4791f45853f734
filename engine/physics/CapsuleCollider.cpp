/*
 * Checks and stores a capsule's radius and height, and derives the scaled size for the Bullet
 * shape and the triangle mesh. The radius follows the larger of the X and Z scales and the height
 * follows Y. The height is raised to two radii where needed, so the cylinder part is never
 * negative.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/RoundMesh.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    // Negating >= also refuses NaN, which a plain < 0 would let through.
    if (!(radius >= 0.0f)) {
        EngineLog::Error("CapsuleCollider of \"{}\": radius must not be negative", GetGameObject().GetName());
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0.0f)) {
        EngineLog::Error("CapsuleCollider of \"{}\": height must not be negative", GetGameObject().GetName());
        return;
    }
    height_ = height;
    ShapeChanged();
}

float CapsuleCollider::GetWorldRadius() const {
    const Vec3 s = glm::abs(GetTransform().GetLossyScale());
    return radius_ * std::max(s.x, s.z);
}

float CapsuleCollider::GetWorldHeight() const {
    return std::max(height_ * std::abs(GetTransform().GetLossyScale().y), 2.0f * GetWorldRadius());
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
    const float radius = std::max(radius_ * std::max(scale.x, scale.z), 0.001f);
    const float height = std::max(height_ * scale.y, 2.0f * radius);
    // Radius 0.5 and height 2 at scale 1 leave a cylinder of 1.
    return std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius); // Bullet: cylinder part
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
    const float radius = GetWorldRadius();
    AppendCapsuleTriangles(GetWorldMatrix(), radius, GetWorldHeight() - 2.0f * radius, out);
}

} // namespace engine
