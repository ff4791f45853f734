#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

// Shows the player that he cannot be killed for a moment after a respawn: a pale blue tint over
// the view that blinks while the grace lasts and is gone the moment it ends. On the HUD canvas;
// it finds the player's body through the game-mode service each frame (the body is switched off
// while he is dead, and a scene may have none).
class GraceShield : public engine::Component {
public:
    engine::Ref<engine::Image> tint; // stretched over the screen, takes no clicks

    static constexpr float kBlinkHz = 3.0f;     // blinks a second
    static constexpr float kBrightest = 0.28f;  // the tint's alpha at the top of a blink
    static constexpr float kFadeSeconds = 0.4f; // the last part of the grace fades out

protected:
    void OnAfterFrame() override;
};
