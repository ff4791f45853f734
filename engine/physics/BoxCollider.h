#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}

    // Full edge lengths in the object's local axes, metres (before scale).
    Vec3 GetSize() const { return size_; }
    void SetSize(Vec3 size);
    // Scaled half extents, in the frame of GetWorldMatrix().
    Vec3 GetWorldHalfExtents() const;

    void AppendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    Vec3 size_{1.0f};
};

} // namespace engine
