/*
 * Gathers the subscribed motions' offsets into one weighted sum after each frame and writes it to
 * the object's local transform, replacing the pose or adding to it. Each live motion is ticked
 * before its getters are read, since the tick sets the targets the getters move towards.
 */
#include "game/feel/MotionApplier.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Vantor::Tessark {

void MotionApplier::Subscribe(Motion& motion) {
    motions.emplace_back(&motion);
}

void MotionApplier::OnAfterFrame() {
    engine::Vec3 location(0.0f);
    engine::Vec3 euler(0.0f);
    bool dead = false;
    // By index: a motion's tick may subscribe another one (the list may grow, never shrinks here).
    for (size_t i = 0; i < motions.size(); ++i) {
        Motion* motion = motions[i].Get();
        if (!motion) {
            dead = true;
            continue;
        }
        motion->Tick();
        // An alpha of 0 silences a motion, yet its springs still advance.
        location += motion->GetLocation() * motion->alpha;
        euler += motion->GetEulerAngles() * motion->alpha;
    }
    // Erasing waits until the loop is over so that the indexes stay valid.
    if (dead) {
        std::erase_if(motions, [](const engine::Ref<Motion>& motion) { return !motion; });
    }
    lastLocation = location;
    lastEulerAngles = euler;
    engine::Transform& transform = GetTransform();
    switch (applyMode) {
    case ApplyMode::Override:
        transform.SetLocalPosition(location);
        transform.SetLocalEulerAngles(euler);
        break;
    case ApplyMode::Add:
        transform.SetLocalPosition(transform.GetLocalPosition() + location);
        transform.SetLocalEulerAngles(transform.GetLocalEulerAngles() + euler);
        break;
    }
}

} // namespace Vantor::Tessark
