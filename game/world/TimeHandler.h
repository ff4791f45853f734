#pragma once

#include "engine/core/Component.h"

namespace engine {
class InputActionContext;
}

namespace Vantor::Tessark {

// The game speed on three input actions: up and down in steps of `increment` within 0..1, and a
// pause toggle. `current` (the chosen speed) and `paused` are independent: the toggle stops time
// without touching `current` and resumes at it, while a speed step always sets the time scale,
// so a step made while paused runs the game again with `paused` still set (the next toggle then
// pauses). It never reads the time scale: whatever else set it (a round that ended) is simply
// overwritten, so scenes that freeze time on their own keep these actions away from it then.
class TimeHandler : public engine::Component {
public:
    float increment = 0.1f;
    bool paused = false;
    float current = 1.0f;

    // Input-action handlers; they act on the performed phase only.
    virtual void OnIncrease(const engine::InputActionContext& context);
    virtual void OnDecrease(const engine::InputActionContext& context);
    virtual void OnToggle(const engine::InputActionContext& context);

private:
    void Scale();
    void Change(float value);
    void Increase(float value);
    void Pause();
    void Unpause();
    void Toggle();
};

} // namespace Vantor::Tessark
