#pragma once

namespace engine {
class GameObject;
}

namespace Vantor::Tessark {
class Character;
}

namespace content {

// The gameplay canvas over the player's view: the two controls paid for by a rewarded video,
// "Ads" (a random weapon) and "Hard" (a reload), the "Pause" button and the save notice. The
// heads-up display (content/hud/HudCanvas.h) is made beside it by a CanvasSpawner on the player. Returns the
// canvas object (a child of `player`); the controls are its children of those names. It also builds the
// level's pause menu (game/modes/PauseMenu.h) and puts the player's settings on the player
// (PlayerSettings).
engine::GameObject& BuildGameplayPanel(engine::GameObject& player, Vantor::Tessark::Character& character);

} // namespace content
