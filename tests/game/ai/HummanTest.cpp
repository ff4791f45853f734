// Humans on real agents: walking, fleeing from point to point, the armed human's shot after 3 s
// of running, and death by touching a dangerous hit zone with the revive inside it.

#include <gtest/gtest.h>

#include "tests/game/ai/AiScene.h"

namespace {

using aitest::Dummy;
using aitest::Flat;
using aitest::Yard;
using engine::Vec3;

// A human chased by a dangerous stand-in that never comes close, on walk points `spacing`
// metres apart around the middle.
struct Chased : Yard {
    Humman* human = nullptr;
    Dummy* chaser = nullptr;
    explicit Chased(float spacing) {
        for (const Vec3 at : {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)}) {
            // Scales the unit corners: a spacing of 30 puts the points at 15 m either way, so
            // neighbours are 30 m apart.
            WalkPoint(at * (spacing / 2.0f));
        }
        human = &MakeHuman({0, 0, 0});
        // Enters play again, now from the None state and with the level's human revive handler
        // bound. The walk points come first, so the level it is given already has all four.
        ChaseSpawn(*human, true);
        // Has no agent, so it stays 45 m away and cannot end the chase by contact.
        chaser = &MakeDummy({0, 0, 45}, "Enemy", "Chaser");
        chaser->IsAttack = true;
        Frames(1);
    }
    void Chase() {
        // Sets the chaser directly in place of a spotting volume; the frame after it lets the
        // human react.
        human->Tager = &chaser->GetGameObject();
        Frames(1);
    }
};

TEST(Humman, WalksSlowlyThenFleesFastOnceSpotted) {
    Chased yard(30.0f);
    EXPECT_EQ(yard.human->roleState, RoleState::Walk) << "None and Idle pass straight on";
    EXPECT_EQ(yard.human->agent->speed, Humman::Tuning().walkSpeed);
    EXPECT_FALSE(yard.human->Weapon->IsActiveSelf()) << "the weapon is hidden while unarmed";
    yard.Chase();
    EXPECT_EQ(yard.human->roleState, RoleState::Flee);
    EXPECT_EQ(yard.human->agent->speed, Humman::Tuning().fleeSpeed);
    EXPECT_FLOAT_EQ(yard.human->FleeTime, yard.Now());
    EXPECT_TRUE(yard.IsWalkPoint(yard.human->NextPos));
    EXPECT_EQ(yard.human->agent->GetDestination(), yard.human->NextPos->GetTransform().GetPosition());
}

TEST(Humman, AnUnarmedHumanNeverShoots) {
    Chased yard(30.0f);
    yard.Chase();
    // The condition never holds, so this runs the full 12 s and checks the state after each frame.
    // That is four times the run an armed human needs before it shoots.
    yard.RunUntil(12.0f, [&] {
        EXPECT_NE(yard.human->roleState, RoleState::Attack);
        return false;
    });
    EXPECT_EQ(yard.chaser->deaths, 0);
    EXPECT_TRUE(yard.human->Tager) << "still chased";
}

TEST(Humman, TheThreeSecondCountRestartsAtEveryFleePoint) {
    // Points 6 m apart: no flight lasts 3 s.
    Chased yard(6.0f);
    yard.human->IsAttack = true;
    yard.Chase();
    std::vector<float> flights;
    yard.RunUntil(12.0f, [&] {
        EXPECT_NE(yard.human->roleState, RoleState::Attack);
        // Records a stamp only when it changes, so the difference between neighbours is the length
        // of one flight. Comparing floats exactly works because an unchanged stamp is the same
        // stored value.
        if (flights.empty() || flights.back() != yard.human->FleeTime) {
            flights.push_back(yard.human->FleeTime);
        }
        return false;
    });
    EXPECT_EQ(yard.chaser->deaths, 0);
    // Four stamps enclose three complete flights, enough to show that the count restarts.
    EXPECT_GE(flights.size(), 4u);
    for (size_t i = 1; i < flights.size(); ++i) {
        EXPECT_LT(flights[i] - flights[i - 1], Humman::Tuning().runBeforeShooting);
    }
}

