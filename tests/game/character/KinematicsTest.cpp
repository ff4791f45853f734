// The arm reach on a real bone chain: what the hand does with no weight, a target out of reach,
// a straight arm (hint, goal and up as bend planes), a target at the hand; the alphas read from
// the arms' graph; and the report of a missing graph.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/character/CharacterKinematics.h"

namespace Vantor::Tessark {

// Runs one arm's reach directly, with the weights the graph would give.
struct KinematicsTestAccess {
    static void Compute(CharacterKinematics& k, float left, float right) { k.Compute(left, right); }
};

} // namespace Vantor::Tessark

namespace {

using engine::Quat;
using engine::Vec3;
using Vantor::Tessark::CharacterKinematics;
using Vantor::Tessark::KinematicsTestAccess;

constexpr float kTolerance = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void ExpectSameRotation(Quat actual, Quat expected, const std::string& what) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f) << what;
}

// A left arm of two 1 m bones from the origin: the upper arm along +Z, the forearm bent by
// `elbowYaw` degrees (0: straight on along +Z).
struct Arm : ::testing::Test {
    engine::Engine engine;
    CharacterKinematics* kinematics = nullptr;
    engine::GameObject* upper = nullptr;
    engine::GameObject* forearm = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* hint = nullptr;

    void Build(float elbowYaw) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& body = engine.CreateObject("Body");
        upper = &engine.CreateObject("Upper", &body.GetTransform());
        forearm = &engine.CreateObject("Forearm", &upper->GetTransform());
        forearm->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
        forearm->GetTransform().SetLocalEulerAngles({0.0f, elbowYaw, 0.0f});
        hand = &engine.CreateObject("Hand", &forearm->GetTransform());
        hand->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
        hand->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
        target = &engine.CreateObject("Target");
        target->GetTransform().SetEulerAngles({30.0f, 40.0f, 0.0f});
        hint = &engine.CreateObject("Hint");
        kinematics = &body.AddComponent<CharacterKinematics>();
        kinematics->armLeftHierarchy = {upper, forearm, hand};
        kinematics->armLeftTarget = target;
    }
    void UseHint(Vec3 at, float weight) {
        hint->GetTransform().SetPosition(at);
        kinematics->hint = hint;
        kinematics->weightHint = weight;
    }
    void Reach(float weight) { KinematicsTestAccess::Compute(*kinematics, weight, 0.0f); }

    Vec3 Elbow() const { return forearm->GetTransform().GetPosition(); }
    Vec3 Tip() const { return hand->GetTransform().GetPosition(); }
};

TEST_F(Arm, WithoutWeightOnlyTheElbowSwingActs) {
    Build(-90.0f);
    target->GetTransform().SetPosition({0.3f, 0.2f, 1.1f});
    const Quat upperBefore = upper->GetTransform().GetRotation();
    const Quat forearmBefore = forearm->GetTransform().GetRotation();
    const Quat handBefore = hand->GetTransform().GetRotation();
    const Vec3 tipBefore = Tip();
    Reach(0.0f);
    ExpectSameRotation(upper->GetTransform().GetRotation(), upperBefore, "shoulder");
    ExpectSameRotation(forearm->GetTransform().GetRotation(), forearmBefore, "elbow");
    ExpectSameRotation(hand->GetTransform().GetRotation(), handBefore, "hand");

    // The swing is not scaled by the weights: the elbow turns toward the hint about the line
    // from the shoulder to the hand, which stays where it was.
    UseHint({0.0f, -3.0f, 0.5f}, 1.0f);
    const float elbowYBefore = Elbow().y;
    Reach(0.0f);
    ExpectNear(Tip(), tipBefore, "hand stays");
    EXPECT_LT(Elbow().y, elbowYBefore - 0.1f);
}

TEST_F(Arm, ATargetOutOfReachStraightensTheArmTowardIt) {
    Build(-60.0f);
    const Vec3 far{3.0f, 2.0f, 4.0f};
    target->GetTransform().SetPosition(far);
    Reach(1.0f);
    EXPECT_NEAR(glm::length(Tip()), 2.0f, kTolerance);
    ExpectNear(glm::normalize(Tip()), glm::normalize(far), "points at the target");
    ExpectNear(glm::normalize(Elbow()), glm::normalize(far), "elbow on the line");
}

TEST_F(Arm, AReachableTargetIsReachedAndGivesTheHandItsRotation) {
    struct Case {
        float elbowYaw;
        Vec3 goal;
        float weight;
        Vec3 expectedTip; // where the hand ends
    };
    const Vec3 bentTip{-1.0f, 0.0f, 1.0f}; // the hand of a -90 degree elbow
    const Case cases[] = {
        {-90.0f, {0.4f, 0.3f, 1.2f}, 1.0f, {0.4f, 0.3f, 1.2f}},
        {-30.0f, {0.0f, -0.5f, 0.8f}, 1.0f, {0.0f, -0.5f, 0.8f}},
        // Half the weight: half way from the hand to the target.
        {-90.0f, {0.0f, 0.0f, 1.4f}, 0.5f, (bentTip + Vec3{0.0f, 0.0f, 1.4f}) * 0.5f},
        // Weights past 1 count as 1.
        {-90.0f, {0.2f, 0.1f, 1.0f}, 3.0f, {0.2f, 0.1f, 1.0f}},
    };
    for (const Case& c : cases) {
        Build(c.elbowYaw); // a fresh arm each time
        target->GetTransform().SetPosition(c.goal);
        Reach(c.weight);
        const std::string what = "goal " + std::to_string(c.goal.x) + " " + std::to_string(c.goal.y) + " " +
                                 std::to_string(c.goal.z) + " weight " + std::to_string(c.weight);
        ExpectNear(Tip(), c.expectedTip, what);
        EXPECT_NEAR(glm::length(Elbow()), 1.0f, kTolerance) << what; // bones keep their lengths
        EXPECT_NEAR(glm::length(Tip() - Elbow()), 1.0f, kTolerance) << what;
        if (c.weight >= 1.0f) {
            ExpectSameRotation(hand->GetTransform().GetRotation(), target->GetTransform().GetRotation(),
                               what);
        }
    }
}

