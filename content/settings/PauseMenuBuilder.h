#pragma once

// The pause menu's screen: its canvas, shade, buttons, question and settings screen, wired to a
// PauseMenu (game/modes/PauseMenu.h).

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace Vantor::Tessark {
class Character;
}

namespace content {

// Builds the pause menu for `character` (the level's player) and returns its root object.
engine::GameObject& BuildPauseMenu(engine::Engine& engine, Vantor::Tessark::Character& character);

} // namespace content
