#pragma once

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace content {

// The player's body beyond the character itself: the first-person arms with their reach onto
// the weapon's grips, the stance helpers (leaning, the laser toggle, crouch and lower weapon,
// each bound to its action) and the footsteps. Called once by the player builder, at its end,
// on the player object it built (the character, movement, inventory, arms animator and input
// must be there).
// Vertical degrees of the player's weapon camera, wide enough to show both hands on the weapon.
inline constexpr float kFieldOfViewWeapon = 65.0f;

void AddPlayerBody(engine::Engine& engine, engine::GameObject& player);

} // namespace content
