/*
 * Turns the character's state into crosshair targets and moves the drawn crosshair towards them
 * each frame. ComputeTargets only reads state and chooses size, ring and dot; Tick eases
 * visibility and scale, drives the size through a spring, and then applies the player's options to
 * the result. The eased values persist between frames, while the option factors are applied only
 * on output.
 */
#include "game/hud/Crosshair.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/care/Palette.h"
#include "game/core/Log.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/MovementBehaviour.h"
#include "game/settings/CareOptions.h"

namespace Vantor::Tessark::Interface {

void Crosshair::OnCreate() {
    Element::OnCreate();
    crosshairVisibility = 1.0f;
    springCrosshairSizeDelta = Spring(interpolationSizeDelta);
}

Crosshair::Targets Crosshair::ComputeTargets(const CharacterBehaviour& character,
                                             const MovementBehaviour& movement) const {
    Targets targets;
    float size = defaultScale;
    // A curve without keys adds nothing, so the size starts from defaultScale alone.
    if (spreadIncrease.KeyCount() > 0) {
        size += spreadIncrease.Evaluate(static_cast<float>(character.GetShotsFired()));
    }
    // Aiming comes first and returns early, so crouching, running, jumping and movement add
    // nothing to the size while it lasts.
    if (character.IsAiming()) {
        targets.size = std::clamp(size, minMaxScale.x, minMaxScale.y);
        return targets; // ring and dot away; the size follows the shots still
    }
    // Falling counts fully; rising counts by its speed up to 1 m/s.
    const float vertical = movement.GetVelocity().y;
    // A vertical speed of -3 gives 1, 0.4 gives 0.4, and 5 gives 1. It counts only in the branches
    // below that find the character off the ground.
    const float air = vertical < 0.0f ? 1.0f : std::min(vertical, 1.0f);
    const bool grounded = movement.IsGrounded();
    if (character.IsCrouching()) {
        size += crouchingScaleAddition;
    }
    // Holstered sets only the dot; the ring keeps the defaults of Targets, and movement adds
    // nothing to the size.
    if (character.IsHolstered()) {
        targets.dot = 1.0f;
    } else if (character.IsRunning()) {
        if (!grounded) {
            size += jumpingScaleAddition * air;
        }
        size += runningScaleAddition;
        targets.ringVisibility = disabledVisibility;
        targets.ringScale = 1.0f;
        targets.dot = 1.0f;
    } else {
        if (grounded) {
            const engine::Vec2 input = character.GetInputMovement();
            // The squared length of the input, so a half push adds a quarter: (0.5, 0) gives 0.25
            // of the addition, (1, 0) all of it.
            size += movementScaleAddition * (input.x * input.x + input.y * input.y);
        } else {
            size += jumpingScaleAddition * air;
        }
        const bool busy = character.IsInspecting() || character.IsReloading() || character.IsMeleeing() ||
                          character.IsThrowingGrenade();
        // The condition groups as (busy or lowered), since || binds tighter than ?:. Either one
        // dims the ring to disabledVisibility, while the dot stays on.
        targets.ringVisibility = busy || character.IsLowered() ? disabledVisibility : 1.0f;
        targets.ringScale = 1.0f;
        targets.dot = 1.0f;
    }
    // A non-finite size (a broken curve) would poison the spring for good.
    targets.size = std::isfinite(size) ? std::clamp(size, minMaxScale.x, minMaxScale.y) : minMaxScale.x;
    return targets;
}

void Crosshair::Tick() {
    const CharacterBehaviour* character = characterBehaviour.Get();
    if (!crosshairCanvasGroup || !dotCanvasGroup || !mainRectTransform || !character) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    // Looked up from the character once and kept; it is searched for again only while the
    // reference is empty.
    if (!movementBehaviour) {
        movementBehaviour = character->GetComponent<MovementBehaviour>();
    }
    const MovementBehaviour* movement = movementBehaviour.Get();
    if (!movement) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const Targets targets = ComputeTargets(*character, *movement);
    const float delta = GetEngine().GetTime().DeltaTime();
    // The share of the remaining distance covered this frame. At a rate of 12, a frame of 0.016 s
    // covers 0.192 of it; one of 0.2 s would give 2.4 and overshoot, so it is capped at 1 and
    // lands on the target.
    const auto t = [delta](float rate) { return std::clamp(delta * rate, 0.0f, 1.0f); };
    dotVisibility += (targets.dot - dotVisibility) * t(interpolationSpeedDot);
    crosshairLocalScale += (targets.ringScale - crosshairLocalScale) * t(interpolationSpeed);
    crosshairVisibility +=
        (std::clamp(targets.ringVisibility, 0.0f, 1.0f) - crosshairVisibility) * t(interpolationSpeed);

    // The target is set before Evaluate, so this frame's step already heads for it. Evaluate
    // advances the spring by the frame time and must therefore run once per frame; passing the
    // settings each time lets changed values take effect at once.
    springCrosshairSizeDelta.UpdateEndValue(engine::Vec3(targets.size));
    const engine::Vec3 size = springCrosshairSizeDelta.Evaluate(interpolationSizeDelta, delta);
    // The options scale what is drawn, not the spring's state: changing them mid-burst jumps
    // nothing but the picture.
    const CareOptions& options = CareOptionsState::Get(GetEngine()).options;
    engine::RectTransform& rect = *mainRectTransform;
    rect.sizeDelta = engine::Vec2(size.x, size.y) * options.crosshairSize;
    rect.GetGameObject().GetTransform().SetLocalScale(engine::Vec3(crosshairLocalScale));
    crosshairCanvasGroup->alpha = crosshairVisibility * options.crosshairOpacity;
    dotCanvasGroup->alpha = dotVisibility * options.crosshairOpacity;
    const engine::Vec4 colour = CrosshairRgb(options.palette, options.crosshairColour);
    // The images are optional, unlike the references checked at the top: without them the size and
    // alpha still apply and only the colour, and the dot's size, are left alone.
    if (engine::Image* ring = ringImage.Get()) {
        ring->color = colour;
    }
    if (engine::Image* dot = dotImage.Get()) {
        dot->color = colour;
        if (auto* dotRect = dot->GetComponent<engine::RectTransform>()) {
            dotRect->sizeDelta = dotSize * options.crosshairSize;
        }
    }
}

} // namespace Vantor::Tessark::Interface
