/*
 * Keeps a sphere round under uneven scale by multiplying its radius by the largest axis factor,
 * both for the Bullet shape and for the world-space triangles.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/RoundMesh.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    // Negating >= refuses NaN as well as negative values; zero passes.
    if (!(radius >= 0.0f)) {
        EngineLog::Error("SphereCollider of \"{}\": radius must not be negative", GetGameObject().GetName());
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

float SphereCollider::GetWorldRadius() const {
    const Vec3 s = glm::abs(GetTransform().GetLossyScale());
    // Radius 0.5 under scale (1, -3, 2) gives 1.5.
    return radius_ * std::max({s.x, s.y, s.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
    // The floor of 0.001 keeps a zero radius or zero scale from producing a sphere of no size.
    return std::make_unique<btSphereShape>(std::max(radius_ * std::max({scale.x, scale.y, scale.z}), 0.001f));
}

void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
    AppendCapsuleTriangles(GetWorldMatrix(), GetWorldRadius(), 0.0f, out);
}

} // namespace engine
