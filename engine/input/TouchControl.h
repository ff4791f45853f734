#pragma once

#include <span>

#include "engine/core/Component.h"
#include "engine/input/ScreenRect.h"
#include "engine/input/Touch.h"

namespace engine {

class InputSystem;

// Base of the on-screen controls for touch play. While active, a control is called by the
// input system at the start of every frame, before the actions are updated, so what it drives
// reaches the actions in the same frame. Each control takes at most one finger: the first
// that lands in `area` and that no other control holds, until that finger lifts.
class TouchControl : public Component {
public:
    ~TouchControl() override;

    // Pixels, origin bottom-left (set by the scene).
    ScreenRect area;

    bool IsFingerDown() const { return fingerId_ >= 0; }
    int GetFingerId() const { return fingerId_; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

    // The finger was taken (its landing point), moved (pixels since the last frame), let go.
    virtual void OnFingerDown(Vec2 /*position*/) {}
    virtual void OnFingerMove(Vec2 /*position*/, Vec2 /*delta*/) {}
    virtual void OnFingerUp() {}

    InputSystem* GetSystem() const { return system_; }

private:
    friend class InputSystem;
    void ProcessTouches(InputSystem& system, std::span<const Touch> touches);
    void LetGo();

    InputSystem* system_ = nullptr;
    int fingerId_ = -1;
};

} // namespace engine
