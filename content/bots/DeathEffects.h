#pragma once

// The big one-off effects: a nextbot bursting when it dies (paper confetti and a white puff with
// a "poof"), and the blast of a grenade or an explosive barrel (a flash 7 m across, a fireball,
// rising smoke, flying debris and the boom). Both remove themselves when done, in about 2 s
// and 2.5 s. They do not push or hurt anything: the blast's force belongs to whoever explodes.

#include "engine/core/Template.h"

namespace engine {
class GameObject;
}

namespace content {

void BuildNextbotDeathEffect(engine::GameObject& root);
void BuildBlastEffect(engine::GameObject& root);

// Templates of those effects, living for the process (the nextbot's and the human's `BoolObj`,
// the explosives' blast).
const engine::Template& NextbotDeathTemplate();
const engine::Template& BlastTemplate();

} // namespace content
