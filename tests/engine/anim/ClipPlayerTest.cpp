// The simple clip player: show and hide clips over children and component properties.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatedPropertySink.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationCurves.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using animtest::kFrame;
using engine::AnimationClipBuilder;
using engine::AnimationCurves;

// Stands in for a UI group: one animatable "alpha".
class FadeGroup : public engine::Component, public engine::AnimatedPropertySink {
public:
    // Starts at 1 while the show clip starts at 0, so the first applied pose already changes the
    // value.
    float alpha = 1.0f;
    // Index 0 stands for the one property and -1 for an unknown name. The getter and setter ignore
    // the index, because a lookup can succeed for "alpha" alone.
    int FindAnimatedProperty(std::string_view name) const override { return name == "alpha" ? 0 : -1; }
    float GetAnimatedProperty(int) const override { return alpha; }
    void SetAnimatedProperty(int, float value) override { alpha = value; }
};

// The group and the player sit on the same object, so the empty path in a clip means the canvas
// itself and "Panel" means its child. The raw pointers own nothing; the objects are made by the
// engine member, which lives as long as the test.
struct ClipPlayerFixture : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* panel = nullptr;
    FadeGroup* group = nullptr;
    engine::ClipPlayer* player = nullptr;

    void SetUp() override {
        engine::Engine::BuildBatch batch(engine);
        canvas = &engine.CreateObject("Canvas");
        group = &canvas->AddComponent<FadeGroup>();
        panel = &animtest::Child(*canvas, "Panel");
        player = &canvas->AddComponent<engine::ClipPlayer>();
    }
    // Passing a larger dt lets a test cross a loop's end inside a single step.
    void Run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(dt);
        }
    }
};

TEST_F(ClipPlayerFixture, ShowAndHideClipsFadeAPropertyAndStopOnTheirLastPose) {
    auto show = AnimationClipBuilder("show")
                    .Property("", "alpha", AnimationCurves::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}}))
                    .Position("Panel", {{0.0f, {0, -100, 0}}, {0.5f, {0, 0, 0}}},
                              AnimationClipBuilder::Interpolation::Linear)
                    .Build();
    auto hide = AnimationClipBuilder("hide")
                    .Property("", "alpha", AnimationCurves::Linear({{0.0f, 1.0f}, {0.25f, 0.0f}}))
                    .Build();
    EXPECT_FLOAT_EQ(show->GetLength(), 0.5f); // taken from the curves

    // 7 is neither of the clip's keys (-100 and 0), so finding it again later can only mean the
    // rest pose was restored.
    panel->GetTransform().SetLocalPosition({0, 7, 0}); // its rest pose
    player->Play(show);
    EXPECT_TRUE(player->IsPlaying());
    Run(15); // 0.25 s
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(panel->GetTransform().GetLocalPosition().y, -50.0f, 1e-3f);
    // 45 frames in all make 0.75 s, past the 0.5 s end. The panel must then hold the last key, 0,
    // and not fall back to 7.
    Run(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_NEAR(panel->GetTransform().GetLocalPosition().y, 0.0f, 1e-4f);

    player->Play(hide);
    // 0.5 s, twice the length of the hide clip.
    Run(30);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // The hide clip does not drive the panel: it went back to where it was before any clip.
    EXPECT_FLOAT_EQ(panel->GetTransform().GetLocalPosition().y, 7.0f);
}

TEST_F(ClipPlayerFixture, ALoopingClipRunsUntilStoppedAndPlayRestarts) {
    auto pulse = AnimationClipBuilder("pulse")
                     .Length(1.0f)
                     .Loop()
                     .Property("", "alpha", AnimationCurves::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}}))
                     .Build();
    player->Play(pulse);
    Run(1, 0.3f);
    Run(1, 0.3f);
    Run(1, 0.3f);
    // The step from 0.9 to 1.2 passes the end at 1.0. The remainder is kept, so alpha is 0.2 and
    // not 0, as a plain reset would give.
    Run(1, 0.3f); // 1.2 s: wrapped to 0.2
    EXPECT_NEAR(group->alpha, 0.2f, 1e-4f);
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    // Stopping freezes the pose where it was: alpha neither moves on nor jumps to an end of the
    // curve.
    Run(5);
    EXPECT_NEAR(group->alpha, 0.2f, 1e-4f);
    // Without an argument the last clip plays again from its start. After one step of 0.1 s alpha
    // is 0.1; going on from the stop would give 0.3.
    player->Play();
    Run(1, 0.1f);
    EXPECT_NEAR(group->alpha, 0.1f, 1e-4f);
}

TEST_F(ClipPlayerFixture, MissingTargetsAreReportedOnceAndTheRestPlays) {
    auto clip =
        AnimationClipBuilder("c")
            .Length(0.2f)
            .Position("No/Such/Child", {{0.0f, {1, 1, 1}}})
            .Property("", "colour", AnimationCurves::Linear({{0, 0}, {1, 1}}))
            .Property("", "alpha", AnimationCurves::Linear({{0.0f, 0.0f}, {0.2f, 0.5f}}))
            .Parameter("Speed", AnimationCurves::Linear({{0, 0}, {1, 1}})) // no parameters here: ignored
            .Build();
    engine::LogCapture log;
    player->Play(clip);
    // About 0.33 s, past the 0.2 s clip. Over these 20 frames a warning repeated per frame would
    // push the count far above 2.
    Run(20);
    // One for the missing child and one for the unknown property; the parameter curve adds none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("\"No/Such/Child\""));
    EXPECT_TRUE(log.Contains("\"colour\""));
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

TEST(AnimationClipBuilderChecks, BadEventTimesAreClampedOrDropped) {
    engine::LogCapture log;
    auto clip = AnimationClipBuilder("c")
                    .Length(1.0f)
                    .Event(2.0f, "late")
                    .Event(-1.0f, "early")
                    .Event(std::numeric_limits<float>::quiet_NaN(), "never")
                    .Event(0.5f, "fine")
                    .Build();
    // One warning each for the late, the early and the NaN time. The first two are moved to the
    // nearest end of the clip, while NaN has no nearest end and is dropped.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    std::vector<std::pair<std::string, float>> events;
    for (const auto& event : clip->Events()) {
        events.emplace_back(event.name, event.time);
    }
    // The events come out in order of time, not in the order they were added: "late" went in first
    // and is last here.
    EXPECT_EQ(events,
              (std::vector<std::pair<std::string, float>>{{"early", 0.0f}, {"fine", 0.5f}, {"late", 1.0f}}));
}

} // namespace
