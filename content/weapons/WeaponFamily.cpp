#include "content/weapons/WeaponFamily.h"

#include <array>

namespace content {

namespace {

size_t IndexOf(WeaponFamily family) {
    return static_cast<size_t>(family);
}

} // namespace

const WeaponTimings& TimingsOf(WeaponFamily family) {
    static const std::array<WeaponTimings, kWeaponFamilyCount> timings = [] {
        std::array<WeaponTimings, kWeaponFamilyCount> t{};
        t[IndexOf(WeaponFamily::Pistol)] = {0.16f, 1.3f, 1.6f, 0.45f, 0.5f, 0.55f, 2.0f, 0.3f, 0.35f, 0.9f};
        t[IndexOf(WeaponFamily::MachinePistol)] = {0.1f,  1.4f, 1.7f, 0.45f, 0.5f,
                                                   0.55f, 2.0f, 0.3f, 0.35f, 0.9f};
        t[IndexOf(WeaponFamily::Submachine)] = {0.1f,  1.8f, 2.2f,  0.45f, 0.5f,
                                                0.55f, 2.2f, 0.35f, 0.4f,  0.9f};
        t[IndexOf(WeaponFamily::Rifle)] = {0.12f, 2.0f, 2.5f, 0.45f, 0.5f, 0.55f, 2.4f, 0.4f, 0.45f, 0.9f};
        t[IndexOf(WeaponFamily::Marksman)] = {0.2f, 2.2f, 2.7f, 0.45f, 0.5f, 0.55f, 2.4f, 0.4f, 0.45f, 0.9f};
        t[IndexOf(WeaponFamily::Shotgun)] = {0.3f, 2.0f, 2.0f, 0.45f, 0.55f, 0.6f, 2.4f, 0.4f, 0.45f, 0.9f};
        t[IndexOf(WeaponFamily::Sniper)] = {0.3f, 2.6f, 3.0f, 0.45f, 0.5f, 0.55f, 2.6f, 0.45f, 0.5f, 1.0f};
        t[IndexOf(WeaponFamily::MachineGun)] = {0.1f,  3.2f, 3.6f, 0.45f, 0.5f,
                                                0.55f, 2.6f, 0.5f, 0.55f, 0.9f};
        t[IndexOf(WeaponFamily::PhysicsGun)] = {0.25f, 1.2f, 1.2f, 0.45f, 0.5f,
                                                0.55f, 2.0f, 0.4f, 0.45f, 0.9f};
        return t;
    }();
    return timings[IndexOf(family)];
}

const WeaponLook& LookOf(WeaponFamily family) {
    static const std::array<WeaponLook, kWeaponFamilyCount> looks = [] {
        std::array<WeaponLook, kWeaponFamilyCount> l{};
        // body size, body colour, accent colour, barrel length/radius, stock, magazine, tube sight
        l[IndexOf(WeaponFamily::Pistol)] = {{0.035f, 0.045f, 0.19f},
                                            {0.16f, 0.16f, 0.18f},
                                            {0.3f, 0.3f, 0.32f},
                                            0.03f,
                                            0.007f,
                                            0.0f,
                                            0.08f,
                                            false};
        l[IndexOf(WeaponFamily::MachinePistol)] = {{0.04f, 0.05f, 0.21f},
                                                   {0.12f, 0.14f, 0.2f},
                                                   {0.45f, 0.45f, 0.5f},
                                                   0.05f,
                                                   0.007f,
                                                   0.0f,
                                                   0.14f,
                                                   false};
        l[IndexOf(WeaponFamily::Submachine)] = {{0.05f, 0.07f, 0.3f},
                                                {0.18f, 0.2f, 0.16f},
                                                {0.08f, 0.08f, 0.08f},
                                                0.09f,
                                                0.009f,
                                                0.14f,
                                                0.16f,
                                                false};
        l[IndexOf(WeaponFamily::Rifle)] = {{0.055f, 0.08f, 0.42f},
                                           {0.3f, 0.27f, 0.2f},
                                           {0.1f, 0.1f, 0.1f},
                                           0.22f,
                                           0.01f,
                                           0.2f,
                                           0.17f,
                                           false};
        l[IndexOf(WeaponFamily::Marksman)] = {{0.055f, 0.08f, 0.46f},
                                              {0.22f, 0.28f, 0.2f},
                                              {0.12f, 0.13f, 0.1f},
                                              0.3f,
                                              0.011f,
                                              0.22f,
                                              0.12f,
                                              true};
        l[IndexOf(WeaponFamily::Shotgun)] = {{0.06f, 0.075f, 0.45f},
                                             {0.35f, 0.2f, 0.1f},
                                             {0.12f, 0.12f, 0.12f},
                                             0.3f,
                                             0.016f,
                                             0.22f,
                                             0.0f,
                                             false};
        l[IndexOf(WeaponFamily::Sniper)] = {{0.055f, 0.075f, 0.5f},
                                            {0.25f, 0.3f, 0.34f},
                                            {0.08f, 0.09f, 0.1f},
                                            0.42f,
                                            0.012f,
                                            0.24f,
                                            0.08f,
                                            true};
        l[IndexOf(WeaponFamily::MachineGun)] = {
            {0.07f, 0.1f, 0.5f}, {0.2f, 0.22f, 0.2f}, {0.3f, 0.3f, 0.1f}, 0.34f, 0.014f, 0.2f, 0.1f, false};
        l[IndexOf(WeaponFamily::PhysicsGun)] = {{0.08f, 0.09f, 0.34f},
                                                {0.85f, 0.45f, 0.1f},
                                                {0.2f, 0.6f, 0.95f},
                                                0.06f,
                                                0.03f,
                                                0.0f,
                                                0.06f,
                                                false};
        return l;
    }();
    return looks[IndexOf(family)];
}

const char* FamilyName(WeaponFamily family) {
    static constexpr std::array<const char*, kWeaponFamilyCount> names = {
        "Pistol",  "Machine Pistol", "Submachine Gun", "Rifle",      "Marksman Rifle",
        "Shotgun", "Sniper Rifle",   "Machine Gun",    "Physics Gun"};
    return names[IndexOf(family)];
}

} // namespace content
