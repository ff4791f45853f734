#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class AI;

// The chase level's controller, as far as the characters need it: the walk points they wander
// between, and the death handlers that bring nextbots and humans back at once at a random walk
// point. Characters find it at their creation (AI::MapLevel).
class Level : public engine::Component {
public:
    // Walk points: spawn, revive and respawn points and the targets of Walk and Flee.
    std::vector<engine::Ref<engine::GameObject>> MovePos;
    int32_t NumNextBot = 0; // nextbots defeated in this round

    // Death handlers, registered in each character's CallReviveNextBot; they run inside the
    // character's death, so it is alive again before the killing call returns.
    void ReviveNextBot(AI& nextbot);
    void ReviveHummanBot(AI& nextbot);

private:
    void Revive(AI& character);
};
