#pragma once

#include <array>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/ControllerHit.h"

class btCapsuleShape;

namespace engine {

// Which sides of the capsule touched something during the last Move (bit flags).
enum CollisionFlags : unsigned {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

// An upright capsule moved by code with collide-and-slide over Bullet convex sweeps. It never
// turns and is not pushed by the simulation; dynamic bodies collide with it and it reports
// volumes and contacts like a kinematic body. It is also the object's Collider (a capsule).
//
// Move(displacement) runs three sweeps: up (the step offset when walking, or the rising part
// of the move), sideways with sliding along what it meets, then down (back down the step and
// the falling part). Walls steeper than the slope limit are slid along and never climbed.
// Every touched collider is reported once per move through OnControllerHit, after the move.
class CharacterController : public Collider {
public:
    CharacterController();
    ~CharacterController() override;

    // Returns the CollisionFlags of this move. Moves shorter than the minimum move distance
    // do nothing (the grounded flag and velocity keep their last values).
    unsigned Move(Vec3 displacement);

    // Touching ground below during the last move.
    bool IsGrounded() const { return (flags_ & kCollisionBelow) != 0; }
    unsigned GetCollisionFlags() const { return flags_; }
    // m/s of the last move's actual motion (over the frame or step it ran in).
    Vec3 GetVelocity() const { return velocity_; }

    // Total height in metres, caps included; never below 2 x radius.
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    // Capsule centre in the object's local axes (not rotated with it: the capsule stays upright).
    Vec3 GetControllerCenter() const { return GetCenter(); }
    float GetStepOffset() const { return stepOffset_; } // metres climbed without jumping
    void SetStepOffset(float metres);
    float GetSlopeLimit() const { return slopeLimit_; } // degrees from horizontal
    void SetSlopeLimit(float degrees);
    float GetSkinWidth() const { return skinWidth_; } // gap kept to surfaces, metres
    void SetSkinWidth(float metres);
    float GetMinMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float metres);

    void AppendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    void OnActivate() override;

private:
    static constexpr size_t kMaxHits = 8;
    struct SweepResult;

    Vec3 CapsuleCentre() const;
    bool Sweep(Vec3 from, Vec3 to, SweepResult& result) const;
    void Depenetrate(Vec3& centre);
    // Moves along `delta`, sliding on what it meets; returns the new capsule centre.
    // `report`: touched colliders are reported and set the collision flags.
    Vec3 SlideAlong(Vec3 centre, Vec3 delta, int iterations, bool upward, bool downward, bool report);
    void NoteHit(const SweepResult& result, Vec3 direction, float length);
    void RebuildSweepShape();

    float height_ = 2.0f;
    float radius_ = 0.5f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;

    unsigned flags_ = kCollisionNone;
    Vec3 velocity_{0.0f};
    Vec3 groundNormal_{0.0f, 1.0f, 0.0f};
    std::unique_ptr<btCapsuleShape> sweepShape_;
    std::array<ControllerHit, kMaxHits> hits_{};
    size_t hitCount_ = 0;
};

} // namespace engine
