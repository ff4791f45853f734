#pragma once

namespace engine {
class GameObject;
}

namespace Vantor::Tessark {
class Character;
}

namespace content {

// The gameplay canvas over the player's view: a crosshair, the ammunition readout and the two
// controls paid for by a rewarded video, "Ads" (a random weapon) and "Hard" (a reload). Returns the
// canvas object (a child of `player`); the two controls are its children named "Ads" and "Hard".
engine::GameObject& BuildGameplayPanel(engine::GameObject& player, Vantor::Tessark::Character& character);

} // namespace content
