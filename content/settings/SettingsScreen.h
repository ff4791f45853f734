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
//   "Panel/Back", "Panel/Defaults", "Panel/Controls" (the controls page)
//   the controls page "Controls": rows "Dead Zone", "Look Speed" as above; one row per action
//       of the player's map and per part of its composites ("Jump", "Movement up"), each with
//       "Key" and "Pad" (press to rebind: the next key or button pressed, Esc cancels) and
//       "Clear"; "Controls/Status" (the prompt, or the keys two actions share);
//       "Controls/Back", "Controls/Reset" with "Controls/Confirm/Yes" and ".../No"
engine::GameObject& AddSettingsScreen(engine::Engine& engine, engine::GameObject& canvasParent);

// Shows a screen made by AddSettingsScreen, its values fresh.
void ShowSettingsScreen(engine::GameObject& screen);

// Whether the screen's controls page used this frame's Esc itself (cancelling a capture, closing
// the reset question or going back to the first page): the pause menu then stays where it is.
bool SettingsScreenTookEsc(engine::GameObject& screen);

} // namespace content
