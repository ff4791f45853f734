#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace Vantor::Tessark {

// Holds frame-rate settings and applies none of them: the window's own limiter (--max-fps)
// paces the game, and a scene carrying this leaves it as it is.
class LimitFramerate : public engine::Component {
public:
    bool limit = true;
    int32_t framerate = 15;
    int32_t defaultVSync = 0;
    int32_t defaultTargetFramerate = 0;
};

} // namespace Vantor::Tessark
