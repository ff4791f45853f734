/*
 * Picks the authored data that fits the moment: a feel state by stance, a feel by motion type, and
 * leaning curves by motion type and aiming. The results point into the presets, which must outlive
 * their use.
 */
#include "game/feel/FeelData.h"

#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "game/character/AHashes.h"

namespace Vantor::Tessark {

const FeelState& Feel::GetState(const engine::Animator* characterAnimator) const {
    if (!characterAnimator) {
        return standing;
    }
    // The order decides when several flags are set: with Running and Aim both true, the running
    // state is returned.
    if (characterAnimator->GetBool(AHashes::Running)) {
        return running;
    }
    if (characterAnimator->GetBool(AHashes::Aim)) {
        return aiming;
    }
    if (characterAnimator->GetBool(AHashes::Crouching)) {
        return crouching;
    }
    return standing;
}

const Feel* FeelPreset::GetFeel(MotionType motionType) const {
    switch (motionType) {
    case MotionType::Item:
        return itemFeel.get();
    case MotionType::Camera:
        return cameraFeel.get();
    }
    throw std::invalid_argument("FeelPreset.GetFeel: no feel for motion type " +
                                std::to_string(static_cast<int32_t>(motionType)));
}

const ACurvesRef& LeaningData::GetCurves(MotionType motionType, bool aiming) const {
    switch (motionType) {
    case MotionType::Item:
        return aiming ? itemAiming : itemStanding;
    case MotionType::Camera:
        return aiming ? cameraAiming : cameraStanding;
    }
    // Unlike GetFeel, an unlisted type does not throw here, and aiming is ignored for it.
    return itemStanding;
}

} // namespace Vantor::Tessark
