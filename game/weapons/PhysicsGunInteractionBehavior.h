#pragma once

#include <functional>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Weapon.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace Vantor::Tessark {

// Listeners called in the order they were added.
template <class... A> class GunEvent {
public:
    using Listener = std::function<void(A...)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void Invoke(A... args) const {
        for (const Listener& listener : listeners_) {
            listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};
// With the grabbed body's object on a grab, with none on release.
using GrabEvent = GunEvent<engine::GameObject*>;
using BoolEvent = GunEvent<bool>;

// The physics gun: fire grabs the rigid body under the crosshair, every physics step pulls it
// toward the point at the grab distance along the view and turns it with the view, releasing
// fire lets go (the body keeps the velocity of the last step, so a swing throws it). It draws
// nothing: the beam renderer reads the three beam points and listens to OnObjectGrabbed.
// The rotation mode is not built; its three events exist for listeners and never fire.
class PhysicsGunInteractionBehavior : public Weapon {
public:
    engine::LayerMask _grabLayer = 0;
    engine::Ref<engine::Camera> _camera;              // required: source of the grab and hold rays
    engine::Ref<engine::GameObject> PlayerTransform;  // none: this object
    engine::Ref<engine::GameObject> _laserStartPoint; // the beam starts here
    float _maxGrabDistance = 50.0f;                   // metres
    float _rotationSpeed = 5.0f;                      // per second; 0.1 of the turn per 0.02 s step
    float SnapRotationDegrees = 90.0f;

    GrabEvent OnObjectGrabbed;
    BoolEvent OnRotation;
    BoolEvent OnRotationSnapped;
    BoolEvent OnAxisChanged;

    void OtherFireOver() override;

    engine::Vec3 CurrentForward() const { return _forward; }
    engine::Vec3 CurrentUp() const { return _up; }
    engine::Vec3 CurrentRight() const { return _right; }
    engine::Transform* CurrentGrabbedTransform() const;
    engine::Ref<engine::Rigidbody> CurrentGrabbedRigidbody() const { return _grabbedRigidbody; }
    bool IsHolding() const { return static_cast<bool>(_grabbedRigidbody); }
    engine::Vec3 StartPoint() const { return startPoint_; }
    engine::Vec3 MidPoint() const { return midPoint_; }
    engine::Vec3 EndPoint() const { return endPoint_; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnDeactivate() override;
    void OtherFire() override;

private:
    const engine::Transform& Reference() const;
    bool ViewRay(engine::Ray& ray) const;

    engine::Ref<engine::Rigidbody> _grabbedRigidbody;
    engine::Ref<engine::GameObject> _grabbedTransform;
    engine::Vec3 _hitOffsetLocal{0.0f};
    float _currentGrabDistance = 0.0f;
    bool _wasKinematic = false;
    engine::RigidbodyInterpolation _initialInterpolationSetting = engine::RigidbodyInterpolation::None;
    engine::Quat _rotationDifference = engine::math::kIdentity;
    engine::Quat _desiredRotation = engine::math::kIdentity;
    engine::Vec3 _forward{0.0f};
    engine::Vec3 _up{0.0f};
    engine::Vec3 _right{0.0f};
    engine::Vec3 _scrollWheelInput{0.0f};
    engine::Vec3 startPoint_{0.0f};
    engine::Vec3 midPoint_{0.0f};
    engine::Vec3 endPoint_{0.0f};
    bool m_UserRotation = false;
    bool m_SnapRotation = false;
    bool cameraMissing_ = false;
};

} // namespace Vantor::Tessark
