// Sources, the listener and the mix, heard through the loopback device.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSynth;
using engine::AudioSystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<AudioClip> ToneClip(float seconds, const char* name = "tone") {
    auto samples = AudioSynth::Tone(AudioSynth::Wave::Sine, 440.0f, 440.0f, seconds);
    AudioSynth::Gain(samples, 0.8f);
    return std::make_unique<AudioClip>(name, std::move(samples), AudioSynth::kDefaultRate);
}

struct Mix : ::testing::Test {
    engine::Engine engine;
    AudioSystem& audio = AudioSystem::Get(engine);

    AudioSource& MakeSource(engine::Vec3 position = {}, const char* name = "Speaker") {
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<AudioSource>();
    }
    float Peak() const { return audio.LastRenderedPeak(); }
    // Peak of the left and right channels of the last frame.
    std::pair<float, float> ChannelPeaks() const {
        float left = 0.0f, right = 0.0f;
        const auto& block = audio.LastRenderedBlock();
        for (size_t i = 0; i + 1 < block.size(); i += 2) {
            left = std::max(left, std::abs(block[i]));
            right = std::max(right, std::abs(block[i + 1]));
        }
        return {left, right};
    }
    // Runs frames until `done` or `limit` frames; returns the frames run.
    template <class F> int RunUntil(F done, int limit = 600) {
        int frames = 0;
        while (!done() && frames < limit) {
            engine.RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(Mix, LoopbackRunsHeadless) {
    EXPECT_TRUE(audio.HasMixer());
    EXPECT_TRUE(audio.IsLoopback());
    EXPECT_EQ(&AudioSystem::Get(engine), &audio);
}

TEST_F(Mix, ClipIsHeardWhilePlayingAndSilentAfterItEnds) {
    auto clip = ToneClip(0.2f);
    AudioSource& source = MakeSource();
    source.clip = clip.get();
    source.Play();
    EXPECT_TRUE(source.IsPlaying()); // at once, before any mixing
    engine.RunFrame(kFrame);
    EXPECT_GT(Peak(), 0.3f);
    EXPECT_TRUE(source.IsPlaying());

    const int frames = RunUntil([&] { return !source.IsPlaying(); });
    EXPECT_NEAR(frames, 11, 2); // 0.2 s at 60 frames per second, 1 already run
    engine.RunFrame(kFrame);
    EXPECT_EQ(Peak(), 0.0f);
    EXPECT_FALSE(source.IsPlaying());
}

// A car's engine follows its speed by the pitch: the clip plays faster and higher, and its end
// (which game logic waits on) comes sooner by the same factor.
TEST_F(Mix, PitchScalesTheRateTheFrequencyAndTheLength) {
    for (const float pitch : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        auto clip = ToneClip(0.4f);
        AudioSource& source = MakeSource();
        source.clip = clip.get();
        source.pitch = pitch;
        source.Play();
        engine.RunFrame(kFrame);
        engine.RunFrame(kFrame);
        // Zero crossings of the left channel in one frame: 2 × 440 Hz × pitch / 60.
        const auto& block = audio.LastRenderedBlock();
        int crossings = 0;
        for (size_t i = 2; i + 1 < block.size(); i += 2) {
            crossings += (block[i] >= 0.0f) != (block[i - 2] >= 0.0f);
        }
        EXPECT_NEAR(crossings, 2.0f * 440.0f * pitch / 60.0f, 2.0f);
        const int frames = 2 + RunUntil([&] { return !source.IsPlaying(); });
        EXPECT_NEAR(frames, 0.4f / pitch * 60.0f, 2.0f);
        source.GetGameObject().SetActive(false);
    }
}

TEST_F(Mix, PauseHoldsAndUnPauseGoesOn) {
    auto clip = ToneClip(0.5f);
    AudioSource& source = MakeSource();
    source.clip = clip.get();
    source.Play();
    engine.RunFrame(kFrame);
    ASSERT_GT(Peak(), 0.3f);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    for (int i = 0; i < 60; ++i) { // longer than the clip: a paused clip does not run out
        engine.RunFrame(kFrame);
        EXPECT_EQ(Peak(), 0.0f);
    }
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    engine.RunFrame(kFrame);
    EXPECT_GT(Peak(), 0.3f);
    source.Stop();
    engine.RunFrame(kFrame);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Mix, LoopPlaysUntilStopped) {
    auto clip = ToneClip(0.05f);
    AudioSource& source = MakeSource();
    source.clip = clip.get();
    source.loop = true;
    source.Play();
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(Peak(), 0.3f);
    source.Stop();
    engine.RunFrame(kFrame);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Mix, OneShotsOverlapAndPlayingLastsUntilTheLongestEnds) {
    auto shortClip = ToneClip(0.05f, "short");
    auto longClip = ToneClip(0.3f, "long");
    AudioSource& source = MakeSource();
    source.PlayOneShot(longClip.get());
    source.PlayOneShot(shortClip.get(), 0.5f);
    for (int i = 0; i < 8; ++i) { // the short one is over
        engine.RunFrame(kFrame);
    }
    EXPECT_TRUE(source.IsPlaying());
    const int frames = RunUntil([&] { return !source.IsPlaying(); });
    EXPECT_NEAR(frames + 8, 18, 2);
    EXPECT_EQ(source.clip.Get(), nullptr); // a one-shot leaves the source's own clip alone
}

TEST_F(Mix, VolumeZeroPlaysSilently) {
    auto clip = ToneClip(0.2f);
    AudioSource& source = MakeSource();
    source.volume = 0.0f;
    source.PlayOneShot(clip.get());
    engine.RunFrame(kFrame);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Mix, MissingOrDestroyedClipPlaysNothing) {
    AudioSource& source = MakeSource();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    auto clip = ToneClip(0.2f);
    engine::Ref<AudioClip> gone = clip.get();
    clip.reset();
    source.PlayOneShot(gone);
    source.clip = gone;
    source.Play();
    engine.RunFrame(kFrame);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Mix, ClipDestroyedWhilePlayingIsHarmless) {
    auto clip = ToneClip(0.1f);
    AudioSource& source = MakeSource();
    source.PlayOneShot(clip.get());
    engine.RunFrame(kFrame);
    clip.reset();
    RunUntil([&] { return !source.IsPlaying(); });
    for (int i = 0; i < 120; ++i) { // past a buffer sweep
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Mix, DestroyingAPlayingSourceSilencesIt) {
    auto clip = ToneClip(1.0f);
    AudioSource& source = MakeSource();
    source.clip = clip.get();
    source.Play();
    engine.RunFrame(kFrame);
    ASSERT_GT(Peak(), 0.3f);
    engine.DestroyImmediate(&source.GetGameObject());
    engine.RunFrame(kFrame);
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Mix, DeactivatedObjectStopsAndPlayOnCreateStartsAgain) {
    auto clip = ToneClip(1.0f);
    AudioSource& source = MakeSource();
    source.clip = clip.get();
    source.loop = true;
    source.playOnCreate = true;
    engine.RunFrame(kFrame);
    EXPECT_TRUE(source.IsPlaying());
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    engine.RunFrame(kFrame);
    EXPECT_EQ(Peak(), 0.0f);
    source.GetGameObject().SetActive(true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(Peak(), 0.3f);
}

// Left and right peaks of a sound at `metres` to the listener's right with `blend`.
TEST_F(Mix, SpatialBlendMixesBetweenFlatAndPositional) {
    auto clip = ToneClip(2.0f);
    auto hear = [&](float blend, float metres) {
        AudioSource& source = MakeSource({metres, 0.0f, 0.0f});
        source.spatialBlend = blend;
        source.clip = clip.get();
        source.Play();
        engine.RunFrame(kFrame);
        engine.RunFrame(kFrame);
        engine.DestroyImmediate(&source.GetGameObject());
        return ChannelPeaks();
    };
    const auto flatNear = hear(0.0f, 1.0f);
    const auto flatFar = hear(0.0f, 60.0f);
    EXPECT_GT(flatNear.first, 0.3f);
    EXPECT_FLOAT_EQ(flatNear.first, flatNear.second); // centred
    EXPECT_FLOAT_EQ(flatFar.first, flatNear.first);   // and no distance loss

    const auto positionalNear = hear(1.0f, 1.0f);
    const auto positionalFar = hear(1.0f, 60.0f);
    EXPECT_GT(positionalNear.second, 3.0f * positionalNear.first + 0.3f); // panned right
    EXPECT_LT(positionalFar.second, 0.1f * positionalNear.second);        // 60 m away

    const auto halfFar = hear(0.5f, 60.0f);
    EXPECT_GT(halfFar.second, 1.5f * halfFar.first);
    EXPECT_GT(halfFar.second, 5.0f * positionalFar.second);
    EXPECT_LT(halfFar.second, positionalNear.second);
}

TEST_F(Mix, ListenerIsTheMainCameraUnlessOneIsSet) {
    auto clip = ToneClip(2.0f);
    // The camera stands 10 m along +X looking along -Z: the origin is 10 m to its right.
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    camera.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    AudioSource& source = MakeSource();
    source.spatialBlend = 1.0f;
    source.clip = clip.get();
    source.Play();
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_EQ(audio.GetListenerObject(), &camera);
    auto [left, right] = ChannelPeaks();
    EXPECT_GT(right, 1.5f * left); // facing -Z, the origin (at -X from it) is on its right

    engine::GameObject& ears = engine.CreateObject("Ears");
    ears.GetTransform().SetPosition({-10.0f, 0.0f, 0.0f});
    audio.SetListener(&ears.GetTransform());
    engine.RunFrame(kFrame);
    EXPECT_EQ(audio.GetListenerObject(), &ears);
    std::tie(left, right) = ChannelPeaks();
    EXPECT_GT(right, 1.5f * left); // facing +Z, the origin at +X is on the right

    engine.DestroyImmediate(&ears);
    engine.RunFrame(kFrame);
    EXPECT_EQ(audio.GetListenerObject(), &camera);
}

TEST_F(Mix, ListenerFinderIsFollowedAcrossSwitches) {
    engine::GameObject& first = engine.CreateObject("World Camera");
    engine::GameObject& second = engine.CreateObject("Menu Camera");
    engine::GameObject* current = &first;
    audio.SetListenerFinder([&](engine::Engine&) { return current; });
    engine.RunFrame(kFrame);
    EXPECT_EQ(audio.GetListenerObject(), &first);
    current = &second;
    for (uint64_t i = 0; i <= AudioSystem::kListenerSearchInterval; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(audio.GetListenerObject(), &second);
    audio.SetListener(&first.GetTransform()); // a set listener wins over the finder
    for (uint64_t i = 0; i <= AudioSystem::kListenerSearchInterval; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(audio.GetListenerObject(), &first);
}

// The player's volumes: master over everything, each group over its own sources; the group is
// decided when a source first reaches the system, by the resolver the game gives.
TEST_F(Mix, MasterAndGroupVolumesScaleTheirSources) {
    auto clip = ToneClip(2.0f);
    audio.SetGroupResolver([](AudioSource& source) {
        return source.GetGameObject().GetName() == "Voice" ? engine::AudioGroup::Voices
                                                           : engine::AudioGroup::Effects;
    });
    AudioSource& effect = MakeSource({}, "Effect");
    AudioSource& voice = MakeSource({}, "Voice");
    ASSERT_EQ(voice.group, engine::AudioGroup::Voices);
    ASSERT_EQ(effect.group, engine::AudioGroup::Effects);
    effect.clip = clip.get();
    effect.loop = true;
    effect.Play();
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    const float full = Peak();
    ASSERT_GT(full, 0.3f);

    audio.SetVolumes(0.5f, 1.0f, 1.0f);
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_NEAR(Peak(), full * 0.5f, full * 0.05f);
    audio.SetVolumes(1.0f, 1.0f, 0.0f); // the voices off: the effect is heard in full
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_NEAR(Peak(), full, full * 0.05f);

    effect.Stop();
    voice.clip = clip.get();
    voice.loop = true;
    voice.Play();
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_EQ(Peak(), 0.0f) << "a voice at nextbot volume 0";
    audio.SetVolumes(1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio.GroupVolume(engine::AudioGroup::Voices), 0.0f) << "not a number counts as silence";
    audio.SetVolumes(2.0f, 0.0f, 1.0f);
    EXPECT_EQ(audio.MasterVolume(), 1.0f);
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_NEAR(Peak(), full, full * 0.05f) << "the effects at 0 do not touch the voices";
    audio.SetMuted(true);
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_EQ(Peak(), 0.0f);
    EXPECT_TRUE(voice.IsPlaying()) << "muted, not stopped";
}

// A voice at volume 0 is not mixed at all but keeps its place: brought back after 0.5 s of a clip
// whose first half is silent, it is loud at once (from the start it would be silent).
TEST_F(Mix, AnUnheardVoiceKeepsItsPlaceAndPicksUpThere) {
    auto samples = AudioSynth::Tone(AudioSynth::Wave::Sine, 440.0f, 440.0f, 1.0f);
    AudioSynth::Gain(samples, 0.8f);
    std::fill(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), 0.0f);
    AudioClip clip("half silent", std::move(samples), AudioSynth::kDefaultRate);
    AudioSource& source = MakeSource();
    source.clip = &clip;
    source.volume = 0.0f;
    source.Play();
    for (int frame = 0; frame < 33; ++frame) { // past the half second
        engine.RunFrame(kFrame);
        EXPECT_TRUE(source.IsPlaying());
    }
    source.volume = 1.0f;
    engine.RunFrame(kFrame);
    EXPECT_GT(Peak(), 0.3f);
    const int frames = RunUntil([&] { return !source.IsPlaying(); });
    EXPECT_NEAR(frames, 26, 2); // it ends when the clip would have, not half a second later
}

TEST(DistanceGain, FullNearInverseFartherSilentBeyondTheMap) {
    struct Case {
        float metres, gain;
    };
    const Case cases[] = {{0.0f, 1.0f},   {AudioSystem::kReferenceDistance, 1.0f},
                          {10.0f, 0.2f},  {50.0f, 0.04f},
                          {100.0f, 0.0f}, {500.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioSystem::DistanceGain(c.metres), c.gain, 1e-3f) << c.metres << " m";
    }
    float previous = 1.0f;
    for (float metres = 0.0f; metres < 110.0f; metres += 0.5f) {
        const float gain = AudioSystem::DistanceGain(metres);
        EXPECT_LE(gain, previous) << metres << " m";
        previous = gain;
    }
}

TEST(TwoEngines, EachMixesItsOwnSources) {
    auto clip = ToneClip(1.0f);
    engine::Engine first;
    engine::Engine second;
    AudioSystem& firstAudio = AudioSystem::Get(first);
    AudioSystem& secondAudio = AudioSystem::Get(second);
    auto& source = first.CreateObject("Speaker").AddComponent<AudioSource>();
    source.clip = clip.get();
    source.Play();
    first.RunFrame(kFrame);
    second.RunFrame(kFrame);
    first.RunFrame(kFrame);
    EXPECT_GT(firstAudio.LastRenderedPeak(), 0.3f);
    EXPECT_EQ(secondAudio.LastRenderedPeak(), 0.0f);
}

// A run nobody listens to mixes at the unheard rate: the same voices must start, loop and end in
// the same frames as in the full mix, since game logic waits on them (clean-ups, footsteps).
TEST(UnheardMix, VoicesEndInTheSameFramesAsInTheFullMix) {
    struct Case {
        float seconds;
        bool loop;
    };
    const Case cases[] = {{0.05f, false}, {0.2f, false}, {0.37f, false}, {1.0f, false}, {0.3f, true}};
    engine::Engine full;
    engine::Engine unheard;
    AudioSystem& fullAudio = full.AddSystem<AudioSystem>(full, AudioSystem::Output::Loopback);
    AudioSystem& unheardAudio = unheard.AddSystem<AudioSystem>(unheard, AudioSystem::Output::UnheardLoopback);
    EXPECT_EQ(fullAudio.LoopbackRate(), AudioSystem::kLoopbackRate);
    EXPECT_EQ(unheardAudio.LoopbackRate(), AudioSystem::kUnheardLoopbackRate);
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<std::pair<AudioSource*, AudioSource*>> sources;
    for (const Case& c : cases) {
        clips.push_back(ToneClip(c.seconds));
        auto& a = full.CreateObject("Speaker").AddComponent<AudioSource>();
        auto& b = unheard.CreateObject("Speaker").AddComponent<AudioSource>();
        for (AudioSource* source : {&a, &b}) {
            source->clip = clips.back().get();
            source->loop = c.loop;
            source->Play();
        }
        sources.emplace_back(&a, &b);
    }
    float unheardPeak = 0.0f;
    for (int frame = 0; frame < 90; ++frame) {
        full.RunFrame(kFrame);
        unheard.RunFrame(kFrame);
        unheardPeak = std::max(unheardPeak, unheardAudio.LastRenderedPeak());
        for (size_t i = 0; i < sources.size(); ++i) {
            ASSERT_EQ(sources[i].first->IsPlaying(), sources[i].second->IsPlaying())
                << cases[i].seconds << " s clip, frame " << frame;
        }
    }
    EXPECT_FALSE(sources[3].second->IsPlaying()); // 1 s: over after 90 frames
    EXPECT_TRUE(sources[4].second->IsPlaying());  // the loop goes on
    EXPECT_GT(unheardPeak, 0.3f);                 // it is a real mix, only coarser
}

} // namespace
