#include "game/ai/HumanWalkCycle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace content {

namespace {

// Forward raise of the weapon arm, degrees about X (negative lifts the hand towards +Z).
constexpr float kAimPitch = -80.0f;
// Ground speed, m/s, at which the stride is full: a slow walk.
constexpr float kFullStrideSpeed = 0.6f;

void Pitch(const engine::Ref<engine::GameObject>& part, float degrees) {
    if (engine::GameObject* object = part.Get()) {
        object->GetTransform().SetLocalEulerAngles({degrees, 0.0f, 0.0f});
    }
}

} // namespace

void HumanWalkCycle::OnFirstFrame() {
    animator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    lastPosition_ = GetTransform().GetPosition();
    havePosition_ = true;
    if (const engine::GameObject* bodyObject = body.Get()) {
        bodyRest_ = bodyObject->GetTransform().GetLocalPosition();
    }
}

void HumanWalkCycle::OnAfterFrame() {
    const float dt = GetTime().DeltaTime();
    if (const engine::Animator* animator = animator_.Get()) {
        playbackSpeed = animator->GetSpeed();
    }
    const float speed = std::max(playbackSpeed, 0.0f);

    // How much of a stride to show: all of it while moving (or when motion is not followed),
    // easing to none within a few tenths of a second of standing still.
    float target = 1.0f;
    const engine::Vec3 position = GetTransform().GetPosition();
    if (followMotion && havePosition_ && dt > 0.0f) {
        engine::Vec3 moved = position - lastPosition_;
        moved.y = 0.0f;
        target = std::clamp(glm::length(moved) / dt / kFullStrideSpeed, 0.0f, 1.0f);
    }
    lastPosition_ = position;
    havePosition_ = true;
    const float ease = 1.0f - std::exp(-dt * 8.0f);
    stride_ += (target - stride_) * ease;

    phase_ += dt * stridesPerSecond * speed * 2.0f * std::numbers::pi_v<float>;
    phase_ = std::fmod(phase_, 2.0f * std::numbers::pi_v<float>);
    const float t = std::clamp((speed - 0.5f) * 2.0f, 0.0f, 1.0f);
    const float swing = (walkSwing + (runSwing - walkSwing) * t) * stride_;
    const float s = std::sin(phase_);
    Pitch(legLeft, swing * s);
    Pitch(legRight, -swing * s);
    // Arms swing against the legs on the same side, a little less far.
    Pitch(armLeft, -0.7f * swing * s);
    const engine::GameObject* held = weapon.Get();
    const bool armed = held && held->IsActiveSelf();
    Pitch(armRight, armed ? kAimPitch + 4.0f * s * stride_ : 0.7f * swing * s);
    if (engine::GameObject* bodyObject = body.Get()) {
        // The body rises over each planted foot: twice per cycle, more at a run.
        const float bob = std::abs(std::cos(phase_)) * (0.02f + 0.04f * t) * stride_;
        bodyObject->GetTransform().SetLocalPosition(bodyRest_ + engine::Vec3(0.0f, bob, 0.0f));
    }
}

} // namespace content