TEST_F(Arm, ATargetAtTheHandChangesOnlyTheHandsRotation) {
    Build(-70.0f);
    target->GetTransform().SetPosition(Tip());
    const Quat upperBefore = upper->GetTransform().GetRotation();
    const Quat forearmBefore = forearm->GetTransform().GetRotation();
    const Vec3 tipBefore = Tip();
    Reach(1.0f);
    ExpectSameRotation(upper->GetTransform().GetRotation(), upperBefore, "shoulder");
    ExpectSameRotation(forearm->GetTransform().GetRotation(), forearmBefore, "elbow");
    ExpectNear(Tip(), tipBefore, "hand");
    ExpectSameRotation(hand->GetTransform().GetRotation(), target->GetTransform().GetRotation(),
                       "hand turned");
}

// A straight arm has no bend plane of its own; the one it bends in comes from the hint, else
// from the goal's direction, else it is the horizontal plane (about the up axis).
TEST_F(Arm, AStraightArmBendsInThePlaneOfTheHintTheGoalOrUp) {
    struct Case {
        const char* name;
        std::optional<Vec3> hint;
        Vec3 goal;
        Vec3 planeNormal; // the elbow stays in the plane through the shoulder with this normal
    };
    const Case cases[] = {
        {"hint below", Vec3{0.0f, -3.0f, 1.0f}, {0.0f, 0.0f, 1.5f}, {1.0f, 0.0f, 0.0f}},
        {"goal off the line", std::nullopt, {0.6f, 0.0f, 1.2f}, {0.0f, 1.0f, 0.0f}},
        {"goal on the line", std::nullopt, {0.0f, 0.0f, 1.5f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Build(0.0f);
        if (c.hint) {
            UseHint(*c.hint, 1.0f);
        }
        target->GetTransform().SetPosition(c.goal);
        Reach(1.0f);
        ExpectNear(Tip(), c.goal, c.name);
        EXPECT_NEAR(glm::dot(Elbow(), c.planeNormal), 0.0f, kTolerance) << c.name;
        EXPECT_GT(glm::length(glm::cross(Elbow(), glm::normalize(c.goal))), 0.3f)
            << c.name << ": the elbow bends";
        if (c.hint) {
            EXPECT_LT(Elbow().y, -0.3f) << c.name << ": toward the hint";
        }
    }
}

// A graph whose clip-driven hand weights the test sets.
struct Graph : Arm {
    engine::Animator* animator = nullptr;
    void WithAnimator() {
        engine::Engine::BuildBatch batch(engine);
        engine::AnimatorControllerBuilder b("Arms");
        b.Float("Alpha IK Hand Left", 1.0f).Float("Alpha IK Hand Right", 1.0f);
        b.Layer("Base Layer").State("Idle");
        engine::GameObject& arms = engine.CreateObject("Arms");
        animator = &arms.AddComponent<engine::Animator>();
        animator->SetController(b.Build());
        kinematics->characterAnimator = animator;
    }
};

TEST_F(Graph, TheGraphsLeftWeightLetsTheHandGo) {
    Build(-90.0f);
    WithAnimator();
    target->GetTransform().SetPosition({0.4f, 0.3f, 1.2f});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(kinematics->GetAlphaLeft(), 1.0f);
    ExpectNear(Tip(), {0.4f, 0.3f, 1.2f}, "held");

    // Let go: the hand stays where the animation (here: last pose) has it.
    animator->SetFloat("Alpha IK Hand Left", 0.0f);
    const Vec3 before = Tip();
    target->GetTransform().SetPosition({-0.5f, 0.5f, 1.0f});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(kinematics->GetAlphaLeft(), 0.0f);
    ExpectNear(Tip(), before, "let go");
}

TEST_F(Arm, AMissingGraphIsReportedEveryFrameAndNothingMoves) {
    Build(-90.0f);
    target->GetTransform().SetPosition({0.4f, 0.3f, 1.2f});
    const Vec3 before = Tip();
    engine::LogCapture log;
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Component CharacterKinematics on SceneObject Body has missing references"));
    ExpectNear(Tip(), before, "untouched");
}

TEST(ArmWithoutBones, AShortHierarchyOrAMissingTargetIsLeftAsAnimated) {
    engine::Engine engine;
    engine::Engine::BuildBatch batch(engine);
    engine::GameObject& body = engine.CreateObject("Body");
    engine::GameObject& bone = engine.CreateObject("Bone", &body.GetTransform());
    auto& kinematics = body.AddComponent<CharacterKinematics>();
    kinematics.armLeftHierarchy = {&bone};
    kinematics.armLeftTarget = &body;
    kinematics.armRightHierarchy = {&bone, &bone, &bone}; // no target
    KinematicsTestAccess::Compute(kinematics, 1.0f, 1.0f);
    ExpectSameRotation(bone.GetTransform().GetRotation(), engine::math::kIdentity, "bone");
}

} // namespace
