#pragma once

#include "content/kit/WeaponTuning.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class Engine;
class GameObject;
struct Template;
} // namespace engine

namespace content {

// Builds the 19 weapons (slots 0-18, in this order) as children of `inventoryObject`, each
// with Weapon, WeaponAttachmentManager, its own Animator (the weapon graph) and a
// WeaponAnimationEventHandler, its attachments as children, and its held model.
void BuildWeaponRoster(engine::Engine& engine, engine::GameObject& inventoryObject);
// Sounds the character itself plays (melee swishes, grenade throws).
const AudioClips& MeleeSounds();
const AudioClips& GrenadeThrowSounds();
// Templates the weapons and the character spawn; they live for the whole process.
const engine::Template& ProjectileTemplate();
// The layer shots fly on. Shots never meet each other: a shotgun's pellets start at one point, and
// pellets touching pellets drove the physics' penetration solver to a quarter of a round.
inline constexpr int kProjectileLayer = 11;
const engine::Template& GrenadeTemplate();

} // namespace content
