#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {
class Camera;
class Mesh;
class MeshRenderer;
} // namespace engine

namespace Vantor::Tessark {
class PhysicsGunInteractionBehavior;
}

namespace content {

// On the physics gun: while it holds a body, draws its beam in the world, a glowing ribbon that
// faces the camera along the curve from the muzzle through the hold point to the grab point,
// and a spark where it meets the body. The ribbon is one mesh, rebuilt in place after every
// frame (no allocation once made) and hidden while the gun holds nothing.
class PhysicsGunBeam : public engine::Component {
public:
    static constexpr int kSegments = 32;
    float width = 0.025f;                   // metres, the ribbon
    float sparkSize = 0.14f;                // metres, the quad at the grab point
    engine::Ref<engine::Camera> viewCamera; // the world camera: the ribbon faces it
    // Draws the held gun with its own field of view; the beam leaves where the muzzle appears
    // on screen, not where it is in the world. None: from the muzzle as it is.
    engine::Ref<engine::Camera> weaponCamera;

    // Point on the curve at t in 0..1: the quadratic through start (t = 0), mid (t = 0.5) and
    // end (t = 1).
    static engine::Vec3 CurvePoint(engine::Vec3 start, engine::Vec3 mid, engine::Vec3 end, float t);
    bool IsShown() const;

protected:
    void OnCreate() override;
    void OnAfterFrame() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    void Rebuild(const Vantor::Tessark::PhysicsGunInteractionBehavior& gun);
    engine::Vec3 MuzzleAsSeen(engine::Vec3 start) const;

    engine::Ref<engine::GameObject> beam_;
    std::shared_ptr<engine::Mesh> mesh_;
};

} // namespace content
