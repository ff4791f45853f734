// Camera look (yaw on the player, clamped pitch on the pivot) and the camera holder's height.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/CharacterController.h"
#include "game/character/CameraHeight.h"
#include "game/character/CameraLook.h"
#include "game/core/Bootstraper.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;

// Look and lock state are plain fields, so a test can change them between frames; a value that is
// set is read again in later frames until the test replaces it.
struct LookingCharacter final : testdoubles::StubCharacter {
    engine::Vec2 look{0.0f};
    bool locked = true;
    engine::Vec2 GetInputLook() const override { return look; }
    bool IsCursorLocked() const override { return locked; }
};

struct Look : ::testing::Test {
    engine::Engine engine;
    LookingCharacter* character = nullptr;
    CameraLook* cameraLook = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* pivot = nullptr;

    Look() {
        Bootstraper::Initialize(engine);
        engine::Engine::BuildBatch batch(engine);
        player = &engine.CreateObject("Player");
        character = &player->AddComponent<LookingCharacter>();
        pivot = &engine.CreateObject("Pivot", &player->GetTransform());
        cameraLook = &pivot->AddComponent<CameraLook>();
    }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
    // The angle is measured from zero as a signed difference, so a stored 300 degrees reads as -60
    // and can be compared with the limits.
    float Pitch() const {
        return engine::math::DeltaAngle(0.0f, pivot->GetTransform().GetLocalEulerAngles().x);
    }
    float Yaw() const { return engine::math::DeltaAngle(0.0f, player->GetTransform().GetEulerAngles().y); }
};

TEST_F(Look, PitchStopsAtTheLimitsAndYawTurnsThePlayerAtOnce) {
    Frames(1);
    // At one degree per unit, 40 frames ask for 200 degrees, far past the limit of 60. The later
    // 60 frames ask for 300, more than the 120 between the two limits.
    character->look = {0.0f, 5.0f}; // up
    Frames(40);
    EXPECT_NEAR(Pitch(), -60.0f, 0.01f);
    character->look = {0.0f, -5.0f}; // down
    Frames(60);
    EXPECT_NEAR(Pitch(), 60.0f, 0.01f);
    character->look = {3.0f, 0.0f};
    // Scaling by the frame time would give 3 / 60 = 0.05 degrees here instead of 3.
    Frames(1);
    EXPECT_NEAR(Yaw(), 3.0f, 1e-3f) << "applied in the frame of the input, not scaled by time";
}

TEST_F(Look, AnUnlockedCursorTurnsNothing) {
    Frames(1);
    character->locked = false;
    // Ten frames of this input would turn both angles by far more than the tolerance if the lock
    // were ignored.
    character->look = {4.0f, 4.0f};
    Frames(10);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    EXPECT_NEAR(Pitch(), 0.0f, 1e-4f);
}

TEST_F(Look, SmoothLookReachesTheTargetInOneLongFrame) {
    cameraLook->smooth = true;
    Frames(1);
    character->look = {10.0f, 0.0f};
    Frames(1, 0.04f); // 0.04 s x 25 per second: the whole way
    EXPECT_NEAR(Yaw(), 10.0f, 1e-3f);
    // The new input adds to the target, 10 + 10 = 20, while the yaw still stands at 10. The step
    // is 0.01 x 25 = 0.25 of the gap, which gives 12.5.
    character->look = {10.0f, 0.0f};
    Frames(1, 0.01f); // a quarter of the way towards 20
    EXPECT_NEAR(Yaw(), 12.5f, 0.05f);
}

TEST(CameraHeightTest, EasesToNinetyPercentOfTheCapsuleAndReportsAMissingOne) {
    engine::Engine engine;
    engine::GameObject& player = engine.CreateObject("Player");
    auto& capsule = player.AddComponent<engine::CharacterController>();
    capsule.SetHeight(2.0f);
    engine::GameObject& holder = engine.CreateObject("Camera Holder", &player.GetTransform());
    auto& height = holder.AddComponent<CameraHeight>();
    height.characterController = &capsule;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_NEAR(holder.GetTransform().GetLocalPosition().y, 1.8f, 1e-5f) << "a 2 m capsule: already there";
    capsule.SetHeight(1.0f);
    // The step is 0.05 x 12 = 0.6 of the way from 1.8 to 0.9, so the height becomes 1.26.
    engine.RunFrame(0.05f);
    EXPECT_NEAR(height.height, 1.8f + (0.9f - 1.8f) * 0.6f, 1e-4f) << "rate 12 per second";

    height.characterController = nullptr;
    engine::LogCapture log;
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    // The assertion ends the test on a wrong count, so the first line is read only when errors
    // were logged.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 2u) << "every frame";
    EXPECT_EQ(log.Lines()[0].text,
              "You have been warned that: Component Camera Holder on SceneObject Camera Holder "
              "has missing references, and willnot correctly function. Please fix this so "
              "the component can work properly!");
}

} // namespace
