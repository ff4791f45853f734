/*
 * Builds each weapon family's ten sounds from noise and tones, and keeps the finished clips for
 * the whole process. SynthesiseSet makes plain sample buffers and touches no shared state here, so
 * PrepareWeaponSounds can run it on one thread per family. SoundsOf collects those buffers, or
 * synthesises them itself when none were prepared, and KeepSet turns them into clips through
 * KeepClip. The clip library and the cache in SoundsOf have no lock, so whatever reaches them
 * belongs on the frame thread.
 */
#include "content/kit/WeaponSounds.h"

#include <array>
#include <future>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSynth.h"

namespace content {

namespace {

using engine::AudioSynth;
using Wave = engine::AudioSynth::Wave;

// How a family's shot sounds: a noise crack through a low-pass, a falling tone for the body of
// the report, a tail. Hz and seconds.
struct ShotRecipe {
    float length;
    // Low-pass limit of the crack: the lower it is, the duller the shot.
    float noiseCutoff;
    float thumpStartHz;
    float thumpEndHz;
    float thumpGain;
    // Fade of the crack; Shot stretches it by half again for the tone.
    float halfLife;
};

ShotRecipe RecipeOf(WeaponFamily family) {
    switch (family) {
    case WeaponFamily::Pistol:
        return {0.28f, 5200.0f, 220.0f, 70.0f, 0.5f, 0.045f};
    case WeaponFamily::MachinePistol:
        return {0.2f, 6500.0f, 260.0f, 90.0f, 0.35f, 0.03f};
    case WeaponFamily::Submachine:
        return {0.22f, 6000.0f, 240.0f, 80.0f, 0.4f, 0.035f};
    case WeaponFamily::Rifle:
        return {0.4f, 4200.0f, 180.0f, 55.0f, 0.6f, 0.06f};
    case WeaponFamily::Marksman:
        return {0.55f, 3800.0f, 160.0f, 50.0f, 0.7f, 0.08f};
    case WeaponFamily::Shotgun:
        return {0.7f, 2400.0f, 120.0f, 40.0f, 0.9f, 0.11f};
    case WeaponFamily::Sniper:
        return {0.9f, 3400.0f, 140.0f, 38.0f, 0.9f, 0.14f};
    case WeaponFamily::MachineGun:
        return {0.42f, 3600.0f, 150.0f, 48.0f, 0.7f, 0.06f};
    case WeaponFamily::PhysicsGun:
        // The one recipe whose tone rises, from 90 to 420 Hz; Shot also gives it a triangle wave
        // instead of a sine.
        return {0.5f, 900.0f, 90.0f, 420.0f, 0.8f, 0.12f};
    }
    // Reached only by a value that no case names.
    return {0.3f, 5000.0f, 200.0f, 60.0f, 0.5f, 0.05f};
}

std::vector<float> Shot(WeaponFamily family, uint64_t seed) {
    const ShotRecipe r = RecipeOf(family);
    std::vector<float> crack = AudioSynth::Noise(r.length, seed);
    AudioSynth::LowPass(crack, r.noiseCutoff);
    AudioSynth::Decay(crack, r.halfLife);
    std::vector<float> thump =
        AudioSynth::Tone(family == WeaponFamily::PhysicsGun ? Wave::Triangle : Wave::Sine, r.thumpStartHz,
                         r.thumpEndHz, r.length);
    // The tone outlasts the crack: for the rifle the half-lives are 0.09 s and 0.06 s.
    AudioSynth::Decay(thump, r.halfLife * 1.5f);
    AudioSynth::MixInto(crack, thump, r.thumpGain);
    AudioSynth::Envelope(crack, 0.002f, 0.02f, 0.8f, r.length * 0.4f);
    // Comes last because mixing and the envelope change the level. With every shot brought to the
    // same 0.95, thumpGain sets the balance of tone to noise rather than the loudness.
    AudioSynth::Normalize(crack, 0.95f);
    return crack;
}

// A metallic click: a short bright noise burst over a high ring.
std::vector<float> Click(float ringHz, float seconds, uint64_t seed) {
    std::vector<float> click = AudioSynth::Noise(seconds, seed);
    AudioSynth::HighPass(click, 1500.0f);
    std::vector<float> ring = AudioSynth::Tone(Wave::Triangle, ringHz, ringHz * 0.9f, seconds);
    AudioSynth::MixInto(click, ring, 0.4f);
    // Applied after the mix so that noise and ring die away together. A 0.06 s click has a
    // half-life of 0.012 s, five of them in its length.
    AudioSynth::Decay(click, seconds * 0.2f);
    return click;
}

// Cloth and hand noise: low-passed noise that swells and fades.
std::vector<float> Rustle(float seconds, float cutoffHz, uint64_t seed) {
    std::vector<float> rustle = AudioSynth::Noise(seconds, seed);
    AudioSynth::LowPass(rustle, cutoffHz);
    AudioSynth::Envelope(rustle, seconds * 0.3f, seconds * 0.2f, 0.6f, seconds * 0.4f);
    AudioSynth::Gain(rustle, 0.5f);
    return rustle;
}

// Clicks at the given moments (seconds) over a rustle of `seconds`.
std::vector<float> Handling(float seconds, std::initializer_list<float> clicks, float ringHz, uint64_t seed) {
    std::vector<float> out = Rustle(seconds, 900.0f, seed);
    // Each click takes the next seed, so the clicks of one action don't repeat the same noise.
    uint64_t n = seed;
    for (float at : clicks) {
        AudioSynth::MixInto(out, Click(ringHz, 0.06f, ++n), 0.8f, at);
    }
    // Rustle and clicks add up, and clicks closer than 0.06 s overlap, so the sum can leave the
    // sample range.
    AudioSynth::Clip(out);
    return out;
}

// A family's samples, in WeaponSoundSet's order; made on any thread.
using FamilySamples = std::array<std::vector<float>, 10>;

FamilySamples SynthesiseSet(WeaponFamily family) {
    const WeaponTimings& t = TimingsOf(family);
    // Fixed seeds give the same sounds on every run and any thread. Families lie 97 apart, while
    // one family uses no more than the first 14 values, so no two families share noise.
    const uint64_t seed = 1000u + 97u * static_cast<uint64_t>(family);
    const float ring =
        family == WeaponFamily::Pistol || family == WeaponFamily::MachinePistol ? 3200.0f : 2400.0f;
    // The order must match the indices in KeepSet. Click moments are fractions of the clip timing,
    // so they follow the tuning: a 2 s reload clicks at 0.5 s and 1.2 s.
    return {
        Shot(family, seed),
        Click(ring * 1.3f, 0.08f, seed + 1),
        Handling(t.reload, {t.reload * 0.25f, t.reload * 0.6f}, ring, seed + 2),
        Handling(t.reloadEmpty,
                 {t.reloadEmpty * 0.25f, t.reloadEmpty * 0.55f, t.reloadEmpty * 0.8f, t.reloadEmpty * 0.86f},
                 ring, seed + 3),
        Handling(t.reloadOpen, {t.reloadOpen * 0.5f}, ring * 0.7f, seed + 4),
        Handling(0.25f, {0.08f}, ring * 0.5f, seed + 5),
        Handling(t.reloadClose, {t.reloadClose * 0.3f, t.reloadClose * 0.5f}, ring * 0.7f, seed + 6),
        Rustle(t.holster, 700.0f, seed + 7),
        Handling(t.unholster, {t.unholster * 0.7f}, ring, seed + 8),
        Handling(t.bolt, {t.bolt * 0.2f, t.bolt * 0.35f, t.bolt * 0.6f, t.bolt * 0.72f}, ring * 0.8f,
                 seed + 9),
    };
}

// Clips are engine objects: they are made on the frame thread, from samples made anywhere.
WeaponSoundSet KeepSet(WeaponFamily family, FamilySamples samples) {
    const std::string name = FamilyName(family);
    WeaponSoundSet set;
    set.fire = KeepClip(name + " Fire", std::move(samples[0]));
    set.fireEmpty = KeepClip(name + " Fire Empty", std::move(samples[1]));
    set.reload = KeepClip(name + " Reload", std::move(samples[2]));
    set.reloadEmpty = KeepClip(name + " Reload Empty", std::move(samples[3]));
    set.reloadOpen = KeepClip(name + " Reload Open", std::move(samples[4]));
    set.reloadInsert = KeepClip(name + " Reload Insert", std::move(samples[5]));
    set.reloadClose = KeepClip(name + " Reload Close", std::move(samples[6]));
    set.holster = KeepClip(name + " Holster", std::move(samples[7]));
    set.unholster = KeepClip(name + " Unholster", std::move(samples[8]));
    set.boltAction = KeepClip(name + " Bolt Action", std::move(samples[9]));
    return set;
}

// Families' samples made ahead on their own threads (PrepareWeaponSounds).
struct Prepared {
    std::mutex mutex;
    bool started = false;
    // Valid from PrepareWeaponSounds until SoundsOf takes it; guarded by the mutex, like the flag.
    std::array<std::future<FamilySamples>, kWeaponFamilyCount> families;
};
// Futures from std::async wait for their task when destroyed, so families never collected are
// still finished before the process ends.
Prepared& PreparedFamilies() {
    static Prepared prepared;
    return prepared;
}

} // namespace

namespace {
// Process lifetime: weapons, state behaviours and the audio service hold only references.
// Never destroyed, not even at exit, where the object registry the clips leave on destruction
// may already be gone (statics end in reverse order of their making).
std::vector<std::unique_ptr<engine::AudioClip>>& Library() {
    static auto* library = new std::vector<std::unique_ptr<engine::AudioClip>>();
    return *library;
}
} // namespace

// Names aren't looked up: a second call with the same name keeps a second clip. The library holds
// pointers, so earlier references stay good when the vector grows.
AudioClipRef KeepClip(std::string name, std::vector<float> samples) {
    AudioSynth::FadeEnds(samples);
    auto& library = Library();
    library.push_back(
        std::make_unique<engine::AudioClip>(std::move(name), std::move(samples), AudioSynth::kDefaultRate));
    return AudioClipRef(library.back().get());
}

// The visitor must not keep new clips, since growing the library would invalidate this loop.
void ForEachKeptClip(const std::function<void(const engine::AudioClip&)>& visit) {
    for (const auto& clip : Library()) {
        visit(*clip);
    }
}

void PrepareWeaponSounds() {
    Prepared& prepared = PreparedFamilies();
    const std::lock_guard lock(prepared.mutex);
    if (prepared.started) {
        return;
    }
    prepared.started = true;
    for (size_t i = 0; i < kWeaponFamilyCount; ++i) {
        // The async policy forces a real thread; the default one could put the work off until
        // SoundsOf asks for it.
        prepared.families[i] =
            std::async(std::launch::async, [i] { return SynthesiseSet(static_cast<WeaponFamily>(i)); });
    }
}

const WeaponSoundSet& SoundsOf(WeaponFamily family) {
    static std::array<std::unique_ptr<WeaponSoundSet>, kWeaponFamilyCount> sets;
    const auto index = static_cast<size_t>(family);
    auto& set = sets[index];
    if (!set) {
        // Taken under the lock but waited for outside it, so the mutex is never held during
        // synthesis.
        std::future<FamilySamples> ready;
        {
            Prepared& prepared = PreparedFamilies();
            const std::lock_guard lock(prepared.mutex);
            ready = std::move(prepared.families[index]);
        }
        // Without a prepared future the samples are made here and now; with one, get() blocks
        // until its thread is done. The set is stored only on success, so after an exception the
        // next call synthesises afresh.
        set = std::make_unique<WeaponSoundSet>(
            KeepSet(family, ready.valid() ? ready.get() : SynthesiseSet(family)));
    }
    return *set;
}

} // namespace content
