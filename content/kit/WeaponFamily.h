#pragma once

// Weapons of one family share their look, their sounds and both animation graphs: the held
// model's proportions, the clip lengths and the sound recipes are written once per family.

#include <cstddef>

#include "engine/core/MathTypes.h"

namespace content {

enum class WeaponFamily {
    Pistol,
    MachinePistol,
    Submachine,
    Rifle,
    Marksman,
    Shotgun,
    Sniper,
    MachineGun,
    PhysicsGun,
};
inline constexpr size_t kWeaponFamilyCount = 9;

// Clip lengths of a family, seconds of clip time at speed 1.
struct WeaponTimings {
    float fire = 0.18f;
    float reload = 1.6f;
    float reloadEmpty = 2.0f;
    float reloadOpen = 0.45f;  // cycled reload only
    float reloadInsert = 0.5f; // one round per loop
    float reloadClose = 0.55f;
    float inspect = 2.2f;
    float holster = 0.35f;
    float unholster = 0.4f;
    float bolt = 0.9f;
};

// Proportions of the held model, metres, in the weapon's own axes (+Z towards the muzzle).
struct WeaponLook {
    engine::Vec3 bodySize{0.04f, 0.06f, 0.2f};
    engine::Vec3 bodyColor{0.2f, 0.2f, 0.22f};
    engine::Vec3 accentColor{0.1f, 0.1f, 0.1f}; // slide, grip, magazine
    float barrelLength = 0.08f;
    float barrelRadius = 0.008f;
    float stockLength = 0.0f; // none below 0.01
    float magazineLength = 0.09f;
    bool longSight = false; // a tube scope instead of iron sights
};

const WeaponTimings& TimingsOf(WeaponFamily family);
const WeaponLook& LookOf(WeaponFamily family);
const char* FamilyName(WeaponFamily family);

} // namespace content
