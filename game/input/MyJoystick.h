#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/input/ScreenRect.h"
#include "game/input/Boundary.h"

// A touch pad: latches one finger that lands in `touchZone` and turns its drag into
// `position`, each axis in [-1, 1] (half the zone's width or height is full deflection), with
// a per-axis dead zone and tap counting. Joysticks hand a finger to each other: the one that
// latches last keeps it. Pixels, origin bottom-left; seconds.
class MyJoystick : public engine::Component {
public:
    // Shared by every joystick of the process. Entries are weak: a joystick destroyed since the
    // registry was filled is skipped.
    static std::vector<engine::Ref<MyJoystick>> joysticks;
    static bool enumeratedJoysticks;
    static float tapTimeDelta; // seconds of a tap window

    bool i = false;
    // Settings.
    bool touchPad = false;
    engine::ScreenRect touchZone;
    engine::Vec2 deadZone{0.0f}; // per axis, on the [-1, 1] scale, below 1
    bool normalize = false;
    // Outputs.
    engine::Vec2 position{0.0f};
    int32_t tapCount = 0;
    // State.
    int32_t lastFingerId = -1;
    float tapTimeWindow = 0.0f;
    engine::Vec2 fingerDownPos{0.0f};
    float fingerDownTime = 0.0f;
    float firstDeltaTime = 0.5f;
    engine::ScreenRect defaultRect;
    Boundary guiBoundary;
    engine::Vec2 guiTouchOffset{0.0f};
    engine::Vec2 guiCenter{0.0f};
    bool havestopped = false;

    // Deactivates this object and has the next frame of any joystick fill the registry again.
    virtual void Disable();
    // Lets go of the finger.
    virtual void ResetJoystick();
    virtual bool IsFingerDown() const;
    // Another joystick has just latched `fingerId`.
    virtual void LatchedFinger(int32_t fingerId);

protected:
    // Layout from the screen size.
    void OnFirstFrame() override;
    void OnFrame() override;
};
