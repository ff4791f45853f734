// Nextbots on real agents in a walled yard: the wake-up, the walk points, spotting and the
// chase, dying and the revive inside the death, and the sandbox strikes.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "tests/game/ai/AiScene.h"

namespace {

using aitest::Dummy;
using aitest::Flat;
using aitest::Yard;
using engine::Vec3;

// Drives nextbots through simulated frames and checks their state from outside, by reading
// roleState, Tager, NextPos and the agent's destination between steps. ChaseYard lays out four
// walk points for the walking state to draw from, and Spotted builds on it to hand each chase test
// a bot already in Sick with a target 6 m away. Time advances through Frames, Seconds and
// RunUntil, so a moved or killed target is noticed on a later frame, while ChangeState,
// UpdateState, GetHit and Dead show their effect before they return.
struct ChaseYard : Yard {
    ChaseYard() {
        for (const Vec3 at : {Vec3(-20, 0, -20), Vec3(20, 0, -20), Vec3(20, 0, 20), Vec3(-20, 0, 20)}) {
            WalkPoint(at);
        }
    }
};

TEST(Nextbot, StandsStillAndHarmlessForFiveSecondsAfterSpawnThenWalks) {
    ChaseYard yard;
    Nextbot& bot = yard.MakeNextbot({0, 0, 0});
    yard.ChaseSpawn(bot);
    const Vec3 start = bot.GetTransform().GetPosition();
    // The predicate returns false on purpose: RunUntil then spends its whole 4.9 s and the
    // expectations are repeated along the way.
    yard.RunUntil(4.9f, [&] {
        EXPECT_EQ(bot.roleState, RoleState::None);
        EXPECT_FALSE(bot.IsAttack);
        return false;
    });
    EXPECT_LT(Flat(bot.GetTransform().GetPosition(), start), 0.01f);
    // With 4.9 s already spent, at most 0.2 s more puts the wake-up near 5.1 s at the latest, and
    // the check on Now() sets the lower bound of 5.0 s.
    ASSERT_TRUE(yard.RunUntil(0.2f, [&] { return bot.IsAttack; }));
    EXPECT_GE(yard.Now(), 5.0f);
    EXPECT_EQ(bot.roleState, RoleState::Idle);
    // Waking leaves the bot in Idle and the next frame moves it to Walk, so the two states are
    // checked one frame apart.
    yard.Frames(1);
    EXPECT_EQ(bot.roleState, RoleState::Walk) << "no target: walks";
    EXPECT_TRUE(yard.IsWalkPoint(bot.NextPos));
    yard.Seconds(1.0f);
    EXPECT_GT(Flat(bot.GetTransform().GetPosition(), start), 2.0f);
}

TEST(Nextbot, EveryWriteOfWalkDrawsAWalkPointAndReachingOneDrawsTheNext) {
    ChaseYard yard;
    Nextbot& bot = yard.MakeNextbot({0, 0, 0});
    yard.Frames(1);
    std::vector<engine::GameObject*> drawn;
    // ChangeState is called again while the bot is already in Walk, so a repeated write must draw
    // too. Draws may repeat; drawn keeps each point once, and a size of 4 means that every corner
    // came up.
    for (int i = 0; i < 16; ++i) {
        bot.ChangeState(RoleState::Walk);
        ASSERT_TRUE(yard.IsWalkPoint(bot.NextPos));
        // No frame runs in between, so the agent must get its new destination inside ChangeState
        // itself.
        EXPECT_EQ(bot.agent->GetDestination(), bot.NextPos->GetTransform().GetPosition());
        if (std::find(drawn.begin(), drawn.end(), bot.NextPos.Get()) == drawn.end()) {
            drawn.push_back(bot.NextPos.Get());
        }
    }
    EXPECT_EQ(drawn.size(), 4u) << "draws range over the whole list";

    // Arriving within 2 m of the point picks a new one in the same frame.
    const engine::Ref<engine::GameObject> first = bot.NextPos;
    int picks = 0;
    // The corners lie about 28.3 m from the middle, so coming within 2 m takes some 26 m of
    // walking, hence the long limit. The run ends at the first change of NextPos, which lets the
    // position be read before the bot walks off; 2.2 m leaves room for one frame's movement.
    ASSERT_TRUE(yard.RunUntil(12.0f, [&] {
        if (bot.NextPos != first) {
            ++picks;
        }
        return picks > 0;
    }));
    EXPECT_LE(Flat(bot.GetTransform().GetPosition(), first->GetTransform().GetPosition()), 2.2f);
    EXPECT_EQ(bot.roleState, RoleState::Walk);
}

// Starts each test in the middle of a chase. The yard owns both characters and the pointers only
// borrow them. A failed ASSERT in SetUp keeps GoogleTest from running the test body, so the tests
// use bot and target without checking them.
struct Spotted : ::testing::Test {
    ChaseYard yard;
    Nextbot* bot = nullptr;
    Dummy* target = nullptr;
    void SetUp() override {
        bot = &yard.MakeNextbot({0, 0, 0});
        yard.ChaseSpawn(*bot);
        yard.Seconds(5.1f);
        ASSERT_EQ(bot->roleState, RoleState::Walk);
        // Walk it back to the middle so the spot is known.
        bot->GetTransform().SetPosition({0, 0, 0});
        // Moving the transform alone would leave the agent with the walk point it had drawn as its
        // destination.
        bot->agent->SetDestination({0, 0, 0});
        yard.Frames(2);
        // The target is made last, so the bot cannot spot it before it stands in the middle.
        target = &yard.MakeDummy({6, 0, 0});
        ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return bot->roleState == RoleState::Sick; }));
    }
};

