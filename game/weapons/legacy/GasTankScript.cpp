#include "game/weapons/legacy/GasTankScript.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"

namespace Vantor::Tessark::Legacy {

void GasTankScript::OnFrame() {
    const float dt = GetTime().DeltaTime();
    switch (state_) {
    case State::Whole:
        if (isHit) {
            StartVenting();
        }
        return;
    case State::Venting:
        stateTime_ += dt;
        if (stateTime_ >= ventDelay) {
            state_ = State::Thrusting;
            stateTime_ = 0.0f;
        }
        break;
    case State::Thrusting:
        stateTime_ += dt;
        if (stateTime_ >= thrustTime) {
            if (burst) {
                Burst();
                return;
            }
            // Spent without bursting: the gas is gone, the empty tank lies where it fell.
            state_ = State::Spent;
            if (jet) {
                jet->SetActive(false);
            }
            if (hiss) {
                hiss->Stop();
            }
            return;
        }
        break;
    case State::Spent:
        return;
    }
    // The jet flickers in length and width, faster and longer while it drives the tank.
    if (engine::GameObject* flame = jet.Get()) {
        const float strength = state_ == State::Thrusting ? 1.0f : 0.45f;
        const float flicker = engine::Random::Range(0.8f, 1.2f);
        flame->GetTransform().SetLocalScale({jetScale_.x * (0.8f + 0.2f * flicker),
                                             jetScale_.y * strength * flicker,
                                             jetScale_.z * (0.8f + 0.2f * flicker)});
    }
}

void GasTankScript::StartVenting() {
    state_ = State::Venting;
    stateTime_ = 0.0f;
    // A random sideways lean, fixed for the flight: which way it veers.
    const engine::Vec2 lean = engine::Random::InsideUnitCircle();
    wobbleAxis_ = glm::length(lean) > 1e-3f ? glm::normalize(engine::Vec3(lean.x, 0.0f, lean.y))
                                            : engine::Vec3(1.0f, 0.0f, 0.0f);
    engine::Vec3 nozzle = GetTransform().GetPosition();
    if (engine::GameObject* flame = jet.Get()) {
        jetScale_ = flame->GetTransform().GetLocalScale();
        flame->SetActive(true);
        nozzle = flame->GetTransform().GetPosition();
    }
    if (ventEffect) {
        // Up from the nozzle whichever way the tank lies, so the spray is seen above the ground.
        GetEngine().Instantiate(*ventEffect, nozzle, engine::math::FromEuler({-90.0f, 0.0f, 0.0f}));
    }
    if (engine::AudioSource* source = hiss.Get()) {
        source->loop = true;
        source->Play();
    }
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->WakeUp();
    }
}

void GasTankScript::OnPhysicsStep() {
    if (state_ != State::Thrusting) {
        return;
    }
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body || body->IsKinematic()) {
        return;
    }
    // Along the tank's own axis, so it follows wherever the tank points; a little off the
    // centre, so it turns as it goes.
    const engine::Quat rotation = body->GetRotation();
    const engine::Vec3 axis = rotation * engine::Vec3(0.0f, 1.0f, 0.0f);
    const engine::Vec3 at = body->GetPosition() + rotation * (wobbleAxis_ * kWobble);
    body->AddForceAtPosition(axis * thrust, at, engine::ForceMode::Force);
}

void GasTankScript::Burst() {
    state_ = State::Spent;
    engine::GameObject& self = GetGameObject();
    const engine::Vec3 centre = GetTransform().GetPosition();
    self.SetActive(false); // the jet and the hiss go with it
    blast_.Detonate(GetEngine(), centre, blast, &self);
    engine::EngineLog::Info("Gas tank \"{}\" burst at ({:.2f}, {:.2f}, {:.2f})", self.GetName(), centre.x,
                            centre.y, centre.z);
    Invoke([this] { GetEngine().Destroy(&GetGameObject()); }, kRemoveAfter);
}

} // namespace Vantor::Tessark::Legacy
