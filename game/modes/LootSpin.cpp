#include "game/modes/LootSpin.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace content {

void LootSpin::OnFirstFrame() {
    if (const engine::GameObject* object = item.Get()) {
        restHeight_ = object->GetTransform().GetLocalPosition().y;
    }
}

void LootSpin::OnFrame() {
    engine::GameObject* object = item.Get();
    if (!object) {
        return;
    }
    // Both kept within one turn and one bob, so they keep their precision over a long level.
    const float dt = GetTime().DeltaTime();
    angle_ = std::fmod(angle_ + dt * turnDegreesPerSecond, 360.0f);
    if (bobSeconds > 0.0f) {
        bob_ = std::fmod(bob_ + dt / bobSeconds, 1.0f);
    }
    engine::Transform& t = object->GetTransform();
    engine::Vec3 position = t.GetLocalPosition();
    position.y = restHeight_ + bobMetres * std::sin(bob_ * 2.0f * std::numbers::pi_v<float>);
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles({0.0f, angle_, 0.0f});
}

} // namespace content
