// One-shot sounds through the audio service: the sound objects, delayed play and clean-up.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/core/AudioManagerService.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSynth;
using Vantor::Tessark::AudioManagerService;
using Vantor::Tessark::AudioSettings;

namespace {

// Drives the audio service in an engine with two empty scenes and a persistent manager object,
// playing a synthesised clip of 0.1 s. Tests request sounds, step frames by hand and then count
// sound objects by name, inspect their source or read the audio rendered in the last frame.
// LoadScene is a request that takes effect on a flush or in a following frame, so scene tests run
// frames after it.
constexpr float kFrame = 1.0f / 60.0f;
// The service names an object after its clip, so the last word has to match the clip name given in
// the fixture.
constexpr const char* kObjectName = "Audio Source -> Click";

// The test owns the clip and hands out plain pointers to it, which lets one test destroy the clip
// while a request is waiting.
struct Service : ::testing::Test {
    engine::Engine engine;
    AudioManagerService* service = nullptr;
    std::unique_ptr<AudioClip> clip;

    Service() {
        // The order of registration gives the index: "level" is 0 and "other" is 1 in the
        // LoadScene calls.
        engine.GetScenes().AddToBuildList("level", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().AddToBuildList("other", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().LoadScene(0);
        // Carries out the queued load now, so a scene is active before the manager object is
        // created.
        engine.FlushSceneRequests();
        engine::GameObject& manager = engine.CreateObject("Sound Manager");
        service = &manager.AddComponent<AudioManagerService>();
        // Without this the manager would go away with the scene, and the tests that call
        // LoadScene(1) would lose the service and its waiting requests.
        manager.MarkPersistent();
        auto samples = AudioSynth::Tone(AudioSynth::Wave::Square, 300.0f, 300.0f, 0.1f);
        AudioSynth::Gain(samples, 0.5f);
        clip = std::make_unique<AudioClip>("Click", std::move(samples), AudioSynth::kDefaultRate);
    }
    // Adds each name comparison as 0 or 1. Counting is needed because several requests for one
    // clip leave several objects of the same name, of which FindObject returns just one.
    size_t SoundObjects() const {
        size_t count = 0;
        engine.ForEachLoadedObject(
            [&](engine::GameObject& object) { count += object.GetName() == kObjectName; });
        return count;
    }
    engine::GameObject* SoundObject() const { return engine.FindObject(kObjectName); }
    // Refers to the latest rendered audio, so a frame has to run after a request before this says
    // anything about it.
    float Peak() { return engine::AudioSystem::Get(engine).LastRenderedPeak(); }
};

TEST_F(Service, PlayCreatesOneNamedObjectAtTheOriginThatPlaysTheClip) {
    // The settings are volume, spatial blend and automatic clean-up, in that order.
    service->PlayOneShot(clip.get(), AudioSettings(0.7f, 0.0f, false));
    ASSERT_EQ(SoundObjects(), 1u);
    engine::GameObject* object = SoundObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTransform().GetPosition(), engine::Vec3(0.0f));
    EXPECT_EQ(object->GetTransform().GetParent(), nullptr);
    EXPECT_FALSE(object->IsPersistent()); // it belongs to the active scene
    auto* source = object->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    // Playback has begun within the call itself, as no frame has run yet; the peak below does need
    // one.
    EXPECT_TRUE(source->IsPlaying());
    engine.RunFrame(kFrame);
    EXPECT_GT(Peak(), 0.1f);
}

TEST_F(Service, CleanupDestroysTheObjectInTheFirstFrameAfterTheClipEnds) {
    service->PlayOneShot(clip.get(), AudioSettings(1.0f, 0.0f, true));
    auto* source = SoundObject()->GetComponent<AudioSource>();
    int frames = 0;
    // The source is read again only after the assertion has shown that its object still exists.
    // The limit of 100 ends the loop if the clip were never to finish.
    while (source->IsPlaying() && frames < 100) {
        engine.RunFrame(kFrame);
        ++frames;
        ASSERT_EQ(SoundObjects(), 1u) << "destroyed while its clip played, frame " << frames;
    }
    EXPECT_NEAR(frames, 6, 1); // 0.1 s
    // The clean-up gets its own frame after the end of the clip, so the object is still counted in
    // the last pass of the loop.
    engine.RunFrame(kFrame);
    EXPECT_EQ(SoundObjects(), 0u);
}

TEST_F(Service, WithoutCleanupEveryRequestLeavesItsObjectUntilTheSceneEnds) {
    for (int i = 0; i < 3; ++i) {
        service->PlayOneShot(clip.get(), AudioSettings(1.0f, 0.0f, false));
    }
    EXPECT_EQ(SoundObjects(), 3u);
    // Half a second is five times the clip's length, so the sounds have long ended and the objects
    // remain all the same.
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(SoundObjects(), 3u);
    engine.GetScenes().LoadScene(1);
    engine.RunFrame(kFrame);
    EXPECT_EQ(SoundObjects(), 0u);
}

TEST_F(Service, SceneChangeBeforeTheClipEndsLeavesNothingForTheCleanupToDo) {
    service->PlayOneShot(clip.get(), AudioSettings(1.0f, 0.0f, true));
    engine.GetScenes().LoadScene(1);
    // A third of a second runs well past the clip's 0.1 s, so the pending clean-up has its turn
    // with the object already gone.
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(SoundObjects(), 0u);
    EXPECT_NE(engine.FindObject("Sound Manager"), nullptr);
}

// A call without settings still creates an object and plays it; the result is silence, not a
// skipped request.
TEST_F(Service, DefaultSettingsPlayAtVolumeZero) {
    service->PlayOneShot(clip.get());
    auto* source = SoundObject()->GetComponent<AudioSource>();
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_EQ(source->spatialBlend, 0.0f);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(Service, DelayedPlayWaitsForGameTimeAndHoldsWhilePaused) {
    service->PlayOneShotDelayed(clip.get(), AudioSettings(1.0f, 0.0f, false), 0.5f);
    // At scale zero 120 frames pass 2 s of real time, four times the delay, so a wait on real time
    // would have fired by the check below.
    engine.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 120; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(SoundObjects(), 0u);
    engine.GetTime().SetTimeScale(1.0f);
    // No frame ran before the request, so game time started at zero and can be compared with the
    // delay itself. The small margin absorbs rounding: thirty steps of 1/60 may add up to slightly
    // less than 0.5.
    while (engine.GetTime().GameTime() < 0.5 - 1e-6) {
        EXPECT_EQ(SoundObjects(), 0u) << "at " << engine.GetTime().GameTime() << " s of game time";
        engine.RunFrame(kFrame);
    }
    engine.RunFrame(kFrame);
    EXPECT_EQ(SoundObjects(), 1u);
}

TEST_F(Service, DelayedPlaySurvivesASceneChangeAndLandsInTheNewScene) {
    service->PlayOneShotDelayed(clip.get(), AudioSettings(1.0f, 0.0f, false), 0.1f);
    engine.GetScenes().LoadScene(1);
    // Twelve frames are 0.2 s, twice the delay. The scene changes early in that span, so the sound
    // starts after it.
    for (int i = 0; i < 12; ++i) {
        engine.RunFrame(kFrame);
    }
    ASSERT_EQ(SoundObjects(), 1u);
    EXPECT_EQ(engine.GetScenes().GetActiveScene()->GetName(), "other");
    EXPECT_FALSE(SoundObject()->IsPersistent());
}

TEST_F(Service, AbsentOrDestroyedClipsAreIgnored) {
    service->PlayOneShot(nullptr, AudioSettings(1.0f, 0.0f, true));
    service->PlayOneShotDelayed(nullptr, AudioSettings(1.0f, 0.0f, true), 0.0f);
    // Destroyed during the wait: the check comes after it.
    service->PlayOneShotDelayed(clip.get(), AudioSettings(1.0f, 0.0f, true), 0.1f);
    engine.RunFrame(kFrame);
    // One frame is about 0.017 s of the 0.1 s wait, so the clip goes away while the request is
    // still pending.
    clip.reset();
    for (int i = 0; i < 12; ++i) {
        engine.RunFrame(kFrame);
    }
    // Counts by prefix, because an object made for an absent clip would not carry the name "Click"
    // and SoundObjects would miss it.
    size_t any = 0;
    engine.ForEachLoadedObject(
        [&](engine::GameObject& object) { any += object.GetName().starts_with("Audio Source"); });
    EXPECT_EQ(any, 0u);
}

TEST_F(Service, PositionalSoundIsHeardFromTheOriginWhereverTheCallerIs) {
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f}); // the origin is 5 m to its right
    service->PlayOneShot(clip.get(), AudioSettings(1.0f, 1.0f, false));
    engine.RunFrame(kFrame);
    const auto& block = engine::AudioSystem::Get(engine).LastRenderedBlock();
    float left = 0.0f, right = 0.0f;
    // Samples alternate left and right, so each step of two reads one pair, and the bound i + 1
    // keeps the second read inside the block.
    for (size_t i = 0; i + 1 < block.size(); i += 2) {
        left = std::max(left, std::abs(block[i]));
        right = std::max(right, std::abs(block[i + 1]));
    }
    // With the sound straight to the right, a centred mix would make both peaks equal and fail
    // this factor of two.
    EXPECT_GT(right, 2.0f * left);
}

} // namespace
