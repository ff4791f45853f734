/*
 * Joins a motion to its applier at creation; with neither a set nor a found one it stays
 * unsubscribed.
 */
#include "game/feel/Motion.h"

#include "engine/core/GameObject.h"
#include "game/feel/MotionApplier.h"

namespace Vantor::Tessark {

void Motion::OnCreate() {
    if (!motionApplier) {
        motionApplier = GetGameObject().GetComponent<MotionApplier>();
    }
    if (motionApplier) {
        motionApplier->Subscribe(*this);
    }
}

} // namespace Vantor::Tessark
