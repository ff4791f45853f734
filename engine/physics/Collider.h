#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the box, sphere, capsule and triangle-mesh colliders and of CharacterController.
// A collider belongs to the nearest Rigidbody on its object or an ancestor; without one it is
// static (it still follows its object when code moves it, at the next physics step). Tag and
// layer are its object's; a layer change applies to pairs that meet after it. Settings may be written right
// after AddComponent; later changes go through the setters, which rebuild the shape.
//
// Shapes are scaled by the object's lossy scale (absolute values); a sphere takes the largest
// axis, a capsule its largest horizontal axis for the radius and Y for the height.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    Shape GetShape() const { return shape_; }
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local axes (metres, scaled).
    Vec3 GetCenter() const { return center_; }
    void SetCenter(Vec3 center);

    Rigidbody* GetAttachedRigidbody() const;
    // In the physics world now (enabled on an active object).
    bool IsInWorld() const { return inWorld_; }
    // No body and not a character controller: part of the map that navigation builds from.
    bool IsStatic() const;
    // The shape's frame: the object's world position and rotation, moved by the scaled centre.
    // Scale is not in it: the sizes reported by the shapes are already scaled.
    Mat4 GetWorldMatrix() const;
    // World-space triangles of the shape (three points each), wound so that
    // cross(b - a, c - a) points out of the solid. Round shapes are approximated.
    virtual void AppendWorldTriangles(std::vector<Vec3>& out) const = 0;

protected:
    explicit Collider(Shape shape);

    void OnActivate() override;
    void OnDeactivate() override;

    // A new Bullet shape for the current settings at this absolute scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
    // Settings changed: rebuild the shape now if in the world.
    void ShapeChanged();
    Vec3 GetBakedScale() const { return bakedScale_; }
    PhysicsWorld* GetWorld() const { return world_; }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    Shape shape_;
    bool isTrigger_ = false;
    Vec3 center_{0.0f};

    // Run-time state, owned by the physics world while in it.
    PhysicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    std::unique_ptr<btCollisionShape> bulletShape_;
    // Its own Bullet object when static, a trigger or a controller; null when it is a child of
    // its body's shape.
    std::unique_ptr<btCollisionObject> object_;
    Rigidbody* body_ = nullptr; // set while attached (solid child or trigger that follows it)
    Vec3 bakedScale_{1.0f};
    uint64_t syncedVersion_ = 0; // transform version last pushed to Bullet
    size_t listSlot_ = 0;        // index in the world's list for its kind
};

} // namespace engine