TEST_F(Spotted, BothSidesKnowEachOtherAndTheChaseGoesWhereTheTargetStood) {
    EXPECT_EQ(bot->Tager.Get(), &target->GetGameObject());
    EXPECT_EQ(target->Tager.Get(), &bot->GetGameObject());
    EXPECT_EQ(bot->agent->GetDestination(), Vec3(6, 0, 0));

    // The target steps away but stays within 20 m: the nextbot runs to the spot, stays there
    // and keeps facing it.
    target->GetTransform().SetPosition({6, 0, 12});
    // The target is now 12 m from the spot where it was seen and about 13.4 m from the middle, so
    // the chase stays under 20 m all the way.
    yard.Seconds(4.0f);
    EXPECT_EQ(bot->roleState, RoleState::Sick);
    EXPECT_LT(Flat(bot->GetTransform().GetPosition(), {6, 0, 0}), 0.6f);
    EXPECT_EQ(bot->agent->GetDestination(), Vec3(6, 0, 0)) << "does not follow a moving target";
    // The direction is taken from the real positions because the bot may stop up to 0.6 m from the
    // spot. A dot product of 0.99 allows an error of about 8 degrees.
    const Vec3 toTarget =
        glm::normalize(target->GetTransform().GetPosition() - bot->GetTransform().GetPosition());
    EXPECT_GT(glm::dot(bot->GetTransform().Forward(), toTarget), 0.99f);
    target->GetTransform().SetPosition({-6, 0, 8});
    yard.Frames(2);
    const Vec3 toMoved =
        glm::normalize(target->GetTransform().GetPosition() - bot->GetTransform().GetPosition());
    EXPECT_GT(glm::dot(bot->GetTransform().Forward(), toMoved), 0.99f);
}

TEST_F(Spotted, GivingUpAtTwentyMetresClearsBothTargets) {
    // Two seconds bring the bot to about (6, 0, 0), so the target's z is nearly the distance
    // between them: 19.5 keeps the chase and 20.5 ends it.
    yard.Seconds(2.0f);
    target->GetTransform().SetPosition({6, 0, 19.5f});
    yard.Frames(2);
    ASSERT_EQ(bot->roleState, RoleState::Sick) << "19.5 m is still in reach";
    target->GetTransform().SetPosition({6, 0, 20.5f});
    yard.Frames(2);
    EXPECT_EQ(bot->roleState, RoleState::Walk);
    EXPECT_FALSE(bot->Tager);
    EXPECT_FALSE(target->Tager);
    EXPECT_TRUE(yard.IsWalkPoint(bot->NextPos));
}

TEST_F(Spotted, ADeadOrDestroyedTargetSendsItBackToWalking) {
    target->IsDead = true;
    yard.Frames(1);
    EXPECT_EQ(bot->roleState, RoleState::Walk);
    EXPECT_FALSE(bot->Tager);

    // The first dummy stays in the yard with IsDead set, so the second chase needs a new one. It
    // is placed relative to the bot, which is walking again.
    Dummy& other = yard.MakeDummy(bot->GetTransform().GetPosition() + Vec3(4, 0, 0), "Player", "Other");
    ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return bot->roleState == RoleState::Sick; }));
    yard.engine.Destroy(&other.GetGameObject());
    yard.Frames(2);
    EXPECT_EQ(bot->roleState, RoleState::Walk);
}

