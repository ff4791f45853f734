#pragma once

#include <optional>

#include "engine/core/MathTypes.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/Spring.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;

// The feel state's sway curves at the look input (as a rate, full at kLookRateFull) and the
// movement input, horizontal and vertical, summed.
class SwayMotion final : public Motion {
public:
    static constexpr float kLookRateFull = 240.0f; // degrees per second of turning for input 1

    engine::Ref<FeelManager> feelManager;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    MotionType motionType = MotionType::Item;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

    engine::Vec2 GetInput() const { return input; }

private:
    std::optional<SpringSettings> springSettings; // the sway data's; none without it
    engine::Vec2 input{0.0f};
    Spring springLocation;
    Spring springRotation;
};

} // namespace Vantor::Tessark
