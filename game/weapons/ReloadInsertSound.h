#pragma once

#include "engine/core/Component.h"

namespace content {

// On a cycled-reload weapon: plays its insert sound at every "OnReloadInsert" event of its own
// graph's insert loop, which runs in step with the arms' loop that adds the rounds. A state
// sound would play only once per reload, not once per round.
class ReloadInsertSound : public engine::Component {
protected:
    void OnCreate() override;
};

} // namespace content
