#pragma once

// The care overlay over the player's view, with the options of CareOptionsState (both off by
// default): captions for the sounds that matter, a marker pointing at the nearest nextbot that is
// within 25 m but out of sight with its distance, "Reload done" once per finished reload, and a
// frames-a-second counter in the top right corner; its colours follow the player's palette.
//
// The canvas "Care Overlay" (a child of the player) also answers the messages "Captions" and
// "FpsCounter" with "1" (on) or "0" (off), so that a script's `host "Care Overlay" Captions 1`
// turns them on for a run.

namespace engine {
class GameObject;
}

namespace Vantor::Tessark {
class Character;
}

namespace content {

inline constexpr const char* kCareOverlayName = "Care Overlay";

// Builds the overlay on `player`, for `character`'s camera and reloads. Returns the canvas object.
engine::GameObject& AddCareOverlay(engine::GameObject& player, Vantor::Tessark::Character& character);

} // namespace content
