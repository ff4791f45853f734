#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// Touch settings the player character keeps a reference to; nothing reads or writes them in
// play.
class GameTouch : public engine::Component {
public:
    engine::Vec2 startPos{0.0f};
    engine::Vec2 Pos{0.0f};
    float currentSpeed = 0.0f;
    int32_t MovementRange = 100;
};
