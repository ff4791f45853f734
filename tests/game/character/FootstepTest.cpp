// Footsteps on a real audio source: the speed threshold, silence in the air, the change of gait
// within the frame, and the variations that never repeat back to back.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/character/AHashes.h"
#include "game/character/FootstepPlayer.h"
#include "tests/game/PlayerRig.h"

namespace {

using Vantor::Tessark::AHashes;
using Vantor::Tessark::FootstepPlayer;

// Runs a FootstepPlayer through whole engine frames and judges it by the audio source's state and
// the audio system's list of clips started in the last frame. The fixture wires one player object;
// a test then sets velocity, grounding or the Running bool, advances frames and looks at the
// source. Inputs have to be set before the frame that should react to them.
constexpr float kFrame = 1.0f / 60.0f;

using playerrig::RigMovement;

// The sample count sets the duration: 0.4 s at 44100 samples a second gives 17640 samples of a
// constant 0.1.
std::unique_ptr<engine::AudioClip> Step(const char* name, float seconds) {
    return std::make_unique<engine::AudioClip>(
        name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f), 44100);
}

// The fixture owns both clips and hands the player plain addresses, so tests can identify a clip
// by comparing pointers.
struct Steps : ::testing::Test {
    engine::Engine engine;
    std::unique_ptr<engine::AudioClip> walk = Step("Walk", 0.4f);
    std::unique_ptr<engine::AudioClip> run = Step("Run", 0.3f);
    RigMovement* movement = nullptr;
    engine::Animator* animator = nullptr;
    engine::AudioSource* source = nullptr;
    FootstepPlayer* steps = nullptr;

    // The batch stays open until the constructor returns, so it spans both the creation of the
    // components and the wiring of their references.
    Steps() {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& player = engine.CreateObject("Player");
        movement = &player.AddComponent<RigMovement>();
        animator = &player.AddComponent<engine::Animator>();
        engine::AnimatorControllerBuilder b("Arms");
        b.Bool("Running");
        b.Layer("Base Layer").State("Idle");
        animator->SetController(b.Build());
        source = &player.AddComponent<engine::AudioSource>();
        steps = &player.AddComponent<FootstepPlayer>();
        steps->movementBehaviour = movement;
        steps->characterAnimator = animator;
        steps->audioSource = source;
        steps->audioClipWalking = walk.get();
        steps->audioClipRunning = run.get();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    // Matches by address, not by clip name. It sees one frame's starts only: after Frames(3), a
    // start in the first two would be missed.
    bool Started(const engine::AudioClip& clip) {
        for (const auto& started : engine::AudioSystem::Get(engine).ClipsStartedLastFrame()) {
            if (started.Get() == &clip) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Steps, TheSourceLoopsTheWalkingClipFromCreation) {
    Frames(1);
    // No test code has assigned the source's clip or loop flag, so both values come from the
    // player.
    EXPECT_EQ(source->clip.Get(), walk.get());
    EXPECT_TRUE(source->loop);
    EXPECT_FALSE(source->IsPlaying()) << "standing still";
}

TEST_F(Steps, StepsSoundOnlyAboveTheThresholdAndOnTheGround) {
    struct Case {
        const char* name;
        bool grounded;
        // For example, 1.0 and 0.1 give 1.01, just above, while -1.0 gives exactly 1, which must
        // stay silent.
        engine::Vec3 velocity; // squared speed against the threshold of 1 m^2/s^2
        bool playing;
    };
    const Case cases[] = {
        {"above", true, {1.0f, 0.0f, 0.1f}, true},
        {"exactly at it", true, {0.0f, 0.0f, -1.0f}, false},
        {"below", true, {0.5f, 0.0f, 0.5f}, false},
        {"in the air, fast", false, {4.0f, 0.0f, 0.0f}, false},
        {"falling straight down", false, {0.0f, -9.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        // Every case first walks at a squared speed of 9, so silence afterwards is a real change
        // and not left over from the case before.
        movement->grounded = true;
        movement->velocity = {3.0f, 0.0f, 0.0f};
        Frames(2);
        ASSERT_TRUE(source->IsPlaying()) << c.name << ": walking first";
        movement->grounded = c.grounded;
        movement->velocity = c.velocity;
        Frames(1);
        EXPECT_EQ(source->IsPlaying(), c.playing) << c.name;
        // Silence has to be a pause; a stopped source would fail here.
        EXPECT_EQ(source->IsPaused(), !c.playing) << c.name;
    }
}

TEST_F(Steps, BreakingIntoARunChangesTheClipInTheSameFrame) {
    movement->velocity = {0.0f, 0.0f, 4.0f};
    Frames(3);
    ASSERT_TRUE(source->IsPlaying());
    ASSERT_EQ(source->clip.Get(), walk.get());
    // Velocity stays at 4 m/s, so the bool alone must cause the change of clip.
    animator->SetBool(AHashes::Running, true);
    Frames(1);
    EXPECT_EQ(source->clip.Get(), run.get());
    EXPECT_TRUE(source->IsPlaying());
    // Checking the start as well catches a clip that was swapped in but never begun.
    EXPECT_TRUE(Started(*run)) << "the running steps are heard from this frame on";
    animator->SetBool(AHashes::Running, false);
    Frames(1);
    EXPECT_EQ(source->clip.Get(), walk.get());
    EXPECT_TRUE(Started(*walk));
}

TEST_F(Steps, EachCycleIsAnotherVariationThanTheOneBefore) {
    std::vector<std::unique_ptr<engine::AudioClip>> pool;
    for (const char* name : {"Walk 1", "Walk 2", "Walk 3"}) {
        // At 0.1 s a clip lasts about six frames, which fits many cycles into a short run.
        pool.push_back(Step(name, 0.1f));
        steps->audioClipsWalking.push_back(pool.back().get());
    }
    // Moves player and source off the fixture's 0.4 s clip, which would count as a fourth one in
    // the final check.
    steps->audioClipWalking = pool.front().get();
    source->clip = pool.front().get();
    std::vector<const engine::AudioClip*> heard;
    for (int i = 0; i < 180; ++i) {
        // Stops and goes now and then: a start after a pause is a new footfall too.
        movement->velocity = i % 25 < 20 ? engine::Vec3{0.0f, 0.0f, 4.0f} : engine::Vec3(0.0f);
        Frames(1);
        for (const auto& started : engine::AudioSystem::Get(engine).ClipsStartedLastFrame()) {
            heard.push_back(started.Get());
        }
    }
    // 145 of the 180 frames move, about 2.4 s or 24 cycles, so 20 leaves some room. It also keeps
    // the loop below from passing on an empty list.
    ASSERT_GE(heard.size(), 20u) << "a start per 0.1 s cycle and one after each pause";
    for (size_t i = 1; i < heard.size(); ++i) {
        EXPECT_NE(heard[i], heard[i - 1]) << "cycle " << i;
    }
    // Two clips taking turns would pass the neighbour check, so this asks for all three.
    EXPECT_EQ(std::set<const engine::AudioClip*>(heard.begin(), heard.end()).size(), 3u);
}

TEST_F(Steps, MissingReferencesAreReportedEveryFrame) {
    // Only the player's reference is cleared; the fixture's own pointer still reaches the source
    // for the last check.
    steps->audioSource = nullptr;
    movement->velocity = {0.0f, 0.0f, 4.0f};
    engine::LogCapture log;
    Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Component FootstepPlayer on SceneObject Player has missing references"));
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
