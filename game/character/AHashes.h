/*
 * Turns the arms' parameter names into integers while compiling, so per-frame animator calls pass
 * a ready number instead of text. The string is the contract with the animation graph: a member
 * can be renamed freely, but a changed string gives another number, which no longer addresses the
 * same parameter.
 */
#pragma once

#include <cstdint>

#include "engine/anim/AnimationHash.h"

namespace Vantor::Tessark {

// Identifiers of the arms' animation parameters, made once from their names.
struct AHashes {
    static constexpr int32_t Leaning = engine::StringToHash("Leaning");
    // The yes-or-no aiming state; the eased amount from 0 to 1 is AimingAlpha.
    static constexpr int32_t Aim = engine::StringToHash("Aim");
    static constexpr int32_t Crouching = engine::StringToHash("Crouching");
    static constexpr int32_t LeaningInput = engine::StringToHash("Leaning Input");
    static constexpr int32_t Stop = engine::StringToHash("Stop");
    // Character::UpdateAnimator reaches this parameter by the text "Reloading" as well, so both
    // spellings have to stay equal.
    static constexpr int32_t Reloading = engine::StringToHash("Reloading");
    static constexpr int32_t Inspecting = engine::StringToHash("Inspecting");
    static constexpr int32_t Meleeing = engine::StringToHash("Meleeing");
    static constexpr int32_t Grenading = engine::StringToHash("Grenading");
    static constexpr int32_t Bolt = engine::StringToHash("Bolt Action");
    static constexpr int32_t Holstering = engine::StringToHash("Holstering");
    static constexpr int32_t Holstered = engine::StringToHash("Holstered");
    static constexpr int32_t Running = engine::StringToHash("Running");
    static constexpr int32_t Lowered = engine::StringToHash("Lowered");
    static constexpr int32_t AlphaActionOffset = engine::StringToHash("Alpha Action Offset");
    static constexpr int32_t AlphaIKHandLeft = engine::StringToHash("Alpha IK Hand Left");
    static constexpr int32_t AlphaIKHandRight = engine::StringToHash("Alpha IK Hand Right");
    // The string is "Aiming", close to "Aim" above, but this one is written as a float and the
    // other as a bool.
    static constexpr int32_t AimingAlpha = engine::StringToHash("Aiming");
    // An amount without direction, from 0 to 1; Horizontal and Vertical carry the signed axes.
    static constexpr int32_t Movement = engine::StringToHash("Movement");
    static constexpr int32_t LeaningForward = engine::StringToHash("Leaning Forward");
    static constexpr int32_t AimingSpeedMultiplier = engine::StringToHash("Aiming Speed Multiplier");
    static constexpr int32_t Turning = engine::StringToHash("Turning");
    static constexpr int32_t Horizontal = engine::StringToHash("Horizontal");
    static constexpr int32_t Vertical = engine::StringToHash("Vertical");
    static constexpr int32_t PlayRateLocomotionForward = engine::StringToHash("Play Rate Locomotion Forward");
    static constexpr int32_t PlayRateLocomotionSideways =
        engine::StringToHash("Play Rate Locomotion Sideways");
    static constexpr int32_t PlayRateLocomotionBackwards =
        engine::StringToHash("Play Rate Locomotion Backwards");
};

} // namespace Vantor::Tessark
