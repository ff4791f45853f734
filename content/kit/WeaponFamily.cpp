/*
 * Maps a weapon family to its clip timings, its model proportions and its display name. Each
 * lookup turns the family into an array index, so the enum's order and kWeaponFamilyCount have to
 * stay in step with the tables. Timings come from the shared WeaponTuning object, while looks and
 * names are constant tables kept here. The graph builders take their clip lengths and graph names
 * from these lookups.
 */
#include "content/kit/WeaponFamily.h"

#include <array>

#include "content/kit/WeaponTuning.h"

namespace content {

namespace {

// Relies on the enumerators running from 0 without gaps: Pistol is 0 and PhysicsGun is 8, the last
// slot of nine. The array lookups do not check the index, so a value cast from outside the enum
// would read past the end.
size_t IndexOf(WeaponFamily family) {
    return static_cast<size_t>(family);
}

} // namespace

// Returns a reference into the tuning object, not a copy. ArmsGraphOf and WeaponGraphOf read these
// numbers only when they first build a family's graph and then keep that graph, so a later change
// to the timings does not reach a graph already built.
const WeaponTimings& TimingsOf(WeaponFamily family) {
    return WeaponTuning::Get().timings[IndexOf(family)];
}

const WeaponLook& LookOf(WeaponFamily family) {
    // The lambda runs once, on the first call, and the finished table stays constant, so returned
    // references remain valid while the program runs.
    static const std::array<WeaponLook, kWeaponFamilyCount> looks = [] {
        // The empty braces give each slot the default proportions from WeaponLook. A family added
        // to the enum and the count but not assigned below would therefore show that default look
        // instead of failing.
        std::array<WeaponLook, kWeaponFamilyCount> l{};
        // Slots are chosen by enumerator, so these blocks may stand in any order. The fields
        // inside a block may not: designated initialisers must follow the order of declaration in
        // WeaponLook.
        l[IndexOf(WeaponFamily::Pistol)] = {.bodySize = {0.035f, 0.045f, 0.19f},
                                            .bodyColor = {0.16f, 0.16f, 0.18f},
                                            .accentColor = {0.3f, 0.3f, 0.32f},
                                            .barrelLength = 0.03f,
                                            .barrelRadius = 0.007f,
                                            .stockLength = 0.0f,
                                            .magazineLength = 0.08f,
                                            .longSight = false};
        l[IndexOf(WeaponFamily::MachinePistol)] = {.bodySize = {0.04f, 0.05f, 0.21f},
                                                   .bodyColor = {0.12f, 0.14f, 0.2f},
                                                   .accentColor = {0.45f, 0.45f, 0.5f},
                                                   .barrelLength = 0.05f,
                                                   .barrelRadius = 0.007f,
                                                   .stockLength = 0.0f,
                                                   .magazineLength = 0.14f,
                                                   .longSight = false};
        l[IndexOf(WeaponFamily::Submachine)] = {.bodySize = {0.05f, 0.07f, 0.3f},
                                                .bodyColor = {0.18f, 0.2f, 0.16f},
                                                .accentColor = {0.08f, 0.08f, 0.08f},
                                                .barrelLength = 0.09f,
                                                .barrelRadius = 0.009f,
                                                .stockLength = 0.14f,
                                                .magazineLength = 0.16f,
                                                .longSight = false};
        l[IndexOf(WeaponFamily::Rifle)] = {.bodySize = {0.055f, 0.08f, 0.42f},
                                           .bodyColor = {0.3f, 0.27f, 0.2f},
                                           .accentColor = {0.1f, 0.1f, 0.1f},
                                           .barrelLength = 0.22f,
                                           .barrelRadius = 0.01f,
                                           .stockLength = 0.2f,
                                           .magazineLength = 0.17f,
                                           .longSight = false};
        l[IndexOf(WeaponFamily::Marksman)] = {.bodySize = {0.055f, 0.08f, 0.46f},
                                              .bodyColor = {0.22f, 0.28f, 0.2f},
                                              .accentColor = {0.12f, 0.13f, 0.1f},
                                              .barrelLength = 0.3f,
                                              .barrelRadius = 0.011f,
                                              .stockLength = 0.22f,
                                              .magazineLength = 0.12f,
                                              .longSight = true};
        // The radius is half the barrel's width: 0.016 makes it 32 mm across, against 20 mm for
        // the rifle's 0.01.
        l[IndexOf(WeaponFamily::Shotgun)] = {.bodySize = {0.06f, 0.075f, 0.45f},
                                             .bodyColor = {0.35f, 0.2f, 0.1f},
                                             .accentColor = {0.12f, 0.12f, 0.12f},
                                             .barrelLength = 0.3f,
                                             .barrelRadius = 0.016f,
                                             .stockLength = 0.22f,
                                             .magazineLength = 0.0f,
                                             .longSight = false};
        // The longest barrel in the table, 0.42 m. Only this family and Marksman set longSight,
        // which picks the tube scope over iron sights.
        l[IndexOf(WeaponFamily::Sniper)] = {.bodySize = {0.055f, 0.075f, 0.5f},
                                            .bodyColor = {0.25f, 0.3f, 0.34f},
                                            .accentColor = {0.08f, 0.09f, 0.1f},
                                            .barrelLength = 0.42f,
                                            .barrelRadius = 0.012f,
                                            .stockLength = 0.24f,
                                            .magazineLength = 0.08f,
                                            .longSight = true};
        l[IndexOf(WeaponFamily::MachineGun)] = {.bodySize = {0.07f, 0.1f, 0.5f},
                                                .bodyColor = {0.2f, 0.22f, 0.2f},
                                                .accentColor = {0.3f, 0.3f, 0.1f},
                                                .barrelLength = 0.34f,
                                                .barrelRadius = 0.014f,
                                                .stockLength = 0.2f,
                                                .magazineLength = 0.1f,
                                                .longSight = false};
        // A short, thick barrel: 0.06 m long and also 0.06 m across, since the radius is 0.03.
        l[IndexOf(WeaponFamily::PhysicsGun)] = {.bodySize = {0.08f, 0.09f, 0.34f},
                                                .bodyColor = {0.85f, 0.45f, 0.1f},
                                                .accentColor = {0.2f, 0.6f, 0.95f},
                                                .barrelLength = 0.06f,
                                                .barrelRadius = 0.03f,
                                                .stockLength = 0.0f,
                                                .magazineLength = 0.06f,
                                                .longSight = false};
        return l;
    }();
    return looks[IndexOf(family)];
}

const char* FamilyName(WeaponFamily family) {
    // Unlike the looks, these strings are matched by position alone, so they must follow the
    // enum's order: Marksman is 4 and gets the fifth string. Inserting a family in the middle of
    // the enum without a string at the same place would shift the later names, and a missing last
    // string would leave a null pointer.
    static constexpr std::array<const char*, kWeaponFamilyCount> names = {
        "Pistol",  "Machine Pistol", "Submachine Gun", "Rifle",      "Marksman Rifle",
        "Shotgun", "Sniper Rifle",   "Machine Gun",    "Physics Gun"};
    // The graph builders append this to a prefix, giving names such as "Arms Pistol", so it must
    // not be null.
    return names[IndexOf(family)];
}

} // namespace content
