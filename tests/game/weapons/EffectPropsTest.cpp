// The shootable props from their real templates, hit by real shots: the practice target falls
// and stands up again, the barrel explodes, the gas tank vents, flies and bursts.

#include <gtest/gtest.h>

#include "content/bots/DeathEffects.h"
#include "engine/audio/AudioSource.h"
#include "tests/game/weapons/EffectScene.h"

namespace {

using effecttest::EffectYard;
using engine::Vec3;
using namespace Vantor::Tessark::Legacy;

// Places each prop 5 m down +Z in an EffectYard, shoots it and steps the engine until the prop's
// script reaches its next state. A shot counts as landed when its Ref goes empty, since Shoot sets
// destroyOnImpact; the half second allowed is well under its three-second lifetime, so plain
// expiry cannot pass for a hit. The barrel and the tank then vanish in two stages, inactive at
// once and destroyed after kRemoveAfter, and both stages are checked.
constexpr Vec3 kShotVelocity{0.0f, 0.0f, 80.0f}; // m/s, along +Z from 5 m in front of the prop

TEST(PracticeTarget, FallsWhenShotStaysDownAndStandsUpAgain) {
    EffectYard yard;
    engine::GameObject& stand = yard.Place(content::PracticeTargetTemplate(), {0.0f, 0.0f, 5.0f});
    // It faces the shooter: its rings look along its +Z, so turn it to face -Z.
    stand.GetTransform().SetRotation(engine::math::FromEuler({0.0f, 180.0f, 0.0f}));
    TargetScript& target = *stand.GetComponentsInChildren<TargetScript>().front();
    engine::GameObject& board = target.GetGameObject();
    ASSERT_EQ(board.GetTag(), "Target");
    engine::Transform& plate = *board.GetTransform().Find("Plate");
    // Recorded before any shot, so the end of the test can show that the plate really came back up
    // and not only that the pose says Standing.
    const float standingTop = plate.GetPosition().y;
    yard.Frames(2);

    auto shoot = [&] {
        // At 80 m/s the shot covers the 5 m in about 0.06 s; a miss leaves the Ref set for the
        // whole half second and the lambda returns false.
        const engine::Ref<Vantor::Tessark::Projectile> shot =
            &yard.Shoot({0.0f, content::kPracticeTargetBullseyeHeight, 0.0f}, kShotVelocity);
        return yard.RunUntil(0.5f, [&] { return !shot; });
    };
    ASSERT_TRUE(shoot()) << "the shot struck the board";
    EXPECT_TRUE(target.isHit);
    ASSERT_TRUE(yard.RunUntil(TargetScript::kFallTime + 0.1f,
                              [&] { return target.GetPose() == TargetScript::Pose::Down; }));
    EXPECT_NEAR(target.GetLean(), TargetScript::kFallAngle, 1e-3f);
    EXPECT_LT(plate.GetPosition().y, 0.6f) << "lying on the ground";
    // Away from the shooter, who stands at z = 0.
    EXPECT_GT(plate.GetPosition().z, 6.0f);

    // A shot at where the board stood passes over it; it stays down its full time.
    ASSERT_FALSE(shoot()) << "nothing to hit there";
    // The missed shot already used up 0.5 s of lying down, so this wait ends about 0.1 s before
    // kDownTime has passed.
    yard.Seconds(TargetScript::kDownTime - 0.6f);
    EXPECT_EQ(target.GetPose(), TargetScript::Pose::Down);
    EXPECT_TRUE(target.isHit);
    // About 0.1 s of lying down is left and then the rise, which leaves roughly half a second of
    // slack.
    ASSERT_TRUE(yard.RunUntil(TargetScript::kRiseTime + 0.6f,
                              [&] { return target.GetPose() == TargetScript::Pose::Standing; }));
    EXPECT_FALSE(target.isHit) << "ready to be hit again";
    EXPECT_NEAR(target.GetLean(), 0.0f, 1e-3f);
    EXPECT_NEAR(plate.GetPosition().y, standingTop, 1e-3f);

    yard.Frames(2);
    ASSERT_TRUE(shoot()) << "standing again, it stops shots again";
    yard.Frames(2);
    EXPECT_EQ(target.GetPose(), TargetScript::Pose::Falling);
}

TEST(ExplosiveBarrel, AShotMakesItExplodeKillingWhatIsNear) {
    EffectYard yard;
    engine::GameObject& object = yard.Place(content::ExplosiveBarrelTemplate(), {0.0f, 0.0f, 5.0f});
    ASSERT_EQ(object.GetTag(), "ExplosiveBarrel");
    auto& barrel = *object.GetComponent<ExplosiveBarrelScript>();
    // The real effect stays in place here, unlike in EffectYard::Barrel, so the blast is counted
    // under the name "Blast" and not "Boom".
    EXPECT_EQ(barrel.blast.effect, &content::BlastTemplate());
    int nearDeaths = 0, farDeaths = 0;
    yard.Victim({2.5f, 0.0f, 5.0f}, nearDeaths);
    // Derived from the radius, so this bot stays out of reach when the blast is retuned; the extra
    // 1.5 m leaves room for its own body.
    yard.Victim({0.0f, 0.0f, 5.0f + barrel.blast.radius + 1.5f}, farDeaths);
    const engine::Ref<engine::GameObject> alive = &object;
    yard.Frames(2);

    const engine::Ref<Vantor::Tessark::Projectile> shot = &yard.Shoot({0.0f, 0.5f, 0.0f}, kShotVelocity);
    ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return !shot; }));
    yard.Frames(1);
    // The script and its report are read below, so the object has to outlive its own explosion.
    ASSERT_TRUE(alive);
    EXPECT_TRUE(barrel.HasExploded());
    EXPECT_FALSE(object.IsActiveInHierarchy()) << "gone from sight and from the world at once";
    EXPECT_EQ(nearDeaths, 1);
    EXPECT_EQ(farDeaths, 0);
    EXPECT_EQ(barrel.GetReport().characters, 1);
    EXPECT_EQ(yard.CountNamed("Blast"), 1u) << "the flash and the boom";
    yard.Seconds(ExplosiveBarrelScript::kRemoveAfter + 0.1f);
    EXPECT_FALSE(alive);
}

