#pragma once

// The arena's stand-in for a chase level: on its first frame it puts the characters the scene
// placed into play as a chase level would (nextbots and humans in None, with the Level's revive
// handlers; allies waiting in SandboxNone and removed when they die), arms the humans it was
// told to, and wires the player's respawn button to bring him back at a walk point, at once
// and without an advert.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class AI;
class Humman;
class Level;
class Player;

namespace content {

class ArenaLevel : public engine::Component {
public:
    engine::Ref<Level> level; // walk points and the revive handlers
    std::vector<engine::Ref<AI>> nextbots;
    std::vector<engine::Ref<AI>> humans;
    std::vector<engine::Ref<AI>> allies;
    std::vector<engine::Ref<Humman>> armed; // humans that start with a weapon in hand

    // The respawn button: the player back at a random walk point, alive, the panel hidden.
    void PlayerSpawan();

protected:
    void OnFirstFrame() override;

private:
    engine::Ref<Player> player_;
};

} // namespace content
