/*
 * A collider that stores one unscaled radius and works out its world radius, Bullet shape and
 * triangles from it on request.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}

    float GetRadius() const { return radius_; } // metres, before scale
    // A negative or NaN radius is logged and the old one stays.
    void SetRadius(float radius);
    float GetWorldRadius() const;

    void AppendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
