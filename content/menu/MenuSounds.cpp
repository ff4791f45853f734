/*
 * Synthesises the menu's tune and effects in code and plays them as the menu's state changes. Each
 * clip is made on its first request and kept in a function-local static, so later plays cost no
 * synthesis. AddMenuSounds ties one component to two audio sources, the two purchase panels and
 * the balance text, and gives the buttons under the root a click listener. After each frame the
 * component compares panels and balance with what it last saw, and a difference triggers the
 * sound.
 */
#include "content/menu/MenuSounds.h"

#include <array>
#include <charconv>
#include <vector>

#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

using Synth = engine::AudioSynth;

// A mallet note: a sine with a quieter octave above, struck and dying away.
std::vector<float> Pluck(float hz, float seconds, float halfLife) {
    std::vector<float> note = Synth::Tone(Synth::Wave::Sine, hz, hz, seconds);
    Synth::MixInto(note, Synth::Tone(Synth::Wave::Triangle, 2.0f * hz, 2.0f * hz, seconds), 0.25f);
    Synth::Envelope(note, 0.004f, 0.0f, 1.0f, 0.05f);
    Synth::Decay(note, halfLife);
    return note;
}

// Eight seconds of a slow arpeggio over C, A minor, F and G, with a bass note under each chord;
// every note has died away before the loop starts again, so the join is silent.
AudioClipRef MusicClip() {
    static const AudioClipRef clip = [] {
        constexpr std::array<std::array<float, 4>, 4> kChords{{
            {261.63f, 329.63f, 392.00f, 523.25f}, // C
            {220.00f, 261.63f, 329.63f, 440.00f}, // A minor
            {174.61f, 220.00f, 261.63f, 349.23f}, // F
            {196.00f, 246.94f, 293.66f, 392.00f}, // G
        }};
        constexpr float kBar = 2.0f, kStep = 0.5f;
        std::vector<float> tune(static_cast<size_t>(4 * kBar * Synth::kDefaultRate), 0.0f);
        for (size_t bar = 0; bar < kChords.size(); ++bar) {
            const float start = static_cast<float>(bar) * kBar;
            // The bass is the chord's first note an octave down, for C 261.63 Hz halved to about
            // 130.8 Hz, and lasts 1.9 s of the 2 s bar.
            Synth::MixInto(tune, Pluck(kChords[bar][0] * 0.5f, 1.9f, 0.5f), 0.5f, start);
            for (size_t note = 0; note < 4; ++note) {
                // The first chord entry is left to the bass: notes 0 to 3 play entries 1, 2, 3 and
                // 2, half a second apart.
                const size_t pick = note == 3 ? 1 : note; // up and back: 1 2 3 2
                Synth::MixInto(tune, Pluck(kChords[bar][pick + 1], 0.9f, 0.22f), 0.35f,
                               start + kStep * static_cast<float>(note));
            }
        }
        // Mixing can lengthen the buffer, so it is set back to exactly four bars of 2 s; otherwise
        // the loop would come in off the beat.
        tune.resize(static_cast<size_t>(4 * kBar * Synth::kDefaultRate)); // the last tail ends inside
        Synth::LowPass(tune, 3000.0f);
        Synth::Normalize(tune, 0.5f);
        return KeepClip("Menu Music", std::move(tune));
    }();
    return clip;
}

AudioClipRef ClickClip() {
    static const AudioClipRef clip = [] {
        std::vector<float> click = Synth::Tone(Synth::Wave::Sine, 1400.0f, 900.0f, 0.05f);
        Synth::MixInto(click, Synth::Noise(0.01f, 7), 0.2f);
        Synth::Decay(click, 0.012f);
        Synth::Normalize(click, 0.5f);
        return KeepClip("Menu Click", std::move(click));
    }();
    return clip;
}

AudioClipRef CoinClip() {
    static const AudioClipRef clip = [] {
        std::vector<float> coin = Synth::Tone(Synth::Wave::Square, 987.77f, 987.77f, 0.08f);
        Synth::MixInto(coin, Synth::Tone(Synth::Wave::Square, 1318.5f, 1318.5f, 0.35f), 1.0f, 0.08f);
        Synth::LowPass(coin, 4000.0f);
        // One decay runs over both notes: with a half-life of 0.15 s, the second, entering at 0.08
        // s, starts at about 0.69 of its full level.
        Synth::Decay(coin, 0.15f);
        Synth::Normalize(coin, 0.45f);
        return KeepClip("Menu Coin", std::move(coin));
    }();
    return clip;
}