TEST(Nextbot, TwoHitsLeaveItAliveTheThirdKillsAndTheReviveHappensInsideTheDeath) {
    ChaseYard yard;
    const engine::Template effect = aitest::Marker("Death Effect");
    Nextbot& bot = yard.MakeNextbot({0, 0, 0});
    bot.BoolObj = &effect;
    // Around the level's handler: one that runs before the revive, and the same one twice after.
    std::vector<bool> sawDead;
    // Notes whether the bot is dead at this point of the handler chain. Handlers run in the order
    // they were added, so true, false, false shows that the level's revive ran between the first
    // and second look.
    auto look = [&](AI& dead) { sawDead.push_back(dead.IsDead && dead.roleState == RoleState::Dead); };
    bot.CallReviveNextBot += look;
    yard.ChaseSpawn(bot);
    bot.CallReviveNextBot += look;
    bot.CallReviveNextBot += look;
    yard.Seconds(6.0f);
    ASSERT_TRUE(bot.IsAttack);

    bot.GetHit(1);
    bot.GetHit(1);
    EXPECT_EQ(bot.CurrDamg, 2);
    EXPECT_FALSE(bot.IsDead);
    EXPECT_NE(bot.roleState, RoleState::Dead);
    EXPECT_EQ(yard.CountNamed("Death Effect"), 0u);

    bot.GetHit(1);
    EXPECT_EQ(sawDead, (std::vector<bool>{true, false, false})) << "dead before the revive, alive after it";
    EXPECT_FALSE(bot.IsDead) << "alive again before the killing call returns";
    EXPECT_EQ(bot.CurrDamg, 0);
    EXPECT_EQ(bot.roleState, RoleState::None);
    EXPECT_FALSE(bot.IsAttack);
    // The revive restarts the clock the wake-up is counted from, which is why the bot is harmless
    // again and needs another 5 s.
    EXPECT_FLOAT_EQ(bot.GameStartTime, yard.Now());
    EXPECT_EQ(yard.level->NumNextBot, 1);
    EXPECT_EQ(yard.CountNamed("Death Effect"), 1u);
    bool atWalkPoint = false;
    for (const auto& point : yard.level->MovePos) {
        // No frame has run since the revive, so the position can be compared exactly.
        atWalkPoint |= bot.GetTransform().GetPosition() == point->GetTransform().GetPosition();
    }
    EXPECT_TRUE(atWalkPoint);

    // A blast kills at once, and it wakes 5 s after each revive.
    yard.Seconds(5.1f);
    ASSERT_TRUE(bot.IsAttack);
    // One hit of 3 does what three hits of 1 did, and the count of revives goes from 1 to 2.
    bot.GetHit(3);
    EXPECT_EQ(yard.level->NumNextBot, 2);
    EXPECT_EQ(bot.CurrDamg, 0);
    EXPECT_EQ(bot.roleState, RoleState::None);
}

TEST(Nextbot, WithoutADeathHandlerItStaysDeadWhereItFell) {
    Yard yard(false);
    Nextbot& bot = yard.MakeNextbot({3, 0, 3});
    yard.Frames(1);
    bot.Dead();
    EXPECT_TRUE(bot.IsDead);
    EXPECT_EQ(bot.roleState, RoleState::Dead);
    // Six seconds outlast the 5 s wake-up, so this also shows that waking does not bring a dead
    // bot back.
    yard.Seconds(6.0f);
    EXPECT_EQ(bot.roleState, RoleState::Dead);
    EXPECT_TRUE(bot.IsDead);
}

std::shared_ptr<const engine::AnimatorController> BodyGraph() {
    static const auto graph = engine::AnimatorControllerBuilder("Nextbot Body")
                                  .Layer("Base Layer")
                                  .State("Idle")
                                  .State("Attack")
                                  .Build();
    return graph;
}

TEST(Nextbot, InTheSandboxItStrikesOnceEveryFourSecondsAndNeverInItsFirstFour) {
    Yard yard(false);
    yard.Frames(30); // the clock is not at zero when it spawns
    Nextbot& bot = yard.MakeNextbot({0, 0, 0}, 1.0f);
    const float spawned = yard.Now();
    bot.animator = &bot.GetGameObject().AddComponent<engine::Animator>();
    bot.animator->SetController(BodyGraph());
    Dummy& enemy = yard.MakeDummy({8, 0, 0}, "Enemy");
    int picks = 0;
    // A weak reference: the handler runs again after the enemy is destroyed below.
    const engine::Ref<engine::GameObject> enemyObject = &enemy.GetGameObject();
    bot.CallPickEnemy += [&picks, enemyObject](AI& picker) {
        ++picks;
        picker.Tager = enemyObject;
    };
    // The state is written directly and then applied by UpdateState, which must arm the bot and
    // ask for an enemy before any frame runs.
    bot.roleState = RoleState::Attack;
    bot.UpdateState();
    EXPECT_TRUE(bot.IsAttack);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(bot.Tager.Get(), &enemy.GetGameObject());

    yard.Seconds(3.9f);
    EXPECT_TRUE(enemy.hitTimes.empty());
    EXPECT_LT(Flat(bot.GetTransform().GetPosition(), {0, 0, 0}), 0.01f) << "waits where it stands";
    // This makes 16.4 s since the spawn, room for several strikes 4 s apart even after the run to
    // the enemy; two are enough to measure a gap.
    yard.Seconds(12.5f);
    ASSERT_GE(enemy.hitTimes.size(), 2u) << "ran to the enemy and struck";
    EXPECT_GE(enemy.hitTimes[0] - spawned, 4.0f);
    for (size_t i = 1; i < enemy.hitTimes.size(); ++i) {
        EXPECT_NEAR(enemy.hitTimes[i] - enemy.hitTimes[i - 1], 4.0f, 0.05f);
    }
    EXPECT_EQ(bot.animator->GetCurrentStateName(0), "Attack");
    EXPECT_EQ(picks, 1) << "asks again only without a target";

    // A destroyed target makes it ask the level for a new one on the next frame.
    yard.engine.Destroy(&enemy.GetGameObject());
    yard.Frames(2);
    // The handler's weak reference is empty by now, so the bot gets no target and may ask again on
    // the next frame. The count is therefore a minimum.
    EXPECT_GE(picks, 2);
}

} // namespace