TEST(GasTank, AShotMakesItVentThenFlyOffAndBurst) {
    EffectYard yard;
    engine::GameObject& object = yard.Place(content::GasTankTemplate(), {0.0f, 0.0f, 5.0f});
    ASSERT_EQ(object.GetTag(), "GasTank");
    auto& tank = *object.GetComponent<GasTankScript>();
    ASSERT_TRUE(tank.jet);
    ASSERT_TRUE(tank.hiss);
    EXPECT_FALSE(tank.jet->IsActiveSelf());
    const engine::Ref<engine::GameObject> alive = &object;
    yard.Frames(30); // settled on the floor
    // Movement is measured from this resting place, so the settling drop cannot be mistaken for
    // thrust.
    const Vec3 start = object.GetTransform().GetPosition();

    const engine::Ref<Vantor::Tessark::Projectile> shot = &yard.Shoot({0.0f, 0.6f, 0.0f}, kShotVelocity);
    ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return !shot; }));
    yard.Frames(1);
    EXPECT_TRUE(tank.IsVenting());
    EXPECT_TRUE(tank.jet->IsActiveSelf());
    EXPECT_TRUE(tank.hiss->IsPlaying());
    EXPECT_EQ(yard.CountNamed("Gas Spray"), 1u);
    EXPECT_FALSE(tank.IsThrusting()) << "it hisses a moment before it moves";
    yard.Seconds(GasTankScript::kVentDelay * 0.5f);
    EXPECT_LT(glm::length(object.GetTransform().GetPosition() - start), 0.05f);

    float highest = start.y;
    float farthest = 0.0f;
    // The condition doubles as a sampler: each call before the burst records height and distance,
    // and the call that finds the tank spent returns before reading its position.
    ASSERT_TRUE(yard.RunUntil(GasTankScript::kVentDelay + GasTankScript::kThrustTime + 0.2f, [&] {
        if (tank.IsSpent()) {
            return true;
        }
        const Vec3 at = object.GetTransform().GetPosition();
        highest = std::max(highest, at.y);
        farthest = std::max(farthest, glm::length(at - start));
        return false;
    }));
    EXPECT_GT(highest, start.y + 3.0f) << "it took off";
    EXPECT_GT(farthest, 5.0f);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(object.IsActiveInHierarchy()) << "burst: the jet and the hiss went with it";
    EXPECT_EQ(yard.CountNamed("Blast"), 1u);
    yard.Seconds(GasTankScript::kRemoveAfter + 0.1f);
    EXPECT_FALSE(alive);
}

} // namespace
