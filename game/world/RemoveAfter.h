#pragma once

// Removes its object (and everything under it) a while after it appears: for bodies left on the
// ground and effects, so they stay long enough to be seen and never pile up.

#include "engine/core/Component.h"

namespace content {

class RemoveAfter : public engine::Component {
public:
    float seconds = 8.0f; // of game time, counted from its first frame

protected:
    void OnFirstFrame() override;
};

} // namespace content
