#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {

class CharacterBehaviour;

// On the camera pivot (a child of the player object): turns the player object left and right
// and tilts the pivot up and down from the character's look input, after every frame so that it
// sees that frame's input. The input is an amount per frame, not per second.
class CameraLook : public engine::Component {
public:
    engine::Vec2 sensitivity{1.0f, 1.0f}; // degrees of yaw (x) and pitch (y) per unit of input
    engine::Vec2 yClamp{-60.0f, 60.0f};   // pitch limits, degrees; negative looks up
    bool smooth = false;
    float interpolationSpeed = 25.0f; // 1/s

    // The pitch limit applied to a rotation in the (x, y, z, 1) form.
    engine::Quat Clamp(engine::Quat rotation) const;

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    engine::Ref<CharacterBehaviour> playerCharacter;
    engine::Quat rotationCharacter{1, 0, 0, 0};
    engine::Quat rotationCamera{1, 0, 0, 0};
};

} // namespace Vantor::Tessark
