#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathTypes.h"
#include "game/feel/Spring.h"
#include "game/hud/Element.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
} // namespace engine

namespace Vantor::Tessark {
class MovementBehaviour;
}

namespace Vantor::Tessark::Interface {

// The dynamic crosshair: a ring whose size (canvas units) grows with shots fired, movement, the
// air, running and shrinks crouching, smoothed by a spring; the ring fades and shrinks away while
// aiming or holstered and dims while running or busy; a centre dot shows unless aiming. The
// player's crosshair options (CareOptionsState) scale ring and dot, tint both pictures and scale
// their fades.
class Crosshair : public Element {
public:
    engine::Ref<engine::CanvasGroup> crosshairCanvasGroup;
    engine::Ref<engine::CanvasGroup> dotCanvasGroup;
    engine::Ref<engine::RectTransform> mainRectTransform;
    engine::Ref<engine::Image> ringImage; // optional: tinted with the chosen colour
    engine::Ref<engine::Image> dotImage;  // optional: tinted, sized `dotSize` times the option
    engine::Vec2 dotSize{8.0f, 8.0f};     // canvas units at a size option of 1
    engine::Vec2 minMaxScale{50.0f, 200.0f};
    float defaultScale = 50.0f;
    float interpolationSpeed = 7.0f;     // per second
    float interpolationSpeedDot = 50.0f; // per second
    SpringSettings interpolationSizeDelta = SpringSettings::Default();
    float jumpingScaleAddition = 50.0f;
    float crouchingScaleAddition = -20.0f;
    float movementScaleAddition = 25.0f;
    float disabledVisibility = 0.6f;
    float runningScaleAddition = 15.0f;
    engine::AnimationCurve spreadIncrease; // shots fired -> size added

    engine::Ref<MovementBehaviour> movementBehaviour;
    float crosshairLocalScale = 0.0f;
    float crosshairVisibility = 1.0f;
    float dotVisibility = 0.0f;
    Spring springCrosshairSizeDelta;

    // The size this frame's state asks for, before the spring (clamped); the targets beside it.
    struct Targets {
        float size = 0.0f;
        float ringVisibility = 0.0f;
        float ringScale = 0.0f;
        float dot = 0.0f;
    };
    Targets ComputeTargets(const CharacterBehaviour& character, const MovementBehaviour& movement) const;

protected:
    void OnCreate() override;
    void Tick() override;
};

} // namespace Vantor::Tessark::Interface
