/*
 * Ties a control to one finger at a time. ProcessTouches reads the frame's touches, claims a
 * finger through the input system and turns its phases into the OnFinger hooks. LetGo gives the
 * finger up when it lifts, vanishes or the control is deactivated, and fingerId_ is -1 while none
 * is held.
 */
#include "engine/input/TouchControl.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace engine {

TouchControl::~TouchControl() {
    if (system_) {
        system_->UnregisterTouchControl(*this);
    }
}

void TouchControl::OnActivate() {
    system_ = &InputSystem::Get(GetEngine());
    system_->RegisterTouchControl(*this);
}

void TouchControl::OnDeactivate() {
    // Runs while system_ is still set; otherwise the claim on the finger would not be released.
    LetGo();
    if (system_) {
        system_->UnregisterTouchControl(*this);
    }
    system_ = nullptr;
}

void TouchControl::LetGo() {
    if (fingerId_ < 0) {
        return;
    }
    if (system_) {
        system_->ReleaseFinger(fingerId_, *this);
    }
    // Cleared before the hook, so IsFingerDown is already false inside OnFingerUp.
    fingerId_ = -1;
    OnFingerUp();
}

void TouchControl::ProcessTouches(InputSystem& system, std::span<const Touch> touches) {
    bool seen = false;
    for (const Touch& touch : touches) {
        if (fingerId_ >= 0) {
            if (touch.fingerId != fingerId_) {
                continue;
            }
            seen = true;
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
                LetGo();
            } else {
                OnFingerMove(touch.position, touch.deltaPosition);
            }
            continue;
        }
        // ClaimFinger comes last, so only a finger that began inside the area is claimed.
        if (touch.phase == TouchPhase::Began && area.Contains(touch.position) &&
            system.ClaimFinger(touch.fingerId, *this)) {
            fingerId_ = touch.fingerId;
            seen = true;
            OnFingerDown(touch.position);
        }
    }
    if (fingerId_ >= 0 && !seen) {
        LetGo(); // the finger vanished from the list (the screen went away)
    }
}

} // namespace engine
