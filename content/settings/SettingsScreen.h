#pragma once

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace content {

// The settings screen: a full-size element under `canvasParent` (an object with a canvas, or
// inside one) named "Settings Screen", hidden until shown. Every change takes effect at once
// and is saved (SettingsState); "Back" hides the screen again. Object paths under it, for
// scripted "ui click" and tests ("Settings Screen/Panel/<row>/<control>"):
//   rows "Sensitivity", "Field Of View", "Master Volume", "Effects Volume", "Nextbot Volume":
//       "Slider" (drag), "Down", "Up" (one step), "Value" (the number)
//   rows "Invert Y", "Fullscreen", "Vsync", "Touch": "Toggle"
//   rows "Frame Rate Cap", "Quality", "Language": "Down", "Up", "Value"
//   "Panel/Back", "Panel/Defaults"
engine::GameObject& AddSettingsScreen(engine::Engine& engine, engine::GameObject& canvasParent);

// Shows a screen made by AddSettingsScreen, its values fresh.
void ShowSettingsScreen(engine::GameObject& screen);

} // namespace content
