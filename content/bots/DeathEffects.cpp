/*
 * Assembles two one-off effects out of components on a single object: particle bursts, a sound
 * that starts on creation and, for the blast, a brief light. The builders just set values, and the
 * components do the work once the object exists. Each builder is wrapped in a template that
 * callers instantiate where the effect should appear. Settings a burst does not name keep their
 * BurstSettings defaults.
 */
#include "content/bots/DeathEffects.h"

#include "content/bots/BotSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/PointLight.h"
#include "game/world/LightFlash.h"
#include "game/world/ParticleBurst.h"

namespace content {

namespace {

using Look = BurstSettings::Look;

// Fully spatial, so it is heard from where the effect stands; playOnCreate spares callers from
// starting it.
void AddSound(engine::GameObject& root, const AudioClipRef& clip, float volume) {
    auto& source = root.AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = 1.0f;
    source.playOnCreate = true;
}

} // namespace

void BuildNextbotDeathEffect(engine::GameObject& root) {
    auto& burst = root.AddComponent<ParticleBurst>();
    // Confetti from a person-sized picture: thrown all round from 1 m up, drifting down.
    burst.Add({.count = 40,
               .look = Look::Chip,
               .speedMin = 3.0f,
               .speedMax = 7.0f,
               .cone = 180.0f,
               .up = 2.0f,
               .gravity = 4.0f,
               .drag = 1.5f,
               .lifeMin = 1.2f,
               .lifeMax = 2.0f,
               .sizeStart = 0.14f,
               .sizeEnd = 0.1f,
               .rainbow = true});
    // The white puff: slow and without gravity, it hangs about the spot while growing from 0.6 to
    // 2.2 m. It is gone by 1.8 s, while confetti may last 2 s.
    burst.Add({.count = 12,
               .speedMin = 0.5f,
               .speedMax = 2.0f,
               .cone = 180.0f,
               .up = 0.8f,
               .gravity = 0.0f,
               .drag = 1.5f,
               .lifeMin = 1.0f,
               .lifeMax = 1.8f,
               .sizeStart = 0.6f,
               .sizeEnd = 2.2f,
               .colourA = {0.95f, 0.95f, 0.95f, 0.75f},
               .colourB = {0.85f, 0.85f, 0.88f, 0.6f}});
    AddSound(root, NextbotDeathSound(), 1.0f);
}

void BuildBlastEffect(engine::GameObject& root) {
    // The fireball lights what is round it, 12 m out, for half a second.
    auto& light = root.AddComponent<engine::PointLight>();
    light.color = {1.0f, 0.6f, 0.25f};
    light.range = 12.0f;
    // The brightness is set here and not on the light itself. Its 0.5 s outlasts the 0.3 s flash
    // blob and ends while the longest-lived fireball blobs, up to 0.7 s, still burn.
    auto& flash = root.AddComponent<LightFlash>();
    flash.peak = 4.0f;
    flash.seconds = 0.5f;
    auto& burst = root.AddComponent<ParticleBurst>();
    // The flash: one glowing blob swelling to 7 m in a third of a second.
    burst.Add({.count = 1,
               .glow = true,
               .speedMin = 0.0f,
               .speedMax = 0.0f,
               .gravity = 0.0f,
               .lifeMin = 0.3f,
               .lifeMax = 0.3f,
               .sizeStart = 1.0f,
               .sizeEnd = 7.0f,
               .colourA = {1.0f, 0.95f, 0.7f, 1.0f},
               .colourB = {1.0f, 0.95f, 0.7f, 1.0f}});
    // The fireball: glowing blobs thrown out at 2 to 6 m/s, with strong drag to keep them close.
    burst.Add({.count = 14,
               .glow = true,
               .speedMin = 2.0f,
               .speedMax = 6.0f,
               .cone = 180.0f,
               .up = 1.0f,
               .gravity = 0.0f,
               .drag = 3.0f,
               .lifeMin = 0.35f,
               .lifeMax = 0.7f,
               .sizeStart = 0.8f,
               .sizeEnd = 2.0f,
               .colourA = {1.0f, 0.5f, 0.1f, 0.9f},
               .colourB = {1.0f, 0.8f, 0.3f, 0.9f}});
    // The smoke: negative gravity makes it rise, and the delay lets the flash show first. It is
    // the longest-lasting burst with a set delay and life, 0.1 + 2.2 = 2.3 s at most.
    burst.Add({.count = 16,
               .speedMin = 1.0f,
               .speedMax = 3.5f,
               .cone = 180.0f,
               .up = 1.0f,
               .gravity = -0.8f,
               .drag = 1.5f,
               .lifeMin = 1.2f,
               .lifeMax = 2.2f,
               .sizeStart = 1.0f,
               .sizeEnd = 3.5f,
               .colourA = {0.22f, 0.22f, 0.22f, 0.7f},
               .colourB = {0.35f, 0.33f, 0.3f, 0.6f},
               .delay = 0.1f});
    // The debris: gravity and drag are left out, so the chips move by the defaults for both.
    burst.Add({.count = 20,
               .look = Look::Chip,
               .speedMin = 5.0f,
               .speedMax = 11.0f,
               .cone = 180.0f,
               .up = 3.0f,
               .lifeMin = 0.8f,
               .lifeMax = 1.5f,
               .sizeStart = 0.09f,
               .sizeEnd = 0.07f,
               .colourA = {0.12f, 0.1f, 0.08f, 1.0f},
               .colourB = {0.3f, 0.25f, 0.2f, 1.0f}});
    AddSound(root, ExplosionSound(), 1.0f);
}

// Built on the first call and kept to the end of the process, so callers may hold on to the
// reference.
const engine::Template& NextbotDeathTemplate() {
    static const engine::Template prefab{"Nextbot Death", BuildNextbotDeathEffect};
    return prefab;
}

const engine::Template& BlastTemplate() {
    static const engine::Template prefab{"Blast", BuildBlastEffect};
    return prefab;
}

} // namespace content
