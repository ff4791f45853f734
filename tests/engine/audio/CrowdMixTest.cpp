// A crowd of voices through the loopback mix: the voice budget keeps the nearest, the limiter
// keeps the mix inside full scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

using engine::AudioSource;
using engine::AudioSystem;
using engine::PeakLimiter;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRate = AudioSystem::kLoopbackRate;

// Stereo frames of a sine at `amplitude`, the same on both channels.
std::vector<float> Sine(float amplitude, int frames, float hz = 440.0f) {
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float s = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kRate);
        samples[2 * i] = samples[2 * i + 1] = s;
    }
    return samples;
}

float PeakOf(const std::vector<float>& samples, size_t from = 0) {
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

TEST(PeakLimiter, PassesQuietSoundUntouchedAndScalesLoudSoundWhole) {
    struct Case {
        const char* name;
        float amplitude;
    };
    for (const Case& c : {Case{"quiet", 0.5f}, Case{"just under", 0.99f * PeakLimiter::kCeiling},
                          Case{"twice", 2.0f}, Case{"fifty voices", 50.0f}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> in = Sine(c.amplitude, kRate / 2);
        std::vector<float> out = in;
        PeakLimiter limiter(kRate);
        limiter.Process(out.data(), kRate / 2);
        EXPECT_LE(PeakOf(out), PeakLimiter::kCeiling);
        if (c.amplitude <= PeakLimiter::kCeiling) {
            EXPECT_EQ(out, in) << "below the ceiling nothing changes";
            continue;
        }
        // Once the first crest has set the gain, the wave keeps its shape: every sample is the
        // input scaled by the same gain (a clipper would flatten the crests instead).
        const size_t settled = static_cast<size_t>(kRate / 440) * 2 * 2;
        const float gain = out[settled + 20] / in[settled + 20];
        EXPECT_GT(PeakOf(out, settled), 0.9f * PeakLimiter::kCeiling) << "turned down, not off";
        for (size_t i = settled; i < out.size(); i += 7) {
            EXPECT_NEAR(out[i], in[i] * gain, 0.02f * PeakLimiter::kCeiling) << i;
        }
    }
}

TEST(PeakLimiter, ComesBackAfterABangAndSilencesWhatIsNotFinite) {
    std::vector<float> samples = Sine(0.5f, kRate);
    samples[200] = samples[201] = 40.0f; // a bang in a quiet tune
    samples[400] = std::numeric_limits<float>::quiet_NaN();
    samples[401] = std::numeric_limits<float>::infinity();
    const std::vector<float> in = samples;
    PeakLimiter limiter(kRate);
    limiter.Process(samples.data(), kRate);
    EXPECT_LE(PeakOf(samples), PeakLimiter::kCeiling);
    EXPECT_EQ(samples[400], 0.0f);
    EXPECT_EQ(samples[401], 0.0f);
    EXPECT_LT(std::abs(samples[600]), 0.1f * std::abs(in[600])) << "held down right after the bang";
    // Back to unity after the hold and the release, and then exact again.
    const size_t back =
        static_cast<size_t>((PeakLimiter::kHoldSeconds + 2.5f * PeakLimiter::kReleaseSeconds) * kRate) * 2;
    for (size_t i = back; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], in[i]) << i;
    }
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

struct Crowd : ::testing::Test {
    engine::Engine engine;
    AudioSystem& audio = AudioSystem::Get(engine);
    std::unique_ptr<engine::AudioClip> clip;

    Crowd() {
        auto samples = engine::AudioSynth::Tone(engine::AudioSynth::Wave::Sine, 330.0f, 330.0f, 1.0f);
        engine::AudioSynth::Gain(samples, 0.9f);
        clip = std::make_unique<engine::AudioClip>("voice", std::move(samples),
                                                   engine::AudioSynth::kDefaultRate);
        audio.SetGroupResolver([](AudioSource& source) {
            return source.GetGameObject().GetName() == "Voice" ? engine::AudioGroup::Voices
                                                               : engine::AudioGroup::Effects;
        });
        engine.CreateObject("Main Camera");
    }

    // A looping positional voice `metres` ahead of the listener, a little to the side by index.
    AudioSource& Voice(float metres, int index, const char* name = "Voice") {
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition({0.3f * static_cast<float>(index % 5 - 2), 0.0f, metres});
        auto& source = object.AddComponent<AudioSource>();
        source.clip = clip.get();
        source.loop = true;
        source.spatialBlend = 1.0f;
        source.Play();
        return source;
    }
    float RunPeak(int frames) {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(kFrame);
            peak = std::max(peak, audio.LastRenderedPeak());
        }
        return peak;
    }
};

// Voices of a crowd stand from 1 m to 25 m away, shuffled so that the nearest are not the first
// made: only the kVoiceBudget nearest are heard, and the mix stays inside full scale.
TEST_F(Crowd, OnlyTheNearestVoicesSoundAndTheMixNeverClips) {
    for (const int count : {1, 10, 50}) {
        SCOPED_TRACE(count);
        std::vector<AudioSource*> voices;
        for (int i = 0; i < count; ++i) {
            const int place = (i * 17) % count; // 17 is prime to every count here
            voices.push_back(&Voice(1.0f + 24.0f * static_cast<float>(place) / 50.0f, i));
        }
        const float peak = RunPeak(60);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f) << "not silent";

        std::vector<AudioSource*> byDistance = voices;
        std::sort(byDistance.begin(), byDistance.end(), [](AudioSource* a, AudioSource* b) {
            return a->GetTransform().GetPosition().z < b->GetTransform().GetPosition().z;
        });
        for (size_t rank = 0; rank < byDistance.size(); ++rank) {
            EXPECT_EQ(byDistance[rank]->BudgetGain(), rank < AudioSystem::kVoiceBudget ? 1.0f : 0.0f) << rank;
            EXPECT_TRUE(byDistance[rank]->IsPlaying()) << "a silenced voice goes on in time";
        }
        for (AudioSource* voice : voices) {
            engine.Destroy(&voice->GetGameObject());
        }
        RunPeak(2);
    }
}

