#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Where characters walk: the spawn, revive and respawn points and the targets of Walk and Flee.
// A level hands its own to every character it puts into play (AI::EnterPlay). The characters
// keep only a weak reference, so whatever provides them must be an engine object (a component)
// and may go first: a character then has no walk points and stays where it is.
class WalkPoints {
public:
    virtual ~WalkPoints() = default;

    // In the scene's order; may be empty, and entries may be dead.
    virtual const std::vector<engine::Ref<engine::GameObject>>& WalkPointList() const = 0;
};
