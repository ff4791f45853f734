#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An upright capsule along the object's local Y axis.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}

    float GetRadius() const { return radius_; } // metres, before scale
    void SetRadius(float radius);
    // Total height, both caps included (metres, before scale); never less than 2 x radius.
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    float GetWorldRadius() const;
    float GetWorldHeight() const;

    void AppendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

} // namespace engine