TEST_F(Crowd, AVoiceThatComesNearFadesInAndTheOneItReplacesFadesOut) {
    std::vector<AudioSource*> near;
    for (int i = 0; i < static_cast<int>(AudioSystem::kVoiceBudget); ++i) {
        near.push_back(&Voice(3.0f + static_cast<float>(i), i));
    }
    AudioSource& far = Voice(40.0f, 7);
    RunPeak(5);
    ASSERT_EQ(far.BudgetGain(), 0.0f);
    far.GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    float last = 0.0f;
    const float step = kFrame / AudioSystem::kVoiceFadeSeconds;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(kFrame);
        // A ramp, never a jump: no click as it comes in.
        EXPECT_LE(far.BudgetGain() - last, step * 1.01f);
        EXPECT_LE(last - near.back()->BudgetGain(), 1.0f);
        last = far.BudgetGain();
    }
    EXPECT_EQ(far.BudgetGain(), 1.0f);
    EXPECT_EQ(near.back()->BudgetGain(), 0.0f) << "the farthest of the others made room";
    EXPECT_EQ(near.front()->BudgetGain(), 1.0f);
}

TEST_F(Crowd, EffectsAndPausedVoicesTakeNoPlace) {
    std::vector<AudioSource*> effects;
    for (int i = 0; i < 10; ++i) {
        effects.push_back(&Voice(1.0f, i, "Effect"));
    }
    std::vector<AudioSource*> paused;
    for (int i = 0; i < static_cast<int>(AudioSystem::kVoiceBudget); ++i) {
        paused.push_back(&Voice(2.0f, i));
        paused.back()->Pause();
    }
    AudioSource& far = Voice(30.0f, 0);
    EXPECT_LE(RunPeak(30), 1.0f);
    for (AudioSource* effect : effects) {
        EXPECT_EQ(effect->BudgetGain(), 1.0f);
    }
    EXPECT_EQ(far.BudgetGain(), 1.0f) << "paused voices are silent and leave their place";
}

// A map full of humming lights: only the kMixedSourceLimit loudest are mixed, all go on in time,
// and one that comes near takes the place of the quietest.
TEST_F(Crowd, OnlyTheLoudestSourcesAreMixed) {
    const size_t count = AudioSystem::kMixedSourceLimit + 8;
    std::vector<AudioSource*> hums;
    for (size_t i = 0; i < count; ++i) {
        hums.push_back(&Voice(2.0f + 3.0f * static_cast<float>(i), static_cast<int>(i), "Hum"));
    }
    hums[1]->volume = 0.0f; // silent sources are never mixed, whatever their place
    RunPeak(3);
    EXPECT_EQ(audio.MixedVoiceCount(), AudioSystem::kMixedSourceLimit);
    for (AudioSource* hum : hums) {
        EXPECT_TRUE(hum->IsPlaying());
    }
    hums.back()->GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    hums[1]->volume = 1.0f;
    RunPeak(1);
    EXPECT_EQ(audio.MixedVoiceCount(), AudioSystem::kMixedSourceLimit);
    for (AudioSource* hum : hums) {
        hum->volume = 0.0f;
    }
    RunPeak(1);
    EXPECT_EQ(audio.MixedVoiceCount(), 0u);
    EXPECT_EQ(audio.LastRenderedPeak(), 0.0f);
    EXPECT_TRUE(hums.front()->IsPlaying());
}

} // namespace

namespace {

// A silenced group fades out over kGroupFadeSeconds of unscaled time (a finished round is frozen
// at time scale 0), the other group goes on, and a scene that loads hears both again.
TEST_F(Crowd, ASilencedGroupFadesOutAloneAndASceneLoadBringsItBack) {
    AudioSource& voice = Voice(2.0f, 0);
    Voice(2.0f, 1, "Effect");
    RunPeak(10);
    audio.SetGroupSilenced(engine::AudioGroup::Voices, true);
    engine.GetTime().SetTimeScale(0.0f);
    const int fadeFrames = static_cast<int>(std::ceil(AudioSystem::kGroupFadeSeconds / kFrame));
    float last = 1.0f;
    for (int i = 0; i < fadeFrames + 1; ++i) {
        engine.RunFrame(kFrame);
        const float fade = audio.GroupFade(engine::AudioGroup::Voices);
        EXPECT_LE(last - fade, kFrame / AudioSystem::kGroupFadeSeconds * 1.01f) << "a ramp, no click";
        last = fade;
    }
    EXPECT_EQ(audio.GroupFade(engine::AudioGroup::Voices), 0.0f);
    EXPECT_EQ(audio.GroupFade(engine::AudioGroup::Effects), 1.0f);
    EXPECT_TRUE(voice.IsPlaying()) << "silent, but still going on in time";
    EXPECT_GT(RunPeak(5), 0.05f) << "the effect is still heard";

    engine::Scene scene(1, "next");
    audio.OnSceneLoaded(scene);
    EXPECT_FALSE(audio.IsGroupSilenced(engine::AudioGroup::Voices));
    EXPECT_EQ(audio.GroupFade(engine::AudioGroup::Voices), 1.0f);
}

} // namespace