AudioClipRef PurchaseClip() {
    static const AudioClipRef clip = [] {
        std::vector<float> chime;
        constexpr std::array<float, 4> kNotes{523.25f, 659.25f, 783.99f, 1046.5f};
        for (size_t i = 0; i < kNotes.size(); ++i) {
            // The chime starts empty and grows as notes are mixed in; they enter 0.07 s apart and
            // overlap, the last running from 0.21 s to 0.81 s.
            Synth::MixInto(chime, Pluck(kNotes[i], 0.6f, 0.18f), 0.6f, 0.07f * static_cast<float>(i));
        }
        Synth::Normalize(chime, 0.55f);
        return KeepClip("Menu Purchase", std::move(chime));
    }();
    return clip;
}

AudioClipRef DeniedClip() {
    static const AudioClipRef clip = [] {
        std::vector<float> buzz = Synth::Tone(Synth::Wave::Square, 220.0f, 210.0f, 0.12f);
        // Starting at 0.14 s leaves a 0.02 s gap after the first tone, so two separate falling
        // buzzes are heard.
        Synth::MixInto(buzz, Synth::Tone(Synth::Wave::Square, 175.0f, 165.0f, 0.2f), 1.0f, 0.14f);
        Synth::LowPass(buzz, 1500.0f);
        Synth::Envelope(buzz, 0.005f, 0.0f, 1.0f, 0.04f);
        Synth::Normalize(buzz, 0.4f);
        return KeepClip("Menu Denied", std::move(buzz));
    }();
    return clip;
}

// An empty reference counts as closed, and so does a panel whose parent is switched off.
bool Shown(const engine::Ref<engine::GameObject>& panel) {
    return panel && panel->IsActiveInHierarchy();
}

} // namespace

void MenuSounds::Click() {
    if (engine::AudioSource* out = effects.Get()) {
        out->PlayOneShot(ClickClip());
    }
}

void MenuSounds::OnFirstFrame() {
    if (engine::AudioSource* tune = music.Get()) {
        tune->clip = MusicClip();
        tune->loop = true;
        tune->Play();
    }
}

void MenuSounds::OnAfterFrame() {
    engine::AudioSource* out = effects.Get();
    if (!out) {
        return;
    }
    const bool bought = Shown(boughtPanel), noMoney = Shown(noMoneyPanel);
    // Plays only on the change from closed to open, so a panel left open does not chime on every
    // frame.
    if (bought && !boughtShown_) {
        out->PlayOneShot(PurchaseClip());
    }
    if (noMoney && !noMoneyShown_) {
        out->PlayOneShot(DeniedClip());
    }
    boughtShown_ = bought;
    noMoneyShown_ = noMoney;
    // Coins paid: the balance shown went up (a purchase takes them, silently but for its chime).
    if (const engine::Text* money = moneyText.Get()) {
        long long value = 0;
        const auto [end, error] =
            std::from_chars(money->text.data(), money->text.data() + money->text.size(), value);
        // Only text that is a whole number counts: "1,000" stops at the comma and an empty text
        // fails, so the last good balance stays.
        if (error == std::errc() && end == money->text.data() + money->text.size()) {
            // From -1, a first balance of 100 is only stored; 150 then plays the coin; 50 is
            // silent and becomes the new mark.
            if (shownMoney_ >= 0 && value > shownMoney_) {
                out->PlayOneShot(CoinClip());
            }
            shownMoney_ = value;
        }
    }
}

void AddMenuSounds(engine::GameObject& root, engine::GameObject* boughtPanel,
                   engine::GameObject* noMoneyPanel, engine::Text* moneyText) {
    engine::Engine& engine = root.GetEngine();
    engine::GameObject& object = engine.CreateObject("Menu Sounds", &root.GetTransform());
    auto& sounds = object.AddComponent<MenuSounds>();
    auto& music = object.AddComponent<engine::AudioSource>();
    music.volume = 0.35f;
    sounds.music = &music;
    engine::GameObject& effectsObject = engine.CreateObject("Menu Effects", &object.GetTransform());
    sounds.effects = &effectsObject.AddComponent<engine::AudioSource>();
    sounds.boughtPanel = boughtPanel;
    sounds.noMoneyPanel = noMoneyPanel;
    sounds.moneyText = moneyText;
    // A listener may outlive the component, so it holds a reference checked on each press, not a
    // bare pointer.
    const engine::Ref<MenuSounds> owner(&sounds);
    for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(true)) {
        button->AddListener([owner] {
            if (MenuSounds* live = owner.Get()) {
                live->Click();
            }
        });
    }
}

} // namespace content
