#include "game/weapons/PhysicsGunInteractionBehavior.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Time.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"

namespace Vantor::Tessark {

namespace {
// The centre of the screen; z is where the ray starts, in metres in front of the camera.
constexpr engine::Vec3 kScreenCentre{0.5f, 0.5f, 0.5f};
// Share of the gap to the hold point closed per physics step at mass 1.
constexpr float kPull = 0.3f;

// A world vector in a transform's local axes: rotated and scaled, never translated.
engine::Vec3 InverseTransformVector(const engine::Transform& transform, engine::Vec3 world) {
    return engine::Vec3(transform.WorldToLocal() * engine::Vec4(world, 0.0f));
}
} // namespace

void PhysicsGunInteractionBehavior::OnCreate() {
    Weapon::OnCreate();
    // No magazine and no attachments, not even on a refill: the gun holds no rounds.
    attachmentsBound = true;
}

void PhysicsGunInteractionBehavior::OnFirstFrame() {
    if (!_camera) {
        cameraMissing_ = true;
        engine::EngineLog::Error("PhysicsGunInteractionBehavior missing Camera");
        return;
    }
    if (!PlayerTransform) {
        PlayerTransform = &GetGameObject();
        engine::EngineLog::Info("As PlayerTransform is null, it have been set to set to this.transform");
    }
}

const engine::Transform& PhysicsGunInteractionBehavior::Reference() const {
    const engine::GameObject* reference = PlayerTransform.Get();
    return reference ? reference->GetTransform() : GetGameObject().GetTransform();
}

engine::Transform* PhysicsGunInteractionBehavior::CurrentGrabbedTransform() const {
    engine::GameObject* object = _grabbedTransform.Get();
    return object ? &object->GetTransform() : nullptr;
}

bool PhysicsGunInteractionBehavior::ViewRay(engine::Ray& ray) const {
    const engine::Camera* camera = _camera.Get();
    if (!camera || cameraMissing_) {
        return false;
    }
    // The centre ray does not depend on the field of view or the aspect.
    ray = engine::ViewportPointToRay(camera->GetTransform(), camera->fieldOfView, 1.0f, kScreenCentre);
    return true;
}

void PhysicsGunInteractionBehavior::OtherFire() {
    if (_grabbedRigidbody) {
        return;
    }
    engine::Ray ray;
    if (!ViewRay(ray)) {
        return;
    }
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::Get(GetEngine()).Raycast(ray, hit, _maxGrabDistance, _grabLayer) ||
        !hit.rigidbody) {
        return;
    }
    engine::Rigidbody& body = *hit.rigidbody;
    engine::Transform& bodyTransform = body.GetGameObject().GetTransform();
    _grabbedRigidbody = &body;
    _grabbedTransform = &body.GetGameObject();
    _wasKinematic = body.IsKinematic();
    body.SetKinematic(false);
    body.SetFreezeRotation(true);
    _initialInterpolationSetting = body.GetInterpolation();
    _rotationDifference = glm::inverse(Reference().GetRotation()) * bodyTransform.GetRotation();
    // Kept in the body's local axes, so that the grab point follows the body as it turns.
    const engine::Transform& hitTransform = hit.transform ? *hit.transform : bodyTransform;
    _hitOffsetLocal = InverseTransformVector(hitTransform, hit.point - hitTransform.GetPosition());
    _currentGrabDistance = hit.distance;
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    OnObjectGrabbed.Invoke(&body.GetGameObject());
}

void PhysicsGunInteractionBehavior::OtherFireOver() {
    engine::Rigidbody* body = _grabbedRigidbody.Get();
    if (!body) {
        return;
    }
    body->MoveRotation(_desiredRotation);
    body->SetKinematic(_wasKinematic);
    body->SetInterpolation(_initialInterpolationSetting);
    _grabbedRigidbody.Reset();
    _grabbedTransform.Reset();
    _scrollWheelInput = engine::Vec3(0.0f);
    if (m_UserRotation) {
        m_UserRotation = false;
        OnRotation.Invoke(false);
    }
    if (m_SnapRotation) {
        m_SnapRotation = false;
        OnRotationSnapped.Invoke(false);
    }
    startPoint_ = midPoint_ = endPoint_ = engine::Vec3(0.0f);
    OnObjectGrabbed.Invoke(nullptr);
}

// Put away while holding (a weapon switch with fire still down): the release that ends the hold
// would otherwise never come, and the body would hang in its held state until the gun returns.
void PhysicsGunInteractionBehavior::OnDeactivate() {
    OtherFireOver();
}

void PhysicsGunInteractionBehavior::OnPhysicsStep() {
    engine::Rigidbody* body = _grabbedRigidbody.Get();
    engine::Ray ray;
    if (!body || !ViewRay(ray)) {
        return;
    }
    const engine::Transform& reference = Reference();
    const engine::Quat view = reference.GetRotation();
    _forward = reference.Forward();
    _right = reference.Right();
    _up = reference.Up();
    _desiredRotation = view * _rotationDifference;
    body->SetAngularVelocity(engine::Vec3(0.0f));
    _rotationDifference = glm::inverse(view) * _desiredRotation;

    const engine::Transform& bodyTransform = body->GetGameObject().GetTransform();
    const engine::Vec3 hold = ray.GetPoint(_currentGrabDistance) + _scrollWheelInput;
    // From the body's own pose: its transform is interpolated between steps and lags behind.
    const engine::Vec3 grab =
        body->GetPosition() + body->GetRotation() * (bodyTransform.GetLossyScale() * _hitOffsetLocal);
    const float dt = GetEngine().GetTime().FixedDeltaTime();
    const float mass = body->GetMass();
    body->SetVelocity(engine::Vec3(0.0f));
    body->AddForce(kPull * (hold - grab) / dt / mass, engine::ForceMode::VelocityChange);

    const float t = std::clamp(dt * _rotationSpeed, 0.0f, 1.0f);
    engine::Quat current = body->GetRotation();
    // The short way round: q and -q are the same turn.
    if (glm::dot(current, _desiredRotation) < 0.0f) {
        current = -current;
    }
    body->MoveRotation(glm::normalize(current * (1.0f - t) + _desiredRotation * t));

    const engine::GameObject* start = _laserStartPoint.Get();
    startPoint_ = start ? start->GetTransform().GetPosition() : GetGameObject().GetTransform().GetPosition();
    midPoint_ = hold;
    endPoint_ = grab;
}

} // namespace Vantor::Tessark
