/*
 * Turns input actions into writes of the engine's time scale, keeping the chosen speed apart from
 * the pause.
 */
#include "game/world/TimeHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/InputActionContext.h"

namespace Vantor::Tessark {

void TimeHandler::Scale() {
    GetEngine().GetTime().SetTimeScale(current);
}

void TimeHandler::Change(float value) {
    current = value;
    GetEngine().GetTime().SetTimeScale(value);
}

void TimeHandler::Increase(float value) {
    // A non-finite step (a bad setting) leaves the speed alone rather than stopping the game.
    const float next = current + value;
    // Has to come before the clamp, which would hand NaN through because every comparison with it
    // is false.
    if (std::isnan(next)) {
        return;
    }
    current = std::clamp(next, 0.0f, 1.0f);
    Scale();
}

void TimeHandler::Pause() {
    paused = true;
    // Writes zero directly and leaves `current` alone, since Unpause restores from it: paused at
    // 0.7, the game resumes at 0.7.
    GetEngine().GetTime().SetTimeScale(0.0f);
}

void TimeHandler::Unpause() {
    paused = false;
    Scale();
}

void TimeHandler::Toggle() {
    if (paused) {
        Unpause();
    } else {
        Pause();
    }
}

void TimeHandler::OnIncrease(const engine::InputActionContext& context) {
    if (context.performed()) {
        Increase(increment);
    }
}

void TimeHandler::OnDecrease(const engine::InputActionContext& context) {
    if (context.performed()) {
        Increase(-increment);
    }
}

void TimeHandler::OnToggle(const engine::InputActionContext& context) {
    if (context.performed()) {
        Toggle();
    }
}

} // namespace Vantor::Tessark
