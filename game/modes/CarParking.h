#pragma once

#include "engine/core/Component.h"

namespace content {

// A car switched off (parked out of the scene) and on again comes back at rest: a body keeps
// its velocity through being switched off, and a car brought in front of the player must not
// arrive at the speed it had when it was put away.
class CarParking : public engine::Component {
protected:
    void OnActivate() override;
};

} // namespace content
