// The chase level's revive when the scene gives it nothing to work with, and the walk points a
// level hands the characters it puts into play.

#include <gtest/gtest.h>

#include "tests/game/ai/AiScene.h"

namespace {

using aitest::Yard;
using engine::Vec3;

size_t Mentions(const engine::LogCapture& log, std::string_view text) {
    size_t count = 0;
    for (const auto& line : log.Lines()) {
        count += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(Level, WithoutWalkPointsCharactersAreRevivedWhereTheyFellAndStandThereReportedOnce) {
    engine::LogCapture log;
    Yard yard;
    Nextbot& bot = yard.MakeNextbot({4, 0, 4});
    Humman& human = yard.MakeHuman({-4, 0, -4});
    yard.ChaseSpawn(bot);
    yard.ChaseSpawn(human, true);
    yard.Seconds(5.5f);
    EXPECT_EQ(bot.roleState, RoleState::Walk);
    EXPECT_FALSE(bot.NextPos);
    EXPECT_LT(aitest::Flat(bot.GetTransform().GetPosition(), {4, 0, 4}), 0.01f);

    for (int death = 0; death < 3; ++death) {
        bot.GetHit(3);
        EXPECT_FALSE(bot.IsDead);
        EXPECT_EQ(bot.roleState, RoleState::None);
    }
    EXPECT_EQ(yard.level->NumNextBot, 3);
    EXPECT_LT(aitest::Flat(bot.GetTransform().GetPosition(), {4, 0, 4}), 0.01f);
    yard.level->ReviveHummanBot(human);
    EXPECT_EQ(yard.level->NumNextBot, 3) << "humans are not counted";
    EXPECT_EQ(human.roleState, RoleState::Walk);
    EXPECT_EQ(Mentions(log, "no walk point to revive"), 1u);
    EXPECT_EQ(Mentions(log, "has no walk points"), 1u);
}

// Walk points come only from whoever puts the character into play: a level in the scene is not
// looked up, and a provider that goes first leaves the character where it stands.
TEST(Level, CharactersWalkOnlyAmongTheWalkPointsTheyWereGiven) {
    engine::LogCapture log;
    Yard yard(false);
    engine::GameObject& point = yard.engine.CreateObject("Far Point");
    point.GetTransform().SetPosition({20, 0, 0});
    Humman& stranger = yard.MakeHuman({0, 0, 0}, "Stranger");
    Humman& walker = yard.MakeHuman({0, 0, 4}, "Walker");
    Humman& orphan = yard.MakeHuman({0, 0, -4}, "Orphan");
    auto& level = yard.engine.CreateObject("Level").AddComponent<Level>();
    level.MovePos.emplace_back(&point);
    auto& other = yard.engine.CreateObject("Other Level").AddComponent<Level>();
    other.MovePos.emplace_back(&point);

    stranger.ChangeState(RoleState::Walk); // never put into play
    walker.EnterPlay({&level, RoleState::None, {}, {}});
    orphan.EnterPlay({&other, std::nullopt, {}, {}});
    EXPECT_EQ(walker.GetWalkPoints(), static_cast<WalkPoints*>(&level));
    EXPECT_EQ(walker.roleState, RoleState::Walk) << "the state was entered with its actions";
    EXPECT_EQ(walker.NextPos.Get(), &point);
    EXPECT_EQ(stranger.GetWalkPoints(), nullptr);
    EXPECT_FALSE(stranger.NextPos);

    yard.engine.DestroyImmediate(&other.GetGameObject());
    EXPECT_EQ(orphan.GetWalkPoints(), nullptr);
    orphan.ChangeState(RoleState::Walk);
    EXPECT_FALSE(orphan.NextPos);
    EXPECT_EQ(Mentions(log, "has no walk points"), 2u) << "once for each character without a provider";
}

// A provider that is not an engine object cannot be held weakly: refused, and said so.
TEST(Level, WalkPointsThatAreNotAnEngineObjectAreRefused) {
    struct Loose : WalkPoints {
        std::vector<engine::Ref<engine::GameObject>> points;
        const std::vector<engine::Ref<engine::GameObject>>& WalkPointList() const override { return points; }
    } loose;
    engine::LogCapture log;
    Yard yard(false);
    Humman& human = yard.MakeHuman({0, 0, 0});
    human.EnterPlay({&loose, std::nullopt, {}, {}});
    EXPECT_EQ(human.GetWalkPoints(), nullptr);
    EXPECT_EQ(Mentions(log, "not an engine object"), 1u);
}

} // namespace
