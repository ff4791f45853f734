/*
 * Turns touches inside a screen zone into a two-axis stick position and a tap count. Each frame a
 * joystick fills the shared registry if it is marked stale, ages its tap window, then goes through
 * the touches to latch, follow or release a finger, and last applies the dead zone. The registry
 * lets the joystick that latches a finger make the others drop it.
 */
#include "game/input/MyJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"

std::vector<engine::Ref<MyJoystick>> MyJoystick::joysticks;
bool MyJoystick::enumeratedJoysticks = false;
float MyJoystick::tapTimeDelta = 0.3f;

void MyJoystick::Disable() {
    GetGameObject().SetActive(false);
    enumeratedJoysticks = false;
}

// Leaves tapCount and tapTimeWindow alone, so taps go on counting after the finger lifts.
void MyJoystick::ResetJoystick() {
    havestopped = true;
    lastFingerId = -1;
    position = engine::Vec2(0.0f);
    fingerDownPos = engine::Vec2(0.0f);
}

bool MyJoystick::IsFingerDown() const {
    return lastFingerId != -1;
}

// Only the joystick that holds this very finger lets go; one following another finger is
// undisturbed.
void MyJoystick::LatchedFinger(int32_t fingerId) {
    if (lastFingerId == fingerId) {
        ResetJoystick();
    }
}

void MyJoystick::OnFirstFrame() {
    const engine::Vec2 screen = engine::InputSystem::Get(GetEngine()).GetScreenSize();
    engine::Transform& transform = GetTransform();
    engine::Vec3 placed = transform.GetPosition();
    defaultRect.x += placed.x * screen.x;
    defaultRect.y += placed.y * screen.y;
    transform.SetPosition(engine::Vec3(0.0f, 0.0f, placed.z));

    defaultRect.width = 0.13f * screen.x;
    defaultRect.height = defaultRect.width;
    defaultRect.x = 0.09f * screen.x;
    defaultRect.y = 0.13f * screen.y;
    if (touchPad) {
        return;
    }
    guiTouchOffset = engine::Vec2(defaultRect.width * 0.5f, defaultRect.height * 0.5f);
    guiCenter =
        engine::Vec2(defaultRect.x + defaultRect.width * 0.5f, defaultRect.y + defaultRect.height * 0.5f);
    guiBoundary.min =
        engine::Vec2(defaultRect.x - defaultRect.width * 0.5f, defaultRect.y - defaultRect.height * 0.5f);
    guiBoundary.max =
        engine::Vec2(defaultRect.x + defaultRect.width * 0.5f, defaultRect.y + defaultRect.height * 0.5f);
}

void MyJoystick::OnFrame() {
    // The first joystick to run after the flag is cleared refills the list for all of them.
    if (!enumeratedJoysticks) {
        joysticks.clear();
        for (MyJoystick* joystick : GetEngine().FindAll<MyJoystick>()) {
            joysticks.emplace_back(joystick);
        }
        enumeratedJoysticks = true;
    }

    if (tapTimeWindow > 0.0f) {
        tapTimeWindow -= GetTime().DeltaTime();
        havestopped = false;
    } else {
        tapCount = 0;
    }

    const auto touches = engine::InputSystem::Get(GetEngine()).GetTouches();
    if (touches.empty()) {
        i = true;
        ResetJoystick();
    }
    for (const engine::Touch& touch : touches) {
        // A finger with a different id replaces the one held, and its first position becomes the
        // new centre of the drag.
        if (touchPad && touchZone.Contains(touch.position) &&
            (lastFingerId == -1 || lastFingerId != touch.fingerId)) {
            lastFingerId = touch.fingerId;
            fingerDownPos = touch.position;
            fingerDownTime = static_cast<float>(GetTime().GameTime());
            // The window opens at the first tap and later taps don't extend it: with 0.3 s, a
            // second latch 0.2 s after the first makes the count 2.
            if (tapTimeWindow > 0.0f) {
                ++tapCount;
            } else {
                tapCount = 1;
                tapTimeWindow = tapTimeDelta;
            }
            // Index loop: LatchedFinger never changes the registry.
            for (size_t k = 0; k < joysticks.size(); ++k) {
                MyJoystick* other = joysticks[k].Get();
                // This joystick already holds the finger, so without the check it would release
                // its own latch.
                if (other && other != this) {
                    other->LatchedFinger(touch.fingerId);
                }
            }
        }
        if (lastFingerId == touch.fingerId) {
            tapCount = std::max(tapCount, static_cast<int32_t>(touch.tapCount));
            if (touchPad) {
                // With a zone 200 pixels wide, a drag of 50 pixels to the right gives 50 / 100 =
                // 0.5.
                position.x =
                    std::clamp((touch.position.x - fingerDownPos.x) / (touchZone.width * 0.5f), -1.0f, 1.0f);
                position.y =
                    std::clamp((touch.position.y - fingerDownPos.y) / (touchZone.height * 0.5f), -1.0f, 1.0f);
            }
            if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
                ResetJoystick();
            }
        }
    }

    for (int axis = 0; axis < 2; ++axis) {
        float& a = position[axis];
        const float d = deadZone[axis];
        if (std::fabs(a) < d) {
            a = 0.0f;
        } else if (normalize) {
            // Rescales what lies beyond the dead zone to start at 0 and still reach 1: with d =
            // 0.2, 0.6 becomes 0.4 / 0.8 = 0.5. A d of 1 would divide by zero.
            a = (a >= 0.0f ? 1.0f : -1.0f) * (std::fabs(a) - d) / (1.0f - d);
        }
    }
}
