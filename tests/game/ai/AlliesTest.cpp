// Sandbox allies on real agents: waiting for the fight, the strike clock that starts with the
// game, and dying on the third hit.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "tests/game/ai/AiScene.h"

namespace {

using aitest::Dummy;
using aitest::Yard;
using engine::Vec3;

// Builds the controller on the first call and shares that one const object with every later test.
// The parameter names must match those the ally sets and the tests read.
std::shared_ptr<const engine::AnimatorController> MonitorGraph() {
    static const auto graph = engine::AnimatorControllerBuilder("Monitor")
                                  .Float("Move")
                                  .Bool("Attack")
                                  .Layer("Base Layer")
                                  .State("Idle")
                                  .Build();
    return graph;
}

// Uses a yard without a level, so GiveWalkPoints does nothing and the ally has nowhere to walk on
// its own.
struct Sandbox : ::testing::Test {
    Yard yard{false};
    Allies* ally = nullptr;
    int picks = 0;
    void SetUp() override {
        ally = &yard.MakeAlly({0, 0, 0});
        ally->animator = &ally->GetGameObject().AddComponent<engine::Animator>();
        ally->animator->SetController(MonitorGraph());
        // Starts at 1 so that the 0 read in the first test proves UpdateState cleared it.
        ally->animator->SetFloat("Move", 1.0f);
        ally->roleState = RoleState::SandboxNone;
        ally->UpdateState();
    }
    // How the sandbox starts the fight: a picker that hands out `target`.
    void StartFight(engine::GameObject& target) {
        // Must be added before UpdateState, because entering Attack asks for a target at once. The
        // lambda refers to the target object itself, which has to live as long as the ally may
        // call it.
        ally->CallPickEnemy += [this, &target](AI& picker) {
            ++picks;
            picker.Tager = &target;
        };
        ally->roleState = RoleState::Attack;
        ally->UpdateState();
    }
};

TEST_F(Sandbox, StandsStillUntilTheFightStartsThenStrikesAtOnceAndEveryFiveSeconds) {
    EXPECT_EQ(ally->animator->GetFloat("Move"), 0.0f);
    // The spotting radius of 0.5 m ends well short of the ally 2 m away, so the bot does not
    // notice it.
    Nextbot& bot = yard.MakeNextbot({2, 0, 0}, 0.5f);
    bot.roleState = RoleState::SandboxNone;
    bot.UpdateState();
    int botDeaths = 0;
    bot.CallReviveNextBot += [&](AI&) { ++botDeaths; };
    yard.Seconds(6.0f); // the game clock is past 5 s when the fight starts
    EXPECT_EQ(bot.CurrDamg, 0);

    StartFight(bot.GetGameObject());
    EXPECT_EQ(picks, 1);
    yard.Frames(1);
    EXPECT_EQ(bot.CurrDamg, 1) << "the first strike comes in the first frame";
    EXPECT_TRUE(ally->animator->GetBool("Attack"));
    // Each strike stamps GameStartTime, so the difference between two stamps is the interval. The
    // 0.02 s tolerance below is slightly more than one frame of 1/60 s.
    const float first = ally->GameStartTime;
    yard.Seconds(4.9f);
    EXPECT_EQ(bot.CurrDamg, 1);
    ASSERT_TRUE(yard.RunUntil(0.2f, [&] { return bot.CurrDamg == 2; }));
    EXPECT_NEAR(ally->GameStartTime - first, 5.0f, 0.02f);
    yard.Seconds(5.1f);
    EXPECT_EQ(botDeaths, 1) << "three strikes kill a nextbot";
}

TEST_F(Sandbox, AFarTargetIsChasedUntilItIsWithinReach) {
    Dummy& enemy = yard.MakeDummy({12, 0, 0}, "Enemy");
    // Leaves the five-second wait already over, so only distance can hold back the first strike.
    yard.Seconds(6.0f);
    StartFight(enemy.GetGameObject());
    yard.Frames(1);
    EXPECT_TRUE(enemy.hitTimes.empty());
    EXPECT_EQ(ally->agent->GetDestination(), Vec3(12, 0, 0));
    EXPECT_EQ(ally->animator->GetFloat("Move"), 1.0f);
    ASSERT_TRUE(yard.RunUntil(6.0f, [&] { return !enemy.hitTimes.empty(); }));
    EXPECT_LE(glm::distance(ally->GetTransform().GetPosition(), Vec3(12, 0, 0)),
              Allies::Tuning().strikeReach);
}

TEST_F(Sandbox, TheThirdHitKillsAndTheCountStays) {
    // Stores IsDead as the handler sees it: a single true means one call, made after the flag was
    // set.
    std::vector<bool> sawDead;
    ally->CallReviveNextBot += [&](AI& dead) { sawDead.push_back(dead.IsDead); };
    // Gives the ally a target so that its clearing on death can be observed.
    ally->Tager = &yard.MakeDummy({5, 0, 0}, "Enemy").GetGameObject();
    ally->GetHit(1);
    ally->GetHit(1);
    EXPECT_TRUE(sawDead.empty());
    ally->GetHit(1);
    EXPECT_EQ(sawDead, std::vector<bool>{true});
    EXPECT_EQ(ally->roleState, RoleState::Dead);
    EXPECT_FALSE(ally->Tager);
    EXPECT_EQ(ally->CurrDamg, 3) << "not reset: the sandbox destroys a dead ally";
}

} // namespace
