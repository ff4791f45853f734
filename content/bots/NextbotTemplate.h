#pragma once

// The nextbot as the levels spawn it: a kinematic body on a navigation agent, tagged "HitZone"
// with its HitZoneTrigger and the Nextbot on the same object (what bullets and victims look
// for), a camera-facing picture of its face standing a little taller than a person, its own
// looping positional sound, the spotting volume, and NextBotInfo wired to dress it in a skin.
// Without a skin it wears face 0 and stays silent.

#include <memory>

#include "engine/core/Template.h"

class NextSkin;

namespace engine {
class Engine;
}

namespace content {

// Object layers of the sandbox's fighting crowd. Nextbots and allies stand on kCrowdLayer, the
// nextbots' spotting volumes on kSpotLayer. A spotting volume only cares about what is tagged
// "Player" (the player, humans), never about another fighter, and no fighter listens for contacts
// with another fighter, so neither pair is ever handed to the physics: in a big fight every
// spotting sphere would otherwise overlap a hundred bodies and every body touch its neighbours.
// Everything else (the player, humans, projectiles, loot, the map) stays on its own layers and
// meets both as before.
inline constexpr int kCrowdLayer = 9;
inline constexpr int kSpotLayer = 10;
// Sets the two pairs above apart in the engine's physics world; the templates call it, once per
// world is enough and later calls change nothing.
void UseCrowdLayers(engine::Engine& engine);

// Chase pace, m/s: a touch faster than the player's run (6.8), so only a dodge escapes it.
inline constexpr float kNextbotChaseSpeed = 7.0f;
inline constexpr float kNextbotAcceleration = 20.0f; // m/s²
// Radius of the spotting volume, metres: it sees a player across a room, well inside the 20 m
// at which it gives up.
inline constexpr float kNextbotSpotRadius = 12.0f;
// The hit zone: an upright box 1.4 m square, about as wide as the face picture's head, as tall
// as the picture. A box, not a capsule: a fast shot that grazes a rounded top glances off it
// without a contact, so a shot at the face from eye height would do nothing.
inline constexpr float kNextbotZoneRadius = 0.7f; // half the box's width, and the agent's radius
inline constexpr float kNextbotZoneHeight = 2.0f;

const engine::Template& NextbotTemplate();

// The skin record of face and voice `index` (wrapping around kNextbotSkinCount), made once and
// shared for the process, as the levels hand them to NextBotInfo.
std::shared_ptr<const NextSkin> NextbotSkin(int index);

} // namespace content
