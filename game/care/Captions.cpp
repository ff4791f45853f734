#include "game/care/Captions.h"

#include <cmath>

namespace care {

namespace {

// `point` in the camera's frame: +X right, +Y up, +Z ahead.
engine::Vec3 Local(const View& view, engine::Vec3 point) {
    return glm::inverse(view.rotation) * (point - view.position);
}

} // namespace

float Bearing(const View& view, engine::Vec3 point) {
    const engine::Vec3 local = Local(view, point);
    if (std::abs(local.x) < 1e-6f && std::abs(local.z) < 1e-6f) {
        return 0.0f; // straight above or below
    }
    return glm::degrees(std::atan2(local.x, local.z));
}

bool InViewCone(const View& view, engine::Vec3 point) {
    const engine::Vec3 local = Local(view, point);
    if (!(local.z > 0.0f)) {
        return false;
    }
    const float tanHalfHeight = std::tan(glm::radians(0.5f * view.verticalFov));
    const float tanHalfWidth = tanHalfHeight * view.aspect;
    return std::abs(local.x) <= local.z * tanHalfWidth && std::abs(local.y) <= local.z * tanHalfHeight;
}

void ReloadCaption::Update(bool reloading, int rounds, uint64_t weapon, float dt) {
    if (shownFor_ > 0.0f) {
        shownFor_ -= dt;
    }
    if (weapon != weapon_) {
        reloading_ = false; // another weapon in hand: whatever reload ran was broken off
        weapon_ = weapon;
    }
    if (reloading && !reloading_) {
        roundsAtStart_ = rounds;
    } else if (!reloading && reloading_ && rounds > roundsAtStart_) {
        shownFor_ = kReloadCaptionSeconds;
        ++count_;
    }
    reloading_ = reloading;
}

} // namespace care