TEST(Humman, AnArmedHumanShootsItsDangerousChaserAfterThreeSecondsOfRunning) {
    // Points this far apart keep one flight going past 3.5 s, so the count does not restart before
    // the shot.
    Chased yard(60.0f);
    const engine::Template flash = aitest::Marker("Shot Flash");
    yard.human->BoolObj = &flash;
    yard.human->IsAttack = true;
    // Held harmless until the three seconds are over, which shows that time alone does not fire
    // the shot. Once the flag is set, the next frame does.
    yard.chaser->IsAttack = false; // harmless chasers are not shot at
    yard.Chase();
    const float fled = yard.human->FleeTime;
    yard.Seconds(3.5f);
    EXPECT_EQ(yard.chaser->deaths, 0);
    EXPECT_EQ(yard.human->roleState, RoleState::Flee);

    yard.chaser->IsAttack = true;
    yard.Frames(1);
    EXPECT_GE(yard.Now() - fled, Humman::Tuning().runBeforeShooting);
    EXPECT_EQ(yard.chaser->deaths, 1) << "killed wherever it is";
    EXPECT_FALSE(yard.human->Tager);
    EXPECT_EQ(yard.human->roleState, RoleState::Walk) << "walks on";
    EXPECT_EQ(yard.human->agent->speed, Humman::Tuning().walkSpeed);
    EXPECT_EQ(yard.CountNamed("Shot Flash"), 1u);
    const Vec3 facing = yard.human->GetTransform().Forward();
    EXPECT_NEAR(facing.y, 0.0f, 1e-4f) << "turns level, at its own height";
}

// Starts with the zone owner 10 m away and harmless, so nothing happens until a test calls Touch.
struct Touched : ::testing::Test {
    Yard yard;
    Humman* human = nullptr;
    Dummy* zoneOwner = nullptr;
    const engine::Template ragdoll = aitest::Marker("Ragdoll");
    void SetUp() override {
        yard.WalkPoint({15, 0, 15});
        yard.WalkPoint({-15, 0, -15});
        human = &yard.MakeHuman({0, 0, 0});
        human->Ragdoll = &ragdoll;
        yard.ChaseSpawn(*human, true);
        zoneOwner = &yard.MakeDummy({0, 0, 10}, "HitZone", "Zone Owner");
        yard.Frames(1);
    }
    // Puts the hit zone against the human for a few steps, then takes it away again.
    void Touch() {
        // The capsules have radii of 0.3 and 0.4 m, so centres 0.5 m apart overlap by 0.2 m. The
        // zone then leaves for a far spot, so it cannot touch the revived human again.
        zoneOwner->GetTransform().SetPosition(human->GetTransform().GetPosition() + Vec3(0.5f, 0, 0));
        yard.Frames(3);
        zoneOwner->GetTransform().SetPosition({0, 0, 40});
        yard.Frames(2);
    }
};

TEST_F(Touched, AHarmlessHitZoneDoesNothing) {
    engine::LogCapture log;
    zoneOwner->IsAttack = false; // a nextbot still waking up
    Touch();
    EXPECT_FALSE(human->IsDead);
    EXPECT_EQ(yard.CountNamed("Ragdoll"), 0u);
    EXPECT_FALSE(log.Contains("111"));
}

TEST_F(Touched, ADangerousHitZoneKillsAndTheLevelRevivesItUnarmedAtOnce) {
    engine::LogCapture log;
    // Arms the human by hand, so that the checks after the revive have something to find cleared.
    human->IsAttack = true;
    human->Weapon->SetActive(true);
    human->Tager = &zoneOwner->GetGameObject();
    zoneOwner->IsAttack = true;
    Vec3 diedAt{0.0f};
    // Added after ChaseSpawn bound the level's handler, so it runs second and records where the
    // revive has put the human.
    human->CallReviveNextBot += [&](AI& dead) { diedAt = dead.GetTransform().GetPosition(); };
    Touch();
    EXPECT_TRUE(log.Contains("111"));
    EXPECT_FALSE(human->IsDead);
    EXPECT_FALSE(human->IsAttack);
    EXPECT_FALSE(human->Weapon->IsActiveSelf());
    EXPECT_EQ(human->CurrDamg, 0);
    EXPECT_EQ(yard.CountNamed("Ragdoll"), 1u);
    EXPECT_TRUE(yard.IsWalkPoint(human->NextPos));
    // The revive may choose either walk point, so the nearer of the two has to match.
    EXPECT_LT(std::min(Flat(diedAt, {15, 0, 15}), Flat(diedAt, {-15, 0, -15})), 0.01f)
        << "the second handler sees the human revived at a walk point";
    EXPECT_TRUE(human->Tager) << "keeps its chaser";
    EXPECT_TRUE(yard.RunUntil(0.5f, [&] { return human->roleState == RoleState::Flee; }))
        << "and flees again";
    EXPECT_EQ(yard.level->NumNextBot, 0) << "humans are not counted";
}

// Tries both ways of doing harm, GetHit and Dead; even a hit of 3, the total that kills an ally,
// leaves the count at 0 and the human walking.
TEST(Humman, BulletsBlastsAndShotsDoNothingToAHuman) {
    Yard yard;
    yard.WalkPoint({10, 0, 0});
    Humman& human = yard.MakeHuman({0, 0, 0});
    yard.ChaseSpawn(human, true);
    yard.Frames(1);
    human.GetHit(1);
    human.GetHit(3);
    human.Dead();
    EXPECT_FALSE(human.IsDead);
    EXPECT_EQ(human.CurrDamg, 0);
    EXPECT_EQ(human.roleState, RoleState::Walk);
}

} // namespace
